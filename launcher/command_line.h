#pragma once

#include "start_request.h"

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
    // What this start asks of the program: a file to import or a link, else only to show.
    StartRequest request;

    // A file named by --import is made absolute against the current folder.
    [[nodiscard]] static CommandLine parse(const QStringList &arguments, const QString &version);

    // The file that --import names, made absolute against workingDirectory, when it opens for
    // reading as a regular file; else one line that says why not.
    struct ImportFile
    {
        QString path;
        QString problem;
    };
    [[nodiscard]] static ImportFile importFile(const QString &path,
                                               const QString &workingDirectory);
};

} // namespace tarnel::launcher
