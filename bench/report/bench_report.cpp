// Prints how long the report engine takes for a long contact list: laying
// out the pages and playing every page back at 96 dpi, against drawing the
// same cells straight into pictures of the same size with QPainter; then
// writing and reading the saved file.
//
//     QT_QPA_PLATFORM=offscreen build/bench/bench_report [rows] [runs]
//
// The straight drawing is what the report would cost without its metafiles:
// the strings, fonts, baseline positions, colours and lines of every page
// (read back from the recorded pages before timing) drawn with QPainter at
// the page's coordinates onto an image of the page's 96-dpi size. Runs
// alternate engine and straight drawing so that the machine's load falls on
// both alike; the medians are printed.
//
// On the 2-core build machine, 2000 rows (51 pages), medians of 5 runs under
// other builds' load: before text records were measured and drawn as whole
// runs, layout 504-821 ms (62-101 pages/s), playback 247-436 ms, straight
// drawing 106-157 ms, ratio 7.1-9.6; after, layout 130-159 ms (320-393
// pages/s), playback 94-115 ms, straight drawing 121-159 ms, ratio 1.4-2.3.

#include "ReportSamples.h"

#include "bench/support/Timing.h"
#include "report/PageSet.h"

#include <QElapsedTimer>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <uemf.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

namespace {

using bench::median;

constexpr double kPageDpi = 2540.0; // the recorder's device units per inch

struct TextCell
{
    QString text;
    QFont font;
    QPointF baseline;
    QColor color;
};

struct LineCell
{
    QPolygonF points;
    QPen pen;
};

struct RectCell
{
    QRectF rect;
    QPen pen;
    QBrush brush;
};

struct Page
{
    QSize pixels;
    std::vector<RectCell> rects;
    std::vector<LineCell> lines;
    std::vector<TextCell> texts;
};

template <class T> T read(const QByteArray& data, qsizetype at)
{
    T value;
    std::memcpy(&value, data.constData() + at, sizeof value);
    return value;
}

QColor colorOf(const U_COLORREF& c)
{
    return QColor(c.Red, c.Green, c.Blue);
}

// The cells of one recorded page: what the report drew, in its own units.
Page cellsOf(const QByteArray& emf, QSize pixels)
{
    Page page;
    page.pixels = pixels;
    std::map<uint32_t, QFont> fonts;
    std::map<uint32_t, QPen> pens;
    std::map<uint32_t, QBrush> brushes;
    QFont font;
    QPen pen(Qt::NoPen);
    QBrush brush(Qt::NoBrush);
    QColor textColor(Qt::black);
    QPointF current;
    qsizetype pos = 0;
    while (pos + 8 <= emf.size()) {
        const auto type = read<uint32_t>(emf, pos);
        const auto size = read<uint32_t>(emf, pos + 4);
        if (size < 8 || size > emf.size() - pos)
            break;
        switch (type) {
        case U_EMR_EXTCREATEFONTINDIRECTW: {
            const auto handle = read<uint32_t>(emf, pos + 8);
            const auto lf = read<U_LOGFONT>(emf, pos + 12);
            QString face;
            for (int i = 0; i < U_LF_FACESIZE && lf.lfFaceName[i]; ++i)
                face.append(QChar(lf.lfFaceName[i]));
            QFont f(face);
            f.setPixelSize(qMax(1, std::abs(lf.lfHeight)));
            f.setWeight(QFont::Weight(lf.lfWeight));
            f.setItalic(lf.lfItalic);
            f.setUnderline(lf.lfUnderline);
            f.setStrikeOut(lf.lfStrikeOut);
            fonts[handle] = f;
            break;
        }
        case U_EMR_CREATEPEN: {
            const auto rec = read<U_EMRCREATEPEN>(emf, pos);
            pens[rec.ihPen] = rec.lopn.lopnStyle == U_PS_NULL
                ? QPen(Qt::NoPen)
                : QPen(colorOf(rec.lopn.lopnColor), qMax(1, rec.lopn.lopnWidth.x));
            break;
        }
        case U_EMR_EXTCREATEPEN: {
            const auto rec = read<U_EMREXTCREATEPEN>(emf, pos);
            pens[rec.ihPen] = (rec.elp.elpPenStyle & U_PS_STYLE_MASK) == U_PS_NULL
                ? QPen(Qt::NoPen)
                : QPen(colorOf(rec.elp.elpColor), qMax<uint32_t>(1, rec.elp.elpWidth));
            break;
        }
        case U_EMR_CREATEBRUSHINDIRECT: {
            const auto rec = read<U_EMRCREATEBRUSHINDIRECT>(emf, pos);
            brushes[rec.ihBrush] = rec.lb.lbStyle == U_BS_NULL ? QBrush(Qt::NoBrush) : QBrush(colorOf(rec.lb.lbColor));
            break;
        }
        case U_EMR_SELECTOBJECT: {
            const auto handle = read<uint32_t>(emf, pos + 8);
            if (handle == (U_STOCK_OBJECT | U_NULL_PEN))
                pen = QPen(Qt::NoPen);
            else if (handle == (U_STOCK_OBJECT | U_NULL_BRUSH))
                brush = QBrush(Qt::NoBrush);
            else if (fonts.count(handle))
                font = fonts[handle];
            else if (pens.count(handle))
                pen = pens[handle];
            else if (brushes.count(handle))
                brush = brushes[handle];
            break;
        }
        case U_EMR_SETTEXTCOLOR:
            textColor = colorOf(read<U_COLORREF>(emf, pos + 8));
            break;
        case U_EMR_EXTTEXTOUTW: {
            const auto rec = read<U_EMREXTTEXTOUTW>(emf, pos);
            QString text;
            for (uint32_t i = 0; i < rec.emrtext.nChars && rec.emrtext.offString + i * 2 + 2 <= size; ++i)
                text.append(QChar(read<uint16_t>(emf, pos + rec.emrtext.offString + i * 2)));
            page.texts.push_back(
                { text, font, QPointF(rec.emrtext.ptlReference.x, rec.emrtext.ptlReference.y), textColor });
            break;
        }
        case U_EMR_MOVETOEX:
            current = QPointF(read<int32_t>(emf, pos + 8), read<int32_t>(emf, pos + 12));
            break;
        case U_EMR_LINETO: {
            const QPointF to(read<int32_t>(emf, pos + 8), read<int32_t>(emf, pos + 12));
            page.lines.push_back({ QPolygonF({ current, to }), pen });
            current = to;
            break;
        }
        case U_EMR_POLYLINE16:
        case U_EMR_POLYLINE: {
            const auto count = read<uint32_t>(emf, pos + 24);
            QPolygonF points;
            for (uint32_t i = 0; i < count; ++i) {
                if (type == U_EMR_POLYLINE16)
                    points << QPointF(read<int16_t>(emf, pos + 28 + i * 4), read<int16_t>(emf, pos + 30 + i * 4));
                else
                    points << QPointF(read<int32_t>(emf, pos + 28 + i * 8), read<int32_t>(emf, pos + 32 + i * 8));
            }
            page.lines.push_back({ points, pen });
            break;
        }
        case U_EMR_RECTANGLE: {
            const auto box = read<U_RECTL>(emf, pos + 8);
            page.rects.push_back({ QRectF(QPointF(box.left, box.top), QPointF(box.right, box.bottom)), pen, brush });
            break;
        }
        default:
            break;
        }
        if (type == U_EMR_EOF)
            break;
        pos += size;
    }
    return page;
}

// The cells drawn with QPainter at the report's coordinates onto a picture
// the size of the page at 96 dpi.
QImage drawStraight(const Page& page)
{
    QImage image(page.pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    p.scale(96.0 / kPageDpi, 96.0 / kPageDpi);
    for (const RectCell& r : page.rects) {
        p.setPen(r.pen);
        p.setBrush(r.brush);
        p.drawRect(r.rect);
    }
    for (const LineCell& l : page.lines) {
        p.setPen(l.pen);
        p.drawPolyline(l.points);
    }
    for (const TextCell& t : page.texts) {
        p.setFont(t.font);
        p.setPen(t.color);
        p.drawText(t.baseline, t.text);
    }
    p.end();
    return image;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const int perType = argc > 1 ? qMax(1, QByteArray(argv[1]).toInt() / 2) : 1000;
    const int runs = argc > 2 ? qMax(1, QByteArray(argv[2]).toInt()) : 5;

    samples::Sample s = samples::contacts(perType);

    // The cells come from one warm-up layout, outside the timings.
    std::vector<Page> cells;
    int count = 0;
    qint64 bytes = 0;
    std::shared_ptr<report::PageSet> pages = s.report->prepare();
    count = pages->pageCount();
    size_t texts = 0, lines = 0, rects = 0;
    for (int n = 1; n <= count; ++n) {
        bytes += pages->page(n).size();
        cells.push_back(cellsOf(pages->page(n), pages->pageSizePixels(n, 96.0)));
        texts += cells.back().texts.size();
        lines += cells.back().lines.size();
        rects += cells.back().rects.size();
    }
    std::printf("rows: %d, pages: %d, %.1f KB per page; per page %.1f texts, %.1f lines, %.1f rectangles\n",
        s.data->rowCount(), count, bytes / 1024.0 / count, double(texts) / count, double(lines) / count,
        double(rects) / count);

    std::vector<double> layoutMs, playbackMs, straightMs;
    QElapsedTimer timer;
    for (int run = 0; run < runs; ++run) {
        // A: the engine, layout then every page played at 96 dpi.
        timer.start();
        pages = s.report->prepare();
        const double layout = timer.nsecsElapsed() / 1e6;
        if (pages->pageCount() != count) {
            std::fprintf(stderr, "page count changed: %d, was %d\n", pages->pageCount(), count);
            return 1;
        }
        timer.start();
        for (int n = 1; n <= count; ++n)
            pages->renderPage(n, 96.0);
        const double playback = timer.nsecsElapsed() / 1e6;

        // B: the same cells drawn straight.
        timer.start();
        for (const Page& page : cells)
            drawStraight(page);
        const double straight = timer.nsecsElapsed() / 1e6;

        layoutMs.push_back(layout);
        playbackMs.push_back(playback);
        straightMs.push_back(straight);
        std::printf("run %d: layout %.1f ms, playback %.1f ms, straight drawing %.1f ms, ratio %.2f\n", run + 1, layout,
            playback, straight, (layout + playback) / straight);
    }
    const double layout = median(layoutMs), playback = median(playbackMs), straight = median(straightMs);
    std::vector<double> ratios;
    for (int run = 0; run < runs; ++run)
        ratios.push_back((layoutMs[size_t(run)] + playbackMs[size_t(run)]) / straightMs[size_t(run)]);
    std::printf("median of %d runs:\n", runs);
    std::printf("  layout:           %8.1f ms, %6.2f ms per page, %6.0f pages/s\n", layout, layout / count,
        count * 1000.0 / layout);
    std::printf("  playback 96 dpi:  %8.1f ms, %6.2f ms per page\n", playback, playback / count);
    std::printf("  straight drawing: %8.1f ms, %6.2f ms per page\n", straight, straight / count);
    std::printf("  (layout + playback) / straight drawing: %.2f (median of the runs' ratios %.2f)\n",
        (layout + playback) / straight, median(ratios));

    timer.start();
    const QByteArray file = pages->toQrp();
    const qint64 save = timer.elapsed();
    timer.start();
    report::PageSet loaded;
    loaded.fromQrp(file);
    std::printf(
        "saved file: %.1f KB, written in %lld ms, read in %lld ms\n", file.size() / 1024.0, save, timer.elapsed());
    return loaded.pageCount() == count ? 0 : 1;
}
