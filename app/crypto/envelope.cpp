#include "envelope.h"

#include "aes_ctr.h"
#include "base64.h"
#include "clock.h"
#include "pin_holder.h"
#include "secure_zero.h"
#include "wipe.h"

#include <QDateTime>
#include <array>
#include <cstring>
#include <nettle/md5.h>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace tarnel {

namespace {

constexpr int kBlock = 16;

// Wipes the derived key when it goes out of scope.
class Key
{
public:
    explicit Key(const QString &password) : _bytes(Envelope::generateMd5(password).toLatin1()) {}
    ~Key() { secureZero(_bytes.data(), static_cast<std::size_t>(_bytes.size())); }
    Key(const Key &) = delete;
    Key &operator=(const Key &) = delete;

    [[nodiscard]] const QByteArray &bytes() const { return _bytes; }

private:
    QByteArray _bytes;
};

// The UTF-8 bytes with their padding, made in one buffer: growing one would leave the plain text
// behind in the memory it gives up.
QByteArray padded(const QString &plain)
{
    QByteArray utf8 = plain.toUtf8();
    const auto n = kBlock - utf8.size() % kBlock;
    QByteArray data(utf8.size() + n, static_cast<char>(n));
    std::memcpy(data.data(), utf8.constData(), static_cast<std::size_t>(utf8.size()));
    wipe(utf8);
    return data;
}

bool unpad(QByteArray &data)
{
    if (data.isEmpty())
        return false;
    const auto n = static_cast<unsigned char>(data.back());
    if (n < 1 || n > kBlock || n > data.size())
        return false;
    for (qsizetype i = data.size() - n; i < data.size(); ++i) {
        if (static_cast<unsigned char>(data[i]) != n)
            return false;
    }
    data.chop(n);
    return true;
}

} // namespace

Envelope::Envelope(const PinHolder &current, const Clock &clock) : _current(current), _clock(clock)
{}

QString Envelope::generateMd5(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    md5_ctx state{};
    md5_init(&state);
    md5_update(&state, static_cast<std::size_t>(utf8.size()),
               reinterpret_cast<const uint8_t *>(utf8.constData()));
    std::array<char, MD5_DIGEST_SIZE> digest{};
    md5_digest(&state, digest.size(), reinterpret_cast<uint8_t *>(digest.data()));
    const QByteArray hex = QByteArray::fromRawData(digest.data(), digest.size()).toHex();
    secureZero(&state, sizeof state);
    secureZero(digest.data(), digest.size());
    return QString::fromLatin1(hex);
}

const QString &Envelope::resolve(const QString &password) const
{
    return password.isEmpty() ? _current.pin() : password;
}

QString Envelope::encrypt(const QString &plain, const QString &password) const
{
    const Key key(resolve(password));
    QByteArray data = padded(plain);
    QString envelope = base64::encode(aes_ctr::apply(key.bytes(), data));
    wipe(data);
    return envelope;
}

std::optional<QString> Envelope::open(const QString &envelope, const QString &password) const
{
    try {
        const auto cipher = base64::decode(envelope);
        if (!cipher || cipher->isEmpty() || cipher->size() % kBlock != 0)
            return std::nullopt;
        const Key key(resolve(password));
        QByteArray plain = aes_ctr::apply(key.bytes(), *cipher);
        if (!unpad(plain))
            return std::nullopt;
        QString text = QString::fromUtf8(plain);
        secureZero(plain.data(), static_cast<std::size_t>(plain.size()));
        return text;
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

QString Envelope::decrypt(const QString &envelope, const QString &password) const
{
    return open(envelope, password).value_or(QString());
}

QString Envelope::localTimestamp(qint64 unixMicros)
{
    const qint64 millis = unixMicros >= 0 ? unixMicros / 1000 : (unixMicros - 999) / 1000;
    const qint64 micros = unixMicros - millis * 1000;
    QString text = QDateTime::fromMSecsSinceEpoch(millis, Qt::LocalTime)
                       .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    if (micros != 0)
        text += QStringLiteral("%1").arg(micros, 3, 10, QLatin1Char('0'));
    return text;
}

QString Envelope::setupPasswordPin(const QString &pin) const
{
    nlohmann::ordered_json token;
    token["status"] = "ok";
    token["solt"] = localTimestamp(_clock.nowMicros()).toStdString();
    return encrypt(QString::fromStdString(token.dump()), pin);
}

bool Envelope::decryptPasswordPin(const QString &pin, const QString &token) const
{
    const QString plain = decrypt(token, pin);
    if (plain.isEmpty())
        return false;
    const auto parsed = nlohmann::json::parse(plain.toStdString(), nullptr, false);
    if (!parsed.is_object())
        return false;
    const auto status = parsed.find("status");
    return status != parsed.end() && status->is_string() && status->get<std::string>() == "ok";
}

} // namespace tarnel
