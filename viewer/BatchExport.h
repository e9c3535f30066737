#pragma once

#include <QString>
#include <QStringList>

// The command line for scripts:
//   Vispero --export pdf|bmp|jpg|emf|wmf FILE.qrp OUTNAME [--landscape]
// runs the exporter without a window. Output names follow the window's
// exports: OUTNAME is the PDF file, or the stem of the per-page files.

// True when the arguments (program name first) ask for the batch export.
bool isBatchExport(const QStringList& arguments);

// Runs it; returns the process exit code (0 on success) and puts the reason
// of a failure in errorText. Needs a QGuiApplication (pages are drawn).
int runBatchExport(const QStringList& arguments, QString& errorText);

QString batchUsage();
