#pragma once

#include <QColor>
#include <QList>
#include <QPointF>
#include <QString>

namespace report {

// A paint engine that keeps text as text (a metafile writer) implements this
// beside QPaintEngine. The EMF player then hands it every text record whole,
// with the positions the record gives, instead of glyphs: glyph runs reach a
// plain QPaintEngine without their characters, and drawing character by
// character would split one record into many.
class TextRunSink
{
public:
    struct Run
    {
        QString text; // UTF-16, as the record holds it
        // Where each code unit's character starts on the baseline, and after
        // the last entry where the text ends: text.size() + 1 points, in the
        // painter's device coordinates. The second half of a surrogate pair
        // stands where its first half does.
        QList<QPointF> origins;
        QString family; // the face the record names
        double emHeight = 0; // device units
        double averageWidth = 0; // device units; 0 when the font keeps its own
        int weight = 400; // 100..900, as LOGFONT counts
        bool italic = false;
        bool underline = false;
        bool strikeOut = false;
        // Direction of the baseline in degrees, counter-clockwise as the
        // device shows it (0: left to right, 90: bottom to top).
        double angle = 0;
        QColor color;
    };

    virtual void drawTextRun(const Run& run) = 0;

protected:
    ~TextRunSink() = default;
};

} // namespace report
