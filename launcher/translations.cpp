#include "translations.h"

#include <QCoreApplication>
#include <QDir>
#include <QTranslator>
#include <memory>

namespace tarnel::launcher {

namespace {

// "de-AT" gives de_AT, then de. A tag comes from the environment: one that is more than letters,
// digits and separators gives nothing, so it cannot lead the file name out of the folder.
bool isTag(const QString &language)
{
    const auto isAlphanumeric = [](QChar c) {
        return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9');
    };
    const auto isSeparator = [](QChar c) { return c == u'-' || c == u'_'; };
    // Parts of letters and digits, one separator between two.
    bool afterSeparator = true;
    for (const QChar c : language) {
        if (isSeparator(c)) {
            if (afterSeparator)
                return false;
            afterSeparator = true;
        } else if (isAlphanumeric(c)) {
            afterSeparator = false;
        } else {
            return false;
        }
    }
    return !afterSeparator;
}

// Compared without a regular expression: the start then needs no PCRE pages.
QStringList candidates(const QString &language)
{
    if (!isTag(language))
        return {};
    QStringList names;
    QString name = language;
    name.replace(u'-', u'_');
    while (!name.isEmpty()) {
        names.append(name);
        const qsizetype cut = name.lastIndexOf(u'_');
        name.truncate(cut < 0 ? 0 : cut);
    }
    return names;
}

bool isEnglish(const QString &language)
{
    return language.compare(u"en", Qt::CaseInsensitive) == 0 ||
           language.startsWith(u"en-", Qt::CaseInsensitive) ||
           language.startsWith(u"en_", Qt::CaseInsensitive);
}

} // namespace

QString installedTranslationsFolder()
{
    return QDir::cleanPath(QCoreApplication::applicationDirPath() +
                           QStringLiteral("/../share/tarnel-auth/translations"));
}

QTranslator *installTranslation(const QStringList &uiLanguages, const QString &folder)
{
    auto *const application = QCoreApplication::instance();
    if (application == nullptr || folder.isEmpty())
        return nullptr;
    const QDir directory(folder);
    for (const QString &language : uiLanguages) {
        if (isEnglish(language))
            return nullptr;
        for (const QString &name : candidates(language)) {
            const QString file = directory.filePath(QStringLiteral("tarnel-auth_%1.qm").arg(name));
            if (!QFile::exists(file))
                continue;
            auto translator = std::make_unique<QTranslator>();
            if (!translator->load(file) || !QCoreApplication::installTranslator(translator.get()))
                continue;
            translator->setParent(application);
            return translator.release();
        }
    }
    return nullptr;
}

} // namespace tarnel::launcher
