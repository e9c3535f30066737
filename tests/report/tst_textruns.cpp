// Text as whole runs: the recorder's character advances against an
// independent shaping of the same text, and the player's one glyph run per
// record against drawing the same characters one by one at the record's
// advances.

#include "EmfTestTools.h"

#include "report/EmfPlayer.h"
#include "report/EmfRecorder.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <QtTest>

#include <cmath>

namespace {

// Differing pixels allowed, as a share of the inked ones.
constexpr double kEdgeShare = 0.01;

// One text record's UTF-16 text and the advance given for each code unit, 0 where the record has
// no advances.
struct RecordedText
{
    QString text;
    std::vector<quint32> dx;
};

// Every EXTTEXTOUTW of a metafile with its advances.
QVector<RecordedText> recordedTexts(const QByteArray& emf)
{
    QVector<RecordedText> out;
    qsizetype pos = 0;
    // Walks the records by their size fields; a size under 8 or one running past the end stops the
    // walk, so a zero size cannot loop forever and a cut record is not read.
    while (pos + 8 <= emf.size()) {
        const auto type = emftest::read<quint32>(emf, pos);
        const auto size = emftest::read<quint32>(emf, pos + 4);
        if (size < 8 || size > quint64(emf.size() - pos))
            break;
        // The size check keeps the record's fixed part in range before it is read whole.
        if (type == U_EMR_EXTTEXTOUTW && size >= sizeof(U_EMREXTTEXTOUTW)) {
            const auto rec = emftest::read<U_EMREXTTEXTOUTW>(emf, pos);
            // The advances' offset follows the optional rectangle.
            const qsizetype dxAt = pos + 36 + 20 + ((rec.emrtext.fOptions & U_ETO_NO_RECT) ? 0 : 16);
            const auto offDx = emftest::read<quint32>(emf, dxAt);
            RecordedText t;
            for (quint32 i = 0; i < rec.emrtext.nChars; ++i) {
                // offString and offDx count from the record's start; each character takes 2 bytes
                // and each advance 4.
                t.text.append(QChar(emftest::read<quint16>(emf, pos + rec.emrtext.offString + i * 2)));
                t.dx.push_back(offDx ? emftest::read<quint32>(emf, pos + offDx + i * 4) : 0);
            }
            out.append(t);
        }
        pos += size;
    }
    return out;
}

// Where each code point ends along the baseline when the whole text is
// shaped at once (one glyph per code point expected), or empty.
std::vector<double> shapedEnds(const QString& text, const QFont& font, QPaintDevice* device)
{
    QTextLayout layout(text, font, device);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(1e6);
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    // More than one run means another font took part, and positions across runs cannot be
    // compared, so an empty list is returned.
    if (runs.size() != 1)
        return {};
    const QList<QPointF> positions = runs.front().positions();
    std::vector<double> ends;
    // Glyph k ends where glyph k + 1 starts, measured from the line's start; the last glyph ends
    // at the line's advance, so n glyphs give n ends.
    for (qsizetype k = 1; k < positions.size(); ++k)
        ends.push_back(positions.at(k).x() - line.x());
    ends.push_back(line.horizontalAdvance());
    return ends;
}

QString longLine()
{
    QString s;
    // Each 21-character chunk holds kerned pairs and ligature candidates; 143 chunks give 3003
    // characters, enough for any per-character rounding to add up.
    while (s.size() < 3000)
        s += QStringLiteral("AVA To Wa fi ffl Yo. ");
    return s;
}

// A page of one text record, its baseline starting at (100, 800), in the
// default mapping: one logical unit is 0.1 mm, a pixel at 254 dpi. In a path
// bracket the text's outlines are filled black.
QByteArray textPage(const QString& face, int height, int weight, bool italic, bool underline, const QString& text,
    const std::vector<quint32>& dx, bool inPath = false)
{
    emftest::Writer w(emftest::rect(0, 0, 10000, 10000), sizel_set(1000, 1000), sizel_set(100, 100));
    uint16_t faceName[U_LF_FACESIZE] = {};
    // The face name is copied up to the array size less one, so the last element stays 0 and ends
    // the name.
    for (qsizetype i = 0; i < face.size() && i < U_LF_FACESIZE - 1; ++i)
        faceName[i] = face.at(i).unicode();
    // A negative height asks for that character height rather than the cell height, following the
    // LOGFONT convention.
    U_LOGFONT lf = logfont_set(-height, 0, 0, 0, weight, italic, underline, 0, U_ANSI_CHARSET, U_OUT_DEFAULT_PRECIS,
        U_CLIP_DEFAULT_PRECIS, U_DEFAULT_QUALITY, U_DEFAULT_PITCH, faceName);
    uint32_t font = 0;
    w.add(extcreatefontindirectw_set(&font, w.handles(), reinterpret_cast<const char*>(&lf), nullptr));
    w.add(selectobject_set(font, w.handles()));
    // A transparent background and baseline alignment make (100, 800) the baseline start, with no
    // box filled behind the text.
    w.add(U_EMRSETBKMODE_set(U_TRANSPARENT));
    w.add(U_EMRSETTEXTALIGN_set(U_TA_BASELINE));
    // Both arrays get one extra zeroed element past the text, and advances missing from dx are
    // padded with 0.
    std::vector<uint16_t> chars(size_t(text.size()) + 1, 0);
    for (qsizetype i = 0; i < text.size(); ++i)
        chars[size_t(i)] = text.at(i).unicode();
    std::vector<uint32_t> advances(dx.begin(), dx.end());
    advances.resize(size_t(text.size()) + 1, 0);
    // With inPath the text only adds to a path, which is then filled with the stock black brush.
    if (inPath)
        w.add(U_EMRBEGINPATH_set());
    char* et = emrtext_set(point32_set(100, 800), U_NUM_STR(text.size()), 2, chars.data(), 0,
        emftest::rect(0, 0, -1, -1), advances.data());
    w.add(U_EMREXTTEXTOUTW_set(emftest::rect(0, 0, 0, 0), U_GM_COMPATIBLE, 1, 1, reinterpret_cast<PU_EMRTEXT>(et)));
    std::free(et);
    if (inPath) {
        w.add(U_EMRENDPATH_set());
        w.add(selectobject_set(U_BLACK_BRUSH, w.handles()));
        w.add(U_EMRFILLPATH_set(emftest::rect(0, 0, 0, 0)));
    }
    return w.finish();
}

// Pixels whose channels differ by more than a rasteriser's rounding.
qint64 differentPixels(const QImage& a, const QImage& b)
{
    // Images of different sizes count every pixel as different.
    if (a.size() != b.size())
        return qint64(a.width()) * a.height();
    // Both images are converted to ARGB32 so that each scan line reads as QRgb values.
    const QImage x = a.convertToFormat(QImage::Format_ARGB32);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32);
    qint64 different = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col) {
            const int d = qMax(qMax(std::abs(qRed(p[col]) - qRed(q[col])), std::abs(qGreen(p[col]) - qGreen(q[col]))),
                std::abs(qBlue(p[col]) - qBlue(q[col])));
            // A pixel differs only when some channel moves by more than 96: 255 against 150 counts
            // (105), an edge at 200 against 130 does not (70).
            different += d > 96;
        }
    }
    return different;
}

