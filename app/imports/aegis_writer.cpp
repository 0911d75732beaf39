#include "aegis_writer.h"

namespace tarnel {

std::optional<QByteArray> aegisVaultOf(const std::vector<OtpAccount> & /*accounts*/,
                                       const QByteArray & /*password*/)
{
    return std::nullopt;
}

QByteArray plainLinksOf(const std::vector<OtpAccount> & /*accounts*/)
{
    return {};
}

} // namespace tarnel
