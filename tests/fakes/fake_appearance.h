#pragma once

#include "appearance.h"

namespace tarnel::test {

// An appearance a test switches by hand.
class FakeAppearance final : public Appearance
{
public:
    [[nodiscard]] bool dark() const override { return _dark; }
    void setDark(bool dark)
    {
        if (dark == _dark)
            return;
        _dark = dark;
        notifyChanged();
    }

private:
    bool _dark = false;
};

} // namespace tarnel::test
