#include "report/EmfRecorder.h"

#include <QFile>
#include <QPaintEngine>

namespace report {

// First version: records nothing yet.
class EmfPaintEngine : public QPaintEngine
{
public:
    explicit EmfPaintEngine(EmfRecorder* device) : QPaintEngine(AllFeatures), m_device(device) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    Type type() const override { return User; }

private:
    EmfRecorder* m_device;
};

EmfRecorder::EmfRecorder(const QSizeF& sizeMm, int dpi) : m_sizeMm(sizeMm), m_dpi(dpi > 0 ? dpi : DefaultDpi) {}

EmfRecorder::~EmfRecorder() = default;

QSize EmfRecorder::sizeUnits() const
{
    return QSize(qRound(m_sizeMm.width() * m_dpi / 25.4), qRound(m_sizeMm.height() * m_dpi / 25.4));
}

void EmfRecorder::setDescription(const QString& application, const QString& title)
{
    m_application = application;
    m_title = title;
}

QPaintEngine* EmfRecorder::paintEngine() const
{
    if (!m_engine)
        const_cast<EmfRecorder*>(this)->m_engine = std::make_unique<EmfPaintEngine>(const_cast<EmfRecorder*>(this));
    return m_engine.get();
}

bool EmfRecorder::saveToFile(const QString& path) const
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    return file.write(m_data) == m_data.size();
}

int EmfRecorder::metric(PaintDeviceMetric metric) const
{
    const QSize units = sizeUnits();
    switch (metric) {
    case PdmWidth: return units.width();
    case PdmHeight: return units.height();
    case PdmWidthMM: return qRound(m_sizeMm.width());
    case PdmHeightMM: return qRound(m_sizeMm.height());
    case PdmNumColors: return 1 << 24;
    case PdmDepth: return 24;
    case PdmDpiX: case PdmDpiY: case PdmPhysicalDpiX: case PdmPhysicalDpiY: return m_dpi;
    case PdmDevicePixelRatio: return 1;
    case PdmDevicePixelRatioScaled: return int(QPaintDevice::devicePixelRatioFScale());
    default: return 0;
    }
}

} // namespace report
