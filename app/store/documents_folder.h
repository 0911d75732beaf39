#pragma once

#include <QByteArray>
#include <QString>
#include <utility>
#include <vector>

class QTemporaryFile;

namespace tarnel {

// The documents directory as the stores write it. Every file is replaced whole: written to a
// hidden temporary file beside the account folder, flushed, then renamed over the old one, so a
// crash or a full disk leaves each file in its old or its new form. Writers of all processes
// take turns on one lock file.
class DocumentsFolder
{
public:
    explicit DocumentsFolder(QString path);

    [[nodiscard]] const QString &path() const { return _path; }

    // Replaces the file at an absolute path below this folder; creates missing folders (0700).
    [[nodiscard]] bool replace(const QString &target, const QByteArray &bytes) const;

    // Replaces several files with one flush for all; stops at the first failure.
    // Returns how many files, from the front, now hold their new content.
    [[nodiscard]] std::size_t
    replaceAll(const std::vector<std::pair<QString, QByteArray>> &files) const;

    // Replaces a file outside this folder, one that a link of ours leads to, whole: through a
    // temporary file in that file's own folder, under this folder's lock file.
    [[nodiscard]] bool replaceElsewhere(const QString &target, const QByteArray &bytes) const;

    // Renames what stands at the target (a link itself, not what it leads to) to
    // "<name>.unreadable-<UTC time>", so that nothing there is lost when a new file takes its
    // place. True when it was moved, or when nothing is there.
    [[nodiscard]] bool moveAside(const QString &target) const;

    // For content that arrives in parts (a download): a QTemporaryFile made on this template,
    // so that leftovers are known, and filled by the caller.
    [[nodiscard]] QString temporaryTemplate() const;
    // Replaces the target with such a file: flushed, renamed over it, the folder flushed, as
    // replace() does, but without taking the lock file. Afterwards the written file is either the
    // target or gone; on failure the target is as it was. A target that is a link to a regular
    // file keeps its link, and what it leads to is replaced; a folder, or a link to anything
    // else, is never replaced.
    [[nodiscard]] bool replaceWith(const QString &target, QTemporaryFile &written) const;

    // Removes temporary files that an interrupted writer left behind.
    void removeLeftovers() const;

    // The backup file of all accounts.
    [[nodiscard]] QString backupPath() const;

    static constexpr auto kBackupName = "tarnel-auth.backup";
    static constexpr auto kTemporaryPrefix = ".tarnel-auth-tmp-";
    static constexpr auto kLockName = ".tarnel-auth.lock";

private:
    [[nodiscard]] QString lockPath() const;

    QString _path;
};

} // namespace tarnel
