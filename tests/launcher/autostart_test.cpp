/*
 * Checks the desktop entry that starts the program at login, from the quoting of its Exec line to
 * the file on disk. The file tests work in temporary folders passed to the constructor, so the
 * user's own autostart folder stays untouched. They switch the entry on and off through setEnabled
 * and compare its result with what enabled and the file system then show.
 */
#include "autostart.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace tarnel::launcher {
namespace {

TEST(Autostart, ExecLineQuotesThePathAsDesktopEntriesDo)
{
    const struct
    {
        const char *program;
        const char *exec;
    } cases[] = {
        {"/usr/bin/tarnel-auth", R"("/usr/bin/tarnel-auth" --hidden)"},
        {"/opt/My Apps/tarnel-auth", R"("/opt/My Apps/tarnel-auth" --hidden)"},
        // Quoting escapes " ` $ \, the string rule doubles every backslash again, % is doubled.
        {R"(/a$b"c`d\e%f)", R"("/a\\$b\\"c\\`d\\\\e%%f" --hidden)"},
        {"/with\nbreak", ""},
        {"", ""},
    };
    // The two escaping passes add up: "$" becomes "\$" and then "\\$", while a single backslash
    // becomes two and then four.
    for (const auto &each : cases)
        EXPECT_EQ(Autostart::execLine(QString::fromUtf8(each.program)),
                  QString::fromUtf8(each.exec))
            << each.program;
}

TEST(Autostart, TheEntryIsWrittenValidAndRemoved)
{
    const QTemporaryDir home;
    // Neither "config" nor "autostart" exists yet, so switching on has to create both folders.
    const Autostart autostart(home.path() + QStringLiteral("/config/autostart"),
                              QStringLiteral("/opt/My Apps/tarnel-auth"));
    EXPECT_FALSE(autostart.enabled());
    EXPECT_TRUE(autostart.setEnabled(false)); // nothing to remove is no error

    ASSERT_TRUE(autostart.setEnabled(true));
    EXPECT_TRUE(autostart.enabled());
    EXPECT_EQ(autostart.entryPath(),
              home.path() + QStringLiteral("/config/autostart/com.tarnel.auth.desktop"));
    QFile entry(autostart.entryPath());
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    const QByteArray text = entry.readAll();
    // The line breaks on both sides pin the whole line, so nothing may precede or follow the
    // command.
    EXPECT_TRUE(text.contains("\nExec=\"/opt/My Apps/tarnel-auth\" --hidden\n"))
        << text.constData();
    QProcess validate;
    validate.start(QStringLiteral("desktop-file-validate"), {autostart.entryPath()});
    // Needs desktop-file-validate on the search path: if it can't start, the wait returns false
    // and the test fails.
    ASSERT_TRUE(validate.waitForFinished(30000));
    EXPECT_EQ(validate.exitCode(), 0) << validate.readAllStandardOutput().constData();

    ASSERT_TRUE(autostart.setEnabled(false));
    EXPECT_FALSE(autostart.enabled());
    EXPECT_FALSE(QFile::exists(autostart.entryPath()));
}

TEST(Autostart, AFailedWriteChangesNothing)
{
    const QTemporaryDir home;
    // The autostart folder's place is taken by a file.
    QFile blocker(home.path() + QStringLiteral("/autostart"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const Autostart blocked(blocker.fileName(), QStringLiteral("/usr/bin/tarnel-auth"));
    EXPECT_FALSE(blocked.setEnabled(true));
    EXPECT_FALSE(blocked.enabled());

    // This folder is usable, so the failure can only come from the line break in the program's
    // path.
    const Autostart unwritable(home.path(), QStringLiteral("/with\nbreak"));
    EXPECT_FALSE(unwritable.setEnabled(true));
    EXPECT_FALSE(QFile::exists(unwritable.entryPath()));
}

} // namespace
} // namespace tarnel::launcher
