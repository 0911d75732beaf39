#pragma once

#include <QImage>
#include <QList>
#include <QString>
#include <optional>
#include <vector>

namespace tarnel {

// Bounds of an image file the user picks: an 8K screenshot fits, a decompression bomb does not.
constexpr qint64 kMaxImageFileBytes = qint64{64} * 1024 * 1024;
constexpr qint64 kMaxImagePixels = qint64{1} << 25;

// The image as 8-bit luminance at its own pixels: a HiDPI grab stays at device pixels, never
// scaled to its logical size, where the modules of a small code would blur together.
// Transparent parts count as white, as a viewer shows them.
[[nodiscard]] QImage lumaImage(const QImage &image);

// The text of every QR code in the image. Safe on any thread.
[[nodiscard]] std::vector<QString> readQrTexts(const QImage &image);

// The texts of every screen's codes, screen by screen, each text once.
[[nodiscard]] std::vector<QString> readQrTextsOnScreens(const QList<QImage> &screens);

// An image file the user picked or a portal wrote: nothing when it is not a regular file (a
// symlink counts as its target), is over the bounds, or holds no image that Qt reads.
[[nodiscard]] std::optional<QImage> readImageFile(const QString &path);

// The codes of such a file: nothing when the file is unreadable, an empty list when it holds
// no code.
[[nodiscard]] std::optional<std::vector<QString>> readQrTextsInFile(const QString &path);

} // namespace tarnel
