#pragma once

#include "clipboard.h"

namespace tarnel::test {

// A clipboard that remembers what it holds, and whether our code was taken off; a paste takes
// the picture set, else the text held.
class FakeClipboard final : public Clipboard
{
public:
    void copySecret(const QString &code) override { held = code; }
    void forget() override { held.clear(); }
    [[nodiscard]] ClipboardPaste paste(const QStringList &) const override
    {
        return {.picture = picture, .text = picture.isEmpty() ? held : QString()};
    }

    QString held;
    QByteArray picture;
};

} // namespace tarnel::test
