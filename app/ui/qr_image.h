#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <stop_token>
#include <vector>

namespace tarnel {

// Bounds of a picture we read: an 8K screenshot fits, a decompression bomb does not. The
// allocation bound is Qt's for one decoded image, set once for the whole program.
constexpr qint64 kMaxImageFileBytes = qint64{64} * 1024 * 1024;
constexpr qint64 kMaxImagePixels = qint64{1} << 25;
constexpr int kImageAllocationLimitMiB = 128;

// The formats of the image readers of this machine that we take: a picture whose content one of
// them reads. Vector drawings are refused, whatever their name: no screenshot is one, and their
// reader loads the files they point at. So is TGA, which has no mark of its own: its content is
// taken for an icon's and never read.
[[nodiscard]] QList<QByteArray> readableImageFormats();
// The same as MIME types, the one most pictures come in first.
[[nodiscard]] QStringList readableImageMimeTypes();

// The image as 8-bit luminance at its own pixels: a HiDPI grab stays at device pixels, never
// scaled to its logical size, where the modules of a small code would blur together.
// Transparent parts count as white, as a viewer shows them.
[[nodiscard]] QImage lumaImage(const QImage &image);

// The text of every QR code in the image. Safe on any thread; a stop asked for ends it after the
// pass that runs.
[[nodiscard]] std::vector<QString> readQrTexts(const QImage &image,
                                               const std::stop_token &stop = {});

// The texts of every screen's codes, screen by screen, each text once.
[[nodiscard]] std::vector<QString> readQrTextsOnScreens(const QList<QImage> &screens,
                                                        const std::stop_token &stop = {});

// A picture's encoded bytes (a file's, the clipboard's): nothing when they are over the bounds,
// or hold no image of a format we take. A stop asked for ends the decoding with nothing.
[[nodiscard]] std::optional<QImage> readImageBytes(const QByteArray &bytes,
                                                   const std::stop_token &stop = {});

// An image file the user picked or a portal wrote: nothing when it is not a regular file (a
// symlink counts as its target; a FIFO is never opened for reading), is over the bounds, or
// holds no image of a format we take.
[[nodiscard]] std::optional<QImage> readImageFile(const QString &path,
                                                  const std::stop_token &stop = {});

// The codes of such a file or bytes: nothing when the picture is unreadable, an empty list when
// it holds no code.
[[nodiscard]] std::optional<std::vector<QString>>
readQrTextsInFile(const QString &path, const std::stop_token &stop = {});
[[nodiscard]] std::optional<std::vector<QString>>
readQrTextsInBytes(const QByteArray &bytes, const std::stop_token &stop = {});

} // namespace tarnel
