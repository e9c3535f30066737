#pragma once

#include <QByteArray>
#include <QPaintDevice>
#include <QSize>

#include <memory>

namespace viewer {

class WmfPaintEngine;

// A paint device that records what is painted on it as a placeable Windows
// metafile (16-bit records, Aldus header). Lines, shapes and fills become
// pens, brushes and polygons, text becomes font selections and text records,
// pictures become device-independent bitmaps. Coordinates are 16-bit, so the
// device's size in units must stay below 32768 on both sides.
class WmfPaintDevice : public QPaintDevice
{
public:
    WmfPaintDevice(QSize sizeInUnits, int unitsPerInch);
    ~WmfPaintDevice() override;

    QPaintEngine* paintEngine() const override;
    // The whole file; complete once the painter on this device has ended.
    QByteArray bytes() const;

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    QSize m_size;
    int m_unitsPerInch;
    std::unique_ptr<WmfPaintEngine> m_engine;
};

// Units per inch that keep a page of the given size in inches within the
// 16-bit coordinate range (at most 1440, the usual twips).
int wmfUnitsPerInch(double widthInches, double heightInches);

} // namespace viewer
