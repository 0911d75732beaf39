#include "portal_file_chooser.h"

#include "desktop_portal.h"

#include <QDBusArgument>
#include <QDBusMetaType>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QStandardPaths>
#include <utility>

namespace tarnel {

namespace {

// The portal's filters, a(sa(us)): a name, then patterns, each a kind (0: a glob) and its text.
struct FilterPattern
{
    uint kind = 0;
    QString pattern;
};

struct FileFilter
{
    QString name;
    QList<FilterPattern> patterns;
};

} // namespace

} // namespace tarnel

Q_DECLARE_METATYPE(tarnel::FilterPattern)
Q_DECLARE_METATYPE(tarnel::FileFilter)

namespace tarnel {

namespace {

QDBusArgument &operator<<(QDBusArgument &argument, const FilterPattern &pattern)
{
    argument.beginStructure();
    argument << pattern.kind << pattern.pattern;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, FilterPattern &pattern)
{
    argument.beginStructure();
    argument >> pattern.kind >> pattern.pattern;
    argument.endStructure();
    return argument;
}

QDBusArgument &operator<<(QDBusArgument &argument, const FileFilter &filter)
{
    argument.beginStructure();
    argument << filter.name << filter.patterns;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, FileFilter &filter)
{
    argument.beginStructure();
    argument >> filter.name >> filter.patterns;
    argument.endStructure();
    return argument;
}

// "Images (*.png *.jpg)" as the portal takes it; a filter without patterns is a name and a glob.
QList<FileFilter> portalFilters(const QStringList &nameFilters)
{
    static const QRegularExpression shape(QStringLiteral("^(.*)\\(([^()]*)\\)\\s*$"));
    QList<FileFilter> filters;
    for (const QString &nameFilter : nameFilters) {
        const QRegularExpressionMatch match = shape.match(nameFilter);
        FileFilter filter{.name = match.hasMatch() ? match.captured(1).trimmed() : nameFilter,
                          .patterns = {}};
        const QString globs = match.hasMatch() ? match.captured(2) : nameFilter;
        for (const QString &glob : globs.split(u' ', Qt::SkipEmptyParts))
            filter.patterns.append({.kind = 0, .pattern = glob});
        if (!filter.patterns.isEmpty())
            filters.append(filter);
    }
    return filters;
}

// The portal sets its dialog over the window that asked, when it knows it.
QString parentWindowOf(const QWindow *window)
{
    if (window == nullptr || QGuiApplication::platformName() != QStringLiteral("xcb"))
        return {};
    return QStringLiteral("x11:") + QString::number(window->winId(), 16);
}

} // namespace

PortalFileChooser::PortalFileChooser(QObject *parent) : QObject(parent)
{
    [[maybe_unused]] static const bool registered = [] {
        qDBusRegisterMetaType<FilterPattern>();
        qDBusRegisterMetaType<QList<FilterPattern>>();
        qDBusRegisterMetaType<FileFilter>();
        qDBusRegisterMetaType<QList<FileFilter>>();
        return true;
    }();
    connect(&_request, &PortalRequest::answered, this, &PortalFileChooser::onAnswered);
    connect(&_request, &PortalRequest::failed, this, &PortalFileChooser::unavailable);
}

void PortalFileChooser::open(QWindow *window, const QString &title, const QStringList &nameFilters)
{
    ask(QStringLiteral("OpenFile"), window, title,
        {
            {QStringLiteral("multiple"), false},
            {QStringLiteral("filters"), QVariant::fromValue(portalFilters(nameFilters))},
        });
}

void PortalFileChooser::save(QWindow *window, const QString &title, const QStringList &nameFilters,
                             const QString &suggestedName)
{
    ask(QStringLiteral("SaveFile"), window, title,
        {
            {QStringLiteral("current_name"), suggestedName},
            {QStringLiteral("filters"), QVariant::fromValue(portalFilters(nameFilters))},
        });
}

void PortalFileChooser::ask(const QString &method, QWindow *window, const QString &title,
                            QVariantMap options)
{
    if (_request.isOpen())
        return;
    _window = window;
    if (window != nullptr)
        _windowAt = window->position();
    options.insert(QStringLiteral("modal"), true);
    _request.send(portal::fileChooserInterface(), method, {parentWindowOf(window), title},
                  std::move(options));
}

QUrl PortalFileChooser::saveFolder()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QDir::homePath();
    return QUrl::fromLocalFile(folder);
}

void PortalFileChooser::bringWindowBack()
{
    if (!_window)
        return;
    if (!_window->isVisible()) {
        _window->setPosition(_windowAt);
        _window->show();
    }
    _window->raise();
    _window->requestActivate();
    _window.clear();
}

void PortalFileChooser::onAnswered(uint response, const QVariantMap &results)
{
    if (response == PortalRequest::Cancelled) {
        bringWindowBack();
        emit cancelled();
        return;
    }
    if (response != PortalRequest::Success) {
        // The portal could not show its dialog: ours does.
        emit unavailable();
        return;
    }
    bringWindowBack();
    const QStringList uris = results.value(QStringLiteral("uris")).toStringList();
    if (uris.isEmpty()) {
        emit cancelled();
        return;
    }
    // Anything but a file of this machine is handed on as it is, for the reader to refuse.
    const std::optional<QString> path = PortalRequest::localFile(uris.constFirst());
    emit chosen(path ? QUrl::fromLocalFile(*path) : QUrl(uris.constFirst()));
}

} // namespace tarnel
