#pragma once

#include "random_source.h"

#include <deque>

namespace tarnel::test {

// Hands out scripted values (each clamped to the range asked for), then a plain sequence of
// large values, so ids made from it have their full length.
class FakeRandom final : public RandomSource
{
public:
    quint64 uniform(quint64 maxInclusive) override
    {
        if (values.empty())
            return (_next += 7919) % (maxInclusive / 2 + 1) + maxInclusive / 2;
        const quint64 value = values.front();
        values.pop_front();
        return value > maxInclusive ? maxInclusive : value;
    }

    std::deque<quint64> values;

private:
    quint64 _next = 0;
};

} // namespace tarnel::test
