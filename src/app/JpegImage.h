// JPEG pictures decoded through libjpeg.
#pragma once

#include <QByteArray>
#include <QImage>

namespace dv {

/// Decodes JPEG bytes into an RGB image; a null image when the bytes are not a JPEG picture.
QImage decodeJpeg(const QByteArray &bytes);

} // namespace dv
