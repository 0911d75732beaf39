#pragma once

#include <QString>
#include <QStringList>

namespace tarnel::launcher {

// What the command line asks for. It is read before any Qt application exists, so --help and
// --version work without a display and without touching the data folder; the options Qt itself
// documents (-platform, -display, -style, ...) are let through to it.
struct CommandLine
{
    enum class Action {
        Run,
        Help,    // print `text` on standard output, exit 0
        Version, // the same
        Error,   // print `text` on standard error, exit 2
    };
    Action action = Action::Run;
    QString text;
    // Start with no window shown first (as at login).
    bool hidden = false;

    [[nodiscard]] static CommandLine parse(const QStringList &arguments, const QString &version);
};

} // namespace tarnel::launcher
