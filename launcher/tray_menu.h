#pragma once

#include <QList>
#include <QObject>
#include <QString>

namespace tarnel::launcher {

// What the tray icon's menu holds, apart from how a desktop draws it: over D-Bus for a
// StatusNotifierItem host, as a small popup window of our own at an XEmbed icon.
class TrayMenu final : public QObject
{
    Q_OBJECT

public:
    struct Entry
    {
        QString text;
        bool checkable = false;
        bool checked = false;
    };

    explicit TrayMenu(QObject *parent = nullptr) : QObject(parent) {}

    // The entry's index, in the order shown.
    int add(const Entry &entry);
    void setChecked(int index, bool checked);
    [[nodiscard]] const QList<Entry> &entries() const { return _entries; }
    // The user picked the entry; what it does is the owner's.
    void pick(int index);

signals:
    void picked(int index);
    void changed(int index);

private:
    QList<Entry> _entries;
};

} // namespace tarnel::launcher
