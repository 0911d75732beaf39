#include "secret_clipboard.h"

#include <QClipboard>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QProcess>
#include <gtest/gtest.h>
#include <optional>

using namespace tarnel;
using namespace std::chrono_literals;

namespace {

// What another program reads from the X clipboard: xclip's output, nothing when it failed.
// The event loop runs meanwhile, since this program must answer xclip's request.
std::optional<QByteArray> readClipboard(const char *target = nullptr)
{
    QStringList arguments{QStringLiteral("-o"), QStringLiteral("-selection"),
                          QStringLiteral("clipboard")};
    if (target != nullptr)
        arguments << QStringLiteral("-t") << QString::fromLatin1(target);
    QProcess xclip;
    QEventLoop loop;
    QObject::connect(&xclip, &QProcess::finished, &loop, &QEventLoop::quit);
    xclip.start(QStringLiteral("xclip"), arguments);
    loop.exec();
    if (xclip.exitStatus() != QProcess::NormalExit || xclip.exitCode() != 0)
        return std::nullopt;
    return xclip.readAllStandardOutput();
}

void copyFromAnotherProgram(const QByteArray &text, const char *target = nullptr)
{
    QStringList arguments{QStringLiteral("-i"), QStringLiteral("-selection"),
                          QStringLiteral("clipboard")};
    if (target != nullptr)
        arguments << QStringLiteral("-t") << QString::fromLatin1(target);
    QProcess xclip;
    xclip.start(QStringLiteral("xclip"), arguments);
    xclip.write(text);
    xclip.closeWriteChannel();
    // xclip keeps serving the text from a child of its own.
    ASSERT_TRUE(xclip.waitForFinished(10'000));
}

// Runs the event loop until the clipboard as others see it holds `expected`, or a deadline.
bool clipboardBecomes(const std::optional<QByteArray> &expected)
{
    QDeadlineTimer deadline(10'000);
    while (readClipboard() != expected) {
        if (deadline.hasExpired())
            return false;
        QEventLoop loop;
        QTimer::singleShot(50, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

class SecretClipboardTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QGuiApplication::clipboard()->clear();
        ASSERT_TRUE(clipboardBecomes(std::nullopt));
    }
};

} // namespace

TEST_F(SecretClipboardTest, ACodeIsMarkedSecretAndForgottenAfterTheDelay)
{
    SecretClipboard clipboard(300ms);
    clipboard.copySecret(QStringLiteral("123456"));
    const auto targets = readClipboard("TARGETS");
    ASSERT_TRUE(targets.has_value());
    EXPECT_TRUE(targets->contains(SecretClipboard::kHintType)) << targets->toStdString();
    EXPECT_EQ(readClipboard(SecretClipboard::kHintType), QByteArray("secret"));
    EXPECT_EQ(readClipboard(), QByteArray("123456"));

    EXPECT_TRUE(clipboardBecomes(std::nullopt));
}

TEST_F(SecretClipboardTest, WhatTheUserCopiedSinceIsLeftAlone)
{
    SecretClipboard clipboard(300ms);
    clipboard.copySecret(QStringLiteral("123456"));
    ASSERT_EQ(readClipboard(), QByteArray("123456"));
    copyFromAnotherProgram("a note of the user's");
    ASSERT_TRUE(clipboardBecomes(QByteArray("a note of the user's")));

    clipboard.forget();
    QEventLoop loop;
    QTimer::singleShot(600, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_EQ(readClipboard(), QByteArray("a note of the user's"));
}

TEST_F(SecretClipboardTest, LogoutAndQuitForgetAtOnce)
{
    {
        SecretClipboard clipboard;
        clipboard.copySecret(QStringLiteral("111111"));
        ASSERT_EQ(readClipboard(), QByteArray("111111"));
        // Logout.
        clipboard.forget();
        EXPECT_EQ(readClipboard(), std::nullopt);

        clipboard.copySecret(QStringLiteral("222222"));
        ASSERT_EQ(readClipboard(), QByteArray("222222"));
    }
    // The program ended with a code on the clipboard.
    EXPECT_EQ(readClipboard(), std::nullopt);
}

// A paste takes another program's picture as the bytes it offers, of the first type asked for
// that it has; without one, the text.
TEST_F(SecretClipboardTest, APasteTakesThePicturesBytesElseTheText)
{
    const SecretClipboard clipboard;
    // Not a picture that anyone decodes: the bytes come through as they are.
    const QByteArray picture("\x89PNG\r\n\x1a\n not decoded here", 26);
    copyFromAnotherProgram(picture, "image/png");
    // The other program's offer reaches this one a moment later.
    const QStringList types{QStringLiteral("image/jpeg"), QStringLiteral("image/png")};
    QDeadlineTimer deadline(10'000);
    ClipboardPaste pasted = clipboard.paste(types);
    while (pasted.picture.isEmpty() && !deadline.hasExpired()) {
        QEventLoop loop;
        QTimer::singleShot(50, &loop, &QEventLoop::quit);
        loop.exec();
        pasted = clipboard.paste(types);
    }
    EXPECT_EQ(pasted.picture, picture);
    EXPECT_TRUE(pasted.text.isEmpty());
    EXPECT_TRUE(clipboard.paste({QStringLiteral("image/jpeg")}).picture.isEmpty());

    copyFromAnotherProgram("otpauth://totp/A?secret=JBSWY3DPEHPK3PXP");
    ASSERT_TRUE(clipboardBecomes(QByteArray("otpauth://totp/A?secret=JBSWY3DPEHPK3PXP")));
    pasted = clipboard.paste(types);
    EXPECT_TRUE(pasted.picture.isEmpty());
    EXPECT_EQ(pasted.text, QStringLiteral("otpauth://totp/A?secret=JBSWY3DPEHPK3PXP"));
}

int main(int argc, char **argv)
{
    QGuiApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
