#include "wipe.h"

#include "secure_zero.h"

namespace tarnel {

namespace {

template <typename Text> void wipeText(Text &text)
{
    auto &data = text.data_ptr();
    // Literals live in read-only memory and shared buffers belong to others too.
    if (data.isMutable() && !data.needsDetach())
        secureZero(data.data(), static_cast<std::size_t>(data.size) * sizeof(*data.data()));
    // Keeps an unshared buffer, now all zeros, until the holder lets it go.
    text.resize(0);
}

} // namespace

void wipe(QString &text)
{
    wipeText(text);
}

void wipe(QByteArray &bytes)
{
    wipeText(bytes);
}

void wipe(std::string &text)
{
    // The whole buffer: a shorter text may have left a longer one's tail behind its end. Growing
    // to the capacity moves nothing.
    text.resize(text.capacity());
    secureZero(text.data(), text.size());
    text.clear();
}

} // namespace tarnel
