#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace tarnel {

// What a paste takes from the clipboard: a picture as the encoded bytes of one of the types asked
// for (decoding them is the caller's, off the UI thread), else the text; both empty when it holds
// neither.
struct ClipboardPaste
{
    QByteArray picture;
    QString text;
};

// The clipboard, for codes and for pastes. A code put there is marked as a secret, so clipboard
// histories leave it out, and is taken off again a while later, at the lock and at quit, unless the
// user has copied something else since.
class Clipboard
{
public:
    virtual ~Clipboard() = default;

    virtual void copySecret(const QString &code) = 0;
    // Takes our code off the clipboard when it is still there.
    virtual void forget() = 0;
    // The picture of the first of these MIME types that the clipboard offers, or its text.
    [[nodiscard]] virtual ClipboardPaste paste(const QStringList &pictureTypes) const = 0;
};

// No clipboard at all: for hosts without a desktop.
class NoClipboard final : public Clipboard
{
public:
    void copySecret(const QString &) override {}
    void forget() override {}
    [[nodiscard]] ClipboardPaste paste(const QStringList &) const override { return {}; }
};

} // namespace tarnel
