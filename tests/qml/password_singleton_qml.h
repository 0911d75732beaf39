#pragma once

#include <QObject>
#include <QQmlEngine>

namespace tarnel {

class AppContext;
class PinHolder;

// The context's current password, for QML tests to set and check; the program's QML never
// reaches it.
class PasswordSingletonQml : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(PasswordSingleton)
    QML_SINGLETON
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY passwordChanged)

public:
    explicit PasswordSingletonQml(AppContext &context, QObject *parent = nullptr);
    static PasswordSingletonQml *create(QQmlEngine *engine, QJSEngine *);

    [[nodiscard]] QString password() const;
    void setPassword(const QString &password);

signals:
    void passwordChanged();

private:
    PinHolder &_holder;
};

} // namespace tarnel
