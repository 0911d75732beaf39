#include "quit_on_signal.h"

#include <QCoreApplication>
#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace tarnel::launcher {

namespace {

constexpr std::array kSignals = {SIGTERM, SIGINT, SIGHUP};

// The pipe's ends; the handler can reach nothing else.
std::array<int, 2> pipeEnds = {-1, -1};

extern "C" void onSignal(int number)
{
    const int saved = errno;
    // The next one of this kind is not waited on: a quit that hangs can still be ended.
    std::signal(number, SIG_DFL);
    const char byte = 1;
    (void)!::write(pipeEnds[1], &byte, 1);
    errno = saved;
}

} // namespace

QuitOnSignal::QuitOnSignal(QObject *parent) : QObject(parent)
{
    if (pipeEnds[0] >= 0 || ::pipe2(pipeEnds.data(), O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    struct sigaction action
    {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // Interrupted system calls go on: the event loop is what ends the program.
    action.sa_flags = SA_RESTART;
    _notifier = std::make_unique<QSocketNotifier>(pipeEnds[0], QSocketNotifier::Read);
    connect(_notifier.get(), &QSocketNotifier::activated, this, &QuitOnSignal::drain);
    for (const int number : kSignals) {
        if (::sigaction(number, &action, nullptr) != 0) {
            uninstall();
            return;
        }
    }
}

QuitOnSignal::~QuitOnSignal()
{
    uninstall();
}

void QuitOnSignal::uninstall()
{
    if (!_notifier)
        return;
    for (const int number : kSignals)
        std::signal(number, SIG_DFL);
    _notifier.reset();
    for (int &end : pipeEnds) {
        ::close(end);
        end = -1;
    }
}

void QuitOnSignal::drain()
{
    std::array<char, 16> bytes{};
    while (::read(pipeEnds[0], bytes.data(), bytes.size()) > 0) {
    }
    emit received();
    QCoreApplication::quit();
}

} // namespace tarnel::launcher
