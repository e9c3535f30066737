#pragma once

#include <QImage>
#include <QList>
#include <QString>

namespace report {
class PageSet;
}

// Golden pages: each page of a report, played back to a picture at 72 dpi,
// is compared with the reference picture checked in as <folder>/<name>_<n>.png.
// Font rendering differs a little between machines, so a few pixels may
// differ. A missing reference fails, and so does a reference left over for a
// page the report no longer prints.
//
// To rewrite the references after a layout changes on purpose, run the test
// with TARVO_UPDATE_GOLDEN=1 (for example
// `TARVO_UPDATE_GOLDEN=1 ctest --test-dir build -R golden`), look at the new
// pictures and commit them with the change.
namespace testkit::golden {

constexpr double kDpi = 72.0;

// The folder of the source tree, e.g. "tests/report/golden": the test's
// TARVO_TEST_SOURCE_DIR (set by CTest), else the tree the test was built from.
QString sourceFolder(const QString& relative);

bool updating(); // TARVO_UPDATE_GOLDEN=1

// Every page rendered at kDpi, in RGB32.
QList<QImage> render(const report::PageSet& pages);

// The pages of a PDF file rendered at kDpi (by poppler's pdftoppm), for the
// prints that draw straight onto the printer; empty when it fails.
QList<QImage> renderPdf(const QString& pdf);

// Compares (or, when updating, writes) the pictures with QTest checks; the
// caller returns when QTest::currentTestFailed().
void check(const QList<QImage>& pages, const QString& folder, const QString& name);

} // namespace testkit::golden
