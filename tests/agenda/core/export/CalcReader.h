#pragma once

#include <QDir>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

// Reads a workbook back through LibreOffice Calc, an independent reader: the
// first sheet converted to CSV in UTF-8 twice, once as the cells are shown
// (their number formats applied, every text cell quoted, so a test sees
// whether a cell is a text) and once with the values as stored.
namespace calc {

struct Cell
{
    QString value; // as shown
    bool quoted = false; // a text cell
    QString raw; // as stored (numbers unformatted, dates in the reader's own format)
};
using Sheet = QList<QList<Cell>>;

inline Sheet parseCsv(const QString& text)
{
    Sheet rows;
    QList<Cell> row;
    Cell cell;
    bool inQuotes = false;
    bool any = false;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (inQuotes) {
            if (c == QLatin1Char('"')) {
                if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"')) {
                    cell.value += c;
                    ++i;
                } else {
                    inQuotes = false;
                }
            } else {
                cell.value += c;
            }
            continue;
        }
        if (c == QLatin1Char('"')) {
            inQuotes = true;
            cell.quoted = true;
            any = true;
        } else if (c == QLatin1Char(';')) {
            row << cell;
            cell = Cell();
            any = true;
        } else if (c == QLatin1Char('\n')) {
            row << cell;
            rows << row;
            row.clear();
            cell = Cell();
            any = false;
        } else if (c != QLatin1Char('\r')) {
            cell.value += c;
            any = true;
        }
    }
    if (any)
        rows << (row << cell);
    return rows;
}

// Converts `xlsx` with LibreOffice in a private profile; fails the test when
// the conversion does not finish within the time limit.
inline Sheet convert(const QString& xlsx, const QString& options)
{
    QTemporaryDir work;
    const QString profile = QUrl::fromLocalFile(work.filePath(QStringLiteral("perfil"))).toString();
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("soffice"),
        { QStringLiteral("-env:UserInstallation=") + profile, QStringLiteral("--headless"),
            QStringLiteral("--norestore"), QStringLiteral("--convert-to"),
            QStringLiteral("csv:Text - txt - csv (StarCalc):") + options, QStringLiteral("--outdir"), work.path(),
            xlsx });
    if (!p.waitForStarted(10000)) {
        QTest::qFail("soffice did not start", __FILE__, __LINE__);
        return {};
    }
    if (!p.waitForFinished(180000)) {
        p.kill();
        p.waitForFinished();
        QTest::qFail("soffice did not finish in time", __FILE__, __LINE__);
        return {};
    }
    QFile csv(QDir(work.path()).filePath(QFileInfo(xlsx).completeBaseName() + QStringLiteral(".csv")));
    if (!csv.open(QIODevice::ReadOnly)) {
        QTest::qFail(
            qPrintable(QStringLiteral("no CSV written: ") + QString::fromLocal8Bit(p.readAll())), __FILE__, __LINE__);
        return {};
    }
    return parseCsv(QString::fromUtf8(csv.readAll()));
}

inline Sheet read(const QString& xlsx)
{
    // semicolon (a shown number may hold commas), double quote, UTF-8, from line 1;
    // then: quote every text cell, as shown
    Sheet shown = convert(xlsx, QStringLiteral("59,34,76,1,,0,true,true,true"));
    const Sheet stored = convert(xlsx, QStringLiteral("59,34,76,1,,0,false,false,false"));
    if (stored.size() != shown.size()) {
        QTest::qFail("the two conversions differ in rows", __FILE__, __LINE__);
        return {};
    }
    for (int r = 0; r < shown.size(); ++r) {
        for (int c = 0; c < shown[r].size(); ++c)
            shown[r][c].raw = stored[r].value(c).value;
    }
    return shown;
}

} // namespace calc
