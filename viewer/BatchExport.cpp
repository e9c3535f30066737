/*
 * Reads the command line for the windowless export and for help or version requests, and runs that
 * export. runBatchExport drops the program name and the --export flag and sets aside --landscape
 * wherever it stands. It then checks the format, loads the report into a shared page set and hands
 * the set to the exporter. Usage problems return 2, load or export failures 1, and a report read
 * only in part returns 3. partialReportText is the warning text that both modes share; the batch
 * path turns its carriage return into a newline.
 */
#include "BatchExport.h"

#include "ExportQR.h"
#include "report/PageSet.h"

#include <QFileInfo>

#include <memory>
#include <stdexcept>

bool isBatchExport(const QStringList& arguments)
{
    // Index 0 is the program name, so --export counts only as the first real argument; anywhere
    // later it is not a batch request.
    return arguments.size() > 1 && arguments.at(1) == QLatin1String("--export");
}

QString batchUsage()
{
    return QStringLiteral("Usage: Vispero --export pdf|bmp|jpg|emf|wmf FILE.qrp OUTNAME [--landscape]\n"
                          "A report with missing or damaged pages: the pages that are whole are written,\n"
                          "the reason goes to standard error and the exit code is 3.");
}

QString informationText(const QStringList& arguments)
{
    // Only the first real argument is looked at, so "FILE.qrp --help" gives an empty text.
    if (arguments.size() < 2)
        return {};
    const QString& first = arguments.at(1);
    if (first == QLatin1String("--version"))
        return QStringLiteral("Vispero 1.0");
    if (first != QLatin1String("--help") && first != QLatin1String("-h"))
        return {};
    return QStringLiteral("Usage: Vispero [FILE.qrp [/P]]\n"
                          "       Vispero --export pdf|bmp|jpg|emf|wmf FILE.qrp OUTNAME [--landscape]\n"
                          "       Vispero --help | -h | --version\n"
                          "\n"
                          "Without --export the window shows the report; /P prints it at once on the\n"
                          "default printer. --export writes it without a window: OUTNAME is the PDF\n"
                          "file, or the stem of the per-page files. A report with missing or damaged\n"
                          "pages: the pages that are whole are written, the reason goes to standard\n"
                          "error and the exit code is 3.");
}

QString partialReportText(const QString& reason)
{
    return QStringLiteral("Part of the report could not be read; the pages that are whole are shown.\r%1").arg(reason);
}

int runBatchExport(const QStringList& arguments, QString& errorText)
{
    // For "prog --export pdf a.qrp out --landscape", the loop leaves pdf, a.qrp and out in plain,
    // with landscape set.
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
        return BatchUsageError;
    }
    static const QStringList formats = { QStringLiteral("pdf"), QStringLiteral("bmp"), QStringLiteral("jpg"),
        QStringLiteral("emf"), QStringLiteral("wmf") };
    // The position plus one is the TExportQR::Format value: "JPG" lowers to "jpg", which is index
    // 2 and Format 3 (JPG).
    const qsizetype index = formats.indexOf(plain.at(0).toLower());
    if (index < 0) {
        errorText = QStringLiteral("Unknown export format \"%1\".\n").arg(plain.at(0)) + batchUsage();
        return BatchUsageError;
    }
    // Index 0 is pdf, the only format that takes --landscape.
    if (landscape && index != 0) {
        errorText = QStringLiteral("--landscape applies to PDF exports only.\n") + batchUsage();
        return BatchUsageError;
    }

    auto pages = std::make_shared<report::PageSet>();
    if (!pages->loadFromFile(plain.at(1))) {
        errorText = QStringLiteral("Cannot open report \"%1\": %2").arg(plain.at(1), pages->errorString());
        return BatchFailed;
    }
    // A file that loads but holds no pages fails here, before any output is begun.
    if (pages->pageCount() < 1) {
        errorText = QStringLiteral("The report \"%1\" has no pages.").arg(plain.at(1));
        return BatchFailed;
    }
    TExportQR exporter;
    exporter.setPageSet(pages);
    try {
        // Any std::exception from the exporter becomes exit code 1, with its text in errorText.
        exporter.exportAs(static_cast<TExportQR::Format>(index + 1), plain.at(2), landscape);
    } catch (const std::exception& e) {
        errorText = QStringLiteral("Cannot export Report: %1").arg(QString::fromStdString(e.what()));
        return BatchFailed;
    }
    // An error text after a load and export that both succeeded means some pages were missing or
    // damaged. The whole pages are already written, so only the message and the exit code differ.
    if (!pages->errorString().isEmpty()) {
        errorText = partialReportText(pages->errorString()).replace(QLatin1Char('\r'), QLatin1Char('\n'));
        return BatchPagesMissing;
    }
    return BatchOk;
}
