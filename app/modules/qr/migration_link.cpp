#include "migration_link.h"

namespace tarnel {

std::optional<std::vector<OtpAccount>> parseMigrationLink(QStringView text)
{
    Q_UNUSED(text);
    return std::nullopt;
}

} // namespace tarnel
