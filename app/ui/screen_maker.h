#pragma once

#include "qml_context.h"

#include <QMetaObject>
#include <QPointer>
#include <QQuickItem>
#include <QUrl>
#include <QtQmlIntegration>
#include <memory>

class QQmlComponent;

namespace tarnel {

// Makes a screen for a stack view a few objects per frame, out of sight, while the screen in
// view stays and takes input; made() says once it is whole and its first contents are laid out,
// so that showing it costs one ordinary frame. The screen lives in the view's QML context, not
// in this element's (which may end first), and deletes itself once the view lets it go. A lock,
// or the end of this element, drops a screen still being made.
class ScreenMaker : public tarnel::ContextElement
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QUrl source READ source WRITE setSource NOTIFY sourceChanged)
    // From make() until made() or a drop.
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)

public:
    explicit ScreenMaker(QObject *parent = nullptr);
    ~ScreenMaker() override;
    ScreenMaker(const ScreenMaker &) = delete;
    ScreenMaker &operator=(const ScreenMaker &) = delete;
    ScreenMaker(ScreenMaker &&) = delete;
    ScreenMaker &operator=(ScreenMaker &&) = delete;

    void componentComplete() override;

    [[nodiscard]] const QUrl &source() const { return _source; }
    void setSource(const QUrl &source);
    [[nodiscard]] bool busy() const { return _view != nullptr; }

    // Starts making the source for the view; nothing while one is being made.
    Q_INVOKABLE void make(QQuickItem *view);

signals:
    void sourceChanged();
    void busyChanged();
    // The screen, whole and hidden, sized as the view; whoever takes it pushes it.
    void made(QQuickItem *screen);

private:
    class Incubator;

    void incubate();
    void incubated();
    void laidOut();
    // Ends what is being made, deleting a screen not handed over yet.
    void drop();
    void setView(QQuickItem *view);

    QUrl _source;
    QPointer<QQuickItem> _view;
    std::unique_ptr<QQmlComponent> _component;
    std::unique_ptr<Incubator> _incubator;
    // Whole, waiting for the frame that lays it out.
    QPointer<QQuickItem> _screen;
    QMetaObject::Connection _frame;
};

} // namespace tarnel
