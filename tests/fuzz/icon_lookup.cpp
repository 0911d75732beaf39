// Issuer names as they come from accounts and backups, turned into icons.
#include "harness.h"
#include "icon_catalogue.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString name = QString::fromUtf8(tarnel::fuzz::bytes(data, size));
    (void)tarnel::IconCatalogue::lookup(name);
    (void)tarnel::IconCatalogue::selectIcons(tarnel::IconCatalogue::replaceIssuer(name));
    return 0;
}
