#pragma once

#include <QImage>
#include <QString>

namespace tarnel::test {

// A black-on-white QR code holding the text, each module `scale` pixels, inside a quiet zone
// of four modules.
[[nodiscard]] QImage qrPicture(const QString &text, int scale = 4);

} // namespace tarnel::test
