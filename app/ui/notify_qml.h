#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QString>

namespace tarnel {

class AppContext;
class NoticeQueue;
class Notifier;

// Notices for QML: message() and alert() raise them; the rest is the notice on view, which the
// window draws.
class NotifyQml : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(Notify)
    QML_SINGLETON
    Q_PROPERTY(bool showing READ showing NOTIFY currentChanged)
    Q_PROPERTY(QString text READ text NOTIFY currentChanged)
    Q_PROPERTY(bool alertStyle READ alertStyle NOTIFY currentChanged)

public:
    explicit NotifyQml(AppContext &context, QObject *parent = nullptr);
    static NotifyQml *create(QQmlEngine *engine, QJSEngine *);

    Q_INVOKABLE void message(const QString &text);
    Q_INVOKABLE void alert(const QString &text);
    // The user swiped the notice away.
    Q_INVOKABLE void dismiss();
    // Looks at the clock again (the queue's timer does this by itself).
    Q_INVOKABLE void refresh();

    [[nodiscard]] bool showing() const;
    [[nodiscard]] QString text() const;
    [[nodiscard]] bool alertStyle() const;

signals:
    void currentChanged();

private:
    Notifier &_notifier;
    NoticeQueue &_queue;
};

} // namespace tarnel
