#pragma once

#include "portal_request.h"

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QQmlEngine>
#include <QStringList>
#include <QUrl>
#include <QWindow>

namespace tarnel {

// Asks the user for a file in a window of a normal size, never inside the small window: the
// desktop's own dialog through its portal where one answers; where none does, it says so
// (unavailable) and the screen shows a dialog window of ours. The window the question came from
// hides while the dialog has the focus, and comes back where it was.
class PortalFileChooser : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(FileChooser)

public:
    explicit PortalFileChooser(QObject *parent = nullptr);

    // nameFilters as a file dialog takes them: "Images (*.png *.jpg)". A call while a question
    // is open adds nothing.
    Q_INVOKABLE void open(QWindow *window, const QString &title, const QStringList &nameFilters);
    // Asks where to save a file, suggesting its name; the desktop's dialog asks before an
    // existing file is replaced.
    Q_INVOKABLE void save(QWindow *window, const QString &title, const QStringList &nameFilters,
                          const QString &suggestedName);
    // Where our own dialog first looks for a place to save: the user's documents, else home.
    Q_INVOKABLE [[nodiscard]] static QUrl saveFolder();
    // Shows the window again where it was, when it hid: after our own dialog has closed.
    Q_INVOKABLE void bringWindowBack();

signals:
    void chosen(const QUrl &file);
    void cancelled();
    void unavailable();

private:
    void ask(const QString &method, QWindow *window, const QString &title, QVariantMap options);
    void onAnswered(uint response, const QVariantMap &results);

    PortalRequest _request;
    QPointer<QWindow> _window;
    QPoint _windowAt;
};

} // namespace tarnel
