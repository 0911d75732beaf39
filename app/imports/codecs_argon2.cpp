#include "codecs_parts.h"

#include <argon2.h>

namespace tarnel::codecs {

bool argon2idRaw(QByteArrayView password, QByteArrayView salt, std::uint32_t passes,
                 std::uint32_t memoryKiB, std::uint32_t lanes, unsigned char *out,
                 std::size_t length)
{
    // argon2 wipes its own memory blocks before freeing them.
    return argon2id_hash_raw(passes, memoryKiB, lanes, password.data(),
                             static_cast<std::size_t>(password.size()), salt.data(),
                             static_cast<std::size_t>(salt.size()), out, length) == ARGON2_OK;
}

} // namespace tarnel::codecs
