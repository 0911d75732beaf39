// A start of the program reduced to its guard, for tests that need real processes:
// single_instance_helper DATA_FOLDER [import PATH | link LINK]. It waits for one line on stdin
// (so several can start at one moment), claims the folder with XDG_RUNTIME_DIR as found, handing
// over the request if another runs, and prints the outcome. One that runs prints "import HASH"
// or "link HASH" for every file or link handed over (the SHA-256 of its UTF-8, so that no secret
// is printed), "forward" for every request to come forward (a hand-over's too), and ends when
// stdin closes or a signal asks it to, as Quit, printing "ended"; or, when another took the folder
// while its lock file was gone, at once after "folder taken".
#include "quit_on_signal.h"
#include "single_instance.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QSocketNotifier>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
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

std::string hashOf(const QString &value)
{
    return QCryptographicHash::hash(value.toUtf8(), QCryptographicHash::Sha256)
        .toHex()
        .toStdString();
}

} // namespace

int main(int argc, char **argv)
{
    using tarnel::launcher::QuitOnSignal;
    using tarnel::launcher::SingleInstance;
    using tarnel::launcher::StartRequest;
    QCoreApplication application(argc, argv);
    const QuitOnSignal signalQuit;
    StartRequest request;
    if (argc == 4 && std::string_view(argv[2]) == "import")
        request = {StartRequest::Kind::Import, QString::fromUtf8(argv[3])};
    else if (argc == 4 && std::string_view(argv[2]) == "link")
        request = {StartRequest::Kind::Link, QString::fromUtf8(argv[3])};
    else if (argc != 2)
        return 2;
    waitForGo();
    SingleInstance instance(QFile::decodeName(argv[1]), SingleInstance::runtimeDirectory());
    switch (instance.claim(request)) {
    case SingleInstance::Outcome::Running:
        say("running");
        break;
    case SingleInstance::Outcome::BroughtForward:
        say("forwarded");
        return 0;
    case SingleInstance::Outcome::NoAnswer:
        say("no answer");
        return 0;
    case SingleInstance::Outcome::NotTaken:
        say("not taken");
        return 0;
    case SingleInstance::Outcome::NoLock:
        say("no lock");
        return 0;
    }
    QObject::connect(&instance, &SingleInstance::handOverRequested,
                     [](const StartRequest &handedOver) {
                         const std::string line =
                             (handedOver.kind == StartRequest::Kind::Import ? "import " : "link ") +
                             hashOf(handedOver.value);
                         say(line.c_str());
                     });
    QObject::connect(&instance, &SingleInstance::activationRequested, [] { say("forward"); });
    QObject::connect(&instance, &SingleInstance::folderTaken, [] {
        say("folder taken");
        std::_Exit(1);
    });
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        std::array<char, 64> buffer{};
        if (::read(STDIN_FILENO, buffer.data(), buffer.size()) <= 0)
            QCoreApplication::quit();
    });
    const int status = QCoreApplication::exec();
    say("ended");
    return status;
}
