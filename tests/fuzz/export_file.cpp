// Any file handed to the import: the detector and every reader behind it, without a password and
// with one. Whatever the bytes, a refused row holds no secret, a storable one a clean secret, every
// name is bounded plain text, and no reading lists more than the bound.
#include "export_file.h"

#include "account_properties.h"
#include "harness.h"

using namespace tarnel;

namespace {

void checkReading(const ExportReading &reading)
{
    if (reading.outcome != ExportReading::Outcome::Accounts) {
        fuzz::require(reading.accounts.empty(), "only a reading of accounts lists any");
        return;
    }
    fuzz::require(reading.accounts.size() <= kMaxExportAccounts,
                  "a reading lists at most the bound");
    fuzz::require(!reading.format.isEmpty(), "a reading of accounts names its format");
    for (const OtpAccount &account : reading.accounts)
        fuzz::checkAccount(account);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const QByteArray kPassword = QByteArrayLiteral("fuzz password");
    const QByteArray bytes = fuzz::bytes(data, size);
    checkReading(readExport(bytes, nullptr));
    checkReading(readExport(bytes, &kPassword));
    return 0;
}
