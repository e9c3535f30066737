// The program folder assembled in the build tree: every picture, sound and
// folder the programs read is there and usable, the help manual is a sound
// HTML page, and the calculator launcher behaves with and without a
// calculator installed.

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QtTest>

namespace {

QString programDir()
{
    // Empty when the variable is not set. initTestCase stops the run in that case, before any data
    // function uses the path.
    return qEnvironmentVariable("TARVO_PROGRAM_DIR");
}

// Fifteen stems, each in sets 1 to 4, so pictures_data adds 60 icon rows.
const char* const IconStems[] = { "compromissos", "contatos", "financeiro", "anotacoes", "sites", "aniversariantes",
    "despertador", "enviar_email", "caixa", "enviar_carta", "pagto", "orcamento", "recibos", "tarefas", "receber" };

struct WavInfo
{
    // Set only once a data chunk has been read after a fmt chunk. Otherwise problem says why.
    bool ok = false;
    QString problem;
    int channels = 0;
    int rate = 0;
    int bits = 0;
    std::vector<qint16> samples;
};

quint32 u32(const QByteArray& b, qsizetype at)
{
    return quint32(quint8(b[at])) | quint32(quint8(b[at + 1])) << 8 | quint32(quint8(b[at + 2])) << 16
        | quint32(quint8(b[at + 3])) << 24;
}
quint16 u16(const QByteArray& b, qsizetype at)
{
    return quint16(quint8(b[at]) | quint8(b[at + 1]) << 8);
}

// Walks the RIFF chunks as a player would: any chunk order, padded sizes.
WavInfo readWav(const QByteArray& b)
{
    WavInfo info;
    // At least the 12-byte RIFF header, and it must name a WAVE form.
    if (b.size() < 12 || !b.startsWith("RIFF") || b.mid(8, 4) != "WAVE") {
        info.problem = QStringLiteral("no RIFF/WAVE header");
        return info;
    }
    // The RIFF size must match the file exactly, so both trailing bytes and truncation are caught.
    if (u32(b, 4) != quint32(b.size() - 8)) {
        info.problem = QStringLiteral("RIFF size does not match the file");
        return info;
    }
    bool haveFormat = false;
    qsizetype at = 12;
    // A chunk needs a full 8-byte header. A shorter tail ends the walk with no data chunk.
    while (at + 8 <= b.size()) {
        const QByteArray id = b.mid(at, 4);
        const quint32 size = u32(b, at + 4);
        const qsizetype body = at + 8;
        if (body + qsizetype(size) > b.size()) {
            info.problem = QStringLiteral("chunk %1 runs past the end").arg(QString::fromLatin1(id));
            return info;
        }
        if (id == "fmt ") {
            // Format tag 1 is PCM, and the fmt body must hold at least its 16 fixed bytes.
            if (size < 16 || u16(b, body) != 1) {
                info.problem = QStringLiteral("not PCM");
                return info;
            }
            info.channels = u16(b, body + 2);
            info.rate = int(u32(b, body + 4));
            // Bits per sample sits 14 bytes into the fmt body, after the block align field.
            info.bits = u16(b, body + 14);
            haveFormat = true;
        } else if (id == "data") {
            if (!haveFormat) {
                info.problem = QStringLiteral("data before fmt");
                return info;
            }
            // Samples are always read as 16-bit little-endian, whatever bits says; sounds checks
            // bits afterwards. An odd last byte is dropped.
            for (qsizetype i = 0; i + 1 < qsizetype(size); i += 2)
                info.samples.push_back(qint16(u16(b, body + i)));
            info.ok = true;
            // Stops at the first data chunk, so later chunks are never examined.
            return info;
        }
        // An odd-sized chunk is followed by one pad byte: a 7-byte chunk at 12 puts the next one
        // at 12 + 8 + 7 + 1 = 28.
        at = body + qsizetype(size) + (size & 1);
    }
    info.problem = QStringLiteral("no data chunk");
    return info;
}

} // namespace

class TestProgramFolder : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void pictures_data();
    void pictures();
    void sounds_data();
    void sounds();
    void soundChoices();
    void folders();
    void helpManual();
    void calculatorLauncher_data();
    void calculatorLauncher();
};

void TestProgramFolder::initTestCase()
{
    // A failure here skips every test function, since they all read from this folder.
    QVERIFY2(!programDir().isEmpty(), "TARVO_PROGRAM_DIR is not set");
    QVERIFY2(QDir(programDir()).exists(), qPrintable(programDir()));
}

