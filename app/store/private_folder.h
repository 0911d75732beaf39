#pragma once

#include <QString>

namespace tarnel {

// Makes the folder, and any missing parent, readable by this user alone (0700). A folder of ours
// that already exists with wider rights is tightened; parents that exist are left as they are.
// True when the folder exists afterwards.
bool makePrivateFolder(const QString &path);

} // namespace tarnel
