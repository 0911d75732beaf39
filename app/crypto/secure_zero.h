#pragma once

#include <cstddef>
#include <string.h> // NOLINT(modernize-deprecated-headers): explicit_bzero is POSIX's, not std's

namespace tarnel {

// Zeros that the compiler may not drop as a dead store, for memory that held a secret.
inline void secureZero(void *data, std::size_t size)
{
#if defined(__APPLE__)
    ::memset_s(data, size, 0, size);
#else
    ::explicit_bzero(data, size);
#endif
}

} // namespace tarnel
