#pragma once

#include <QString>

namespace tarnel {

// What another start of the program handed to this one: an export file to import or an
// "otpauth://" link. It waits in the context until the home screen can show it.
struct HandOver
{
    enum class Kind {
        File, // value: an absolute path
        Link, // value: the link as given
    };
    Kind kind = Kind::Link;
    QString value;
};

} // namespace tarnel
