#include "envelope.h"
#include "fake_clock.h"
#include "fake_notifier.h"
#include "pin_holder.h"
#include "totp.h"

#include <benchmark/benchmark.h>

using namespace tarnel;

static void BM_GetCode(benchmark::State &state)
{
    const QString secret = QStringLiteral("JBSWY3DPEHPK3PXPJBSWY3DPEHPK3PXP");
    qint64 micros = 1765800000LL * 1000000;
    for (auto _ : state) {
        benchmark::DoNotOptimize(totp::getCode(secret, micros));
        micros += 1000000;
    }
}
BENCHMARK(BM_GetCode);

// What the home list pays per card and tick: the account's key is prepared once.
static void BM_CodeOfAnAccount(benchmark::State &state)
{
    const totp::CodeSource source(QStringLiteral("JBSWY3DPEHPK3PXPJBSWY3DPEHPK3PXP"));
    qint64 micros = 1765800000LL * 1000000;
    for (auto _ : state) {
        benchmark::DoNotOptimize(source.codeAt(micros));
        micros += 1000000;
    }
}
BENCHMARK(BM_CodeOfAnAccount);

static void BM_EncryptDecrypt200(benchmark::State &state)
{
    PinHolder current;
    test::FakeNotifier notifier;
    test::FakeClock clock;
    const Envelope crypto(current, clock);
    const QString record = QString(200, u'r');
    const QString password = QStringLiteral("1234");
    for (auto _ : state) {
        const QString envelope = crypto.encrypt(record, password);
        benchmark::DoNotOptimize(crypto.decrypt(envelope, password));
    }
}
BENCHMARK(BM_EncryptDecrypt200);

BENCHMARK_MAIN();