void TestProgramFolder::pictures_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<QSize>("minSize");
    QTest::addColumn<QSize>("maxSize");

    // An upper bound for the large pictures, guarding against absurd sizes rather than fixing one.
    const QSize big(4000, 4000);
    QTest::newRow("fundo_ofc.jpg") << "fundo_ofc.jpg" << QByteArray("jpeg") << QSize(800, 600) << big;
    QStringList covers;
    // The cover pictures cp1 to cp4 and cp5_1 to cp5_5.
    for (int i = 1; i <= 4; ++i)
        covers << QStringLiteral("cp%1.jpg").arg(i);
    for (int i = 1; i <= 5; ++i)
        covers << QStringLiteral("cp5_%1.jpg").arg(i);
    for (const QString& c : covers)
        QTest::newRow(qPrintable(c)) << c << QByteArray("jpeg") << QSize(640, 480) << big;
    for (int i = 1; i <= 7; ++i) {
        const QString f = QStringLiteral("telaform%1.jpg").arg(i);
        QTest::newRow(qPrintable(f)) << f << QByteArray("jpeg") << QSize(400, 300) << big;
    }
    for (const char* stem : IconStems)
        for (int set = 1; set <= 4; ++set) {
            const QString f = QStringLiteral("ic/%1%2.%3")
                                  .arg(QLatin1String(stem))
                                  .arg(set)
                                  .arg(set == 4 ? QStringLiteral("gif") : QStringLiteral("jpg"));
            // Set 4 is GIF and sets 1 to 3 are JPEG. Every icon lies between 32 and 128 pixels a
            // side.
            QTest::newRow(qPrintable(f)) << f << QByteArray(set == 4 ? "gif" : "jpeg") << QSize(32, 32)
                                         << QSize(128, 128);
        }
    // Pinned-note labels are JPEG data under the ".epr" extension.
    for (int i = 1; i <= 20; ++i) {
        const QString f = QStringLiteral("ic/ETIC/et%1.epr").arg(i);
        // An exact size: the minimum and maximum are both 247 by 232.
        QTest::newRow(qPrintable(f)) << f << QByteArray("jpeg") << QSize(247, 232) << QSize(247, 232);
    }
    for (const char* icon : { "TarvoAgendaPlus3_5.png", "Vispero.png" })
        QTest::newRow(icon) << QString::fromLatin1(icon) << QByteArray("png") << QSize(128, 128) << big;
    // The task window's activity status pictures.
    for (const char* status : { "ic/tarefa_cumprida.png", "ic/tarefa_pendente.png" })
        QTest::newRow(status) << QString::fromLatin1(status) << QByteArray("png") << QSize(16, 16) << QSize(32, 32);
}

void TestProgramFolder::pictures()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, format);
    QFETCH(QSize, minSize);
    QFETCH(QSize, maxSize);

    const QString path = QDir(programDir()).filePath(file);
    QVERIFY2(QFile::exists(path), qPrintable(path + QStringLiteral(" is missing")));
    QImageReader reader(path, format);
    // The reader must use the named format, so a file whose bytes are in another format fails to
    // decode. This is what holds the .epr labels to JPEG.
    reader.setDecideFormatFromContent(false);
    const QImage image = reader.read();
    QVERIFY2(!image.isNull(), qPrintable(path + QStringLiteral(": ") + reader.errorString()));
    QVERIFY(image.width() >= minSize.width() && image.height() >= minSize.height());
    QVERIFY(image.width() <= maxSize.width() && image.height() <= maxSize.height());

    // A real picture, not a blank placeholder: many distinct colours.
    QSet<QRgb> colours;
    // Sampling every second pixel in each direction keeps the count cheap on large pictures.
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            colours.insert(image.pixel(x, y));
    QVERIFY2(colours.size() >= 16, qPrintable(QStringLiteral("only %1 colours").arg(colours.size())));

    if (format == "gif") {
        // The borderless set is drawn on a transparent background.
        const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
        // The corner must be fully transparent and the centre fully opaque.
        QCOMPARE(qAlpha(argb.pixel(0, 0)), 0);
        QCOMPARE(qAlpha(argb.pixel(argb.width() / 2, argb.height() / 2)), 255);
    }
}

