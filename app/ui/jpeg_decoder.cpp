#include "jpeg_decoder.h"

#include <csetjmp>
#include <cstdio> // jpeglib.h needs FILE
#include <cstring>
#include <dlfcn.h>
#include <jpeglib.h>

namespace tarnel::jpeg {

namespace {

constexpr const char *kLibrary = "libjpeg.so.62";

template <typename Function>
bool bind(void *library, Function &function, const char *name, const char *version)
{
    void *const symbol = ::dlvsym(library, name, version);
    static_assert(sizeof function == sizeof symbol);
    std::memcpy(&function, &symbol, sizeof function);
    return symbol != nullptr;
}

// The calls of a decode, bound to a libjpeg opened for it; closed with this.
class Library
{
public:
    Library() : _handle(::dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL))
    {
        constexpr const char *v = "LIBJPEG_6.2";
        _ready = _handle != nullptr && bind(_handle, stdError, "jpeg_std_error", v) &&
                 bind(_handle, createDecompress, "jpeg_CreateDecompress", v) &&
                 bind(_handle, memSrc, "jpeg_mem_src", "LIBJPEGTURBO_6.2") &&
                 bind(_handle, readHeader, "jpeg_read_header", v) &&
                 bind(_handle, startDecompress, "jpeg_start_decompress", v) &&
                 bind(_handle, readScanlines, "jpeg_read_scanlines", v) &&
                 bind(_handle, finishDecompress, "jpeg_finish_decompress", v) &&
                 bind(_handle, destroyDecompress, "jpeg_destroy_decompress", v);
    }
    ~Library()
    {
        if (_handle != nullptr)
            ::dlclose(_handle);
    }
    Library(const Library &) = delete;
    Library &operator=(const Library &) = delete;
    Library(Library &&) = delete;
    Library &operator=(Library &&) = delete;

    [[nodiscard]] bool ready() const { return _ready; }

    decltype(&::jpeg_std_error) stdError = nullptr;
    decltype(&::jpeg_CreateDecompress) createDecompress = nullptr;
    decltype(&::jpeg_mem_src) memSrc = nullptr;
    decltype(&::jpeg_read_header) readHeader = nullptr;
    decltype(&::jpeg_start_decompress) startDecompress = nullptr;
    decltype(&::jpeg_read_scanlines) readScanlines = nullptr;
    decltype(&::jpeg_finish_decompress) finishDecompress = nullptr;
    decltype(&::jpeg_destroy_decompress) destroyDecompress = nullptr;

private:
    void *_handle;
    bool _ready = false;
};

// libjpeg's errors end its calls by a jump back here: its error handler must not return.
struct Errors
{
    jpeg_error_mgr manager;
    std::jmp_buf back;
};

[[noreturn]] void jumpBack(j_common_ptr info)
{
    // The handler was given the manager inside Errors.
    std::longjmp(reinterpret_cast<Errors *>(info->err)->back, 1);
}

void quiet(j_common_ptr /*info*/, int /*level*/) {}

// Where the rows go: asked once the size is known.
struct Target
{
    unsigned char *(*rows)(void *context, QSize size, qsizetype *stride);
    void *context;
};

// Only trivial objects here, between the jump's two ends.
bool run(const Library &jpeg, const QByteArray &data, const Target &target,
         const std::function<QSize(QSize)> &sizeFor, QSize *wanted)
{
    jpeg_decompress_struct info{};
    Errors errors{};
    info.err = jpeg.stdError(&errors.manager);
    errors.manager.error_exit = jumpBack;
    errors.manager.emit_message = quiet;
    // libjpeg reports its errors in no other way.
    if (setjmp(errors.back) != 0) {
        jpeg.destroyDecompress(&info);
        return false;
    }
    jpeg.createDecompress(&info, JPEG_LIB_VERSION, sizeof info);
    jpeg.memSrc(&info, reinterpret_cast<const unsigned char *>(data.constData()),
                static_cast<unsigned long>(data.size()));
    jpeg.readHeader(&info, TRUE);
    const QSize natural(static_cast<int>(info.image_width), static_cast<int>(info.image_height));
    *wanted = sizeFor(natural);
    // The largest eighth that still gives at least the size wanted.
    int denominator = 8;
    while (denominator > 1 && (natural.width() / denominator < wanted->width() ||
                               natural.height() / denominator < wanted->height()))
        denominator /= 2;
    info.scale_num = 1;
    info.scale_denom = static_cast<unsigned int>(denominator);
    info.out_color_space = JCS_EXT_BGRX; // QImage::Format_RGB32's bytes on little-endian
    jpeg.startDecompress(&info);
    const QSize scaled(static_cast<int>(info.output_width), static_cast<int>(info.output_height));
    qsizetype stride = 0;
    unsigned char *const first = target.rows(target.context, scaled, &stride);
    if (first == nullptr) {
        jpeg.destroyDecompress(&info);
        return false;
    }
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = first + static_cast<qsizetype>(info.output_scanline) * stride;
        jpeg.readScanlines(&info, &row, 1);
    }
    jpeg.finishDecompress(&info);
    jpeg.destroyDecompress(&info);
    return true;
}

} // namespace

QImage decode(const QByteArray &data, const std::function<QSize(QSize)> &sizeFor)
{
    static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "the rows are decoded as B, G, R, X");
    const Library jpeg;
    if (!jpeg.ready() || data.isEmpty())
        return {};
    QImage image;
    const Target target{[](void *context, QSize size, qsizetype *stride) -> unsigned char * {
                            auto &made = *static_cast<QImage *>(context);
                            made = QImage(size, QImage::Format_RGB32);
                            if (made.isNull())
                                return nullptr;
                            *stride = made.bytesPerLine();
                            return made.bits();
                        },
                        &image};
    QSize wanted;
    if (!run(jpeg, data, target, sizeFor, &wanted))
        return {};
    if (image.size() != wanted && !wanted.isEmpty())
        image = image.scaled(wanted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image;
}

} // namespace tarnel::jpeg
