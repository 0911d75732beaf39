#include "notice_queue.h"

#include <algorithm>

namespace tarnel {

NoticeQueue::NoticeQueue(std::shared_ptr<const Clock> clock, std::shared_ptr<Notifier> host,
                         QObject *parent)
    : QObject(parent), _clock(std::move(clock)), _host(std::move(host))
{
    _timer.setSingleShot(true);
    _timer.setTimerType(Qt::PreciseTimer);
    connect(&_timer, &QTimer::timeout, this, &NoticeQueue::refresh);
}

void NoticeQueue::message(const QString &text)
{
    if (_host)
        _host->message(text);
    raise({.text = text, .alert = false});
}

void NoticeQueue::alert(const QString &text)
{
    if (_host)
        _host->alert(text);
    raise({.text = text, .alert = true});
}

void NoticeQueue::raise(Notice notice)
{
    _waiting.push_back(std::move(notice));
    refresh();
}

void NoticeQueue::dismiss()
{
    if (!_current)
        return;
    _current.reset();
    _goneAt = _clock->nowMicros();
    refresh();
    emit currentChanged();
}

void NoticeQueue::refresh()
{
    const qint64 now = _clock->nowMicros();
    // A wall clock set back must not keep a notice up (or the next one waiting) for that long.
    _shownAt = std::min(_shownAt, now);
    if (_goneAt)
        _goneAt = std::min(*_goneAt, now);

    bool changed = false;
    if (_current && now - _shownAt >= displayMicros) {
        _current.reset();
        _goneAt = _shownAt + displayMicros;
        changed = true;
    }
    if (!_current && !_waiting.empty() && (!_goneAt || now - *_goneAt >= gapMicros)) {
        _current = std::move(_waiting.front());
        _waiting.pop_front();
        _shownAt = now;
        changed = true;
    }
    schedule();
    if (changed)
        emit currentChanged();
}

void NoticeQueue::schedule()
{
    qint64 dueAt = 0;
    if (_current)
        dueAt = _shownAt + displayMicros;
    else if (!_waiting.empty() && _goneAt)
        dueAt = *_goneAt + gapMicros;
    else {
        _timer.stop();
        return;
    }
    const qint64 remaining = std::max<qint64>(0, dueAt - _clock->nowMicros());
    _timer.start(static_cast<int>((remaining + 999) / 1000));
}

} // namespace tarnel
