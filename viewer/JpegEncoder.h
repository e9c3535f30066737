#pragma once

#include <QByteArray>
#include <QImage>

namespace viewer {

// Encodes a picture as a baseline JPEG with three components (RGB), through
// libjpeg. RGB32 pictures (what QPainter draws fastest on) and packed RGB are
// read as they are, other layouts converted first; pictures with alpha are
// flattened onto white. Throws std::runtime_error when the encoder fails.
QByteArray encodeJpeg(const QImage& image, int quality = 90);

} // namespace viewer
