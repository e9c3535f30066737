#pragma once

#include <QByteArray>
#include <QPaintDevice>
#include <QSizeF>
#include <QString>

#include <memory>

namespace report {

class EmfPaintEngine;

// A paint device whose engine records QPainter calls as an enhanced metafile
// (EMF): text with its font (EXTTEXTOUTW with character advances), lines,
// rectangles, ellipses, polygons, paths, fills, pens, brushes, clipping, and
// images as device-independent bitmaps (STRETCHDIBITS, ALPHABLEND when they
// have transparency). Gradients and other fills GDI cannot express arrive as
// pictures through QPainter's own fallback.
//
// Coordinates: the device is the page at `dpi` (by default 2540, so one
// device unit is 0.01 mm and the page of 210 x 297 mm is 21000 x 29700
// units). Font point sizes follow the same resolution. The EMF's frame is
// the page in 0.01 mm and its reference device is the page at `dpi`, drawn in
// the default mapping mode (one logical unit per device pixel), the form
// every reader handles alike. Cosmetic pen widths count 96-dpi pixels.
//
//     EmfRecorder page(QSizeF(210, 297));
//     QPainter p(&page);
//     p.drawText(QPointF(1000, 2000), "Olá");
//     p.end();
//     QByteArray emf = page.data();
class EmfRecorder : public QPaintDevice
{
public:
    static constexpr int DefaultDpi = 2540;

    explicit EmfRecorder(const QSizeF& sizeMm, int dpi = DefaultDpi);
    ~EmfRecorder() override;
    EmfRecorder(const EmfRecorder&) = delete;
    EmfRecorder& operator=(const EmfRecorder&) = delete;

    QSizeF sizeMm() const { return m_sizeMm; }
    QSize sizeUnits() const; // page in device units
    int dpi() const { return m_dpi; }

    // Text stored in the EMF header's description ("application\0title\0\0").
    void setDescription(const QString& application, const QString& title);

    QPaintEngine* paintEngine() const override;

    // The finished metafile once the painter has ended; empty before the first
    // painter ended. Each QPainter begin starts a new picture.
    QByteArray data() const { return m_data; }
    bool saveToFile(const QString& path) const;

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    friend class EmfPaintEngine;
    QSizeF m_sizeMm;
    int m_dpi;
    QString m_application;
    QString m_title;
    QByteArray m_data;
    std::unique_ptr<EmfPaintEngine> m_engine;
};

} // namespace report
