// Account secrets as typed or imported: Base32, then the code made from them.
#include "harness.h"
#include "modules/codes/base32.h"
#include "modules/codes/totp.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString secret = QString::fromUtf8(tarnel::fuzz::bytes(data, size));
    (void)tarnel::base32::decode(secret);
    (void)tarnel::totp::getCode(secret, 1700000000123456);
    (void)tarnel::totp::getCode(secret, -1);
    return 0;
}
