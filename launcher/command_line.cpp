/*
 * Sorts the program's arguments into one of four actions, using QCommandLineParser only to
 * recognise options. The parser's parse() neither prints nor exits, so the text and the outcome
 * travel back in the CommandLine and the caller does both. The checks run from strongest to
 * weakest: a bad option, a stray argument, help, version, and then a normal run, where --hidden
 * counts.
 */
#include "command_line.h"

#include <QCommandLineParser>
#include <QFileInfo>

namespace tarnel::launcher {

namespace {

// The options of QGuiApplication and QApplication, as Qt documents them: accepted and passed on.
QList<QCommandLineOption> qtOptions()
{
    // These take a value. In "-platform xcb" the parser must consume "xcb" with the option, or it
    // would be left as a positional argument and refused below.
    const QStringList withValue = {
        QStringLiteral("platform"),
        QStringLiteral("platformpluginpath"),
        QStringLiteral("platformtheme"),
        QStringLiteral("plugin"),
        QStringLiteral("qmljsdebugger"),
        QStringLiteral("qwindowgeometry"),
        QStringLiteral("qwindowicon"),
        QStringLiteral("qwindowtitle"),
        QStringLiteral("session"),
        QStringLiteral("style"),
        QStringLiteral("stylesheet"),
        QStringLiteral("display"),
        QStringLiteral("geometry"),
        QStringLiteral("name"),
        QStringLiteral("title"),
        QStringLiteral("visual"),
        QStringLiteral("im"),
    };
    // These take none. Listed above instead, -sync in "-sync --hidden" would swallow --hidden as
    // its value.
    const QStringList flags = {
        QStringLiteral("reverse"), QStringLiteral("widgetcount"), QStringLiteral("nograb"),
        QStringLiteral("dograb"),  QStringLiteral("sync"),
    };
    QList<QCommandLineOption> options;
    for (const QString &name : withValue) {
        QCommandLineOption option(name, QString(), QStringLiteral("value"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        options << option;
    }
    for (const QString &name : flags) {
        QCommandLineOption option(name);
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        options << option;
    }
    return options;
}

} // namespace

CommandLine CommandLine::parse(const QStringList &arguments, const QString &version)
{
    // For /usr/bin/tarnel-auth the usage line shows tarnel-auth; the fixed name covers an empty
    // argument list.
    const QString program =
        arguments.isEmpty() ? QStringLiteral("tarnel-auth") : QFileInfo(arguments[0]).fileName();
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Tarnel Auth: two-factor codes from the system tray."));
    // "-platform xcb" is Qt's spelling: one dash, a whole word.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    // Whole-word parsing also applies to our own options: -help and -hidden work with one dash,
    // while -hv is looked up as an option named "hv" and fails instead of meaning -h -v.
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Show this help and exit."));
    const QCommandLineOption showVersion({QStringLiteral("v"), QStringLiteral("version")},
                                         QStringLiteral("Show the version and exit."));
    const QCommandLineOption hidden(QStringLiteral("hidden"),
                                    QStringLiteral("Start with no window shown (as at login)."));
    parser.addOption(help);
    parser.addOption(showVersion);
    parser.addOption(hidden);
    parser.addOptions(qtOptions());

    const QString usage =
        QStringLiteral("Usage: %1 [--hidden] [--help] [--version]\n").arg(program);
    CommandLine result;
    // Fails on an unknown option and on one whose value is missing, such as -platform at the end
    // of the line.
    if (!parser.parse(arguments)) {
        result.action = Action::Error;
        result.text = parser.errorText() + u'\n' + usage;
        return result;
    }
    // Tested before help, so "--help extra" is an error and exits with 2, not 0. The first stray
    // argument is the one named.
    if (!parser.positionalArguments().isEmpty()) {
        result.action = Action::Error;
        result.text = QStringLiteral("Unexpected argument '%1'.\n")
                          .arg(parser.positionalArguments().constFirst()) +
                      usage;
        return result;
    }
    if (parser.isSet(help)) {
        result.action = Action::Help;
        // Written by hand, not generated from the parser: a new option has to be added both to the
        // parser above and to this text.
        result.text = usage + u'\n' + parser.applicationDescription() +
                      QStringLiteral("\n\nOptions:\n"
                                     "  -h, --help     Show this help and exit.\n"
                                     "  -v, --version  Show the version and exit.\n"
                                     "  --hidden       Start with no window shown (as at login).\n"
                                     "\nQt's own options (-platform, -display, -style, ...) are "
                                     "passed on.\n");
        return result;
    }
    if (parser.isSet(showVersion)) {
        result.action = Action::Version;
        result.text = QStringLiteral("tarnel-auth %1\n").arg(version);
        return result;
    }
    // Reached only for a normal run, with action still at its default of Run; "--hidden --version"
    // returns earlier and leaves hidden false.
    result.hidden = parser.isSet(hidden);
    return result;
}

} // namespace tarnel::launcher
