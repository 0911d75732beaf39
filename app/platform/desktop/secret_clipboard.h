#pragma once

#include "clipboard.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <chrono>

namespace tarnel {

// The desktop's clipboard, through QtGui. The timer takes a code off 30 s after the copy; quit
// takes it off at once.
class SecretClipboard final : public QObject, public Clipboard
{
    Q_OBJECT

public:
    static constexpr auto kHintType = "x-kde-passwordManagerHint";
    static constexpr std::chrono::milliseconds kForgetAfter{30'000};

    explicit SecretClipboard(std::chrono::milliseconds forgetAfter = kForgetAfter,
                             QObject *parent = nullptr);
    ~SecretClipboard() override;
    SecretClipboard(const SecretClipboard &) = delete;
    SecretClipboard &operator=(const SecretClipboard &) = delete;

    void copySecret(const QString &code) override;
    void forget() override;
    [[nodiscard]] ClipboardPaste paste(const QStringList &pictureTypes) const override;

private:
    void clearAtNextFocus();

    QString _copied;
    // The one timer allowed to wake a hidden program: it runs once, 30 s after a copy.
    QTimer _forgetTimer;
    QMetaObject::Connection _atFocus;
};

} // namespace tarnel
