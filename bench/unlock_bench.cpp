// Unlock to a fully drawn list of 1,000 accounts, in the real root window: run under a display
// (Xvfb) as bench/unlock_bench [ROUNDS]. Prints min / median / max in milliseconds.
#include "app_context.h"
#include "fake_services.h"
#include "main.h"
#include "seed.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kAccounts = 1000;

// Screens on a stack are visual children only: search the item tree, not the object tree.
QQuickItem *findItem(QQuickItem *root, const QString &name)
{
    if (root == nullptr)
        return nullptr;
    if (root->objectName() == name)
        return root;
    for (QQuickItem *child : root->childItems()) {
        if (QQuickItem *found = findItem(child, name))
            return found;
    }
    return nullptr;
}

double oneRound()
{
    tarnel::test::FakeServices fakes;
    {
        tarnel::AppContext context(fakes.services());
        if (!tarnel::bench::seed(context, QStringLiteral("1234"), kAccounts))
            return -1;
    }
    QQmlApplicationEngine engine;
    tarnel::main(engine, fakes.services());
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().value(0));
    if (window == nullptr)
        return -1;
    QElapsedTimer clock;
    double elapsed = -1;
    QEventLoop loop;
    // Once the login panel is up, unlock, then wait for the frame that shows a full list.
    QTimer poll;
    bool unlocked = false;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QQuickItem *route = findItem(window->contentItem(), QStringLiteral("pinRoute"));
        if (!unlocked && route != nullptr && findItem(route, QStringLiteral("goButton"))) {
            unlocked = true;
            clock.start();
            QObject *const screen = route->property("pinScreen").value<QObject *>();
            QMetaObject::invokeMethod(screen, "login", Q_ARG(QString, QStringLiteral("1234")));
        }
    });
    QObject::connect(window, &QQuickWindow::frameSwapped, [&] {
        if (!unlocked || elapsed >= 0)
            return;
        auto *list = findItem(window->contentItem(), QStringLiteral("accountList"));
        if (list != nullptr && list->property("count").toInt() == kAccounts) {
            elapsed = static_cast<double>(clock.nsecsElapsed()) / 1e6;
            loop.quit();
        }
    });
    poll.start(5);
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    loop.exec();
    if (elapsed < 0) {
        auto *list = findItem(window->contentItem(), QStringLiteral("accountList"));
        std::fprintf(stderr, "unlocked %d, list %s, count %d\n", unlocked, list ? "yes" : "no",
                     list ? list->property("count").toInt() : -1);
    }
    return elapsed;
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication application(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    std::vector<double> times;
    for (int i = 0; i < rounds; ++i)
        times.push_back(oneRound());
    std::sort(times.begin(), times.end());
    std::printf("unlock to a drawn list of %d accounts: min %.1f ms, median %.1f ms, max %.1f ms\n",
                kAccounts, times.front(), times[times.size() / 2], times.back());
    return times.front() < 0 ? 1 : 0;
}
