#pragma once

#include <functional>
#include <utility>

namespace tarnel {

// Word from the desktop that the user has walked away: the session locked or the machine is
// about to sleep. An unlocked program locks itself then.
// The listener is a plain callback, as with Appearance, so hosts and tests need not link the core.
class SessionEvents
{
public:
    SessionEvents() = default;
    SessionEvents(const SessionEvents &) = delete;
    SessionEvents &operator=(const SessionEvents &) = delete;
    virtual ~SessionEvents() = default;

    // Called on the UI thread at each such event; an empty one removes it. The program has one
    // lock, so there is one listener.
    void onLock(std::function<void()> listener) { _listener = std::move(listener); }

protected:
    void notifyLock() const
    {
        if (_listener)
            _listener();
    }

private:
    std::function<void()> _listener;
};

// For hosts without a desktop session: it never locks.
class NoSessionEvents final : public SessionEvents
{};

} // namespace tarnel
