#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <memory>

namespace tarnel::launcher {

// SIGTERM, SIGINT and SIGHUP end the program the way Quit does: the handler only writes a byte
// to a pipe, and the event loop, woken by it, quits, so that everything that runs at quit runs.
// A second signal of the same kind, while that is under way, ends the program at once. One per
// process, made after the application object.
class QuitOnSignal final : public QObject
{
    Q_OBJECT

public:
    explicit QuitOnSignal(QObject *parent = nullptr);
    ~QuitOnSignal() override;
    QuitOnSignal(const QuitOnSignal &) = delete;
    QuitOnSignal &operator=(const QuitOnSignal &) = delete;

    // False when the pipe or a handler could not be set up: the signals keep their default.
    [[nodiscard]] bool installed() const { return _notifier != nullptr; }

signals:
    // A signal came. The application quits too, but only once its own loop runs: a loop of
    // its own before that (a refused start's dialog) listens here.
    void received();

private:
    void drain();
    void uninstall();

    std::unique_ptr<QSocketNotifier> _notifier;
};

} // namespace tarnel::launcher
