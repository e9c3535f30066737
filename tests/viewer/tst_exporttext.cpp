// Text in every export format, whichever way the player draws it: as one
// glyph run (records with advances), character by character (characters the
// font lacks), or spaced by the font (records without advances). WMF text
// records are read back field by field and by independent readers (libwmf's
// wmf2svg for their text and place, LibreOffice for the bytes above 127).

#include "EmfTestTools.h"
#include "ProcessTools.h"
#include "ReportFixture.h"
#include "ReportSamples.h"

#include "viewer/ExportQR.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

namespace {

using testtools::filesIn;
using testtools::have;
using testtools::run;

// A text record of a page, as the page holds it.
struct PageText
{
    QString text;
    QPoint reference; // logical units
    QRect bounds; // device units, as the writer gave them
    std::vector<qint32> dx; // empty: spaced by the font
};

qsizetype dxOffsetAt(const QByteArray& emf, qsizetype pos)
{
    const auto rec = emftest::read<U_EMREXTTEXTOUTW>(emf, pos);
    return pos + 36 + 20 + ((rec.emrtext.fOptions & U_ETO_NO_RECT) ? 0 : 16);
}

// Every EXTTEXTOUTW and EXTTEXTOUTA of a metafile, in order.
QList<PageText> pageTexts(const QByteArray& emf)
{
    QList<PageText> out;
    for (qsizetype pos = 0; pos + 8 <= emf.size();) {
        const auto type = emftest::read<quint32>(emf, pos);
        const auto size = emftest::read<quint32>(emf, pos + 4);
        if (size < 8 || size > quint64(emf.size() - pos))
            break;
        if ((type == U_EMR_EXTTEXTOUTW || type == U_EMR_EXTTEXTOUTA) && size >= sizeof(U_EMREXTTEXTOUTW)) {
            const auto rec = emftest::read<U_EMREXTTEXTOUTW>(emf, pos);
            PageText t;
            const bool wide = type == U_EMR_EXTTEXTOUTW;
            for (quint32 i = 0; i < rec.emrtext.nChars; ++i) {
                if (wide)
                    t.text.append(QChar(emftest::read<quint16>(emf, pos + rec.emrtext.offString + i * 2)));
                else
                    t.text.append(QStringDecoder("windows-1252")(emf.mid(pos + rec.emrtext.offString + i, 1)));
            }
            t.reference = QPoint(rec.emrtext.ptlReference.x, rec.emrtext.ptlReference.y);
            t.bounds = QRect(
                QPoint(rec.rclBounds.left, rec.rclBounds.top), QPoint(rec.rclBounds.right, rec.rclBounds.bottom));
            const auto offDx = emftest::read<quint32>(emf, dxOffsetAt(emf, pos));
            for (quint32 i = 0; offDx && i < rec.emrtext.nChars; ++i)
                t.dx.push_back(emftest::read<qint32>(emf, pos + offDx + i * 4));
            out.append(t);
        }
        pos += size;
    }
    return out;
}

// The same page with the advances of its text records removed (of every
// other one, from the second, with `alternate`), so that the player spaces
// those characters by the font.
QByteArray withoutAdvances(QByteArray emf, bool alternate = false)
{
    int k = 0;
    for (qsizetype pos = 0; pos + 8 <= emf.size();) {
        const auto type = emftest::read<quint32>(emf, pos);
        const auto size = emftest::read<quint32>(emf, pos + 4);
        if (size < 8 || size > quint64(emf.size() - pos))
            break;
        if (type == U_EMR_EXTTEXTOUTW && (!alternate || k++ % 2 == 1))
            emf.replace(dxOffsetAt(emf, pos), 4, QByteArray(4, '\0'));
        pos += size;
    }
    return emf;
}

// A page of our own recorder with one run per text, 15 mm apart and moving
// right by 10 mm, 12 pt Arial.
QByteArray recordedPage(const QStringList& texts)
{
    report::EmfRecorder rec(QSizeF(210, 297));
    QPainter p(&rec);
    QFont f(QStringLiteral("Arial"));
    f.setPointSize(12);
    p.setFont(f);
    p.setPen(Qt::black);
    for (qsizetype i = 0; i < texts.size(); ++i)
        p.drawText(QPointF(2000 + 1000 * (i % 3), 3000 + 1500 * i), texts.at(i));
    p.end();
    return rec.data();
}

// A page another program wrote: MM_TEXT at 96 dpi, text aligned at its top,
// with and without advances.
QByteArray handMadePage(bool withDx)
{
    emftest::Writer w(emftest::rect(0, 0, 21000, 29700), sizel_set(794, 1123), sizel_set(210, 297));
    uint32_t font = 0;
    uint16_t face[U_LF_FACESIZE] = { 'A', 'r', 'i', 'a', 'l', 0 };
    U_LOGFONT lf = logfont_set(-20, 0, 0, 0, U_FW_NORMAL, 0, 0, 0, U_ANSI_CHARSET, U_OUT_DEFAULT_PRECIS,
        U_CLIP_DEFAULT_PRECIS, U_DEFAULT_QUALITY, U_DEFAULT_PITCH, face);
    w.add(extcreatefontindirectw_set(&font, w.handles(), reinterpret_cast<const char*>(&lf), nullptr));
    w.add(selectobject_set(font, w.handles()));
    w.add(U_EMRSETBKMODE_set(U_TRANSPARENT));
    w.add(emftest::text(QStringLiteral("Recibo numero 12"), 100, 120, withDx));
    w.add(emftest::text(QStringLiteral("Valor: R$ 1.234,56"), 250, 300, withDx));
    return w.finish();
}

std::shared_ptr<const report::PageSet> pageSet(const QByteArray& emf)
{
    auto set = std::make_shared<report::PageSet>();
    set->addPage(emf);
    set->finish();
    return set;
}

// A text record of a WMF with the character set of the font it was drawn in.
struct WmfText
{
    QString text;
    QByteArray bytes;
    int charset = -1;
    QPoint at;
    QList<int> dx;
};

QString decode(const QByteArray& bytes, int charset)
{
    const char* codec = "windows-1252";
    switch (charset) {
    case 204:
        codec = "windows-1251";
        break;
    case 161:
        codec = "windows-1253";
        break;
    case 128:
        codec = "Shift_JIS";
        break;
    default:
        break;
    }
    return QStringDecoder(codec)(bytes);
}

struct Wmf
{
    int unitsPerInch = 0;
    QList<WmfText> texts;
};

// Reads a placeable WMF record by record, keeping the object table as GDI
// does (a new object takes the lowest free slot).
Wmf readWmf(const QByteArray& b)
{
    Wmf wmf;
    auto u16 = [&](qsizetype at) { return int(quint8(b[at]) | quint8(b[at + 1]) << 8); };
    auto s16 = [&](qsizetype at) { return int(qint16(u16(at))); };
    auto u32 = [&](qsizetype at) { return quint32(u16(at)) | quint32(u16(at + 2)) << 16; };
    if (b.size() < 40 || u32(0) != 0x9AC6CDD7u)
        return wmf;
    wmf.unitsPerInch = u16(14);
    QList<int> table; // charset of a font, -2 for another object, -1 free
    int selectedCharset = -1;
    for (qsizetype at = 22 + 18; at + 6 <= b.size();) {
        const qsizetype words = qsizetype(u32(at));
        const int function = u16(at + 4);
        if (words < 3 || at + words * 2 > b.size() || function == 0)
            break;
        const qsizetype p = at + 6;
        auto create = [&](int value) {
            const qsizetype free = table.indexOf(-1);
            if (free < 0)
                table.append(value);
            else
                table[free] = value;
        };
        switch (function) {
        case 0x02FB: // font
            create(quint8(b[p + 13]));
            break;
        case 0x02FA: // pen
        case 0x02FC: // brush
            create(-2);
            break;
        case 0x01F0: // delete
            if (u16(p) < table.size())
                table[u16(p)] = -1;
            break;
        case 0x012D: // select
            if (u16(p) < table.size() && table[u16(p)] >= 0)
                selectedCharset = table[u16(p)];
            break;
        case 0x0A32: { // text: y, x, length, options, [rectangle], bytes, advances
            WmfText t;
            t.at = QPoint(s16(p + 2), s16(p));
            const int length = u16(p + 4);
            const int options = u16(p + 6);
            const qsizetype string = p + 8 + ((options & 0x0006) ? 8 : 0);
            t.bytes = b.mid(string, length);
            t.charset = selectedCharset;
            t.text = decode(t.bytes, selectedCharset);
            const qsizetype dxAt = string + length + (length % 2);
            for (int i = 0; i < length && dxAt + 2 * i + 2 <= at + words * 2; ++i)
                t.dx << s16(dxAt + 2 * i);
            wmf.texts << t;
            break;
        }
        default:
            break;
        }
        at += words * 2;
    }
    return wmf;
}

QByteArray exportedWmf(const QByteArray& emf, const QString& folder)
{
    TExportQR exporter;
    exporter.setPageSet(pageSet(emf));
    const QString stem = QDir(folder).filePath(QStringLiteral("p"));
    exporter.ExportWMF(stem);
    QFile f(stem + QStringLiteral("0001.wmf"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

struct SvgText
{
    QString text;
    QPointF at;
};

// The text elements of wmf2svg's drawing in order, each placed by its x and y
// and the translation of its transform. libwmf writes one element per byte
// of a record with advances, and turns every byte above 127 into U+FFFD.
QList<SvgText> svgTexts(const QByteArray& svg)
{
    QList<SvgText> out;
    const QString text = QString::fromUtf8(svg);
    const QRegularExpression element(
        QStringLiteral("<text([^>]*)>(.*?)</text>"), QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpression x(QStringLiteral("\\sx=\"(-?[0-9.]+)\"")), y(QStringLiteral("\\sy=\"(-?[0-9.]+)\""));
    const QRegularExpression matrix(
        QStringLiteral("matrix\\(\\s*(?:-?[0-9.]+\\s+){4}(-?[0-9.]+)\\s+(-?[0-9.]+)\\s*\\)"));
    for (auto it = element.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        const QString attributes = m.captured(1);
        SvgText t;
        t.text = m.captured(2).trimmed();
        if (t.text.isEmpty() && m.captured(2).contains(QLatin1Char(' ')))
            t.text = QStringLiteral(" ");
        t.text.replace(QLatin1String("&amp;"), QLatin1String("&"))
            .replace(QLatin1String("&lt;"), QLatin1String("<"))
            .replace(QLatin1String("&gt;"), QLatin1String(">"));
        t.at = QPointF(x.match(attributes).captured(1).toDouble(), y.match(attributes).captured(1).toDouble());
        if (const auto mm = matrix.match(attributes); mm.hasMatch())
            t.at += QPointF(mm.captured(1).toDouble(), mm.captured(2).toDouble());
        out << t;
    }
    return out;
}

// The line v = a u + b through the pairs by least squares, and the largest
// distance of a pair from it (in units of v).
double worstFromLine(const QList<std::pair<double, double>>& pairs, double* slope)
{
    double su = 0, sv = 0, suu = 0, suv = 0;
    for (const auto& [u, v] : pairs) {
        su += u;
        sv += v;
        suu += u * u;
        suv += u * v;
    }
    const double n = double(pairs.size());
    const double a = (n * suv - su * sv) / (n * suu - su * su);
    const double b = (sv - a * su) / n;
    double worst = 0;
    for (const auto& [u, v] : pairs)
        worst = std::max(worst, std::abs(a * u + b - v));
    *slope = a;
    return worst;
}

// The JPEG of the first page of a PDF written by the exporter.
QImage pdfPicture(const QByteArray& pdf)
{
    const qsizetype head = pdf.indexOf("/Name /Im1\r\n");
    const qsizetype lengthAt = pdf.lastIndexOf("/Length ", head);
    if (head < 0 || lengthAt < 0)
        return {};
    const qsizetype end = pdf.indexOf("\r\n", lengthAt);
    const int length = pdf.mid(lengthAt + 8, end - lengthAt - 8).toInt();
    const qsizetype data = pdf.indexOf("stream\r\n", head) + 8;
    return QImage::fromData(pdf.mid(data, length), "JPEG");
}

// How many of the runs show ink inside their boxes (the recorder's bounds,
// in 0.01 mm) on a picture of the page at 96 dpi.
int runsInked(const QImage& picture, const QList<PageText>& runs)
{
    int inked = 0;
    for (const PageText& run : runs) {
        const QRect box(QPoint(int(run.bounds.left() * 96 / 2540.0) - 2, int(run.bounds.top() * 96 / 2540.0) - 2),
            QPoint(int(run.bounds.right() * 96 / 2540.0) + 2, int(run.bounds.bottom() * 96 / 2540.0) + 2));
        int dark = 0;
        for (int y = std::max(0, box.top()); y <= std::min(picture.height() - 1, box.bottom()); ++y)
            for (int x = std::max(0, box.left()); x <= std::min(picture.width() - 1, box.right()); ++x)
                dark += qGray(picture.pixel(x, y)) < 128;
        inked += dark >= 10;
    }
    return inked;
}

} // namespace

class TestExportText : public QObject
{
    Q_OBJECT

private slots:
    // The pages of the table; every row checks that the WMF holds one text
    // record per text record of the page, with the page's text in the
    // character set its font declares, at the page's place.
    void wmfText_data()
    {
        QTest::addColumn<QByteArray>("emf");
        QTest::addColumn<bool>("baseline"); // the page places text by its baseline
        QTest::addColumn<QList<int>>("charsets"); // per record; empty: all Windows-1252

        samples::Sample contacts = samples::contacts(5);
        const auto report = contacts.report->prepare();
        QTest::newRow("contact report page") << report->page(1) << true << QList<int> {};
        QTest::newRow("our page, accents and euro")
            << recordedPage({ QStringLiteral("Vendas de Mar\u00e7o"), QStringLiteral("Pre\u00e7o \u2014 10 \u20ac") })
            << true << QList<int> {};
        QTest::newRow("our page without advances") << withoutAdvances(
            recordedPage({ QStringLiteral("Vendas de Mar\u00e7o"), QStringLiteral("S\u00e3o Paulo, 5 de mar\u00e7o") }))
                                                   << true << QList<int> {};
        QTest::newRow("cyrillic, drawn as a glyph run")
            << recordedPage({ QStringLiteral("\u041f\u0440\u0438\u0432\u0435\u0442 \u043c\u0438\u0440") }) << true
            << QList<int> { 204 };
        QTest::newRow("japanese, drawn character by character")
            << recordedPage({ QStringLiteral("\u65e5\u672c\u8a9e") }) << true << QList<int> { 128 };
        QTest::newRow("greek without advances")
            << withoutAdvances(recordedPage({ QStringLiteral("\u0391\u03b8\u03ae\u03bd\u03b1") })) << true
            << QList<int> { 161 };
        QTest::newRow("other program, with advances") << handMadePage(true) << false << QList<int> {};
        QTest::newRow("other program, without advances") << handMadePage(false) << false << QList<int> {};
    }

    void wmfText()
    {
        QFETCH(QByteArray, emf);
        QFETCH(bool, baseline);
        QFETCH(QList<int>, charsets);
        QTemporaryDir dir;
        const QList<PageText> page = pageTexts(emf);
        QVERIFY(!page.isEmpty());
        const Wmf wmf = readWmf(exportedWmf(emf, dir.path()));
        QVERIFY(wmf.unitsPerInch > 0);
        QCOMPARE(wmf.texts.size(), page.size());

        // Logical units of the page to WMF units: both pages are drawn from the
        // top-left corner of their frame.
        const double unitsPerMm = wmf.unitsPerInch / 25.4;
        const double logicalToMm = baseline ? 0.01 : 210.0 / 794; // our pages: 0.01 mm; the others: 96 dpi
        for (qsizetype i = 0; i < page.size(); ++i) {
            const PageText& p = page.at(i);
            const WmfText& w = wmf.texts.at(i);
            QCOMPARE(w.charset, charsets.value(i, 0));
            QCOMPARE(w.text, p.text);
            const QPointF expected = QPointF(p.reference) * logicalToMm * unitsPerMm;
            QVERIFY2(std::abs(w.at.x() - expected.x()) <= 2,
                qPrintable(QStringLiteral("%1: x %2, expected %3").arg(p.text).arg(w.at.x()).arg(expected.x())));
            if (baseline) {
                QVERIFY2(std::abs(w.at.y() - expected.y()) <= 2,
                    qPrintable(QStringLiteral("%1: y %2, expected %3").arg(p.text).arg(w.at.y()).arg(expected.y())));
            } else {
                // Aligned at the top: the baseline lies below by the ascent,
                // less than the 20-pixel em.
                const double em = 20 * logicalToMm * unitsPerMm;
                QVERIFY2(w.at.y() > expected.y() && w.at.y() < expected.y() + em,
                    qPrintable(QStringLiteral("%1: y %2, top %3").arg(p.text).arg(w.at.y()).arg(expected.y())));
            }
            // One advance per byte; where the page gives advances, the
            // characters stand where they put them (to a unit).
            QCOMPARE(w.dx.size(), w.bytes.size());
            if (!p.dx.empty() && w.bytes.size() == p.text.size()) {
                double pageEnd = 0;
                int wmfEnd = 0;
                for (qsizetype k = 0; k < p.text.size(); ++k) {
                    pageEnd += p.dx[size_t(k)] * logicalToMm * unitsPerMm;
                    wmfEnd += w.dx.at(k);
                    QVERIFY2(std::abs(wmfEnd - pageEnd) <= 1.0,
                        qPrintable(QStringLiteral("%1: character %2 ends at %3, the page says %4")
                                       .arg(p.text)
                                       .arg(k)
                                       .arg(wmfEnd)
                                       .arg(pageEnd)));
                }
            }
        }
    }

    // libwmf reads the texts back character by character, at their places.
    // Its drawing fits the extent of what the file draws into its picture,
    // so places are compared up to a scale and an offset per axis: each
    // character's place against the page's (its record's reference point, and
    // the record's advances where it has them), to a third of a millimetre.
    void wmfTextReadByLibwmf_data()
    {
        QTest::addColumn<QByteArray>("emf");
        samples::Sample contacts = samples::contacts(5);
        QTest::newRow("contact report page") << contacts.report->prepare()->page(1);
        QTest::newRow("our page, accents and euro") << recordedPage({ QStringLiteral("Vendas de Mar\u00e7o"),
            QStringLiteral("Pre\u00e7o \u2014 10 \u20ac"), QStringLiteral("Total: R$ 1.234,56") });
        QTest::newRow("our page without advances")
            << withoutAdvances(recordedPage({ QStringLiteral("Vendas de Mar\u00e7o"),
                   QStringLiteral("S\u00e3o Paulo, 5 de mar\u00e7o"), QStringLiteral("Total: R$ 1.234,56") }));
        QTest::newRow("other program, with advances") << handMadePage(true);
        QTest::newRow("other program, without advances") << handMadePage(false);
    }

    void wmfTextReadByLibwmf()
    {
        QFETCH(QByteArray, emf);
        if (!have("wmf2svg"))
            QSKIP("libwmf-bin is not installed");
        QTemporaryDir dir;
        const QList<PageText> page = pageTexts(emf);
        exportedWmf(emf, dir.path());
        QProcess p;
        p.start(QStringLiteral("wmf2svg"), { dir.filePath(QStringLiteral("p0001.wmf")) });
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 0);
        const QList<SvgText> read = svgTexts(p.readAllStandardOutput());

        // One element per character, in the page's order.
        qsizetype characters = 0;
        for (const PageText& t : page)
            characters += t.text.size();
        QCOMPARE(read.size(), characters);
        QList<std::pair<double, double>> xs, ys; // (page in mm, drawing)
        qsizetype e = 0;
        for (const PageText& t : page) {
            const bool ours = t.bounds.right() > t.bounds.left(); // our recorder's: 0.01 mm
            const double mm = ours ? 0.01 : 210.0 / 794;
            double x = t.reference.x() * mm;
            for (qsizetype k = 0; k < t.text.size(); ++k, ++e) {
                const QChar c = t.text.at(k);
                if (c.unicode() < 0x80)
                    QCOMPARE(read.at(e).text, QString(c));
                else
                    QCOMPARE(read.at(e).text, QString(QChar(0xFFFD)));
                if (k == 0 || !t.dx.empty()) {
                    xs.append({ x, read.at(e).at.x() });
                    ys.append({ t.reference.y() * mm, read.at(e).at.y() });
                }
                if (!t.dx.empty())
                    x += t.dx[size_t(k)] * mm;
            }
        }
        double xScale = 0;
        double yScale = 0;
        const double xWorst = worstFromLine(xs, &xScale);
        const double yWorst = worstFromLine(ys, &yScale);
        QVERIFY2(xScale > 0 && xWorst <= xScale / 3,
            qPrintable(QStringLiteral("x: %1 from the line, scale %2 a millimetre").arg(xWorst).arg(xScale)));
        if (ys.size() > 2 || (ys.size() == 2 && ys.first().first != ys.last().first))
            QVERIFY2(yScale > 0 && yWorst <= yScale / 3,
                qPrintable(QStringLiteral("y: %1 from the line, scale %2 a millimetre").arg(yWorst).arg(yScale)));
    }

    // LibreOffice's importer reads every byte, above 127 too, in the
    // character set of its record's font: each text of the page is found,
    // whole, in the text of the PDF it makes of the WMF.
    void wmfTextReadByLibreOffice_data()
    {
        QTest::addColumn<QByteArray>("emf");
        samples::Sample contacts = samples::contacts(5);
        QTest::newRow("contact report page") << contacts.report->prepare()->page(1);
        QTest::newRow("accents, dash and euro")
            << recordedPage({ QStringLiteral("Vendas de Mar\u00e7o"), QStringLiteral("Pre\u00e7o \u2014 10 \u20ac") });
        QTest::newRow("cyrillic, a glyph run")
            << recordedPage({ QStringLiteral("\u041f\u0440\u0438\u0432\u0435\u0442 \u043c\u0438\u0440") });
        QTest::newRow("japanese, character by character") << recordedPage({ QStringLiteral("\u65e5\u672c\u8a9e") });
        QTest::newRow("greek without advances")
            << withoutAdvances(recordedPage({ QStringLiteral("\u0391\u03b8\u03ae\u03bd\u03b1") }));
        QTest::newRow("other program") << handMadePage(false);
    }

    void wmfTextReadByLibreOffice()
    {
        QFETCH(QByteArray, emf);
        if (!have("soffice") || !have("pdftotext"))
            QSKIP("libreoffice-draw-nogui and poppler-utils are needed");
        QTemporaryDir dir;
        exportedWmf(emf, dir.path());
        // A profile of its own, so that no other LibreOffice running here
        // takes the conversion over.
        int code = -1;
        const QString log = run(QStringLiteral("soffice"),
            { QStringLiteral("-env:UserInstallation=file://") + dir.filePath(QStringLiteral("profile")),
                QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("pdf"),
                QStringLiteral("--outdir"), dir.path(), dir.filePath(QStringLiteral("p0001.wmf")) },
            &code);
        QVERIFY2(code == 0 && QFile::exists(dir.filePath(QStringLiteral("p0001.pdf"))), qPrintable(log));
        const QString text = run(QStringLiteral("pdftotext"),
            { QStringLiteral("-raw"), dir.filePath(QStringLiteral("p0001.pdf")), QStringLiteral("-") })
                                 .simplified();
        for (const PageText& t : pageTexts(emf))
            QVERIFY2(text.contains(t.text.simplified()), qPrintable(t.text + QStringLiteral(" not in: ") + text));
    }

    // Every format carries as many text runs as the page has text records,
    // whichever way each is drawn: a glyph run, characters the font lacks
    // (Armenian, from another font), records without advances. EMF and WMF
    // as text records; BMP, JPG and PDF as ink inside each run's box.
    void runsInEveryFormat_data()
    {
        QTest::addColumn<int>("format");
        QTest::newRow("PDF") << int(TExportQR::Format::PDF);
        QTest::newRow("BMP") << int(TExportQR::Format::BMP);
        QTest::newRow("JPG") << int(TExportQR::Format::JPG);
        QTest::newRow("EMF") << int(TExportQR::Format::EMF);
        QTest::newRow("WMF") << int(TExportQR::Format::WMF);
    }

    void runsInEveryFormat()
    {
        QFETCH(int, format);
        const QByteArray emf = withoutAdvances(
            recordedPage({ QStringLiteral("Vendas de Mar\u00e7o"), QStringLiteral("Pre\u00e7o \u2014 10 \u20ac"),
                QStringLiteral("\u041f\u0440\u0438\u0432\u0435\u0442"),
                QStringLiteral("\u0532\u0561\u0580\u0565\u0582 Ol\u00e1"),
                QStringLiteral("\u0532\u0561\u0580\u0565\u0582"), QStringLiteral("Total: R$ 1.234,56") }),
            true);
        const QList<PageText> page = pageTexts(emf);
        QVERIFY(page.size() >= 6); // a run may be split where the font changes
        QTemporaryDir dir;
        TExportQR exporter;
        exporter.setPageSet(pageSet(emf));
        const QString name = dir.filePath(QStringLiteral("p"));
        const auto f = static_cast<TExportQR::Format>(format);
        exporter.exportAs(f, name + (f == TExportQR::Format::PDF ? QStringLiteral(".pdf") : QString()));
        const QStringList files = filesIn(dir.path());
        QCOMPARE(files.size(), 1);
        QFile file(dir.filePath(files.first()));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        switch (f) {
        case TExportQR::Format::EMF:
            QCOMPARE(pageTexts(bytes).size(), page.size());
            break;
        case TExportQR::Format::WMF:
            QCOMPARE(readWmf(bytes).texts.size(), page.size());
            break;
        case TExportQR::Format::PDF:
            QCOMPARE(runsInked(pdfPicture(bytes), page), page.size());
            break;
        default:
            QCOMPARE(runsInked(QImage::fromData(bytes), page), page.size());
            break;
        }
    }
};

QTEST_MAIN(TestExportText)
#include "tst_exporttext.moc"
