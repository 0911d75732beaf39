#pragma once

#include <QImage>
#include <QQuickImageProvider>
#include <QSize>
#include <QString>

namespace tarnel {

// The pictures the program ships (":/App/images/NAME"), read in the format their name ends with.
// A reader left to guess asks every image plugin whether it knows the format, loading each one.
// A name with a folder, or of no picture of ours, gives a null image.
[[nodiscard]] QImage readBundledImage(const QString &name);
// Scaled while it is decoded, keeping its proportions: to the width or the height asked for
// when only one is given, else to fit within both.
[[nodiscard]] QImage readBundledImage(const QString &name, QSize size);

// "image://bundled/NAME" in QML: a bundled picture at the Image's sourceSize (in device pixels,
// as Qt Quick asks a provider for them), else at its own size.
class BundledImageProvider : public QQuickImageProvider
{
public:
    static constexpr auto kName = "bundled";

    BundledImageProvider();
    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override;
};

} // namespace tarnel
