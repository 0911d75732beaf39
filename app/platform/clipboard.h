#pragma once

#include <QString>

namespace tarnel {

// The clipboard, for codes. A code put there is marked as a secret, so clipboard histories leave
// it out, and is taken off again a while later, at the lock and at quit, unless the user has
// copied something else since.
class Clipboard
{
public:
    virtual ~Clipboard() = default;

    virtual void copySecret(const QString &code) = 0;
    // Takes our code off the clipboard when it is still there.
    virtual void forget() = 0;
};

// No clipboard at all: for hosts without a desktop.
class NoClipboard final : public Clipboard
{
public:
    void copySecret(const QString &) override {}
    void forget() override {}
};

} // namespace tarnel
