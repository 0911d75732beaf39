#pragma once

#include "clock_sync.h"

namespace tarnel::test {

// A system clock whose state the test sets by hand; it starts unknown.
class FakeClockSync final : public ClockSync
{
public:
    [[nodiscard]] std::optional<bool> synchronised() const override { return _synchronised; }
    void refresh() override { ++refreshes; }

    void set(std::optional<bool> synchronised)
    {
        if (synchronised == _synchronised)
            return;
        _synchronised = synchronised;
        notifyChanged();
    }

    int refreshes = 0;

private:
    std::optional<bool> _synchronised;
};

} // namespace tarnel::test
