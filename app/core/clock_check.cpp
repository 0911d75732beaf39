#include "clock_check.h"

#include "clock_sync.h"

#include <QCoreApplication>
#include <utility>

namespace tarnel {

namespace {

bool withinTolerance(qint64 seconds)
{
    return seconds >= -ClockCheck::kToleranceSeconds && seconds <= ClockCheck::kToleranceSeconds;
}

// The size of an offset, whatever its sign (the most negative one included).
quint64 magnitude(qint64 seconds)
{
    return seconds < 0 ? 0U - static_cast<quint64>(seconds) : static_cast<quint64>(seconds);
}

} // namespace

ClockCheck::ClockCheck(std::shared_ptr<ClockSync> sync, QObject *parent)
    : QObject(parent), _sync(std::move(sync)), _synchronised(_sync->synchronised())
{
    _sync->onChanged([this] { onSyncChanged(); });
    update();
}

ClockCheck::~ClockCheck()
{
    _sync->onChanged({});
}

QString ClockCheck::warningFor(std::optional<qint64> serverAhead)
{
    if (!serverAhead)
        return QCoreApplication::translate("Notices",
                                           "Your clock may be off: codes may be refused");
    if (withinTolerance(*serverAhead))
        return {};
    const QString seconds = QString::number(magnitude(*serverAhead));
    if (*serverAhead > 0)
        return QCoreApplication::translate("Notices",
                                           "Your clock is %1 s behind: codes may be refused")
            .arg(seconds);
    return QCoreApplication::translate("Notices", "Your clock is %1 s ahead: codes may be refused")
        .arg(seconds);
}

void ClockCheck::reportServerOffset(qint64 seconds)
{
    _serverAhead = seconds;
    update();
}

void ClockCheck::clearServerOffset()
{
    _serverAhead.reset();
    update();
}

void ClockCheck::refresh()
{
    _sync->refresh();
}

void ClockCheck::onSyncChanged()
{
    const std::optional<bool> now = _sync->synchronised();
    if (now == _synchronised)
        return;
    _synchronised = now;
    // Synchronised now: an offset measured before is stale. Not synchronised now: a server that
    // agreed earlier no longer vouches for the clock, but a measured offset still says more.
    if (_synchronised == true || (_serverAhead && withinTolerance(*_serverAhead)))
        _serverAhead.reset();
    update();
}

void ClockCheck::update()
{
    QString warning;
    if (_serverAhead)
        warning = warningFor(_serverAhead);
    else if (_synchronised == false)
        warning = warningFor(std::nullopt);
    if (warning == _warning)
        return;
    _warning = std::move(warning);
    emit warningChanged();
}

} // namespace tarnel
