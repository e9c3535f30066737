#include "JpegEncoder.h"

#include <QPainter>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

#include <jpeglib.h>

namespace viewer {

namespace {

// libjpeg's default error handler ends the process; ours jumps back so the
// failure becomes an exception of the caller.
struct ErrorManager
{
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void onError(j_common_ptr info)
{
    auto* err = reinterpret_cast<ErrorManager*>(info->err);
    (*info->err->format_message)(info, err->message);
    std::longjmp(err->jump, 1);
}

void onMessage(j_common_ptr, int)
{
}

struct Sink
{
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
};

// Kept free of objects with destructors, since the error path jumps out of it.
bool compress(const unsigned char* bits, int width, int height, qsizetype stride, int components, J_COLOR_SPACE space,
    int quality, Sink& sink, char* message, unsigned char* whiten = nullptr)
{
    jpeg_compress_struct cinfo {};
    ErrorManager err {};
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = onError;
    err.pub.emit_message = onMessage;
    if (setjmp(err.jump)) {
        std::memcpy(message, err.message, JMSG_LENGTH_MAX);
        jpeg_destroy_compress(&cinfo);
        return false;
    }
    jpeg_create_compress(&cinfo);
    jpeg_mem_dest(&cinfo, &sink.buffer, &sink.size);
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    cinfo.input_components = components;
    cinfo.in_color_space = space;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        const qsizetype at = static_cast<qsizetype>(cinfo.next_scanline) * stride;
        JSAMPROW row = const_cast<JSAMPROW>(bits + at);
        jpeg_write_scanlines(&cinfo, &row, 1);
        // The encoder has taken the row into its own buffers.
        if (whiten)
            std::memset(whiten + at, 0xff, size_t(stride));
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return true;
}

} // namespace

QByteArray encodeJpeg(const QImage& image, int quality)
{
    if (image.isNull() || image.width() <= 0 || image.height() <= 0)
        throw std::runtime_error("Cannot encode an empty picture as JPEG");

    // Flattened onto white first, so transparent areas do not turn black.
    QImage pixels;
    if (image.hasAlphaChannel()) {
        QImage onWhite(image.size(), QImage::Format_RGB888);
        onWhite.fill(Qt::white);
        QPainter p(&onWhite);
        p.drawImage(0, 0, image);
        p.end();
        pixels = onWhite;
    } else {
        pixels = image;
    }

    // libjpeg-turbo reads the raster engine's own layout (RGB32: one pixel per
    // 32-bit word 0xffRRGGBB) straight from the picture; its colour conversion
    // gives the same samples as from packed RGB, so the file is the same.
    int components = 3;
    J_COLOR_SPACE space = JCS_RGB;
    bool direct = pixels.format() == QImage::Format_RGB888;
#ifdef JCS_EXTENSIONS
    switch (pixels.format()) {
    case QImage::Format_RGB32:
        components = 4;
        space = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? JCS_EXT_BGRX : JCS_EXT_XRGB;
        direct = true;
        break;
    case QImage::Format_RGBX8888:
        components = 4;
        space = JCS_EXT_RGBX;
        direct = true;
        break;
    case QImage::Format_BGR888:
        space = JCS_EXT_BGR;
        direct = true;
        break;
    default:
        break;
    }
#endif
    // Any other layout (or a libjpeg without the extended colour spaces) is
    // converted to packed RGB first.
    if (!direct)
        pixels = pixels.convertToFormat(QImage::Format_RGB888);

    Sink sink;
    char message[JMSG_LENGTH_MAX] = {};
    if (!compress(pixels.constBits(), pixels.width(), pixels.height(), pixels.bytesPerLine(), components, space,
            quality, sink, message)) {
        std::free(sink.buffer);
        throw std::runtime_error(std::string("JPEG encoder: ") + message);
    }
    QByteArray out(reinterpret_cast<const char*>(sink.buffer), static_cast<qsizetype>(sink.size));
    std::free(sink.buffer);
    return out;
}

QByteArray encodeJpegAndWhiten(QImage& picture, int quality)
{
#ifdef JCS_EXTENSIONS
    const bool direct = picture.format() == QImage::Format_RGB32;
#else
    const bool direct = false;
#endif
    if (!direct || picture.isNull()) {
        QByteArray out = encodeJpeg(picture, quality);
        picture.fill(Qt::white);
        return out;
    }
    Sink sink;
    char message[JMSG_LENGTH_MAX] = {};
    unsigned char* bits = picture.bits(); // detaches: the rows are ours to whiten
#ifdef JCS_EXTENSIONS
    const J_COLOR_SPACE space = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? JCS_EXT_BGRX : JCS_EXT_XRGB;
#else
    const J_COLOR_SPACE space = JCS_RGB;
#endif
    const bool done = compress(
        bits, picture.width(), picture.height(), picture.bytesPerLine(), 4, space, quality, sink, message, bits);
    if (!done) {
        std::free(sink.buffer);
        picture.fill(Qt::white);
        throw std::runtime_error(std::string("JPEG encoder: ") + message);
    }
    QByteArray out(reinterpret_cast<const char*>(sink.buffer), static_cast<qsizetype>(sink.size));
    std::free(sink.buffer);
    return out;
}

} // namespace viewer
