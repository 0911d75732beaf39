#include "export_file.h"

#include "export_formats.h"
#include "regular_file.h"
#include "stored_json.h"

#include <QFileInfo>
#include <array>

namespace tarnel {

namespace {

using Reader = std::optional<ExportReading> (*)(const exports::Input &);

// The formats whose marks are most particular go first; the plain list of links last.
constexpr std::array<Reader, 8> kReaders = {
    exports::readAegis,       exports::readTwoFas,    exports::readStratum, exports::readProton,
    exports::readFreeOtpPlus, exports::readBitwarden, exports::readAndOtp,  exports::readPlainLinks,
};

} // namespace

ExportReading readExport(QByteArrayView bytes, const QByteArray *password)
{
    if (bytes.size() > kMaxExportBytes)
        return {ExportReading::Outcome::TooLarge, {}, {}};
    // One parse serves every JSON format; nesting is bounded by the parser's own recursion only,
    // so a depth check guards the stack first.
    std::optional<nlohmann::json> json;
    if (jsonNestingWithin(bytes, exports::kMaxJsonDepth)) {
        json = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
        if (json->is_discarded())
            json.reset();
    }
    const exports::Input input{bytes, json ? &*json : nullptr, password};
    for (const Reader read : kReaders) {
        if (std::optional<ExportReading> reading = read(input)) {
            if (reading->outcome == ExportReading::Outcome::Accounts &&
                reading->accounts.size() > kMaxExportAccounts) {
                reading->outcome = ExportReading::Outcome::TooMany;
                reading->accounts.clear();
            }
            return std::move(*reading);
        }
    }
    return {};
}

ExportReading readExportFile(const QString &path, const QByteArray *password)
{
    // The user chose this path, perhaps through a link of their own: follow it, then read only
    // a regular file.
    const QString resolved = QFileInfo(path).canonicalFilePath();
    if (resolved.isEmpty())
        return {ExportReading::Outcome::Unreadable, {}, {}};
    const FileRead file = readRegularFile(resolved, kMaxExportBytes);
    switch (file.status) {
    case FileRead::Status::Read:
        break;
    case FileRead::Status::NotRegular:
        return {ExportReading::Outcome::NotRegular, {}, {}};
    case FileRead::Status::TooLarge:
        return {ExportReading::Outcome::TooLarge, {}, {}};
    case FileRead::Status::Missing:
    case FileRead::Status::Failed:
        return {ExportReading::Outcome::Unreadable, {}, {}};
    }
    return readExport(file.bytes, password);
}

} // namespace tarnel
