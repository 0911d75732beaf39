#include "command_line.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarnel::launcher {
namespace {

using Action = CommandLine::Action;

TEST(CommandLine, HelpVersionUnknownAndQtOptions)
{
    const struct
    {
        QStringList arguments;
        Action action;
        // A piece the text must contain, not the whole of it, so the wording around it can change
        // freely.
        const char *textHas;
        bool hidden;
    } cases[] = {
        {{}, Action::Run, "", false},
        {{QStringLiteral("--hidden")}, Action::Run, "", true},
        {{QStringLiteral("--help")}, Action::Help, "--version", false},
        {{QStringLiteral("-h")}, Action::Help, "Usage: tarnel-auth", false},
        {{QStringLiteral("--version")}, Action::Version, "tarnel-auth 1.2.3\n", false},
        {{QStringLiteral("-platform"), QStringLiteral("offscreen"), QStringLiteral("--version")},
         Action::Version,
         "1.2.3",
         false},
        {{QStringLiteral("-style"), QStringLiteral("Fusion"), QStringLiteral("-reverse")},
         Action::Run,
         "",
         false},
        {{QStringLiteral("--platform=xcb"), QStringLiteral("-qwindowgeometry"),
          QStringLiteral("340x500")},
         Action::Run,
         "",
         false},
        {{QStringLiteral("--bogus")}, Action::Error, "Unknown option 'bogus'", false},
        {{QStringLiteral("-platform")}, Action::Error, "Missing value", false},
        {{QStringLiteral("stray")}, Action::Error, "Unexpected argument 'stray'", false},
    };
    // An option's value must be consumed with it: "offscreen" after "-platform" is no stray
    // argument, and the "--version" behind it still counts. "-platform" at the end has no value
    // left and is an error.
    for (const auto &[arguments, action, textHas, hidden] : cases) {
        SCOPED_TRACE(arguments.join(u' ').toStdString());
        // The list starts with the program's path, as argv does, so parsing begins at the second
        // item.
        const CommandLine command =
            CommandLine::parse(QStringList{QStringLiteral("/usr/bin/tarnel-auth")} + arguments,
                               QStringLiteral("1.2.3"));
        EXPECT_EQ(command.action, action);
        EXPECT_TRUE(command.text.contains(QString::fromUtf8(textHas)))
            << command.text.toStdString();
        EXPECT_EQ(command.hidden, hidden);
        if (action == Action::Error) {
            EXPECT_TRUE(command.text.contains(QStringLiteral("Usage: tarnel-auth")));
        }
    }
}

TEST(CommandLine, FilesAndLinksToHandOver)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString file = folder.filePath(QStringLiteral("export.json"));
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::WriteOnly));
    written.close();
    const QString link = QStringLiteral("otpauth://totp/Example:alice?secret=JBSWY3DPEHPK3PXP");
    const QString longest =
        QStringLiteral("otpauth://totp/a?secret=") +
        QString(StartRequest::kMaxValueBytes - qsizetype{sizeof("otpauth://totp/a?secret=") - 1},
                u'A');
    using Kind = StartRequest::Kind;
    const struct
    {
        const char *name;
        QStringList arguments;
        Action action;
        Kind kind;
        QString value;
        const char *textHas;
    } cases[] = {
        {"an export file", {QStringLiteral("--import"), file}, Action::Run, Kind::Import, file, ""},
        {"the file as --import=FILE, hidden",
         {QStringLiteral("--hidden"), QStringLiteral("--import=") + file},
         Action::Run,
         Kind::Import,
         file,
         ""},
        {"--import without a file",
         {QStringLiteral("--import")},
         Action::Error,
         Kind::Show,
         {},
         "Missing value after '--import'"},
        {"a link", {link}, Action::Run, Kind::Link, link, ""},
        {"a link in capitals",
         {QStringLiteral("OTPAUTH://TOTP/A?SECRET=JBSWY3DPEHPK3PXP")},
         Action::Run,
         Kind::Link,
         QStringLiteral("OTPAUTH://TOTP/A?SECRET=JBSWY3DPEHPK3PXP"),
         ""},
        {"a migration link",
         {QStringLiteral("otpauth-migration://offline?data=CgA%3D")},
         Action::Run,
         Kind::Link,
         QStringLiteral("otpauth-migration://offline?data=CgA%3D"),
         ""},
        {"a link of the longest length", {longest}, Action::Run, Kind::Link, longest, ""},
        {"a link one byte too long",
         {longest + u'A'},
         Action::Error,
         Kind::Show,
         {},
         "longer than 64 KiB"},
        {"a link with a control character",
         {link + QChar(u'\x1b') + QStringLiteral("[2J")},
         Action::Error,
         Kind::Show,
         {},
         "not one line of printable text"},
        {"a link over two lines",
         {link + QStringLiteral("\nissuer=Evil")},
         Action::Error,
         Kind::Show,
         {},
         "not one line of printable text"},
        {"two links", {link, link}, Action::Error, Kind::Show, {}, "One file or link at a time"},
        {"a link and a file",
         {link, QStringLiteral("--import"), file},
         Action::Error,
         Kind::Show,
         {},
         "One file or link at a time"},
        {"two files",
         {QStringLiteral("--import"), file, QStringLiteral("--import"), file},
         Action::Error,
         Kind::Show,
         {},
         "One file or link at a time"},
        {"an https link",
         {QStringLiteral("https://example.com/?secret=JBSWY3DPEHPK3PXP")},
         Action::Error,
         Kind::Show,
         {},
         "only otpauth:// and otpauth-migration:// links"},
        {"a scheme without its slashes",
         {QStringLiteral("otpauth:totp/a?secret=JBSWY3DPEHPK3PXP")},
         Action::Error,
         Kind::Show,
         {},
         "only otpauth:// and otpauth-migration:// links"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const CommandLine command = CommandLine::parse(
            QStringList{QStringLiteral("tarnel-auth")} + c.arguments, QStringLiteral("1.2.3"));
        EXPECT_EQ(command.action, c.action);
        EXPECT_TRUE(command.text.contains(QString::fromUtf8(c.textHas)))
            << command.text.toStdString();
        EXPECT_EQ(command.request.kind, c.kind);
        EXPECT_EQ(command.request.value, c.value);
        // A link holds a secret: no refusal repeats it.
        EXPECT_FALSE(command.text.contains(QStringLiteral("JBSWY3DPEHPK3PXP")));
    }
}

