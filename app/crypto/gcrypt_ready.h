#pragma once

namespace tarnel::gcrypt {

// Libgcrypt made ready for use, once per process; false when this one is too old to be used.
// The ciphers and hashes that unlocking runs come from it: the system's logging library has
// already brought it into every Qt program, where libcrypto would cost megabytes of its own.
[[nodiscard]] bool ready();

} // namespace tarnel::gcrypt
