// The batch command line of the real program, end to end: a saved report
// in, files out, exit codes and error texts.

#include "ReportFixture.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstring>

#include "ProcessTools.h"

namespace {

using testtools::filesIn;
using testtools::have;
using testtools::run;

} // namespace

// Each test starts the built program as a separate process and feeds it reports made fresh in
// temporary folders, so nothing depends on files left by an earlier run.
class TestBatch : public QObject
{
    Q_OBJECT

private slots:
    // Each row pairs the arguments with the expected exit code, the exact sorted list of files in
    // the output folder and a text the output must contain. In these rows 0 means success, 2 a bad
    // command line, 1 a report that cannot be opened or written, and 3 a report only partly read.
    void batch_data()
    {
        QTest::addColumn<QStringList>("args"); // $IN is the report, $OUT the output folder
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("message");
        QTest::newRow("pdf") << QStringList { "pdf", "$IN", "$OUT/r.pdf" } << 0 << QStringList { "r.pdf" } << "";
        QTest::newRow("pdf landscape") << QStringList { "pdf", "$IN", "$OUT/r.pdf", "--landscape" } << 0
                                       << QStringList { "r.pdf" } << "";
        // The upper-case "BMP" is accepted too; per-page formats append a four-digit page number
        // and the extension to the chosen name "p".
        QTest::newRow("bmp") << QStringList { "BMP", "$IN", "$OUT/p" } << 0 << QStringList { "p0001.bmp", "p0002.bmp" }
                             << "";
        QTest::newRow("wmf") << QStringList { "wmf", "$IN", "$OUT/p" } << 0 << QStringList { "p0001.wmf", "p0002.wmf" }
                             << "";
        QTest::newRow("unknown format") << QStringList { "gif", "$IN", "$OUT/p" } << 2 << QStringList {}
                                        << "Unknown export format";
        QTest::newRow("missing argument") << QStringList { "pdf", "$IN" } << 2 << QStringList {} << "Usage:";
        QTest::newRow("missing report") << QStringList { "pdf", "$OUT/none.qrp", "$OUT/r.pdf" } << 1 << QStringList {}
                                        << "Cannot open report";
        QTest::newRow("corrupt report") << QStringList { "pdf", "$BAD", "$OUT/r.pdf" } << 1 << QStringList {}
                                        << "Cannot open report";
        // The folders under the output folder do not exist, so nothing can be written and no file
        // may appear.
        QTest::newRow("unwritable folder")
            << QStringList { "jpg", "$IN", "$OUT/no/dir/p" } << 1 << QStringList {} << "Cannot export Report";
        // Missing or damaged pages: the whole pages are written, the exit code
        // and the window's warning tell the script what is missing.
        QTest::newRow("cut inside page 3 of 4, pdf") << QStringList { "pdf", "$CUT", "$OUT/r.pdf" } << 3
                                                     << QStringList { "r.pdf" } << "Page 3 of 4 is cut short";
        // With per-page files, pages 1 and 2 come out whole before the cut in page 3 is met; the
        // PDF row still produces its single file.
        QTest::newRow("cut inside page 3 of 4, bmp")
            << QStringList { "bmp", "$CUT", "$OUT/p" } << 3 << QStringList { "p0001.bmp", "p0002.bmp" }
            << "Part of the report could not be read";
        QTest::newRow("header counts 9, holds 1, wmf")
            << QStringList { "wmf", "$SHORT", "$OUT/p" } << 3 << QStringList { "p0001.wmf" }
            << "The file ends before page 2 of 9";
        QTest::newRow("record of page 2 damaged, jpg")
            << QStringList { "jpg", "$DAMAGED", "$OUT/p" } << 3 << QStringList { "p0001.jpg" }
            << "The record of page 2 is damaged";
    }

