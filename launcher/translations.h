#pragma once

#include <QString>
#include <QStringList>

class QTranslator;

namespace tarnel::launcher {

// Where the installed program keeps its compiled translations: share/tarnel-auth/translations
// beside the folder of the executable.
[[nodiscard]] QString installedTranslationsFolder();

// Installs the translation for the first of `uiLanguages` (BCP 47 tags, most wanted first) that
// `folder` holds as tarnel-auth_<language>.qm; "de-AT" also finds tarnel-auth_de.qm. The program's
// own texts are English, so an English tag ends the search with nothing loaded. Only texts change:
// the locale that formats codes, dates and numbers is left alone.
// Returns the installed translator, owned by the application, or nullptr. Needs a
// QCoreApplication.
QTranslator *installTranslation(const QStringList &uiLanguages, const QString &folder);

} // namespace tarnel::launcher
