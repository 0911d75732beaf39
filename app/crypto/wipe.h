#pragma once

#include <QByteArray>
#include <QString>
#include <string>

namespace tarnel {

// Overwrites a secret's characters with zeros before letting it go, so a locked program does
// not keep it readable in freed memory. A copy that another holder still shares is only let go:
// its last holder wipes it. The text is empty afterwards.
void wipe(QString &text);
void wipe(QByteArray &bytes);
void wipe(std::string &text);

// The same for every string inside a JSON value (nlohmann's), keys excepted.
template <typename Json> void wipeStrings(Json &value)
{
    if (auto *const text = value.template get_ptr<typename Json::string_t *>()) {
        wipe(*text);
        return;
    }
    if (value.is_array() || value.is_object()) {
        for (auto &member : value)
            wipeStrings(member);
    }
}

} // namespace tarnel
