// Unlock to the home screen in the real root window, run under a display (Xvfb):
//
//     tarnel_unlock_bench [ROUNDS [ACCOUNTS [paced]]]
//
// Each round loads a fresh root window over the same stored accounts and unlocks it. The first
// round is the process's first unlock (cold: nothing of the home screen loaded yet); the others
// are warm. Two times per round, from the call that unlocks: the first frame that shows the
// home screen's list with an account, and the frame that shows the list with every account.
// With "paced" the window is made to draw frame after frame, as a running animation would, and
// each round also reports its longest frame: the longest wait between two frames, the first
// counted from the call. Paced rounds render more, so their two times are not the plain ones.
// Prints a summary, then one line "json: {...}" for bench/startup.
#include "app_context.h"
#include "fake_services.h"
#include "main.h"
#include "seed.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <exception>
#include <optional>
#include <vector>

namespace {

const QString kPin = QStringLiteral("1234");

struct Round
{
    double firstFrame = -1;
    double listDrawn = -1;
    double longestFrame = -1;
};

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

double milliseconds(qint64 nanoseconds)
{
    return static_cast<double>(nanoseconds) / 1e6;
}

std::optional<Round> oneRound(const tarnel::test::FakeServices &fakes, int accounts, bool paced)
{
    QQmlApplicationEngine engine;
    if (!tarnel::main(engine, fakes.services()))
        return std::nullopt;
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().value(0));
    if (window == nullptr)
        return std::nullopt;
    QElapsedTimer clock;
    Round round;
    std::vector<qint64> frames;
    bool unlocked = false;
    QPointer<QQuickItem> list;
    QEventLoop loop;
    // Once the login panel is up, unlock.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QQuickItem *route = findItem(window->contentItem(), QStringLiteral("pinRoute"));
        if (unlocked || route == nullptr || !findItem(route, QStringLiteral("goButton")))
            return;
        poll.stop();
        unlocked = true;
        auto *const screen = route->property("pinScreen").value<QObject *>();
        if (paced)
            window->update();
        clock.start();
        QMetaObject::invokeMethod(screen, "login", Q_ARG(QString, kPin));
    });
    // The render loop of the software renderer draws on this thread: what a swapped frame
    // showed is the state of the items right now.
    QObject::connect(window, &QQuickWindow::frameSwapped, window, [&] {
        if (!unlocked)
            return;
        const qint64 now = clock.nsecsElapsed();
        frames.push_back(now);
        if (list == nullptr)
            list = findItem(window->contentItem(), QStringLiteral("accountList"));
        const int shown =
            list != nullptr && list->isVisible() ? list->property("count").toInt() : 0;
        if (round.firstFrame < 0 && shown > 0)
            round.firstFrame = milliseconds(now);
        if (shown == accounts) {
            round.listDrawn = milliseconds(now);
            loop.quit();
        } else if (paced) {
            window->update();
        }
    });
    poll.start(5);
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    loop.exec();
    if (round.listDrawn < 0) {
        std::fprintf(stderr, "unlocked %d, list %s, count %d\n", static_cast<int>(unlocked),
                     list != nullptr ? "yes" : "no",
                     list != nullptr ? list->property("count").toInt() : -1);
        return std::nullopt;
    }
    if (paced) {
        qint64 previous = 0;
        qint64 longest = 0;
        for (const qint64 frame : frames) {
            longest = std::max(longest, frame - previous);
            previous = frame;
        }
        round.longestFrame = milliseconds(longest);
    }
    return round;
}

double median(std::vector<double> values)
{
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 != 0 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

QJsonObject toJson(const Round &round)
{
    QJsonObject object{{QStringLiteral("firstFrame"), round.firstFrame},
                       {QStringLiteral("listDrawn"), round.listDrawn}};
    if (round.longestFrame >= 0)
        object.insert(QStringLiteral("longestFrame"), round.longestFrame);
    return object;
}

int run(int argc, char *argv[])
{
    QGuiApplication application(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const int accounts = argc > 2 ? std::max(1, std::atoi(argv[2])) : 1000;
    const bool paced = argc > 3 && QByteArray(argv[3]) == "paced";

    const tarnel::test::FakeServices fakes;
    {
        tarnel::AppContext context(fakes.services());
        if (!tarnel::bench::seed(context, kPin, accounts)) {
            std::fputs("could not store the accounts\n", stderr);
            return 1;
        }
    }
    std::vector<Round> results;
    for (int i = 0; i < rounds; ++i) {
        const std::optional<Round> round = oneRound(fakes, accounts, paced);
        if (!round)
            return 1;
        results.push_back(*round);
    }

    std::vector<double> first;
    std::vector<double> drawn;
    std::vector<double> longest;
    for (auto it = results.begin() + 1; it != results.end(); ++it) {
        first.push_back(it->firstFrame);
        drawn.push_back(it->listDrawn);
        longest.push_back(it->longestFrame);
    }
    const Round &cold = results.front();
    std::printf("unlock with %d accounts%s\n", accounts, paced ? ", drawing every frame" : "");
    std::printf("  cold (first in the process): home's first frame %.1f ms, full list %.1f ms\n",
                cold.firstFrame, cold.listDrawn);
    if (!first.empty())
        std::printf("  warm median of %zu: home's first frame %.1f ms, full list %.1f ms\n",
                    first.size(), median(first), median(drawn));
    if (paced)
        std::printf("  longest frame: cold %.1f ms, warm median %.1f ms\n", cold.longestFrame,
                    median(longest));

    QJsonArray warm;
    for (auto it = results.begin() + 1; it != results.end(); ++it)
        warm.append(toJson(*it));
    const QJsonObject summary{{QStringLiteral("accounts"), accounts},
                              {QStringLiteral("paced"), paced},
                              {QStringLiteral("cold"), toJson(cold)},
                              {QStringLiteral("warm"), warm}};
    std::printf("json: %s\n", QJsonDocument(summary).toJson(QJsonDocument::Compact).constData());
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    try {
        return run(argc, argv);
    } catch (const std::exception &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
}
