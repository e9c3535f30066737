#pragma once

#include "EmfTestTools.h"
#include "ReportSamples.h"

#include "report/EmfPlayer.h"
#include "report/PageSet.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdlib>

// What both fuzz targets share: a headless application (pages draw text),
// and seeds made from the test reports, written to the folder named by
// TARVO_FUZZ_SEEDS when it is set.
namespace fuzzing {

inline void start(int* argc, char*** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static QGuiApplication app(*argc, *argv);
    const QByteArray seeds = qgetenv("TARVO_FUZZ_SEEDS");
    if (seeds.isEmpty())
        return;
    QDir dir(QString::fromLocal8Bit(seeds));
    dir.mkpath(QStringLiteral("emf"));
    dir.mkpath(QStringLiteral("qrp"));
    auto write = [&](const QString& name, const QByteArray& data) {
        QFile f(dir.filePath(name));
        if (f.open(QIODevice::WriteOnly))
            f.write(data);
    };
    std::vector<std::shared_ptr<report::PageSet>> sets;
    {
        samples::Sample a = samples::appointments(1, 2);
        sets.push_back(a.report->prepare());
        samples::Sample f = samples::finance();
        sets.push_back(f.report->prepare());
        samples::Sample i = samples::items();
        sets.push_back(i.report->prepare());
    }
    int n = 0;
    for (const auto& set : sets) {
        write(QStringLiteral("qrp/seed%1.qrp").arg(n), set->toQrp());
        write(QStringLiteral("emf/seed%1.emf").arg(n), set->page(1));
        ++n;
    }
    write(QStringLiteral("emf/foreign.emf"), emftest::foreignPage());
    auto foreign = std::make_shared<report::PageSet>();
    foreign->addPage(emftest::foreignPage());
    foreign->finish();
    write(QStringLiteral("qrp/foreign.qrp"), foreign->toQrp());
}

// Plays a page onto a small picture, the way the preview would.
inline void draw(const QByteArray& emf)
{
    QImage image(150, 210, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    report::EmfPlayer player(emf);
    player.play(painter, QRectF(0, 0, 150, 210));
}

} // namespace fuzzing
