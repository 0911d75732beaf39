#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QQuickWindow>

class QQmlEngine;

namespace tarnel::launcher {

class TrayMenu;

// The tray menu as a popup window of our own, for an X11 tray icon: opened at the pointer as the
// desktop's menus are, with the keyboard and the pointer grabbed; a pick, Escape, a press outside
// it or the loss of focus closes it. Built on first use.
class TrayMenuPopup final : public QObject
{
    Q_OBJECT

public:
    TrayMenuPopup(TrayMenu &menu, QQmlEngine &engine, QObject *parent = nullptr);
    ~TrayMenuPopup() override;
    TrayMenuPopup(const TrayMenuPopup &) = delete;
    TrayMenuPopup &operator=(const TrayMenuPopup &) = delete;

    void open(QPoint globalPosition);

public slots:
    void close();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void onPicked(int index);

private:
    bool build();

    TrayMenu &_menu;
    QQmlEngine &_engine;
    QPointer<QQuickWindow> _window;
};

} // namespace tarnel::launcher
