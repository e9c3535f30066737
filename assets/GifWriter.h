#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

namespace assets {

// Encodes an image as a single-frame GIF89a file. Qt reads GIF but cannot
// write it, and the borderless icon set is delivered as GIF.
//
// Colours are reduced to at most 256 palette entries by median cut; pixels
// with alpha below 128 become the transparent entry (GIF has one-bit
// transparency). A null image gives an empty result.
QByteArray encodeGif(const QImage& image);

bool writeGif(const QImage& image, const QString& path);

} // namespace assets
