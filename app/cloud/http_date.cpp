#include "http_date.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QTime>
#include <QTimeZone>
#include <cmath>

namespace tarnel::s3 {

std::optional<qint64> httpDateMSecs(const QByteArray &value)
{
    static const QRegularExpression form(
        QStringLiteral("^(?:Mon|Tue|Wed|Thu|Fri|Sat|Sun), (\\d{2}) "
                       "(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) (\\d{4}) "
                       "(\\d{2}):(\\d{2}):(\\d{2}) GMT$"));
    static const QString months = QStringLiteral("JanFebMarAprMayJunJulAugSepOctNovDec");
    const auto match = form.match(QString::fromLatin1(value.trimmed()));
    if (!match.hasMatch())
        return std::nullopt;
    const QDate date(match.captured(3).toInt(),
                     static_cast<int>(months.indexOf(match.capturedView(2)) / 3) + 1,
                     match.captured(1).toInt());
    const QTime time(match.captured(4).toInt(), match.captured(5).toInt(),
                     match.captured(6).toInt());
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return QDateTime(date, time, QTimeZone::utc()).toMSecsSinceEpoch();
}

qint64 clockOffsetSeconds(qint64 serverMSecs, qint64 localMSecs)
{
    constexpr double kHalfSecond = 500.0;
    const double ahead = static_cast<double>(serverMSecs - localMSecs) + kHalfSecond;
    return std::llround(ahead / 1000.0);
}

} // namespace tarnel::s3
