#pragma once


#include <QObject>
#include <QString>
#include <QTimer>
#include <chrono>

namespace tarnel {

// The clipboard for codes. A code is marked as a secret, so clipboard histories leave it out,
// and is taken off the clipboard a while after the copy, at logout and at quit, unless the
// user has copied something else since.
class SecretClipboard : public QObject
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

    void copy(const QString &secret);
    // Clears the clipboard when it still holds our copy.
    void forget();

    // The clipboard of an engine's program; made with the engine by the library.
    [[nodiscard]] static SecretClipboard *of(const QObject *qmlObject);

private:
    void clearAtNextFocus();

    QString _copied;
    // The one timer allowed to wake a hidden program: it runs once, 30 s after a copy.
    QTimer _forgetTimer;
    QMetaObject::Connection _atFocus;
};

} // namespace tarnel
