// Prints how long the report engine takes for a long contact list: laying
// out the pages, playing them back at screen and printer resolutions, and
// writing and reading the saved file.
//
//     QT_QPA_PLATFORM=offscreen build/bench/bench_report [rows]

#include "ReportSamples.h"

#include "report/PageSet.h"

#include <QElapsedTimer>
#include <QGuiApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const int perType = argc > 1 ? qMax(1, QByteArray(argv[1]).toInt() / 2) : 1000;

    samples::Sample s = samples::contacts(perType);
    QElapsedTimer timer;
    timer.start();
    const auto pages = s.report->prepare();
    const qint64 layout = timer.elapsed();
    const int count = pages->pageCount();
    qint64 bytes = 0;
    for (int n = 1; n <= count; ++n)
        bytes += pages->page(n).size();
    std::printf("rows: %d, pages: %d\n", s.data->rowCount(), count);
    std::printf("layout: %lld ms (%.2f ms per page), %.1f KB per page\n", layout, double(layout) / count,
        bytes / 1024.0 / count);

    for (double dpi : { 96.0, 300.0 }) {
        timer.restart();
        const int sample = qMin(count, 20);
        for (int n = 1; n <= sample; ++n)
            pages->renderPage(n, dpi);
        std::printf("playback at %.0f dpi: %.2f ms per page\n", dpi, double(timer.elapsed()) / sample);
    }

    timer.restart();
    const QByteArray file = pages->toQrp();
    const qint64 save = timer.elapsed();
    timer.restart();
    report::PageSet loaded;
    loaded.fromQrp(file);
    std::printf(
        "saved file: %.1f KB, written in %lld ms, read in %lld ms\n", file.size() / 1024.0, save, timer.elapsed());
    return loaded.pageCount() == count ? 0 : 1;
}
