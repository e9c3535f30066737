// Measures the backup archive (an online copy of the open database, deflated
// into "BackupTarvo.zip") at zlib's default level and at level 9, beside the
// plain way of doing the same work: `sqlite3 FILE ".backup COPY"` and
// `zip ARCHIVE COPY` (Info-ZIP at its default level). The three run in turn
// (A, B, C, A, B, C...) and the medians are printed with the archive sizes.
#include "agenda/core/backup/ArquivoBackup.h"
#include "agenda/core/data/Connection.h"
#include "agenda/core/data/Schema.h"
#include "bench/data/OfficeDb.h"
#include "bench/support/Timing.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdlib>
#include <vector>

namespace {

// Shared by run and main, so progress and failure messages go to the same stream.
QTextStream out(stdout);

// Returns the value after the flag, or the fallback when the flag is absent or is the last
// argument.
int argValue(const QStringList& args, const QString& name, int fallback)
{
    const qsizetype i = args.indexOf(name);
    return i >= 0 && i + 1 < args.size() ? args.at(i + 1).toInt() : fallback;
}

void run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    // Waits up to 600000 ms, ten minutes. A timeout, a crash or a nonzero exit prints the merged
    // output and ends the whole benchmark with 1, so no timing is taken from a failed step.
    if (!p.waitForFinished(600000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        out << program << " failed: " << p.readAll() << Qt::endl;
        std::exit(1);
    }
}

QString mb(qint64 bytes)
{
    // For example, 5242880 bytes gives "5.0 MB".
    return QString::number(bytes / (1024.0 * 1024.0), 'f', 1) + QStringLiteral(" MB");
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int contacts = argValue(args, QStringLiteral("--contacts"), 20000);
    const int appointments = argValue(args, QStringLiteral("--appointments"), 200000);
    const int runs = argValue(args, QStringLiteral("--runs"), 7);

    QTemporaryDir dir;
    const QDir d(dir.path());
    QDir().mkpath(d.filePath(QStringLiteral("office")));
    const QString folder = d.filePath(QStringLiteral("office"));
    data::Schema::create(folder);
    bench::fillOffice(QDir(folder).filePath(data::Connection::fileName()), 20, contacts, appointments);
    // The connection is opened only after the file has been filled, and the size it reports is
    // printed as the database size.
    data::Connection con(folder);
    const qint64 size = QFileInfo(con.filePath()).size();
    out << "office: " << contacts << " contacts, " << appointments << " appointments, file " << mb(size) << Qt::endl;

    const QString ours = d.filePath(QStringLiteral("ours.zip"));
    const QString ours9 = d.filePath(QStringLiteral("ours9.zip"));
    // The copy lives in its own "plain" folder. zip -j stores it under its bare file name.
    const QString copy = d.filePath(QStringLiteral("plain/TV_AGENDA.MDB"));
    const QString plain = d.filePath(QStringLiteral("plain.zip"));
    QDir().mkpath(QFileInfo(copy).absolutePath());
    const auto backup = [&](const QString& archive, int level) {
        QString error;
        if (!agenda::backup::criarArquivo(con, archive, &error, level)) {
            out << "backup failed: " << error << Qt::endl;
            std::exit(1);
        }
    };
    // Both files are removed first on every run, so sqlite3 and zip always write from scratch
    // rather than update the previous run's output.
    const auto baseline = [&] {
        QFile::remove(copy);
        QFile::remove(plain);
        run(QStringLiteral("sqlite3"), { con.filePath(), QStringLiteral(".backup '%1'").arg(copy) });
        run(QStringLiteral("zip"), { QStringLiteral("-q"), QStringLiteral("-j"), plain, copy });
    };

    std::vector<double> tOurs, tOurs9, tPlain;
    // Each round runs the default-level backup, then the plain way, then level 9. Any drift in
    // machine load over time is spread across all three.
    for (int i = 0; i < runs; ++i) {
        double t0 = bench::nowMs();
        backup(ours, agenda::backup::kNivelCompressao);
        tOurs.push_back(bench::nowMs() - t0);
        t0 = bench::nowMs();
        baseline();
        tPlain.push_back(bench::nowMs() - t0);
        t0 = bench::nowMs();
        backup(ours9, 9);
        tOurs9.push_back(bench::nowMs() - t0);
    }
    // Medians keep one slow or fast run from moving the result.
    const double mOurs = bench::median(tOurs);
    const double mOurs9 = bench::median(tOurs9);
    const double mPlain = bench::median(tPlain);
    out << "median of " << runs << " runs, interleaved:" << Qt::endl;
    // The label is left-aligned in a 34-character field. A ratio above 1 means slower than sqlite3
    // plus zip. The archive sizes come from the files left by the last run.
    out << QStringLiteral("  %1 %2 ms  %3  (%4x the plain way)")
               .arg(QStringLiteral("backup, default level (6):"), -34)
               .arg(mOurs, 8, 'f', 0)
               .arg(mb(QFileInfo(ours).size()), 9)
               .arg(mOurs / mPlain, 0, 'f', 2)
        << Qt::endl;
    out << QStringLiteral("  %1 %2 ms  %3  (%4x the plain way)")
               .arg(QStringLiteral("backup, level 9 (before):"), -34)
               .arg(mOurs9, 8, 'f', 0)
               .arg(mb(QFileInfo(ours9).size()), 9)
               .arg(mOurs9 / mPlain, 0, 'f', 2)
        << Qt::endl;
    out << QStringLiteral("  %1 %2 ms  %3")
               .arg(QStringLiteral("sqlite3 .backup + zip:"), -34)
               .arg(mPlain, 8, 'f', 0)
               .arg(mb(QFileInfo(plain).size()), 9)
        << Qt::endl;
    return 0;
}
