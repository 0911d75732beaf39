#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace tarnel {

// Word from the desktop that the user has walked away: the session locked or the machine is
// about to sleep. An unlocked program locks itself then.
// Listeners are plain callbacks, as with Appearance, so hosts and tests need not link the core.
class SessionEvents
{
public:
    SessionEvents() = default;
    SessionEvents(const SessionEvents &) = delete;
    SessionEvents &operator=(const SessionEvents &) = delete;
    virtual ~SessionEvents() = default;

    // Called on the UI thread at each such event; a listener must outlive the service or guard
    // itself.
    void onLock(std::function<void()> listener) { _listeners.push_back(std::move(listener)); }

protected:
    void notifyLock() const
    {
        for (const auto &listener : _listeners)
            listener();
    }

private:
    std::vector<std::function<void()>> _listeners;
};

// For hosts without a desktop session: it never locks.
class NoSessionEvents final : public SessionEvents
{};

} // namespace tarnel
