// A start of the program reduced to its guard, for tests that need real processes:
// single_instance_helper DATA_FOLDER. It waits for one line on stdin (so several can start at
// one moment), claims the folder with XDG_RUNTIME_DIR as found, and prints the outcome. One that
// runs prints "forward" for every request to come forward and ends when stdin closes.
#include "single_instance.h"

#include <QCoreApplication>
#include <QFile>
#include <QSocketNotifier>
#include <array>
#include <cstdio>
#include <unistd.h>

namespace {

void say(const char *line)
{
    std::printf("%s\n", line);
    std::fflush(stdout);
}

void waitForGo()
{
    char byte = 0;
    while (::read(STDIN_FILENO, &byte, 1) == 1 && byte != '\n') {
    }
}

} // namespace

int main(int argc, char **argv)
{
    using tarnel::launcher::SingleInstance;
    QCoreApplication application(argc, argv);
    if (argc != 2)
        return 2;
    waitForGo();
    SingleInstance instance(QFile::decodeName(argv[1]), SingleInstance::runtimeDirectory());
    switch (instance.claim()) {
    case SingleInstance::Outcome::Running:
        say("running");
        break;
    case SingleInstance::Outcome::BroughtForward:
        say("forwarded");
        return 0;
    case SingleInstance::Outcome::NoAnswer:
        say("no answer");
        return 0;
    case SingleInstance::Outcome::NoLock:
        say("no lock");
        return 0;
    }
    QObject::connect(&instance, &SingleInstance::activationRequested, [] { say("forward"); });
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        std::array<char, 64> buffer{};
        if (::read(STDIN_FILENO, buffer.data(), buffer.size()) <= 0)
            QCoreApplication::quit();
    });
    return QCoreApplication::exec();
}
