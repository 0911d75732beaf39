#pragma once

#include <QObject>
#include <QQmlEngine>

namespace tarnel {

class AppContext;
class ClockCheck;

// The home screen's line that the clock may be off (ClockWarning.text, empty when all is well).
class ClockWarningQml : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(ClockWarning)
    QML_SINGLETON
    Q_PROPERTY(QString text READ text NOTIFY textChanged)

public:
    explicit ClockWarningQml(AppContext &context, QObject *parent = nullptr);
    static ClockWarningQml *create(QQmlEngine *engine, QJSEngine *);

    [[nodiscard]] QString text() const;
    // Asks the system again, as the home screen comes into view.
    Q_INVOKABLE void refresh();

signals:
    void textChanged();

private:
    ClockCheck &_check;
};

} // namespace tarnel
