#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QString>

class QPainter;

namespace report {

// Draws an enhanced metafile (EMF) onto any QPainter: screen, printer, image.
//
// It plays the common GDI records whoever wrote them: mapping modes, window
// and viewport, world transforms, saved states, pens, brushes, fonts and
// stock objects, text (EXTTEXTOUTW/A, SMALLTEXTOUT, POLYTEXTOUTW), lines,
// polylines, polygons, Bézier curves, rectangles, rounded rectangles,
// ellipses, arcs, chords, pies, paths (fill, stroke, clip), clipping
// rectangles and regions, region fills, and bitmaps (STRETCHDIBITS,
// SETDIBITSTODEVICE, BITBLT, STRETCHBLT, ALPHABLEND, TRANSPARENTBLT, fills
// with a pattern raster operation). Records it does not know (EMF+ comments
// included) are skipped; a record with impossible sizes is skipped, and the
// picture ends at the first record whose size leaves the data. Nothing in the
// data can make it fail or read past the end.
class EmfPlayer
{
public:
    explicit EmfPlayer(const QByteArray& emf);

    // True when the data starts with a sound EMF header record.
    bool isValid() const { return m_valid; }
    QString errorString() const { return m_error; }

    // The picture frame from the header, in millimetres (origin included).
    QRectF frameMm() const { return m_frameMm; }
    QSizeF sizeMm() const { return m_frameMm.size(); }
    // The frame in pixels at dpi (96: the size of the "page picture").
    QSize sizePixels(double dpi = 96.0) const;
    // Bounds from the header, in reference-device pixels.
    QRect bounds() const { return m_bounds; }

    // Draws the picture frame stretched onto target. The painter's state is
    // restored afterwards. False when the data is not an EMF.
    bool play(QPainter& painter, const QRectF& target) const;
    // The picture rendered at dpi on the background colour.
    QImage toImage(double dpi = 96.0, const QColor& background = Qt::white) const;

    // What the last play() met, for tests and diagnostics.
    struct Stats
    {
        int records = 0; // records read
        int played = 0; // records acted upon
        int unknown = 0; // records of a type not played
        int malformed = 0; // records skipped for impossible sizes
    };
    Stats lastStats() const { return m_stats; }

    // Text whose glyphs a rectangular clip holds whole is drawn without the
    // clip, which changes no pixel and spares the raster engine a clip per
    // text. Tests turn that off (for every player) to compare.
    static void setKeepEveryClip(bool keep);

    // A quick test of the first bytes: record type 1 and " EMF" at offset 40.
    static bool looksLikeEmf(const QByteArray& data);

private:
    QByteArray m_data;
    bool m_valid = false;
    QString m_error;
    QRectF m_frameMm;
    QRect m_bounds;
    QSizeF m_pxPerMm { 96.0 / 25.4, 96.0 / 25.4 }; // the reference device
    mutable Stats m_stats;
};

} // namespace report
