/*
 * Times account storage and the home list at 1,000 accounts with Google Benchmark: reading
 * documents back, exporting and importing a backup, and one tick of the list. Each benchmark
 * builds its own Filled ahead of its timed loop, so the filling is not measured and no benchmark
 * works on another's data. The QCoreApplication in main must exist before the benchmarks run,
 * because the tick benchmark processes events.
 */
#include "account_store.h"
#include "app_context.h"
#include "backup_file.h"
#include "envelope.h"
#include "fake_services.h"
#include "home_list_model.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

using namespace tarnel;

namespace {

// A context unlocked with a PIN and holding `count` accounts.
struct Filled
{
    explicit Filled(int count)
    {
        // The PIN comes first: the records below are made through crypto, which works from
        // context.pin().
        context.pin().setPin(QStringLiteral("1234"));
        std::vector<std::pair<QString, nlohmann::ordered_json>> documents;
        for (int i = 0; i < count; ++i) {
            // Padded to six digits, so i = 42 gives acc000042 and the ids sort in the order they
            // were made.
            const QString id = QStringLiteral("acc%1").arg(i, 6, 10, QLatin1Char('0'));
            documents.push_back(*records.document(AccountRecord::create(
                id, QStringLiteral("JBSWY3DPEHPK3PXP"), QStringLiteral("GitHub"),
                QStringLiteral("user%1@example.com").arg(i), 0)));
        }
        context.documents().writeAll(documents);
    }

    // Members are built in this order, and each initializer uses members above it; moving backup
    // above records, for example, would hand it a store not yet constructed.
    test::FakeServices fakes;
    AppContext context{fakes.services()};
    Envelope crypto{context.pin(), *fakes.clock};
    AccountStore records{context.documents(), crypto, *fakes.random, *fakes.clock};
    BackupFile backup{context.documents(), context.folder(), crypto, records, *fakes.clock};
};

} // namespace

static void BM_ReadBack1000(benchmark::State &state)
{
    Filled filled(1000);
    for (auto _ : state) {
        // Empties what the previous round inserted, so each round starts from the same state. The
        // clearing counts in the measured time.
        filled.context.accounts().clear();
        const auto all = filled.context.documents().readAll().documents;
        for (const auto &[path, document] : all->items()) {
            if (auto record = filled.records.readBack(document))
                filled.context.accounts().insert(std::move(*record));
        }
        benchmark::DoNotOptimize(filled.context.accounts().records().size());
    }
}
BENCHMARK(BM_ReadBack1000)->Unit(benchmark::kMillisecond);

static void BM_Export1000(benchmark::State &state)
{
    Filled filled(1000);
    for (auto _ : state)
        benchmark::DoNotOptimize(filled.backup.backupExport(QString()));
}
BENCHMARK(BM_Export1000)->Unit(benchmark::kMillisecond);

static void BM_Import1000(benchmark::State &state)
{
    Filled filled(1000);
    // One export outside the loop gives the import a backup to read.
    filled.backup.backupExport(QString());
    for (auto _ : state)
        filled.backup.backupImport(QString());
}
BENCHMARK(BM_Import1000)->Unit(benchmark::kMillisecond);

// One home-screen tick with 1,000 accounts, as a lazy list sees it: the view asks the codes of
// the cards in view (eight in a 500-unit window) and nothing else.
static void BM_HomeTick1000(benchmark::State &state)
{
    Filled filled(1000);
    HomeListModel model(filled.context.accounts(), *filled.fakes.clock);
    const auto following = filled.context.accountService().follow();
    model.start();
    // Lets queued start-up work run before the handler below is connected and the timing starts.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    QObject::connect(&model, &HomeListModel::dataChanged, [&model] {
        for (int row = 0; row < 8; ++row)
            benchmark::DoNotOptimize(model.data(model.index(row, 0), HomeListModel::CodeRole));
    });
    for (auto _ : state)
        model.tick();
    // Reported beside the time, since a tick over a list that never filled would look fast.
    state.counters["rows"] = model.rowCount();
}
BENCHMARK(BM_HomeTick1000)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
