#include "BatchExport.h"

#include "ExportQR.h"
#include "report/PageSet.h"

#include <QFileInfo>

#include <memory>
#include <stdexcept>

bool isBatchExport(const QStringList& arguments)
{
    return arguments.size() > 1 && arguments.at(1) == QLatin1String("--export");
}

QString batchUsage()
{
    return QStringLiteral("Usage: Vispero --export pdf|bmp|jpg|emf|wmf FILE.qrp OUTNAME [--landscape]");
}

int runBatchExport(const QStringList& arguments, QString& errorText)
{
    const QStringList args = arguments.mid(2);
    bool landscape = false;
    QStringList plain;
    for (const QString& a : args) {
        if (a == QLatin1String("--landscape"))
            landscape = true;
        else
            plain << a;
    }
    if (plain.size() != 3) {
        errorText = batchUsage();
        return 2;
    }
    static const QStringList formats = { QStringLiteral("pdf"), QStringLiteral("bmp"), QStringLiteral("jpg"),
        QStringLiteral("emf"), QStringLiteral("wmf") };
    const qsizetype index = formats.indexOf(plain.at(0).toLower());
    if (index < 0) {
        errorText = QStringLiteral("Unknown export format \"%1\".\n").arg(plain.at(0)) + batchUsage();
        return 2;
    }
    if (landscape && index != 0) {
        errorText = QStringLiteral("--landscape applies to PDF exports only.\n") + batchUsage();
        return 2;
    }

    auto pages = std::make_shared<report::PageSet>();
    if (!pages->loadFromFile(plain.at(1))) {
        errorText = QStringLiteral("Cannot open report \"%1\": %2").arg(plain.at(1), pages->errorString());
        return 1;
    }
    if (pages->pageCount() < 1) {
        errorText = QStringLiteral("The report \"%1\" has no pages.").arg(plain.at(1));
        return 1;
    }
    TExportQR exporter;
    exporter.setPageSet(pages);
    try {
        exporter.exportAs(static_cast<TExportQR::Format>(index + 1), plain.at(2), landscape);
    } catch (const std::exception& e) {
        errorText = QStringLiteral("Cannot export Report: %1").arg(QString::fromStdString(e.what()));
        return 1;
    }
    return 0;
}
