#include "notify_qml.h"

#include "app_context.h"
#include "notice_queue.h"
#include "qml_context.h"

namespace tarnel {

NotifyQml::NotifyQml(AppContext &context, QObject *parent)
    : QObject(parent), _notifier(*context.services().notifier), _queue(context.notices())
{
    connect(&_queue, &NoticeQueue::currentChanged, this, &NotifyQml::currentChanged);
}

NotifyQml *NotifyQml::create(QQmlEngine *engine, QJSEngine *)
{
    return singletonOn<NotifyQml>(engine);
}

void NotifyQml::message(const QString &text)
{
    _notifier.message(text);
}

void NotifyQml::alert(const QString &text)
{
    _notifier.alert(text);
}

void NotifyQml::dismiss()
{
    _queue.dismiss();
}

void NotifyQml::refresh()
{
    _queue.refresh();
}

bool NotifyQml::showing() const
{
    return _queue.current() != nullptr;
}

QString NotifyQml::text() const
{
    const auto *notice = _queue.current();
    return notice ? notice->text : QString();
}

bool NotifyQml::alertStyle() const
{
    const auto *notice = _queue.current();
    return notice && notice->alert;
}

} // namespace tarnel