TEST(CommandLine, ImportFileMadeAbsoluteOrRefusedInOneLine)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString root = folder.path();
    QFile plain(root + QStringLiteral("/export.json"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    ASSERT_TRUE(QDir(root).mkdir(QStringLiteral("sub")));
    ASSERT_TRUE(QFile::link(root + QStringLiteral("/export.json"), root + QStringLiteral("/link")));
    ASSERT_EQ(::mkfifo(QFile::encodeName(root + QStringLiteral("/fifo")).constData(), 0600), 0);
    QFile locked(root + QStringLiteral("/locked.json"));
    ASSERT_TRUE(locked.open(QIODevice::WriteOnly));
    locked.close();
    ASSERT_TRUE(locked.setPermissions(QFile::WriteOwner));

    // The system's words, in whatever language it speaks.
    const auto error = [](int number) { return QString::fromLocal8Bit(std::strerror(number)); };
    const struct
    {
        const char *name;
        QString path;
        QString absolute; // empty when refused
        QString problemHas;
    } cases[] = {
        {"relative to the working folder", QStringLiteral("export.json"),
         root + QStringLiteral("/export.json"), QString()},
        {"through a folder and back", QStringLiteral("sub/../export.json"),
         root + QStringLiteral("/sub/../export.json"), QString()},
        {"absolute already", root + QStringLiteral("/export.json"),
         root + QStringLiteral("/export.json"), QString()},
        {"a symlink to a file", QStringLiteral("link"), root + QStringLiteral("/link"), QString()},
        {"missing", QStringLiteral("missing.json"), {}, error(ENOENT)},
        {"below a file", QStringLiteral("export.json/x"), {}, error(ENOTDIR)},
        {"a folder", QStringLiteral("sub"), {}, QStringLiteral("it is a folder")},
        // Never opened: a FIFO with no writer would hang an open for reading.
        {"a FIFO", QStringLiteral("fifo"), {}, QStringLiteral("it is not a regular file")},
        {"a device", QStringLiteral("/dev/null"), {}, QStringLiteral("it is not a regular file")},
        {"empty", QString(), {}, QStringLiteral("needs the name of a file")},
        {"a line break in the name", QStringLiteral("bad\nname"), {}, QStringLiteral("bad?name")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const CommandLine::ImportFile file = CommandLine::importFile(c.path, root);
        EXPECT_EQ(file.path, c.absolute);
        EXPECT_TRUE(file.problem.contains(c.problemHas)) << file.problem.toStdString();
        EXPECT_EQ(file.problem.isEmpty(), !c.absolute.isEmpty());
        EXPECT_FALSE(file.problem.contains(u'\n'));
    }
    // Root reads whatever the mode says.
    if (::geteuid() != 0) {
        const CommandLine::ImportFile file =
            CommandLine::importFile(QStringLiteral("locked.json"), root);
        EXPECT_TRUE(file.path.isEmpty());
        EXPECT_TRUE(file.problem.contains(error(EACCES))) << file.problem.toStdString();
    }
}

TEST(CommandLine, UnreadableImportIsOneLineWithoutTheUsage)
{
    const CommandLine command = CommandLine::parse(
        {QStringLiteral("tarnel-auth"), QStringLiteral("--import"), QStringLiteral("/nonexistent")},
        QStringLiteral("1.2.3"));
    EXPECT_EQ(command.action, Action::Error);
    EXPECT_EQ(command.text, QStringLiteral("Cannot import '/nonexistent': %1.\n")
                                .arg(QString::fromLocal8Bit(std::strerror(ENOENT))));
    EXPECT_EQ(command.request.kind, StartRequest::Kind::Show);
}

} // namespace
} // namespace tarnel::launcher
