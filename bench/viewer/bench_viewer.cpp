// Measures the viewer's PDF export of a long contact list beside the floor
// the format forces: libjpeg-turbo encoding the very same page pictures on its
// own (drawn beforehand, not timed). Runs alternate between the two; every
// ratio and their median are printed. Then the export's peak memory at two
// report lengths, each export in a child process of its own (this program run
// again), read from the child's resource usage.
//
//     QT_QPA_PLATFORM=offscreen build/bench/bench_viewer [--pages 200] [--runs 5] [--memory 500,5000]
//         [--one-thread]   the export without its second thread
//         [--phases]       only where one thread's time goes per page: clearing, playing, encoding
//
// Processor time is the like-for-like figure on this shared machine (run it
// under `taskset -c 0` for one core); wall time needs the second core free.

#include "ReportSamples.h"

#include "bench/support/Timing.h"
#include "report/PageSet.h"
#include "viewer/ExportQR.h"
#include "viewer/JpegEncoder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <jpeglib.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>

extern char** environ;

namespace {

using bench::median;
using bench::nowMs;

// Processor time of the whole process (every thread), user and system.
double cpuMs()
{
    rusage u {};
    getrusage(RUSAGE_SELF, &u);
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

// The system's part of it (page faults, file writes).
double systemMs()
{
    rusage u {};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_stime.tv_sec * 1e3 + u.ru_stime.tv_usec / 1e3;
}

// A contact list of exactly `count` pages. Longer sets repeat the pages of a
// list of at most 200 distinct ones, and the page set keeps pages past its
// memory budget in a temporary file, so the report itself weighs about the
// same whatever its length: what grows with the length is the export's own
// memory.
std::shared_ptr<report::PageSet> contactPages(int count)
{
    const int distinct = std::min(count, 200);
    int perType = distinct * 20;
    std::shared_ptr<report::PageSet> made;
    for (;;) {
        samples::Sample s = samples::contacts(perType);
        made = s.report->prepare();
        if (made->pageCount() >= distinct)
            break;
        perType *= 2;
    }
    auto pages = std::make_shared<report::PageSet>();
    for (int n = 0; n < count; ++n)
        pages->addPage(made->page(n % distinct + 1));
    pages->finish();
    return pages;
}

// The page pictures as the export draws them: 96 dpi, on white.
std::vector<QImage> pictures(const report::PageSet& pages)
{
    std::vector<QImage> out;
    for (int n = 1; n <= pages.pageCount(); ++n) {
        const QSize size = pages.pageSizePixels(n, 96);
        QImage img(size, QImage::Format_RGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        pages.drawPage(n, p, QRectF(QPointF(0, 0), QSizeF(size)));
        p.end();
        out.push_back(img);
    }
    return out;
}

// libjpeg-turbo alone, with the export's settings (baseline, quality 90),
// fed the pictures' own pixel layout.
size_t encodeAlone(const QImage& img)
{
    jpeg_compress_struct cinfo {};
    jpeg_error_mgr err {};
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = JDIMENSION(img.width());
    cinfo.image_height = JDIMENSION(img.height());
    cinfo.input_components = 4;
    cinfo.in_color_space = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? JCS_EXT_BGRX : JCS_EXT_XRGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 90, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(img.constScanLine(int(cinfo.next_scanline)));
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::free(buffer);
    return size;
}

// Where one thread's time goes per page, as the export spends it: playing
// the page onto the picture, encoding it (which leaves the picture white for
// the next page), and beside them the floor's encoder on the same picture and
// a plain clearing of it.
void phases(int count, int runs)
{
    const auto pages = contactPages(count);
    const QSize size = pages->pageSizePixels(1, 96);
    QImage canvas(size, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    std::vector<double> play, encode, floor, fill;
    for (int r = 0; r < runs; ++r) {
        double p = 0, e = 0, b = 0, f = 0;
        for (int n = 1; n <= pages->pageCount(); ++n) {
            double t = bench::threadCpuMs();
            {
                QPainter painter(&canvas);
                pages->drawPage(n, painter, QRectF(QPointF(0, 0), QSizeF(size)));
            }
            p += bench::threadCpuMs() - t;
            t = bench::threadCpuMs();
            encodeAlone(canvas);
            b += bench::threadCpuMs() - t;
            t = bench::threadCpuMs();
            viewer::encodeJpegAndWhiten(canvas);
            e += bench::threadCpuMs() - t;
            t = bench::threadCpuMs();
            canvas.fill(Qt::white);
            f += bench::threadCpuMs() - t;
        }
        const double c = pages->pageCount();
        play.push_back(p / c);
        encode.push_back(e / c);
        floor.push_back(b / c);
        fill.push_back(f / c);
    }
    std::printf("one thread, per page (processor time, medians of %d runs): play %.3f ms, encode and whiten %.3f ms; "
                "floor encoder %.3f ms, a clearing fill %.3f ms\n",
        runs, median(play), median(encode), median(floor), median(fill));
}

// The system's load average over the last minute, 5 and 15 minutes: how
// busy the machine was (other work competes for the processors and caches).
QByteArray loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return "unknown";
    const QList<QByteArray> fields = file.readAll().split(' ');
    return fields.mid(0, 3).join(' ');
}

qint64 vmKiB(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// Forgets the process's peak resident memory so far (Linux 4.0 and later).
bool resetPeak()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    return refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
}

// The child: one export of `count` pages. Writes to `folder`/memory its
// resident memory just before the export, its peak while building the report
// and its peak during the export, in KiB. (The child reads them itself: the
// resource usage a parent gets for a child it spawned also counts the memory
// of the parent the child started as.)
int childExport(int count, const QString& folder)
{
    const auto pages = contactPages(count);
    const qint64 buildPeak = vmKiB("VmHWM:");
    const bool reset = resetPeak();
    const qint64 before = vmKiB("VmRSS:");
    TExportQR exporter;
    exporter.setPageSet(pages);
    exporter.setScreenDpi(96);
    try {
        exporter.ExportPDF(QDir(folder).filePath(QStringLiteral("out.pdf")), false);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "export failed: %s\n", e.what());
        return 1;
    }
    const qint64 exportPeak = vmKiB("VmHWM:");
    QFile out(QDir(folder).filePath(QStringLiteral("memory")));
    if (!out.open(QIODevice::WriteOnly))
        return 2;
    out.write(QByteArray::number(before) + ' ' + QByteArray::number(reset ? buildPeak : 0) + ' '
        + QByteArray::number(exportPeak));
    return 0;
}

struct Peak
{
    double beforeMiB = -1; // resident just before the export
    double buildMiB = -1; // peak while the report was made (0: unknown)
    double exportMiB = -1; // peak during the export (or of the whole process, when buildMiB is 0)
    qint64 fileBytes = 0;
};

Peak measureInChild(const QString& self, int count)
{
    QTemporaryDir dir;
    const QByteArray program = QFile::encodeName(self);
    const QByteArray pagesArg = QByteArray::number(count);
    const QByteArray folderArg = QFile::encodeName(dir.path());
    char* argv[] = { const_cast<char*>(program.constData()), const_cast<char*>("--child-export"),
        const_cast<char*>(pagesArg.constData()), const_cast<char*>(folderArg.constData()), nullptr };
    pid_t pid = 0;
    if (posix_spawn(&pid, program.constData(), nullptr, nullptr, argv, environ) != 0)
        return {};
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return {};
    QFile memory(dir.filePath(QStringLiteral("memory")));
    if (!memory.open(QIODevice::ReadOnly))
        return {};
    const QList<QByteArray> kib = memory.readAll().split(' ');
    Peak p;
    p.beforeMiB = kib.value(0).toLongLong() / 1024.0;
    p.buildMiB = kib.value(1).toLongLong() / 1024.0;
    p.exportMiB = kib.value(2).toLongLong() / 1024.0;
    p.fileBytes = QFileInfo(dir.filePath(QStringLiteral("out.pdf"))).size();
    return p;
}

void timeExport(int count, int runs, bool drawAhead)
{
    const auto pages = contactPages(count);
    const std::vector<QImage> bitmaps = pictures(*pages);
    std::printf("PDF export of %d pages of the contact list (%dx%d pixels each) against libjpeg-turbo encoding "
                "the same pictures alone (load average %s)\n",
        pages->pageCount(), bitmaps.front().width(), bitmaps.front().height(), loadAverage().constData());

    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("bench.pdf"));
    std::vector<double> ratios;
    std::vector<double> cpuRatios;
    for (int r = 1; r <= runs; ++r) {
        TExportQR exporter;
        exporter.setPageSet(pages);
        exporter.setScreenDpi(96);
        exporter.setDrawAhead(drawAhead);
        double t0 = nowMs();
        double c0 = cpuMs();
        double s0 = systemMs();
        exporter.ExportPDF(out, false);
        const double exportMs = nowMs() - t0;
        const double exportCpu = cpuMs() - c0;
        const double exportSys = systemMs() - s0;
        const qint64 pdfBytes = QFileInfo(out).size();
        QFile::remove(out);

        t0 = nowMs();
        c0 = cpuMs();
        s0 = systemMs();
        size_t jpegBytes = 0;
        for (const QImage& img : bitmaps)
            jpegBytes += encodeAlone(img);
        const double floorMs = nowMs() - t0;
        const double floorCpu = cpuMs() - c0;
        const double floorSys = systemMs() - s0;

        ratios.push_back(exportMs / floorMs);
        cpuRatios.push_back(exportCpu / floorCpu);
        std::printf("run %d: export %.0f ms (%.2f ms per page, %.1f MB; processor %.0f ms of which system %.0f, %.1f "
                    "cores), floor %.0f ms (%.2f ms per page, %.1f MB; processor %.0f ms of which system %.0f, %.1f "
                    "cores), ratio %.2f, processor ratio %.2f\n",
            r, exportMs, exportMs / count, pdfBytes / 1e6, exportCpu, exportSys, exportCpu / exportMs, floorMs,
            floorMs / count, jpegBytes / 1e6, floorCpu, floorSys, floorCpu / floorMs, exportMs / floorMs,
            exportCpu / floorCpu);
        std::fflush(stdout);
    }
    // The export's processor time counts both threads: what it would take on
    // one core, and what it costs the machine. When other work leaves this
    // process a single core ("1.0 cores" above), the time ratio follows this one.
    std::printf("median processor time export / floor: %.2f (target: at most 1.30)\n", median(cpuRatios));
    std::printf("median time export / floor: %.2f (target with a second core free: below 1.00; load average now %s)\n",
        median(ratios), loadAverage().constData());
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 4 && args[1] == QLatin1String("--child-export"))
        return childExport(args[2].toInt(), args[3]);

