#include "app/JpegImage.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>

namespace dv {

namespace {

struct ErrorManager
{
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

void onError(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<ErrorManager *>(info->err)->jump, 1);
}

void onMessage(j_common_ptr) {}

struct Pixels
{
    unsigned char *data = nullptr;   ///< malloc'd RGB rows
    unsigned width = 0;
    unsigned height = 0;
};

/// The libjpeg part, with nothing but plain data between setjmp and a longjmp.
bool decode(const unsigned char *bytes, unsigned long size, Pixels &out)
{
    jpeg_decompress_struct info;
    ErrorManager err;
    info.err = jpeg_std_error(&err.base);
    err.base.error_exit = onError;
    err.base.output_message = onMessage;
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&info);
        std::free(out.data);
        out.data = nullptr;
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes, size);
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    out.width = info.output_width;
    out.height = info.output_height;
    out.data = static_cast<unsigned char *>(std::malloc(size_t(out.width) * out.height * 3));
    if (!out.data) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = out.data + size_t(info.output_scanline) * out.width * 3;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

} // namespace

QImage decodeJpeg(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return {};
    Pixels px;
    if (!decode(reinterpret_cast<const unsigned char *>(bytes.constData()),
                static_cast<unsigned long>(bytes.size()), px))
        return {};
    QImage image(int(px.width), int(px.height), QImage::Format_RGB888);
    for (unsigned y = 0; y < px.height; ++y)
        std::memcpy(image.scanLine(int(y)), px.data + size_t(y) * px.width * 3, size_t(px.width) * 3);
    std::free(px.data);
    return image;
}

} // namespace dv
