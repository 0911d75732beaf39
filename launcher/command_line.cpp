#include "command_line.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

// A path as one line of text: whatever would break or colour the terminal's line is shown as "?".
QString shown(const QString &path)
{
    QString text;
    for (const char32_t c : path.toUcs4())
        text += QChar::isPrint(c) ? QString::fromUcs4(&c, 1) : QStringLiteral("?");
    return text;
}

// An argument that looks like a link may hold a secret: it is never repeated back.
bool looksLikeLink(const QString &argument)
{
    return argument.contains(QLatin1String("://")) ||
           argument.startsWith(QLatin1String("otpauth"), Qt::CaseInsensitive);
}

} // namespace

CommandLine::ImportFile CommandLine::importFile(const QString &path,
                                                const QString &workingDirectory)
{
    if (path.isEmpty())
        return {{}, QStringLiteral("--import needs the name of a file.")};
    const QString absolute = QDir(workingDirectory).absoluteFilePath(path);
    const QByteArray name = QFile::encodeName(absolute);
    const auto refused = [&](const QString &why) {
        return ImportFile{{}, QStringLiteral("Cannot import '%1': %2.").arg(shown(absolute), why)};
    };
    const auto systemError = [] { return QString::fromLocal8Bit(std::strerror(errno)); };
    // Looked at before it is opened: a device or a FIFO is never opened at all.
    struct stat status
    {};
    if (::stat(name.constData(), &status) != 0)
        return refused(systemError());
    if (S_ISDIR(status.st_mode))
        return refused(QStringLiteral("it is a folder"));
    if (!S_ISREG(status.st_mode))
        return refused(QStringLiteral("it is not a regular file"));
    // Whether this user may read it; without blocking, should it have become a FIFO meanwhile.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return refused(systemError());
    ::close(fd);
    return {absolute, {}};
}

CommandLine CommandLine::parse(const QStringList &arguments, const QString &version)
{
    const QString program =
        arguments.isEmpty() ? QStringLiteral("tarnel-auth") : QFileInfo(arguments[0]).fileName();
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Tarnel Auth: two-factor codes from the system tray."));
    // "-platform xcb" is Qt's spelling: one dash, a whole word.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Show this help and exit."));
    const QCommandLineOption showVersion({QStringLiteral("v"), QStringLiteral("version")},
                                         QStringLiteral("Show the version and exit."));
    const QCommandLineOption hidden(QStringLiteral("hidden"),
                                    QStringLiteral("Start with no window shown (as at login)."));
    const QCommandLineOption import(QStringLiteral("import"),
                                    QStringLiteral("Import the accounts of another app's export."),
                                    QStringLiteral("FILE"));
    parser.addOption(help);
    parser.addOption(showVersion);
    parser.addOption(hidden);
    parser.addOption(import);
    parser.addOptions(qtOptions());

    const QString usage =
        QStringLiteral("Usage: %1 [--hidden] [--import FILE | LINK] [--help] [--version]\n")
            .arg(program);
    CommandLine result;
    const auto refuse = [&](const QString &why) {
        result.action = Action::Error;
        result.text = why + u'\n' + usage;
        return result;
    };
    if (!parser.parse(arguments))
        return refuse(parser.errorText());
    const QStringList positional = parser.positionalArguments();
    for (const QString &argument : positional) {
        if (StartRequest::hasLinkScheme(argument))
            continue;
        return refuse(looksLikeLink(argument)
                          ? QStringLiteral("Unexpected argument: only otpauth:// and "
                                           "otpauth-migration:// links are taken.")
                          : QStringLiteral("Unexpected argument '%1'.").arg(shown(argument)));
    }
    const QStringList files = parser.values(import);
    if (positional.size() + files.size() > 1)
        return refuse(QStringLiteral("One file or link at a time."));
    if (!positional.isEmpty()) {
        const QString problem = StartRequest::linkProblem(positional.constFirst());
        if (!problem.isEmpty())
            return refuse(problem);
        result.request = {StartRequest::Kind::Link, positional.constFirst()};
    }
    if (parser.isSet(help)) {
        result.action = Action::Help;
        result.text = usage + u'\n' + parser.applicationDescription() +
                      QStringLiteral("\n\nOptions:\n"
                                     "  -h, --help     Show this help and exit.\n"
                                     "  -v, --version  Show the version and exit.\n"
                                     "  --hidden       Start with no window shown (as at login).\n"
                                     "  --import FILE  Import the accounts of another app's "
                                     "export file.\n"
                                     "  LINK           An otpauth:// or otpauth-migration:// link: "
                                     "add its accounts.\n"
                                     "\nA running copy comes forward and takes the file or "
                                     "link; else this one starts.\n"
                                     "Qt's own options (-platform, -display, -style, ...) are "
                                     "passed on.\n");
        return result;
    }
    if (parser.isSet(showVersion)) {
        result.action = Action::Version;
        result.text = QStringLiteral("tarnel-auth %1\n").arg(version);
        return result;
    }
    result.hidden = parser.isSet(hidden);
    if (!files.isEmpty()) {
        // Said in one line, without the usage: the command was right, the file is not.
        const ImportFile file = importFile(files.constFirst(), QDir::currentPath());
        if (!file.problem.isEmpty()) {
            result.action = Action::Error;
            result.text = file.problem + u'\n';
            return result;
        }
        result.request = {StartRequest::Kind::Import, file.path};
    }
    return result;
}

} // namespace tarnel::launcher
