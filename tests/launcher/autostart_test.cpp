#include "autostart.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace tarnel::launcher {
namespace {

TEST(Autostart, ExecAndTryExecNameTheSamePathEachByItsRule)
{
    const struct
    {
        const char *program;
        const char *exec;
        const char *tryExec;
    } cases[] = {
        {"/usr/bin/tarnel-auth", R"("/usr/bin/tarnel-auth" --hidden)", "/usr/bin/tarnel-auth"},
        {"/opt/My Apps/tarnel-auth", R"("/opt/My Apps/tarnel-auth" --hidden)",
         "/opt/My Apps/tarnel-auth"},
        // Quoting escapes " ` $ \, the string rule doubles every backslash again, % is doubled;
        // TryExec is a plain string: no quoting, no field codes, only the backslash doubled.
        {R"(/a$b"c`d\e%f)", R"("/a\\$b\\"c\\`d\\\\e%%f" --hidden)", R"(/a$b"c`d\\e%f)"},
        {"/with\nbreak", "", ""},
        {"/with\rreturn", "", ""},
        {"", "", ""},
    };
    for (const auto &each : cases) {
        const QString program = QString::fromUtf8(each.program);
        EXPECT_EQ(Autostart::execLine(program), QString::fromUtf8(each.exec)) << each.program;
        EXPECT_EQ(Autostart::tryExecValue(program), QString::fromUtf8(each.tryExec))
            << each.program;
    }
}

TEST(Autostart, TheEntryIsWrittenValidAndRemoved)
{
    const QTemporaryDir home;
    const Autostart autostart(home.path() + QStringLiteral("/config/autostart"),
                              QStringLiteral("/opt/My Apps/tarnel-auth"));
    EXPECT_FALSE(autostart.enabled());
    EXPECT_TRUE(autostart.setEnabled(false)); // nothing to remove is no error

    ASSERT_TRUE(autostart.setEnabled(true));
    EXPECT_TRUE(autostart.enabled());
    EXPECT_EQ(autostart.entryPath(),
              home.path() + QStringLiteral("/config/autostart/com.tarnel.auth.desktop"));
    QFile entry(autostart.entryPath());
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    const QByteArray text = entry.readAll();
    EXPECT_TRUE(text.contains("\nExec=\"/opt/My Apps/tarnel-auth\" --hidden\n"))
        << text.constData();
    EXPECT_TRUE(text.contains("\nTryExec=/opt/My Apps/tarnel-auth\n")) << text.constData();
    QProcess validate;
    validate.start(QStringLiteral("desktop-file-validate"), {autostart.entryPath()});
    ASSERT_TRUE(validate.waitForFinished(30000));
    EXPECT_EQ(validate.exitCode(), 0) << validate.readAllStandardOutput().constData();

    ASSERT_TRUE(autostart.setEnabled(false));
    EXPECT_FALSE(autostart.enabled());
    EXPECT_FALSE(QFile::exists(autostart.entryPath()));
}

// The entry as GLib's reader of desktop entries reads it: TryExec's value, then Exec's words
// with its one field code ("%%") expanded, one per line.
std::string readByGlib(const QString &entryPath)
{
    QProcess reader;
    reader.start(
        QStringLiteral("/usr/bin/python3"),
        {QStringLiteral("-c"),
         QStringLiteral("import sys, gi\n"
                        "from gi.repository import GLib\n"
                        "entry = GLib.KeyFile()\n"
                        "entry.load_from_file(sys.argv[1], GLib.KeyFileFlags.NONE)\n"
                        "group = 'Desktop Entry'\n"
                        "_, words = GLib.shell_parse_argv(entry.get_string(group, 'Exec'))\n"
                        "print(entry.get_string(group, 'TryExec'))\n"
                        "for word in words:\n"
                        "    print(word.replace('%%', '%'))\n"),
         entryPath});
    EXPECT_TRUE(reader.waitForFinished(30000));
    EXPECT_EQ(reader.exitCode(), 0) << reader.readAllStandardError().constData();
    return reader.readAllStandardOutput().toStdString();
}

// A desktop that finds no file at TryExec skips the entry, so it must name the very program
// that Exec starts, however odd its path.
TEST(Autostart, TryExecAndExecNameTheSameProgramToADesktop)
{
    const QTemporaryDir home;
    for (const QString &program : {QStringLiteral("/usr/bin/tarnel-auth"),
                                   QStringLiteral("/opt/My $Apps\\%f/tarnel \"auth\" `x`")}) {
        const Autostart autostart(home.path(), program);
        ASSERT_TRUE(autostart.setEnabled(true));
        EXPECT_EQ(readByGlib(autostart.entryPath()),
                  (program + u'\n' + program + QStringLiteral("\n--hidden\n")).toStdString());
    }
}

// An entry of an older version (no TryExec) gains it; one the user edited stays as it is.
TEST(Autostart, AnOlderEntryOfOursIsUpgradedOnlyIfUnchanged)
{
    const QTemporaryDir home;
    const Autostart autostart(home.path(), QStringLiteral("/usr/bin/tarnel-auth"));
    const auto writeEntry = [&](const QByteArray &text) {
        QFile entry(autostart.entryPath());
        ASSERT_TRUE(entry.open(QIODevice::WriteOnly | QIODevice::Truncate));
        entry.write(text);
    };
    const auto readEntry = [&] {
        QFile entry(autostart.entryPath());
        return entry.open(QIODevice::ReadOnly) ? entry.readAll() : QByteArray();
    };
    const QByteArray older = "[Desktop Entry]\nType=Application\nName=Tarnel Auth\n"
                             "Exec=\"/usr/bin/tarnel-auth\" --hidden\nTerminal=false\n";
    writeEntry(older);
    autostart.upgrade();
    EXPECT_TRUE(readEntry().contains("\nTryExec=/usr/bin/tarnel-auth\n"));

    const QByteArray edited = "[Desktop Entry]\nType=Application\nName=Mine\n"
                              "Exec=\"/usr/bin/tarnel-auth\" --hidden --verbose\n";
    writeEntry(edited);
    autostart.upgrade();
    EXPECT_EQ(readEntry(), edited);

    QFile::remove(autostart.entryPath());
    autostart.upgrade();
    EXPECT_FALSE(autostart.enabled()); // nothing is switched on by an upgrade
}

TEST(Autostart, AFailedWriteChangesNothing)
{
    const QTemporaryDir home;
    // The autostart folder's place is taken by a file.
    QFile blocker(home.path() + QStringLiteral("/autostart"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const Autostart blocked(blocker.fileName(), QStringLiteral("/usr/bin/tarnel-auth"));
    EXPECT_FALSE(blocked.setEnabled(true));
    EXPECT_FALSE(blocked.enabled());

    // This folder is usable, so the failure can only come from the line break in the program's
    // path.
    const Autostart unwritable(home.path(), QStringLiteral("/with\nbreak"));
    EXPECT_FALSE(unwritable.setEnabled(true));
    EXPECT_FALSE(QFile::exists(unwritable.entryPath()));
}

} // namespace
} // namespace tarnel::launcher
