#pragma once

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>

namespace tarnel {

// Keeps a secret field's selection out of the X11 PRIMARY selection. Qt's text fields put every
// selection made by mouse or keyboard there, where any client of the display reads it and a middle
// click pastes it; while enabled, a PRIMARY that the field's own selection has just taken is
// dropped again before the event loop can answer another client.
class SecretSelection : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // A TextInput or TextEdit.
    Q_PROPERTY(QQuickItem *field READ field WRITE setField NOTIFY fieldChanged)
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY enabledChanged)

public:
    explicit SecretSelection(QObject *parent = nullptr);

    [[nodiscard]] QQuickItem *field() const { return _field; }
    void setField(QQuickItem *field);
    [[nodiscard]] bool enabled() const { return _enabled; }
    void setEnabled(bool enabled);

signals:
    void fieldChanged();
    void enabledChanged();

private:
    void selectionChanged();

    QPointer<QQuickItem> _field;
    bool _enabled = false;
};

} // namespace tarnel
