#pragma once

#include "session_events.h"

namespace tarnel::test {

// A session that locks when the test says so.
class FakeSessionEvents final : public SessionEvents
{
public:
    void lock() const { notifyLock(); }
};

} // namespace tarnel::test
