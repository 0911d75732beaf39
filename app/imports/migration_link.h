#pragma once

#include "otp_account.h"

#include <QStringView>
#include <optional>
#include <vector>

namespace tarnel {

// Where one code stands in an export that the phone split over several: the codes share an id and
// are numbered from 0. An export in one code, or one whose numbers do not hold together, is a
// batch of one.
struct MigrationBatch
{
    int size = 1;
    int index = 0;
    qint32 id = 0;

    // Past this the numbers are no export a phone makes (one code holds a few accounts, an
    // import at most 10,000).
    static constexpr int kMaxSize = 1000;

    [[nodiscard]] bool split() const { return size > 1; }

    friend bool operator==(const MigrationBatch &, const MigrationBatch &) = default;
};

// What one export link holds.
struct MigrationExport
{
    std::vector<OtpAccount> accounts;
    MigrationBatch batch;
};

// The accounts of an "otpauth-migration://offline?data=..." link, a phone authenticator's export,
// in their order, refused ones as the link reader refuses them, and the code's place in its
// batch; nothing when the text is not such a link or is damaged. An export without entries gives
// an empty list.
[[nodiscard]] std::optional<MigrationExport> readMigrationLink(QStringView text);

// The accounts alone.
[[nodiscard]] std::optional<std::vector<OtpAccount>> parseMigrationLink(QStringView text);

} // namespace tarnel
