#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QImage>
#include <QList>
#include <QString>

namespace viewer {

// Converts a page picture to 8 bits per pixel. A page with at most 256
// distinct colours keeps them exactly; otherwise the palette is built from the
// page's own colours (libimagequant) and the picture dithered where needed.
QImage toIndexed8(const QImage& image);

// The bytes of a Windows bitmap file with 8 bits per pixel and 256 palette
// entries, resolution in pixels per inch.
QByteArray bmp8Bytes(const QImage& indexed8, int dpi);

// Writes a file whole or not at all; throws std::runtime_error with the
// reason on failure, leaving no partial file behind.
void writeFileAtomically(const QString& path, const QByteArray& bytes);

// Why a file operation failed, as the system says it ("No space left on
// device"): Qt reports some write failures only as "Unknown error", so the
// errno captured right after the failing call is preferred then. Clear errno
// before the operation.
QString fileErrorText(const QFileDevice& file, int savedErrno);

} // namespace viewer
