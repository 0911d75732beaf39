#pragma once

#include "clipboard.h"

namespace tarnel::test {

// A clipboard that remembers what it holds, and whether our code was taken off.
class FakeClipboard final : public Clipboard
{
public:
    void copySecret(const QString &code) override { held = code; }
    void forget() override { held.clear(); }

    QString held;
};

} // namespace tarnel::test
