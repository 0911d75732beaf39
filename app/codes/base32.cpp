#include "base32.h"

#include <array>

namespace tarnel::base32 {

namespace {

int valueOf(char16_t c)
{
    if (c >= u'A' && c <= u'Z')
        return c - u'A';
    if (c >= u'2' && c <= u'7')
        return c - u'2' + 26;
    return -1;
}

// Bytes that a final group of n characters gives.
constexpr std::array<int, 8> kPartialBytes = {0, 0, 1, 0, 2, 3, 0, 4};

} // namespace

std::optional<QByteArray> decode(QStringView text)
{
    // Padding to a multiple of eight only adds "=", which the checks below accept and the
    // decoding ignores; so the check runs on the text as it is.
    qsizetype significant = -1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c == u'=') {
            if (significant < 0)
                significant = i;
        } else if (valueOf(c) < 0) {
            return std::nullopt;
        }
    }
    if (significant < 0)
        significant = text.size();

    QByteArray out;
    out.reserve(significant * 5 / 8 + 1);
    const qsizetype fullGroups = significant / 8;
    quint64 group = 0;
    for (qsizetype g = 0; g < fullGroups; ++g) {
        group = 0;
        for (qsizetype i = 0; i < 8; ++i)
            group = (group << 5) | static_cast<quint64>(valueOf(text[g * 8 + i].unicode()));
        for (int shift = 32; shift >= 0; shift -= 8)
            out.append(static_cast<char>((group >> shift) & 0xFFu));
    }

    const qsizetype rest = significant % 8;
    const int restBytes = kPartialBytes[static_cast<std::size_t>(rest)];
    if (restBytes > 0) {
        group = 0;
        for (qsizetype i = 0; i < 8; ++i) {
            const qsizetype at = fullGroups * 8 + i;
            group = (group << 5) |
                    (i < rest ? static_cast<quint64>(valueOf(text[at].unicode())) : quint64{0});
        }
        for (int b = 0; b < restBytes; ++b)
            out.append(static_cast<char>((group >> (32 - 8 * b)) & 0xFFu));
    }
    return out;
}

QString encode(QByteArrayView bytes)
{
    static constexpr char16_t kAlphabet[] = u"ABCDEFGHIJKLMNOPQRSTUVWXYZ234567";
    QString out;
    out.reserve((bytes.size() * 8 + 4) / 5);
    quint32 buffer = 0;
    int bits = 0;
    for (const char byte : bytes) {
        buffer = (buffer << 8) | static_cast<quint8>(byte);
        bits += 8;
        while (bits >= 5) {
            bits -= 5;
            out.append(QChar(kAlphabet[(buffer >> bits) & 0x1Fu]));
        }
    }
    if (bits > 0)
        out.append(QChar(kAlphabet[(buffer << (5 - bits)) & 0x1Fu]));
    return out;
}

} // namespace tarnel::base32
