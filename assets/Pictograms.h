#pragma once

#include <QColor>
#include <QString>

class QPainter;

namespace assets {

// Colours of one drawing of a pictogram. Pictograms are drawn in a
// 100 x 100 box; the caller scales the painter.
struct Ink
{
    QColor paper; // sheets, faces, light surfaces
    QColor line; // outlines and writing
    QColor accent; // the feature's own colour
    QColor accent2; // a second colour (coins, stamps, flames...)
    double width = 4.0; // outline width in box units
};

enum class Glyph {
    Calendar,
    ContactCard,
    Coins,
    Note,
    Checklist,
    Globe,
    Cake,
    AlarmClock,
    Envelope,
    Letter,
    CashRegister,
    Payroll,
    Quotation,
    Receipt,
    Receivable,
    ReportViewer
};

void drawGlyph(QPainter& p, Glyph glyph, const Ink& ink);

// One feature icon of the main window: its file name stem in the "ic"
// folder, its pictogram and its colours.
struct FeatureIcon
{
    QString stem;
    Glyph glyph;
    QColor accent;
    QColor accent2;
};

const FeatureIcon* featureIcons(int* count);

} // namespace assets
