// Fills a data folder with a registered PIN and a number of accounts, for measuring the real
// program: tarnel_seed_data FOLDER COUNT [PIN]. FOLDER is what the program takes as its documents
// directory ($XDG_DATA_HOME/tarnel-auth).
#include "fake_services.h"
#include "seed.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s FOLDER COUNT [PIN]\n", argv[0]);
        return 2;
    }
    const tarnel::test::FakeServices fakes;
    tarnel::PlatformServices services = fakes.services();
    services.documents =
        std::make_shared<tarnel::test::FakeDocumentsDirectory>(QString::fromLocal8Bit(argv[1]));
    tarnel::AppContext context(services);
    const QString pin = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QStringLiteral("1234");
    return tarnel::bench::seed(context, pin, QString::fromLocal8Bit(argv[2]).toInt()) ? 0 : 1;
}
