#pragma once

#include <QByteArray>
#include <QImage>

namespace viewer {

// Encodes a picture as a baseline JPEG with three components (RGB), through
// libjpeg. Throws std::runtime_error when the encoder fails.
QByteArray encodeJpeg(const QImage& image, int quality = 90);

} // namespace viewer
