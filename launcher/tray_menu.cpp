#include "tray_menu.h"

namespace tarnel::launcher {

int TrayMenu::add(const Entry &entry)
{
    _entries.append(entry);
    return static_cast<int>(_entries.size()) - 1;
}

void TrayMenu::setChecked(int index, bool checked)
{
    if (index < 0 || index >= _entries.size() || _entries[index].checked == checked)
        return;
    _entries[index].checked = checked;
    emit changed(index);
}

void TrayMenu::pick(int index)
{
    if (index >= 0 && index < _entries.size())
        emit picked(index);
}

} // namespace tarnel::launcher
