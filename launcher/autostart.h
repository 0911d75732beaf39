#pragma once

#include <QString>

namespace tarnel::launcher {

// Starting at login through the desktop's autostart folder (XDG autostart): an entry of ours
// there starts the program with --hidden, so the login shows only the tray icon.
class Autostart
{
public:
    static constexpr auto kEntryName = TARNEL_APP_ID ".desktop";

    // folder: where the desktop looks for autostart entries; program: what the entry starts.
    Autostart(QString folder, QString program);
    // This user's autostart folder and this program.
    [[nodiscard]] static Autostart forThisProgram();

    [[nodiscard]] QString entryPath() const;
    [[nodiscard]] bool enabled() const;
    // Writes or removes the entry; false when that failed (or the program's path cannot be
    // written into an entry), and nothing changed.
    [[nodiscard]] bool setEnabled(bool enabled) const;
    // Rewrites an entry written by an older version (no TryExec), once; an entry the user has
    // changed is left as it is.
    void upgrade() const;

    // The entry's Exec line for the program, or nothing for a path that no entry can hold.
    [[nodiscard]] static QString execLine(const QString &program);
    // The entry's TryExec value: the same program, so that a desktop skips the entry once the
    // program is gone (the package removed) instead of failing to start it at every login.
    // Nothing where execLine gives nothing.
    [[nodiscard]] static QString tryExecValue(const QString &program);

private:
    QString _folder;
    QString _program;
};

} // namespace tarnel::launcher