qint64 inkPixels(const QImage& image)
{
    qint64 ink = 0;
    const QImage x = image.convertToFormat(QImage::Format_ARGB32);
    for (int row = 0; row < x.height(); ++row) {
        const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        for (int col = 0; col < x.width(); ++col)
            ink += qGray(p[col]) < 128;
    }
    return ink;
}

} // namespace

class TestTextRuns : public QObject
{
    Q_OBJECT

private slots:
    void recordedAdvancesFollowTheShapedText_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<double>("points");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("oneGlyphEach"); // the shaper keeps one glyph per code point

        QTest::newRow("plain") << "Arial" << 10.0 << "Cliente Nome 01" << true;
        QTest::newRow("kerned pairs") << "Arial" << 24.0 << "AVAVA To Wa Yo LT" << true;
        QTest::newRow("accents") << "Times New Roman" << 12.0 << "São Paulo, Página 3 ação" << true;
        QTest::newRow("monospaced") << "Courier New" << 9.0 << "(11) 5555-1000" << true;
        // Rows marked false give other than one glyph per code point or bring in a fallback face;
        // for them only the joined text, the sum and the surrogate rule are checked.
        QTest::newRow("surrogate pair") << "Arial" << 12.0 << QStringLiteral("a\U0001D400b c") << false;
        QTest::newRow("missing glyph") << "Arial" << 12.0 << QStringLiteral("a\u265Eb") << false;
        QTest::newRow("combining mark") << "Arial" << 12.0 << QStringLiteral("Jose\u0301 x") << false;
        QTest::newRow("long line") << "Arial" << 8.0 << longLine() << true;
    }
    void recordedAdvancesFollowTheShapedText()
    {
        QFETCH(QString, family);
        QFETCH(double, points);
        QFETCH(QString, text);
        QFETCH(bool, oneGlyphEach);

        report::EmfRecorder page(QSizeF(500, 100));
        QFont font(family);
        font.setPointSizeF(points);
        {
            QPainter p(&page);
            p.setFont(font);
            p.drawText(QPointF(1000, 2000), text);
        }
        // Characters of another face (font fallback) come as records of their own.
        const QVector<RecordedText> records = recordedTexts(page.data());
        QVERIFY(!records.isEmpty());
        // The records are joined in order, so the text and advances can be compared with the whole
        // string.
        RecordedText r;
        for (const RecordedText& part : records) {
            r.text += part.text;
            r.dx.insert(r.dx.end(), part.dx.begin(), part.dx.end());
        }
        QCOMPARE(r.text, text);
        // There is one advance per UTF-16 unit, so a surrogate pair has two.
        QCOMPARE(qsizetype(r.dx.size()), text.size());
        if (oneGlyphEach)
            QCOMPARE(records.size(), 1);

        // The whole advance is the text's width, rounded once: no drift.
        const QFont onPage(font, &page);
        // The width is measured with the font as resolved for the page device, in the same units
        // as the advances.
        const double width = QFontMetricsF(onPage, &page).horizontalAdvance(text);
        qint64 total = 0;
        for (quint32 d : r.dx)
            total += d;
        // Each record rounds its own total once, so the sum may be off by one unit per record: a
        // 123.6-unit text in one record must add up to 123 to 125.
        QVERIFY2(std::abs(total - qRound64(width)) <= records.size(),
            qPrintable(QStringLiteral("advances add up to %1, the text is %2 wide").arg(total).arg(width)));

        // A surrogate pair's advance is on its first half.
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (text.at(i).isLowSurrogate())
                QCOMPARE(r.dx[size_t(i)], 0u);
        }

        // Each character ends where the shaper put the next glyph, kerning
        // included, rounded from the cumulative position.
        if (oneGlyphEach) {
            const std::vector<double> ends = shapedEnds(text, onPage, &page);
            qint64 at = 0;
            size_t k = 0;
            for (qsizetype i = 0; i < text.size(); ++i) {
                // at is the running sum of advances, compared with the shaper's end for the same
                // glyph; a high surrogate's advance is added but checked only together with its
                // low half.
                at += r.dx[size_t(i)];
                if (text.at(i).isHighSurrogate())
                    continue;
                QVERIFY(k < ends.size());
                QVERIFY2(std::abs(at - qRound64(ends[k])) <= 1,
                    qPrintable(QStringLiteral("character %1 ends at %2, shaped at %3").arg(i).arg(at).arg(ends[k])));
                ++k;
            }
            // Every shaped end must have been used, so the glyph and character counts agree.
            QCOMPARE(k, ends.size());
        }
    }

    void playedRunsMatchCharacterDrawing_data()
    {
        QTest::addColumn<QString>("face");
        QTest::addColumn<int>("height"); // logical units, 0.1 mm
        QTest::addColumn<int>("weight");
        QTest::addColumn<bool>("italic");
        QTest::addColumn<bool>("underline");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("advance"); // every character's, logical units
        QTest::addColumn<bool>("inPath");

        QTest::newRow("plain") << "Arial" << 40 << 400 << false << false << "Cliente Nome 01" << 22 << false;
        QTest::newRow("spread out") << "Arial" << 40 << 400 << false << false << "WiWi" << 120 << false;
        QTest::newRow("squeezed") << "Times New Roman" << 60 << 400 << false << false << "mmmm" << 12 << false;
        QTest::newRow("bold italic") << "Arial" << 50 << 700 << true << false << "Página" << 30 << false;
        QTest::newRow("underlined with blanks") << "Arial" << 40 << 400 << false << true << "a  b\tc" << 30 << false;
        QTest::newRow("missing glyph falls back")
            << "Arial" << 60 << 400 << false << false << QStringLiteral("a\u265Eb\u265E") << 60 << false;
        QTest::newRow("surrogate pair") << "Arial" << 60 << 400 << false << false << QStringLiteral("x\U0001D400y")
                                        << 50 << false;
        QTest::newRow("huge glyphs as outlines") << "Arial" << 1500 << 400 << false << false << "Ag" << 900 << false;
        QTest::newRow("path bracket") << "Arial" << 80 << 400 << false << false << "Olá a b" << 70 << true;
    }
    void playedRunsMatchCharacterDrawing()
    {
        QFETCH(QString, face);
        QFETCH(int, height);
        QFETCH(int, weight);
        QFETCH(bool, italic);
        QFETCH(bool, underline);
        QFETCH(QString, text);
        QFETCH(int, advance);
        QFETCH(bool, inPath);

        // Each code unit gets the same advance, except that a surrogate pair's advance goes on its
        // high half and the low half gets 0.
        std::vector<quint32> dx(size_t(text.size()), quint32(advance));
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (text.at(i).isLowSurrogate()) {
                dx[size_t(i) - 1] = quint32(advance);
                dx[size_t(i)] = 0;
            }
        }
        const QByteArray emf = textPage(face, height, weight, italic, underline, text, dx, inPath);
        report::EmfPlayer player(emf);
        QVERIFY(player.isValid());
        // 10 pixels per millimetre: one logical unit is a pixel.
        const QImage played = player.toImage(254.0);
        QCOMPARE(played.size(), QSize(1000, 1000));
        // Some ink must show, so a page that draws nothing cannot pass.
        QVERIFY(inkPixels(played) > 0);

        // The same characters drawn one by one where the advances put them,
        // with the font Qt picks for each (another face where this one has
        // no glyph), blanks left out, the underline drawn once. Glyphs come
        // from a 100-pixel font scaled, as the player draws them; huge ones
        // and those of a path are filled outlines.
        QImage expected(played.size(), QImage::Format_ARGB32_Premultiplied);
        expected.fill(Qt::white);
        {
            QPainter p(&expected);
            p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
            QFont font(face);
            font.setPixelSize(100);
            font.setWeight(QFont::Weight(weight));
            font.setItalic(italic);
            // Kerning is off because the record's advances, not the font, place each character.
            font.setKerning(false);
            font.setStyleStrategy(QFont::PreferAntialias);
            p.setFont(font);
            p.setPen(Qt::black);
            // s scales the 100-pixel font to the record's height: a height of 40 gives 0.4.
            const double s = height / 100.0;
            double x = 100;
            for (qsizetype i = 0; i < text.size(); ++i) {
                const QChar ch = text.at(i);
                // Low surrogates, spaces and control characters such as tab draw nothing, yet
                // their advances still move x.
                if (!ch.isLowSurrogate() && ch != QLatin1Char(' ') && ch.category() != QChar::Other_Control) {
                    // Scaling comes first and the move to the pen position second, so the glyph's
                    // origin lands on the baseline at (x, 800).
                    p.setTransform(QTransform::fromScale(s, s) * QTransform::fromTranslate(x, 800));
                    // The 512-unit threshold and the path case have to match where the player
                    // switches to filled outlines.
                    if (height > 512 || inPath) {
                        QPainterPath glyph;
                        glyph.addText(QPointF(0, 0), font, text.mid(i, ch.isHighSurrogate() ? 2 : 1));
                        p.fillPath(glyph, Qt::black);
                    } else {
                        p.drawText(QPointF(0, 0), text.mid(i, ch.isHighSurrogate() ? 2 : 1));
                    }
                }
                // For "WiWi" at 120 the glyphs start at 100, 220, 340 and 460, and x ends at 580.
                x += dx[size_t(i)];
            }
            if (underline) {
                const QFontMetricsF fm(font);
                p.setTransform(QTransform());
                // The underline runs from the text's start to where the last advance ends, with
                // the font's line width and position scaled by s.
                p.setPen(QPen(Qt::black, fm.lineWidth() * s));
                const double y = 800 + fm.underlinePos() * s;
                p.drawLine(QPointF(100, y), QPointF(x, y));
            }
        }
        // Glyphs rasterised from another size may differ at their edges.
        const qint64 different = differentPixels(played, expected);
        const qint64 ink = inkPixels(expected);
        // The share is taken of the expected ink, with at least 1 as the divisor so an inkless
        // image cannot divide by zero.
        const double share = double(different) / double(qMax<qint64>(ink, 1));
        // Both images are saved to the temporary folder when the check is about to fail, so they
        // can be compared by eye.
        if (share > kEdgeShare) {
            played.save(QDir::temp().filePath(QStringLiteral("textruns-played.png")));
            expected.save(QDir::temp().filePath(QStringLiteral("textruns-expected.png")));
        }
        QVERIFY2(share <= kEdgeShare, qPrintable(QStringLiteral("%1 pixels differ, %2 inked").arg(different).arg(ink)));
    }

    void blanksDrawNothing_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("spaces") << "    ";
        QTest::newRow("controls") << QStringLiteral("\t\r\n\u0001");
    }
    void blanksDrawNothing()
    {
        QFETCH(QString, text);
        const QByteArray emf = textPage(
            QStringLiteral("Arial"), 60, 400, false, false, text, std::vector<quint32>(size_t(text.size()), 40));
        const QImage played = report::EmfPlayer(emf).toImage(254.0);
        // A null image would pass the ink count, so the image must exist.
        QVERIFY(!played.isNull());
        QCOMPARE(inkPixels(played), qint64(0));
    }
};

QTEST_MAIN(TestTextRuns)
#include "tst_textruns.moc"
