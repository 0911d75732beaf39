// The cipher envelope as read from files and backups: Base64, AES-CTR, padding, UTF-8, and the
// PIN check token's JSON. Whatever the input, its text sealed in an envelope opens to the same
// text, and a token made for it as a PIN accepts that PIN.
#include "aes_ctr.h"
#include "base64.h"
#include "envelope.h"
#include "fake_clock.h"
#include "fake_notifier.h"
#include "harness.h"
#include "pin_holder.h"

using namespace tarnel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static PinHolder current;
    static const test::FakeClock clock(1700000000123456);
    static const Envelope crypto(current, clock);
    static const QString pin = QStringLiteral("1234");

    const auto [mode, rest] = fuzz::modal(data, size, 2);
    QString envelope;
    if (mode == 0) {
        // The envelope text as it stands.
        envelope = QString::fromUtf8(rest);
    } else {
        // The bytes inside the cipher, so padding and UTF-8 checks see every shape.
        const QByteArray key = Envelope::generateMd5(pin).toLatin1();
        envelope = base64::encode(aes_ctr::apply(key, rest));
    }
    (void)crypto.open(envelope, pin);
    (void)crypto.decryptPasswordPin(pin, envelope);

    const QString text = QString::fromUtf8(rest);
    fuzz::require(crypto.decrypt(crypto.encrypt(text, pin), pin) == text,
                  "an envelope opens to the text sealed in it");
    fuzz::require(crypto.decryptPasswordPin(text, crypto.setupPasswordPin(text)),
                  "a fresh token accepts its PIN");
    return 0;
}