void TestProgramFolder::sounds_data()
{
    QTest::addColumn<QString>("file");
    const QDir root(programDir());
    QTest::newRow("aviso.wav") << QStringLiteral("aviso.wav");
    for (const QString& folder : { QStringLiteral("ALERTA"), QStringLiteral("DISP") }) {
        // Rows come from the files present at run time, so a new sound is checked without editing
        // this list. An empty folder adds no rows, which soundChoices guards against.
        const QStringList wavs = QDir(root.filePath(folder)).entryList({ QStringLiteral("*.wav") }, QDir::Files);
        for (const QString& w : wavs)
            QTest::newRow(qPrintable(folder + '/' + w)) << folder + '/' + w;
    }
}

void TestProgramFolder::sounds()
{
    QFETCH(QString, file);
    QFile f(QDir(programDir()).filePath(file));
    QVERIFY(f.open(QIODevice::ReadOnly));
    const WavInfo wav = readWav(f.readAll());
    QVERIFY2(wav.ok, qPrintable(wav.problem));
    // readWav decoded the samples as 16-bit, and this confirms the header agrees.
    QCOMPARE(wav.bits, 16);
    // Channels and rate are bounded before the division below, so neither can be zero there.
    QVERIFY(wav.channels == 1 || wav.channels == 2);
    QVERIFY(wav.rate >= 8000 && wav.rate <= 48000);
    // Samples are interleaved across channels, so 44100 mono samples at 22050 Hz give 2 seconds.
    // An empty data chunk gives 0 and fails here, before front() and back() are reached.
    const double seconds = double(wav.samples.size()) / wav.channels / wav.rate;
    QVERIFY2(seconds >= 0.5 && seconds <= 10.0, qPrintable(QString::number(seconds)));

    double energy = 0;
    int peak = 0;
    for (qint16 s : wav.samples) {
        energy += double(s) * s;
        peak = std::max(peak, std::abs(int(s)));
    }
    // The RMS must exceed 500 on the 16-bit scale. A magnitude of 32767 or more, -32768 included,
    // counts as clipping.
    const double rms = std::sqrt(energy / double(wav.samples.size()));
    QVERIFY2(rms > 500, qPrintable(QStringLiteral("too quiet: rms %1").arg(rms)));
    QVERIFY2(peak < 32767, "clipped");
    // Starts and ends quietly: no click when played or cut.
    QVERIFY(std::abs(int(wav.samples.front())) < 2000);
    QVERIFY(std::abs(int(wav.samples.back())) < 2000);
}

void TestProgramFolder::soundChoices()
{
    const QDir root(programDir());
    // The alerts name these three; the others are choices for the users.
    for (const char* name : { "cumpro.wav", "persist.wav", "aviso.wav" })
        QVERIFY2(QFile::exists(root.filePath(QStringLiteral("ALERTA/") + QLatin1String(name))), name);
    // At least six alert sounds and three in DISP, so the users have choices beyond the three
    // fixed names.
    QVERIFY(QDir(root.filePath(QStringLiteral("ALERTA"))).entryList({ QStringLiteral("*.wav") }).size() >= 6);
    QVERIFY(QDir(root.filePath(QStringLiteral("DISP"))).entryList({ QStringLiteral("*.wav") }).size() >= 3);
}

void TestProgramFolder::folders()
{
    const QDir root(programDir());
    QVERIFY(QFileInfo(root.filePath(QStringLiteral("Documentos"))).isDir());
    QVERIFY(QFileInfo(root.filePath(QStringLiteral("exportados"))).isDir());
}

void TestProgramFolder::helpManual()
{
    QFile f(QDir(programDir()).filePath(QStringLiteral("HelpTarvoPlus.html")));
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString html = decoder(bytes);
    // The decoder records invalid bytes instead of failing, so hasError is read after the
    // conversion.
    QVERIFY2(!decoder.hasError(), "not valid UTF-8");
    QVERIFY(html.contains(QLatin1String("<html lang=\"pt-BR\">")));
    QVERIFY(html.contains(QLatin1String("<meta charset=\"utf-8\">")));
    // Self-contained: nothing loaded from elsewhere.
    QVERIFY(!html.contains(QRegularExpression(QStringLiteral("(src|href)=\"(https?:|//)"))));

    // Every link of the table of contents leads to a section.
    QSet<QString> ids;
    // Link targets are any id attribute in the page, not only section headings.
    const QRegularExpression idRx(QStringLiteral("id=\"([^\"]+)\""));
    for (auto it = idRx.globalMatch(html); it.hasNext();)
        ids.insert(it.next().captured(1));
    const QRegularExpression linkRx(QStringLiteral("href=\"#([^\"]+)\""));
    int links = 0;
    for (auto it = linkRx.globalMatch(html); it.hasNext();) {
        const QString target = it.next().captured(1);
        QVERIFY2(ids.contains(target), qPrintable(QStringLiteral("broken link #") + target));
        ++links;
    }
    // At least 15 internal links, so a table of contents that lost its entries fails.
    QVERIFY2(links >= 15, qPrintable(QString::number(links)));
}

