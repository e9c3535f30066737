#pragma once

#include <QString>
#include <QStringList>

// The command line for scripts:
//   Vispero --export pdf|bmp|jpg|emf|wmf FILE.qrp OUTNAME [--landscape]
// runs the exporter without a window. Output names follow the window's
// exports: OUTNAME is the PDF file, or the stem of the per-page files.
// A report with missing or damaged pages still gives the pages that are
// whole, as the window shows them, but the exit code is 3 and the window's
// warning goes to standard error, so that a script knows pages are missing.

enum BatchExitCode { BatchOk = 0, BatchFailed = 1, BatchUsageError = 2, BatchPagesMissing = 3 };

// What the window and the batch mode say of a report whose pages could be
// read only in part; reason is the loader's text.
QString partialReportText(const QString& reason);

// True when the arguments (program name first) ask for the batch export.
bool isBatchExport(const QStringList& arguments);

// Runs it; returns the process exit code (0 on success) and puts the reason
// of a failure in errorText. Needs a QGuiApplication (pages are drawn).
int runBatchExport(const QStringList& arguments, QString& errorText);

QString batchUsage();

// With "--help" or "-h" first, the usage of the whole command line; with
// "--version", the program's name and version. The program prints it and
// ends without a window. Empty for any other command line.
QString informationText(const QStringList& arguments);
