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
bool compress(
    const unsigned char* bits, int width, int height, qsizetype stride, int quality, Sink& sink, char* message)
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
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(bits + static_cast<qsizetype>(cinfo.next_scanline) * stride);
        jpeg_write_scanlines(&cinfo, &row, 1);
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
    QImage rgb;
    if (image.hasAlphaChannel()) {
        QImage onWhite(image.size(), QImage::Format_RGB888);
        onWhite.fill(Qt::white);
        QPainter p(&onWhite);
        p.drawImage(0, 0, image);
        p.end();
        rgb = onWhite;
    } else {
        rgb = image.convertToFormat(QImage::Format_RGB888);
    }

    Sink sink;
    char message[JMSG_LENGTH_MAX] = {};
    if (!compress(rgb.constBits(), rgb.width(), rgb.height(), rgb.bytesPerLine(), quality, sink, message)) {
        std::free(sink.buffer);
        throw std::runtime_error(std::string("JPEG encoder: ") + message);
    }
    QByteArray out(reinterpret_cast<const char*>(sink.buffer), static_cast<qsizetype>(sink.size));
    std::free(sink.buffer);
    return out;
}

} // namespace viewer
