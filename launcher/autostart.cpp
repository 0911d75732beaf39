#include "autostart.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <algorithm>

namespace tarnel::launcher {

Autostart::Autostart(QString folder, QString program)
    : _folder(std::move(folder)), _program(std::move(program))
{}

Autostart Autostart::forThisProgram()
{
    return {QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                QStringLiteral("/autostart"),
            QCoreApplication::applicationFilePath()};
}

QString Autostart::entryPath() const
{
    return _folder + u'/' + QLatin1String(kEntryName);
}

bool Autostart::enabled() const
{
    return QFileInfo(entryPath()).isFile();
}

namespace {

// A desktop entry's value is one line; a path with a line break cannot be started from it.
bool fitsAnEntry(const QString &program)
{
    return !program.isEmpty() && !program.contains(u'\n') && !program.contains(u'\r');
}

} // namespace

QString Autostart::execLine(const QString &program)
{
    if (!fitsAnEntry(program))
        return {};
    // The quoting rule of Exec, then the escape rule of every string value over it; a "%" is
    // a field code unless doubled.
    QString quoted;
    for (const QChar c : program) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        quoted += c == u'%' ? QStringLiteral("%%") : QString(c);
    }
    quoted.replace(u'\\', QStringLiteral("\\\\"));
    return u'"' + quoted + QStringLiteral("\" --hidden");
}

QString Autostart::tryExecValue(const QString &program)
{
    if (!fitsAnEntry(program))
        return {};
    // A plain string value: no quoting and no field codes, only the string escape of "\\".
    QString escaped = program;
    return escaped.replace(u'\\', QStringLiteral("\\\\"));
}

void Autostart::upgrade() const
{
    QFile entry(entryPath());
    if (entry.size() > qint64{64} * 1024 || !entry.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    const QString text = QString::fromUtf8(entry.readAll());
    entry.close();
    const QStringList lines = text.split(u'\n');
    const bool ours = lines.contains(QStringLiteral("Exec=") + execLine(_program));
    const bool older = std::none_of(lines.cbegin(), lines.cend(), [](const QString &line) {
        return line.startsWith(QStringLiteral("TryExec="));
    });
    if (ours && older)
        (void)setEnabled(true);
}

bool Autostart::setEnabled(bool enabled) const
{
    if (!enabled)
        return !QFileInfo::exists(entryPath()) || QFile::remove(entryPath());
    const QString exec = execLine(_program);
    if (exec.isEmpty() || !QDir().mkpath(_folder))
        return false;
    QSaveFile entry(entryPath());
    if (!entry.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    const QString text = QStringLiteral("[Desktop Entry]\n"
                                        "Type=Application\n"
                                        "Name=Tarnel Auth\n"
                                        "Comment=One-time codes for your accounts, from the tray\n"
                                        "TryExec=%2\n"
                                        "Exec=%1\n"
                                        "Icon=" TARNEL_APP_ID "\n"
                                        "Terminal=false\n"
                                        "X-GNOME-Autostart-enabled=true\n")
                             .arg(exec, tryExecValue(_program));
    entry.write(text.toUtf8());
    return entry.commit();
}

} // namespace tarnel::launcher