void TestProgramFolder::calculatorLauncher_data()
{
    QTest::addColumn<QStringList>("installed");
    QTest::addColumn<bool>("withSetsid");
    QTest::addColumn<QString>("expected"); // empty: none may start

    QTest::newRow("no calculator") << QStringList {} << true << QString();
    QTest::newRow("no calculator, bare PATH") << QStringList {} << false << QString();
    QTest::newRow("only xcalc") << QStringList { "xcalc" } << true << "xcalc";
    // With all three installed, gnome-calculator is the one started, so the launcher prefers it to
    // xcalc and galculator.
    QTest::newRow("first in order wins") << QStringList { "xcalc", "galculator", "gnome-calculator" } << true
                                         << "gnome-calculator";
    // Without setsid on PATH the launcher must still start a calculator, and it prefers mate-calc
    // to qalculate-gtk.
    QTest::newRow("without setsid") << QStringList { "mate-calc", "qalculate-gtk" } << false << "mate-calc";
}

void TestProgramFolder::calculatorLauncher()
{
    QFETCH(QStringList, installed);
    QFETCH(bool, withSetsid);
    QFETCH(QString, expected);

    const QString launcher = QDir(programDir()).filePath(QStringLiteral("Numora"));
    QVERIFY(QFileInfo(launcher).isExecutable());

    // A PATH holding only stand-in calculators that record being started.
    QTemporaryDir bin;
    QVERIFY(bin.isValid());
    const QString marker = bin.filePath(QStringLiteral("started.txt"));
    for (const QString& name : installed) {
        QFile fake(bin.filePath(name));
        QVERIFY(fake.open(QIODevice::WriteOnly));
        // Each fake appends its own name to the marker file. Its interpreter is named by absolute
        // path and echo is a shell builtin, so it runs under the reduced PATH.
        fake.write(QStringLiteral("#!/bin/sh\necho %1 >> \"%2\"\n").arg(name, marker).toUtf8());
        fake.close();
        QVERIFY(fake.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }
    if (withSetsid) {
        // A symlink to the host's setsid, if there is one. Without it, rows marked withSetsid run
        // as if setsid were absent.
        const QString setsid = QStandardPaths::findExecutable(QStringLiteral("setsid"));
        if (!setsid.isEmpty())
            QVERIFY(QFile::link(setsid, bin.filePath(QStringLiteral("setsid"))));
    }

    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // PATH holds only the temporary folder, so the launcher can find nothing but the fakes and
    // setsid.
    env.insert(QStringLiteral("PATH"), bin.path());
    process.setProcessEnvironment(env);
    // The launcher is run through /bin/sh by absolute path, independent of PATH.
    process.start(QStringLiteral("/bin/sh"), { launcher });
    QVERIFY(process.waitForFinished(10000));
    const QString err = QString::fromUtf8(process.readAllStandardError());

    if (expected.isEmpty()) {
        // With nothing to start, the launcher fails, explains on stderr with the word calculadora,
        // and starts nothing.
        QVERIFY(process.exitCode() != 0);
        QVERIFY2(err.contains(QLatin1String("calculadora")), qPrintable(err));
        QVERIFY(!QFile::exists(marker));
        return;
    }
    QCOMPARE(process.exitCode(), 0);
    QVERIFY2(err.isEmpty(), qPrintable(err));
    // The calculator may be started in the background and write after the launcher exits, so the
    // marker is polled for up to five seconds.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(marker), 5000);
    QFile started(marker);
    QVERIFY(started.open(QIODevice::ReadOnly));
    // Exactly one name is expected. If two calculators started, the file would hold two lines and
    // differ.
    QCOMPARE(QString::fromUtf8(started.readAll()).trimmed(), expected);
}

QTEST_GUILESS_MAIN(TestProgramFolder)
#include "tst_programfolder.moc"
