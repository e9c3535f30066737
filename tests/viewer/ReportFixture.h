#pragma once

// Small reports for the viewer's tests: pages recorded as EMF with text, a
// box and a filled bar, gathered into a finished page set.

#include "report/EmfRecorder.h"
#include "report/PageSet.h"

#include <QFont>
#include <QPainter>

#include <memory>

namespace fixture {

inline QByteArray page(int n, int of, const QSizeF& mm = QSizeF(210, 297))
{
    report::EmfRecorder rec(mm);
    QPainter p(&rec);
    QFont f(QStringLiteral("Liberation Sans"));
    f.setPointSize(14);
    p.setFont(f);
    p.setPen(Qt::black);
    p.drawText(QPointF(2000, 3000), QStringLiteral("Vendas de Mar\u00e7o pagina %1 de %2").arg(n).arg(of));
    p.drawRect(QRectF(1500, 1500, 18000, 26000));
    p.fillRect(QRectF(2000, 5000, 8000, 1500), QColor(30, 90, 200));
    p.end();
    return rec.data();
}

inline std::shared_ptr<report::PageSet> pages(int count, const QSizeF& mm = QSizeF(210, 297))
{
    auto set = std::make_shared<report::PageSet>();
    for (int n = 1; n <= count; ++n)
        set->addPage(page(n, count, mm));
    set->finish();
    return set;
}

} // namespace fixture
