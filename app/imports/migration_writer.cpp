#include "migration_writer.h"

namespace tarnel {

std::vector<QString> migrationLinksOf(const std::vector<OtpAccount> & /*accounts*/,
                                      std::int32_t /*batchId*/, std::size_t /*perCode*/)
{
    return {};
}

} // namespace tarnel
