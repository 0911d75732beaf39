#pragma once

#include "qr_decoder.h"
#include "qr_encoder.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stop_token>
#include <vector>

// The readers and writers that need the big libraries (the QR reader and writer, protobuf,
// Argon2) live in a module of their own, opened on first use: the PIN panel needs none of them,
// and the program starts without loading them. The program uses only the module of its own
// version: a program still running when its package is upgraded finds another one.
namespace tarnel::codecs {

constexpr const char *kCodecsVersion = TARNEL_CODECS_VERSION;

// One entry of the phone export's payload, its fields as the wire holds them. The secret is
// wiped by whoever holds the entry last.
struct MigrationEntry
{
    QByteArray secret;
    QByteArray name;
    QByteArray issuer;
    int algorithm = 0;
    int digits = 0;
    int type = 0;
    std::int64_t counter = 0;
};

struct MigrationPayload
{
    std::vector<MigrationEntry> entries;
    std::int32_t version = 0;
    std::int32_t batchSize = 0;
    std::int32_t batchIndex = 0;
    std::int32_t batchId = 0;
};

// The wire's enumerations (values the phone writes; any other number may come in).
enum MigrationAlgorithm : int { kAlgorithmUnspecified, kSha1, kSha256, kSha512, kMd5 };
enum MigrationDigits : int { kDigitsUnspecified, kSix, kEight };
enum MigrationType : int { kTypeUnspecified, kHotp, kTotp };

struct Table
{
    const char *version = nullptr;
    std::vector<QString> (*readQrTexts)(const LumaImage &image,
                                        const std::stop_token &stop) = nullptr;
    std::optional<QrMatrix> (*encodeQr)(const QByteArray &bytes) = nullptr;
    // Nothing when the bytes are no payload.
    std::optional<MigrationPayload> (*parseMigrationPayload)(QByteArrayView bytes) = nullptr;
    // The payload's bytes; they hold the secrets: the caller wipes them.
    QByteArray (*serializeMigrationPayload)(const MigrationPayload &payload) = nullptr;
    // Argon2id into out[0, length); false when the library refuses.
    bool (*argon2id)(QByteArrayView password, QByteArrayView salt, std::uint32_t passes,
                     std::uint32_t memoryKiB, std::uint32_t lanes, unsigned char *out,
                     std::size_t length) = nullptr;
};

// The module's table, the module opened on the first call (from any thread); nothing when it
// cannot be opened, which is said once on stderr.
[[nodiscard]] const Table *table();

} // namespace tarnel::codecs

// The module's one exported symbol.
#define TARNEL_CODECS_ENTRY "tarnel_codecs_table"
