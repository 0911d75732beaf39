#include "qr_decoder.h"

#include "codecs_module.h"

namespace tarnel {

std::vector<QString> readQrTexts(const LumaImage &image, const std::stop_token &stop)
{
    const codecs::Table *loaded = codecs::table();
    if (loaded == nullptr)
        return {};
    return loaded->readQrTexts(image, stop);
}

} // namespace tarnel
