#pragma once

#include <functional>
#include <optional>
#include <utility>

namespace tarnel {

// The system's word on whether its clock keeps time with a time server: codes made on a clock that
// is off are refused, so the user is told. Nothing here sets the clock.
// The listener is a plain callback, as with Appearance, so hosts and tests need not link the core.
class ClockSync
{
public:
    ClockSync() = default;
    ClockSync(const ClockSync &) = delete;
    ClockSync &operator=(const ClockSync &) = delete;
    virtual ~ClockSync() = default;

    // Nothing where the system does not say (no bus, no such service): then nothing is shown.
    [[nodiscard]] virtual std::optional<bool> synchronised() const = 0;
    // Asks the system again without waiting; a change is told as any other.
    virtual void refresh() {}

    // Called on the UI thread after every change of synchronised(); an empty one removes it. One
    // program state follows it, so there is one listener.
    void onChanged(std::function<void()> listener) { _listener = std::move(listener); }

protected:
    void notifyChanged() const
    {
        if (_listener)
            _listener();
    }

private:
    std::function<void()> _listener;
};

// For hosts that cannot tell: it never says.
class UnknownClockSync final : public ClockSync
{
public:
    [[nodiscard]] std::optional<bool> synchronised() const override { return std::nullopt; }
};

} // namespace tarnel
