// Account secrets as typed or imported: Base32, then the code made from them. The one-off code and
// the prepared code source agree at every instant, and a key survives Base32 both ways.
#include "base32.h"
#include "harness.h"
#include "totp.h"

#include <algorithm>
#include <limits>

using namespace tarnel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // Before the epoch, its first step, a step's last microsecond, today, the end of time.
    static constexpr qint64 kInstants[] = {
        -31'000'000, -1, 0, 29'999'999, 1700000000123456, std::numeric_limits<qint64>::max()};

    const QString secret = QString::fromUtf8(fuzz::bytes(data, size));
    const auto key = base32::decode(secret);
    if (key)
        fuzz::require(base32::decode(base32::encode(*key)) == key, "Base32 gives the key back");

    const totp::CodeSource source(secret);
    const bool readable = base32::decode(secret.toUpper()).has_value();
    for (const qint64 instant : kInstants) {
        const QString code = totp::getCode(secret, instant);
        fuzz::require(code == source.codeAt(instant), "getCode equals the code source's code");
        fuzz::require(code.size() == 6 &&
                          std::all_of(code.cbegin(), code.cend(),
                                      [](QChar c) { return c >= u'0' && c <= u'9'; }),
                      "a code is six digits");
        if (!readable)
            fuzz::require(code == QStringLiteral("000000"),
                          "a secret that is not Base32 gives 000000");
    }
    return 0;
}
