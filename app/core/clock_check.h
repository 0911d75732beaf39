#pragma once

#include <QObject>
#include <QString>
#include <QtGlobal>
#include <memory>
#include <optional>

namespace tarnel {

class ClockSync;

// Whether the user should hear that the clock may be off, and what to tell them: the system says
// its clock is not synchronised, or a cloud server's clock differs from ours by more than the
// codes tolerate. The newer word wins: a synchronised clock clears a measured offset, and an
// offset within tolerance clears the system's doubt until the system speaks again.
class ClockCheck : public QObject
{
    Q_OBJECT

public:
    // A server answer this close to our clock agrees with it.
    static constexpr qint64 kToleranceSeconds = 15;

    // Follows the service from now on, until this ends.
    explicit ClockCheck(std::shared_ptr<ClockSync> sync, QObject *parent = nullptr);
    ~ClockCheck() override;
    ClockCheck(const ClockCheck &) = delete;
    ClockCheck &operator=(const ClockCheck &) = delete;

    // The one line the home screen shows; empty when there is nothing to say.
    [[nodiscard]] const QString &warning() const { return _warning; }

    // The line for a measured offset (server minus ours, in seconds), or for none; empty for an
    // offset within tolerance.
    [[nodiscard]] static QString warningFor(std::optional<qint64> serverAhead);

public slots:
    // A server's clock minus ours, in seconds, as the Date of its answer measured it: positive
    // when ours is behind.
    void reportServerOffset(qint64 seconds);
    // Forgets what the servers said; the system's word alone counts again.
    void clearServerOffset();
    // Asks the system again (the home screen comes into view).
    void refresh();

signals:
    void warningChanged();

private:
    void onSyncChanged();
    void update();

    std::shared_ptr<ClockSync> _sync;
    std::optional<bool> _synchronised;
    std::optional<qint64> _serverAhead;
    QString _warning;
};

} // namespace tarnel
