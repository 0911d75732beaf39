#include "qr_decoder.h"

namespace tarnel {

std::vector<QString> readQrTexts(const LumaImage &image)
{
    Q_UNUSED(image);
    return {};
}

} // namespace tarnel
