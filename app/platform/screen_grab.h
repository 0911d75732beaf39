#pragma once

#include <QList>
#include <functional>
#include <optional>

class QImage;

namespace tarnel {

// Every screen as a picture, for reading QR codes off it. The desktop may ask the user first.
class ScreenGrab
{
public:
    // The pictures, at device pixels; nothing when none could be taken, with cancelled set when
    // the user said no.
    using Done = std::function<void(const std::optional<QList<QImage>> &screens, bool cancelled)>;

    virtual ~ScreenGrab() = default;

    // Answers once, on the UI thread; a call while a capture runs is answered with nothing.
    virtual void capture(Done done) = 0;
};

} // namespace tarnel