    // The real program, without a window.
    void batch()
    {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QStringList, files);
        QFETCH(QString, message);
        // The output folder holds only what the program writes, so the file list can be compared
        // exactly; the inputs live in the other folder.
        QTemporaryDir work;
        QTemporaryDir out;
        const QString in = work.filePath(QStringLiteral("in.qrp"));
        QVERIFY(fixture::pages(2)->saveToFile(in));
        const QString bad = work.filePath(QStringLiteral("bad.qrp"));
        QFile b(bad);
        QVERIFY(b.open(QIODevice::WriteOnly));
        // 300 bytes of 'x', which are not a report at all, so opening must fail.
        b.write(QByteArray(300, 'x'));
        b.close();
        // Four pages cut inside the third; one page under a header that counts
        // nine; two pages whose second record points back to the wrong place.
        const QByteArray four = fixture::pages(4)->toQrp();
        const QByteArray one = fixture::pages(1)->toQrp();
        const QByteArray two = fixture::pages(2)->toQrp();
        const auto write = [&](const QString& name, const QByteArray& bytes) {
            QFile f(work.filePath(name));
            if (f.open(QIODevice::WriteOnly))
                f.write(bytes);
            return f.fileName();
        };
        // Takes the first 128 bytes apart and the rest as four equal pages, then finds where the
        // third begins: for a size of 4128, each page is 1000 bytes and the start is 4128 - 2000 =
        // 2128; the file is cut 200 bytes into that page.
        const int thirdStart = int(four.size() - 2 * (four.size() - 128) / 4);
        const QString cut = write(QStringLiteral("cut.qrp"), four.left(thirdStart + 200));
        QByteArray nine = one;
        // Byte 8 is overwritten with 9 as the header's page count, while only one page follows it.
        nine[8] = 9;
        const QString shortened = write(QStringLiteral("short.qrp"), nine);
        QByteArray wrongBack = two;
        // Flips bit 0x10 of the fourth byte from the end, which lies in the record of the second
        // and last page.
        wrongBack[wrongBack.size() - 4] = char(wrongBack.at(wrongBack.size() - 4) ^ 0x10);
        const QString damaged = write(QStringLiteral("damaged.qrp"), wrongBack);
        QStringList full { QStringLiteral("--export") };
        // The argument is taken by value, so each replace changes only this copy; every
        // placeholder is tried on every argument.
        for (QString a : args)
            full << a.replace(QLatin1String("$IN"), in)
                        .replace(QLatin1String("$OUT"), out.path())
                        .replace(QLatin1String("$BAD"), bad)
                        .replace(QLatin1String("$CUT"), cut)
                        .replace(QLatin1String("$SHORT"), shortened)
                        .replace(QLatin1String("$DAMAGED"), damaged);
        // An unset variable leaves the path as "/Vispero"; the next check then fails and shows
        // that path.
        const QString program = qEnvironmentVariable("TARVO_PROGRAM_DIR") + QStringLiteral("/Vispero");
        QVERIFY2(QFile::exists(program), qPrintable(program));
        int code = -1;
        // The output holds standard output followed by standard error; a crash gives -1 as the
        // code.
        const QString output = run(program, full, &code);
        QVERIFY2(code == exitCode, qPrintable(output));
        QCOMPARE(filesIn(out.path()), files);
        // An empty expected message requires silence, so successful runs must print nothing on
        // either stream.
        QVERIFY2(message.isEmpty() ? output.isEmpty() : output.contains(message), qPrintable(output));
        // Every row with exit code 0 lists at least one file; the structure check runs only when
        // qpdf is installed, otherwise it is passed over without notice.
        if (exitCode == 0 && files.first().endsWith(QLatin1String(".pdf")) && have("qpdf")) {
            int check = -1;
            const QString report
                = run(QStringLiteral("qpdf"), { QStringLiteral("--check"), out.filePath(files.first()) }, &check);
            QVERIFY2(check == 0, qPrintable(report));
        }
    }

    // Asked for its usage or version from a terminal, the program answers and
    // ends; with no display at all, so a program that opened its window
    // instead would abort rather than answer.
    void information_data()
    {
        QTest::addColumn<QString>("argument");
        QTest::addColumn<QStringList>("expected");
        const QStringList usage { "Usage: Vispero [FILE.qrp [/P]]", "Vispero --export pdf|bmp|jpg|emf|wmf",
            "--version" };
        QTest::newRow("--help") << "--help" << usage;
        QTest::newRow("-h") << "-h" << usage;
        QTest::newRow("--version") << "--version" << QStringList { "Vispero 1.0" };
    }

    void information()
    {
        QFETCH(QString, argument);
        QFETCH(QStringList, expected);
        const QString program = qEnvironmentVariable("TARVO_PROGRAM_DIR") + QStringLiteral("/Vispero");
        QVERIFY2(QFile::exists(program), qPrintable(program));
        // The process is started here instead of through run so that its environment can be
        // changed before it starts.
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : { "QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY" })
            env.remove(QString::fromLatin1(name));
        p.setProcessEnvironment(env);
        p.start(program, { argument });
        QVERIFY(p.waitForFinished(20000));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        // Each expected text must appear in standard output; the order of the texts is not
        // checked.
        QCOMPARE(p.exitCode(), 0);
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        for (const QString& text : expected)
            QVERIFY2(out.contains(text), qPrintable(out));
        // Standard error is read separately, because only standard output was searched above.
        QVERIFY2(p.readAllStandardError().isEmpty(), "nothing goes to standard error");
    }

    // A disk that takes no more: the system's reason reaches standard error,
    // not "Unknown error". A file size limit fails the writes the way a full
    // disk does, without needing one.
    void writeFailureGivesSystemReason_data()
    {
        QTest::addColumn<QString>("format");
        QTest::newRow("bmp") << "bmp";
        QTest::newRow("pdf") << "pdf";
        QTest::newRow("jpg") << "jpg";
    }

    // The program runs under bash with a file size limit. Ignoring the XFSZ signal makes an
    // oversized write fail with EFBIG instead of killing the process, and exec gives bash's exit
    // code to the program. The script's $0 to $3 are the program, the format, the report and the
    // output name, in the order they are passed after the script.
    void writeFailureGivesSystemReason()
    {
        QFETCH(QString, format);
        if (!have("bash"))
            QSKIP("bash is needed to limit the file size");
        QTemporaryDir work;
        const QString in = work.filePath(QStringLiteral("in.qrp"));
        QVERIFY(fixture::pages(2)->saveToFile(in));
        const QString program = qEnvironmentVariable("TARVO_PROGRAM_DIR") + QStringLiteral("/Vispero");
        // 2 KiB: smaller than any page's file.
        const QString script = QStringLiteral("trap '' XFSZ; ulimit -f 2; exec \"$0\" --export \"$1\" \"$2\" \"$3\"");
        int code = -1;
        const QString output = run(QStringLiteral("bash"),
            { QStringLiteral("-c"), script, program, format, in, work.filePath(QStringLiteral("out")) }, &code);
        QCOMPARE(code, 1);
        // strerror gives the system's own text for EFBIG in the current language, which the
        // program's message must include.
        QVERIFY2(output.contains(QString::fromLocal8Bit(std::strerror(EFBIG))), qPrintable(output));
        QVERIFY2(!output.contains(QStringLiteral("Unknown error")), qPrintable(output));
    }
};

// Creates the application object the tests need and runs every private slot, each with its data
// rows.
QTEST_MAIN(TestBatch)
#include "tst_batch.moc"
