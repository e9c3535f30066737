#pragma once

#include <QByteArray>
#include <QImage>

namespace viewer {

// Encodes a picture as a baseline JPEG with three components (RGB), through
// libjpeg. RGB32 pictures (what QPainter draws fastest on) and packed RGB are
// read as they are, other layouts converted first; pictures with alpha are
// flattened onto white. Throws std::runtime_error when the encoder fails.
QByteArray encodeJpeg(const QImage& image, int quality = 90);

// The same encoding of an RGB32 picture (the same bytes), which leaves the
// picture white: each row is whitened as soon as the encoder has taken it,
// while it is still in the cache, so that the next page is drawn on it
// without a separate clearing pass. Other layouts are encoded as above and
// then filled.
QByteArray encodeJpegAndWhiten(QImage& picture, int quality = 90);

} // namespace viewer
