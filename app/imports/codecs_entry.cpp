#include "codecs_parts.h"

namespace {

const tarnel::codecs::Table kTable{
    .version = tarnel::codecs::kCodecsVersion,
    .readQrTexts = tarnel::codecs::zxingReadQrTexts,
    .encodeQr = tarnel::codecs::qrencodeEncode,
    .parseMigrationPayload = tarnel::codecs::parsePayload,
    .serializeMigrationPayload = tarnel::codecs::serializePayload,
    .argon2id = tarnel::codecs::argon2idRaw,
};

} // namespace

extern "C" __attribute__((visibility("default"))) const tarnel::codecs::Table *tarnel_codecs_table()
{
    return &kTable;
}
