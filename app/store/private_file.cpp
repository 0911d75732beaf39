#include "private_file.h"

namespace tarnel {

bool writePrivateFile(const QString & /*path*/, const QByteArray & /*bytes*/)
{
    return false;
}

} // namespace tarnel
