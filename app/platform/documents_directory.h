#pragma once

#include <QString>

namespace tarnel {

// The folder that holds the settings file, the account folder and the backup file.
class DocumentsDirectory
{
public:
    virtual ~DocumentsDirectory() = default;
    // Absolute path, without a trailing slash; the folder exists when this returns a path.
    [[nodiscard]] virtual QString path() const = 0;
};

// A given folder; created (0700) on first use if missing.
class FixedDocumentsDirectory final : public DocumentsDirectory
{
public:
    explicit FixedDocumentsDirectory(const QString &path);
    [[nodiscard]] QString path() const override;

private:
    QString _path;
};

// $XDG_DATA_HOME/tarnel-auth, by default ~/.local/share/tarnel-auth.
[[nodiscard]] QString defaultDocumentsPath();

} // namespace tarnel
