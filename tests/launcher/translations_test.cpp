#include "translations.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>
#include <QTranslator>
#include <gtest/gtest.h>
#include <memory>

namespace tarnel::launcher {
namespace {

// Two of the program's own texts, in the contexts that tr() and translate() use for them.
constexpr char kGerman[] = R"(<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE" sourcelanguage="en_US">
<context>
    <name>tarnel::launcher::StatusBarController</name>
    <message><source>Quit</source><translation>Beenden</translation></message>
</context>
<context>
    <name>Notices</name>
    <message><source>File saved!</source><translation>Datei gespeichert!</translation></message>
</context>
</TS>
)";

// German is the only language on offer, so any other one in a list has to be skipped or to mean
// English.
class Translations : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(_folder.isValid());
        QFile source(_folder.filePath(QStringLiteral("tarnel-auth_de.ts")));
        ASSERT_TRUE(source.open(QIODevice::WriteOnly));
        source.write(kGerman);
        // Closing writes out the buffered text before lrelease, another process, reads the file.
        source.close();
        QProcess lrelease;
        lrelease.start(QStringLiteral(TARNEL_LRELEASE),
                       {QStringLiteral("-silent"), source.fileName(), QStringLiteral("-qm"),
                        _folder.filePath(QStringLiteral("tarnel-auth_de.qm"))});
        // Also false when the tool could not be started at all.
        ASSERT_TRUE(lrelease.waitForFinished(30000));
        ASSERT_EQ(lrelease.exitCode(), 0) << lrelease.readAllStandardError().toStdString();
        // As the program sets it: texts may follow the user, formatting does not.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }

    QTemporaryDir _folder;
};

// Looks the text up at each call, so it shows what is installed at that moment. The context must
// match the name in kGerman to the letter, or the English text comes back.
QString quit()
{
    return QCoreApplication::translate("tarnel::launcher::StatusBarController", "Quit");
}

TEST_F(Translations, FirstInstalledLanguageWinsAndFormattingStaysEnglish)
{
    // Languages stand in order of preference. "de-AT" has no file of its own and falls back to
    // "de"; "fr-FR" has none at all, so the next entry is tried. English rows follow German ones,
    // so a translator left installed would be noticed.
    const struct
    {
        QStringList languages;
        bool german;
    } cases[] = {
        {{QStringLiteral("de-DE"), QStringLiteral("de"), QStringLiteral("en-US")}, true},
        {{QStringLiteral("de-AT")}, true},
        {{QStringLiteral("fr-FR"), QStringLiteral("de-DE")}, true},
        {{QStringLiteral("fr-FR")}, false},
        // The program's texts are English already: nothing further down the list is wanted.
        {{QStringLiteral("en-US"), QStringLiteral("de-DE")}, false},
        {{QStringLiteral("en"), QStringLiteral("de")}, false},
        {{}, false},
    };
    for (const auto &[languages, german] : cases) {
        SCOPED_TRACE(languages.join(u' ').toStdString());
        // Deleting a translator takes it out of the application again.
        const std::unique_ptr<QTranslator> translator(
            installTranslation(languages, _folder.path()));
        EXPECT_EQ(translator != nullptr, german);
        EXPECT_EQ(quit(), german ? QStringLiteral("Beenden") : QStringLiteral("Quit"));
        EXPECT_EQ(QCoreApplication::translate("Notices", "File saved!"),
                  german ? QStringLiteral("Datei gespeichert!") : QStringLiteral("File saved!"));
        // A text the translation lacks stays English.
        EXPECT_EQ(QCoreApplication::translate("Notices", "Export error!"),
                  QStringLiteral("Export error!"));
        // Checked in the German rows too: the number must keep its comma for thousands and its
        // point for decimals.
        EXPECT_EQ(QLocale().name(), QStringLiteral("en_US"));
        EXPECT_EQ(QLocale().toString(1234.5, 'f', 1), QStringLiteral("1,234.5"));
    }
    EXPECT_EQ(quit(), QStringLiteral("Quit"));
}

// The languages come from the environment; none of them reaches outside the folder.
TEST_F(Translations, LanguageIsNoPath)
{
    ASSERT_TRUE(QDir(_folder.path()).mkdir(QStringLiteral("tarnel-auth_x")));
    ASSERT_TRUE(QFile::copy(_folder.filePath(QStringLiteral("tarnel-auth_de.qm")),
                            _folder.filePath(QStringLiteral("de.qm"))));
    for (const QString &language : {QStringLiteral("x/../de"), QStringLiteral("x/.."),
                                    QStringLiteral("de/"), QStringLiteral("de.qm"),
                                    // Not a tag, though a cut at the separator would be one.
                                    QStringLiteral("de-"), QStringLiteral("-de"),
                                    QStringLiteral("de__AT"), QStringLiteral("de_\u00e9")}) {
        SCOPED_TRACE(language.toStdString());
        const std::unique_ptr<QTranslator> translator(
            installTranslation({language}, _folder.path()));
        EXPECT_EQ(translator.get(), nullptr);
        EXPECT_EQ(quit(), QStringLiteral("Quit"));
    }
}

TEST_F(Translations, MissingFolderLoadsNothing)
{
    // The language itself is available one folder up, so only the missing folder can be the reason
    // for null.
    const std::unique_ptr<QTranslator> translator(
        installTranslation({QStringLiteral("de")}, _folder.filePath(QStringLiteral("not-there"))));
    EXPECT_EQ(translator.get(), nullptr);
    EXPECT_EQ(quit(), QStringLiteral("Quit"));
}

} // namespace
} // namespace tarnel::launcher
