#include "gcrypt_ready.h"

#include <gcrypt.h>

namespace tarnel::gcrypt {

bool ready()
{
    // Neither secure memory nor the random pool: no call of ours asks for them, and setting them
    // up is the host program's choice, shared with every library in the process.
    static const bool usable = ::gcry_check_version(GCRYPT_VERSION) != nullptr;
    return usable;
}

} // namespace tarnel::gcrypt