    int count = 200;
    int runs = 5;
    QList<int> lengths { 500, 5000 };
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--phases") || args[i] == QLatin1String("--one-thread")) {
            --i; // a flag without a value
            continue;
        }
        if (args[i] == QLatin1String("--pages"))
            count = std::max(1, args[i + 1].toInt());
        else if (args[i] == QLatin1String("--runs"))
            runs = std::max(1, args[i + 1].toInt());
        else if (args[i] == QLatin1String("--memory")) {
            lengths.clear();
            for (const QString& n : args[i + 1].split(QLatin1Char(',')))
                lengths << std::max(1, n.toInt());
        }
    }

    if (args.contains(QLatin1String("--phases"))) {
        phases(count, runs);
        return 0;
    }
    timeExport(count, runs, !args.contains(QLatin1String("--one-thread")));

    std::vector<Peak> peaks;
    for (int n : lengths) {
        const Peak p = measureInChild(QCoreApplication::applicationFilePath(), n);
        if (p.exportMiB < 0) {
            std::printf("%d pages: the child export failed\n", n);
            return 1;
        }
        if (p.buildMiB > 0)
            std::printf("%d pages: peak during the export %.1f MiB (%.1f MiB resident before it; %.1f MiB peak while "
                        "making the report), PDF %.1f MB\n",
                n, p.exportMiB, p.beforeMiB, p.buildMiB, p.fileBytes / 1e6);
        else
            std::printf("%d pages: peak of the process %.1f MiB (%.1f MiB resident before the export), PDF %.1f MB\n",
                n, p.exportMiB, p.beforeMiB, p.fileBytes / 1e6);
        std::fflush(stdout);
        peaks.push_back(p);
    }
    if (peaks.size() >= 2)
        std::printf("peak memory %d / %d pages: %.2f (target: at most 1.20)\n", lengths.last(), lengths.first(),
            peaks.back().exportMiB / peaks.front().exportMiB);
    return 0;
}
