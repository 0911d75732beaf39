#pragma once

#include "clock.h"
#include "notifier.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <deque>
#include <memory>
#include <optional>

namespace tarnel {

// The window's notices: shown one at a time, in the order raised, each for its full time unless
// the user swipes it away. The clock decides when a notice has had its time; the timer only
// wakes the queue up to look, so a test moves the clock and calls refresh().
class NoticeQueue final : public QObject, public Notifier
{
    Q_OBJECT

public:
    static constexpr qint64 displayMicros = 4'000'000;
    // Room for the outgoing notice to slide away before the next one comes in.
    static constexpr qint64 gapMicros = 250'000;

    struct Notice
    {
        QString text;
        bool alert = false;
        friend bool operator==(const Notice &, const Notice &) = default;
    };

    // host is told of every notice as it is raised (nothing is shown through it).
    NoticeQueue(std::shared_ptr<const Clock> clock, std::shared_ptr<Notifier> host,
                QObject *parent = nullptr);

    void message(const QString &text) override;
    void alert(const QString &text) override;

    // The notice on view; nullptr between notices.
    [[nodiscard]] const Notice *current() const { return _current ? &*_current : nullptr; }
    [[nodiscard]] qsizetype waiting() const { return static_cast<qsizetype>(_waiting.size()); }

    // The user swiped the notice away.
    void dismiss();
    // Ends the notice whose time is up and shows the next one that is due.
    void refresh();

signals:
    void currentChanged();

private:
    void raise(Notice notice);
    void schedule();

    std::shared_ptr<const Clock> _clock;
    std::shared_ptr<Notifier> _host;
    std::deque<Notice> _waiting;
    std::optional<Notice> _current;
    qint64 _shownAt = 0;
    // When the last notice went; the next may come after the gap.
    std::optional<qint64> _goneAt;
    QTimer _timer;
};

} // namespace tarnel
