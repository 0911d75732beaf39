#include "secret_selection.h"

#include <QClipboard>
#include <QGuiApplication>

namespace tarnel {

SecretSelection::SecretSelection(QObject *parent) : QObject(parent)
{
    QClipboard *const clipboard = QGuiApplication::clipboard();
    if (clipboard != nullptr && clipboard->supportsSelection())
        connect(clipboard, &QClipboard::selectionChanged, this, &SecretSelection::selectionChanged);
}

void SecretSelection::setField(QQuickItem *field)
{
    if (_field == field)
        return;
    _field = field;
    emit fieldChanged();
}

void SecretSelection::setEnabled(bool enabled)
{
    if (_enabled == enabled)
        return;
    _enabled = enabled;
    emit enabledChanged();
}

void SecretSelection::selectionChanged()
{
    if (!_enabled || _field.isNull() || !_field->hasActiveFocus())
        return;
    QClipboard *const clipboard = QGuiApplication::clipboard();
    if (!clipboard->ownsSelection())
        return;
    // Only the focused field's own selection puts text there while it has the keyboard; its
    // bounds tell that without reading the secret once more.
    const int start = _field->property("selectionStart").toInt();
    const int end = _field->property("selectionEnd").toInt();
    if (start != end)
        clipboard->clear(QClipboard::Selection);
}

} // namespace tarnel
