#pragma once

#include "clock.h"

namespace tarnel::test {

// A clock that stands still until a test moves it.
class FakeClock final : public Clock
{
public:
    explicit FakeClock(qint64 micros = 0) : _micros(micros) {}
    [[nodiscard]] qint64 nowMicros() const override { return _micros; }
    void set(qint64 micros) { _micros = micros; }
    void advance(qint64 micros) { _micros += micros; }

private:
    qint64 _micros;
};

} // namespace tarnel::test
