// A restore while another copy of the agenda works on the same database, the
// other copy a separate process: nothing that copy was told was saved may be
// lost, and what it is told afterwards is Portuguese.
#include "agenda/core/backup/ArquivoBackup.h"
#include "agenda/core/data/Connection.h"
#include "agenda/core/data/DataSet.h"
#include "agenda/core/data/Presence.h"
#include "agenda/maintenance/backup/BackupDb.h"

#include "support/AgendaFixture.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <QSet>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <cstdio>

namespace backup = agenda::backup;
using Falha = backup::Restauracao::Falha;

Q_DECLARE_METATYPE(Falha)

namespace {

void say(const QByteArray& line)
{
    std::fputs(line.constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// The other copy, a writer: for `ms` milliseconds inserts contacts one by
// one, saying each one it was told was saved ("OK n") and each refusal.
int runWriter(const QString& folder, int ms)
{
    data::Connection con(folder);
    say("READY");
    const QDeadlineTimer until(ms);
    for (int i = 1; !until.hasExpired(); ++i) {
        try {
            con.execute(QStringLiteral("INSERT INTO FONES (NOMEAG, COD_USU) VALUES (:N, 7)"),
                { { QStringLiteral("N"), QStringLiteral("W%1").arg(i) } });
            say("OK W" + QByteArray::number(i));
        } catch (const data::DbError& e) {
            say("ERR " + e.text().toUtf8());
        }
        QThread::msleep(5);
    }
    return 0;
}

// The other copy inside a transaction: one contact written, then the
// transaction held open for `ms` milliseconds before its commit.
int runTransaction(const QString& folder, int ms)
{
    data::Connection con(folder);
    try {
        con.beginTrans();
        con.execute(QStringLiteral("INSERT INTO FONES (NOMEAG, COD_USU) VALUES ('T1', 7)"));
        say("INSIDE");
        QThread::msleep(static_cast<unsigned long>(ms));
        con.commitTrans();
        say("OK T1");
    } catch (const data::DbError& e) {
        say("ERR " + e.text().toUtf8());
    }
    return 0;
}

// The other copy's contacts in a database file.
QStringList contactsOf(const QString& file)
{
    data::Connection con(file);
    data::DataSet ds(con);
    ds.setSql(QStringLiteral("SELECT NOMEAG FROM FONES WHERE COD_USU=7 ORDER BY AUTOCOD"));
    ds.open();
    QStringList names;
    for (ds.first(); !ds.eof(); ds.next())
        names << ds.asString(QStringLiteral("NOMEAG"));
    return names;
}

} // namespace

class TstBackupCopias : public QObject
{
    Q_OBJECT
private slots:
    void restoreWhileAnotherCopyWorks_data();
    void restoreWhileAnotherCopyWorks();
};

void TstBackupCopias::restoreWhileAnotherCopyWorks_data()
{
    QTest::addColumn<QString>("mode"); // "writer" or "transaction"
    QTest::addColumn<bool>("announced"); // the copy can announce itself (it can where it can write)
    QTest::addColumn<Falha>("expected");
    QTest::newRow("a copy committing, announced") << "writer" << true << Falha::EmUso;
    QTest::newRow("a copy committing, not announced") << "writer" << false << Falha::Nenhuma;
    QTest::newRow("a copy inside a transaction, announced") << "transaction" << true << Falha::EmUso;
    QTest::newRow("a copy inside a transaction, not announced") << "transaction" << false << Falha::Ocupado;
}

void TstBackupCopias::restoreWhileAnotherCopyWorks()
{
    QFETCH(QString, mode);
    QFETCH(bool, announced);
    QFETCH(Falha, expected);
    testkit::AgendaFixture fx;
    backup::BackupDb::incluir(*fx.connection, QStringLiteral("ARQUIVO"));
    QTemporaryDir elsewhere;
    const QString archive = QDir(elsewhere.path()).filePath(backup::nomeArquivoBackup());
    QString error;
    QVERIFY2(backup::criarArquivo(*fx.connection, archive, &error), qPrintable(error));

    if (!announced) {
        // A copy that cannot announce itself: the presence file of the folder
        // cannot be opened (as in a folder it may not write in).
        const QDir folder(fx.folder());
        QVERIFY(QFile::remove(folder.filePath(data::Presence::fileName())));
        QVERIFY(folder.mkdir(data::Presence::fileName()));
    }
    QProcess other;
    other.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The writer runs long enough to see the whole restore; the transaction
    // stays open longer than the restore waits for the lock (5 s).
    const QString ms = mode == QLatin1String("writer") ? QStringLiteral("4000") : QStringLiteral("7000");
    other.start(QCoreApplication::applicationFilePath(), { QStringLiteral("--") + mode, fx.folder(), ms });
    QVERIFY(other.waitForStarted());
    QVERIFY(other.waitForReadyRead(10000));
    QThread::msleep(300);

    const backup::Restauracao r = backup::restaurar(*fx.connection, archive);
    QCOMPARE(r.falha, expected);
    const QString text = backup::textoFalha(r, QString());
    if (expected == Falha::EmUso) {
        // How many copies, and which computer.
        QVERIFY2(text.contains(QStringLiteral("1 cópia")), qPrintable(text));
        QVERIFY2(text.contains(QSysInfo::machineHostName()), qPrintable(text));
    }
    QVERIFY(other.waitForFinished(30000));
    QCOMPARE(other.exitCode(), 0);
    const QList<QByteArray> lines = other.readAllStandardOutput().split('\n');

    // Everything the other copy was told was saved is in the database in use,
    // or, when the restore replaced it, in the kept previous database.
    QSet<QString> kept;
    for (const QString& n : contactsOf(fx.connection->filePath()))
        kept.insert(n);
    const QString old = QDir(fx.folder()).filePath(backup::nomeBancoAntigo());
    if (r.ok())
        for (const QString& n : contactsOf(old))
            kept.insert(n);
    int acknowledged = 0;
    int refused = 0;
    for (const QByteArray& l : lines) {
        if (l.startsWith("OK ")) {
            ++acknowledged;
            const QString name = QString::fromUtf8(l.mid(3));
            QVERIFY2(kept.contains(name), qPrintable(QStringLiteral("%1 was saved and is lost").arg(name)));
        } else if (l.startsWith("ERR ")) {
            ++refused;
            const QString why = QString::fromUtf8(l.mid(4));
            // No engine text in English reaches the user.
            QVERIFY2(!why.contains(QStringLiteral("readonly")) && !why.contains(QStringLiteral("attempt to")),
                qPrintable(why));
            QVERIFY2(why.contains(QStringLiteral("restaurado")), qPrintable(why));
        }
    }
    QVERIFY(acknowledged > 0);
    if (r.ok()) {
        // The copy that was not announced found the replaced file at its next
        // write and was told so; the restored data is in use.
        QVERIFY(refused > 0);
        QCOMPARE(backup::BackupDb::listar(*fx.connection).first().caminho, QStringLiteral("ARQUIVO"));
        QVERIFY(contactsOf(fx.connection->filePath()).isEmpty());
    } else {
        QCOMPARE(refused, 0);
        QVERIFY(!QFile::exists(old));
        // Once the other copy is gone the same restore goes through.
        const backup::Restauracao again = backup::restaurar(*fx.connection, archive);
        QVERIFY2(again.ok(), qPrintable(backup::textoFalha(again, QString())));
        QVERIFY(contactsOf(fx.connection->filePath()).isEmpty());
        QCOMPARE(contactsOf(old).size(), acknowledged);
    }
}

int main(int argc, char** argv)
{
    if (argc == 4 && (qstrcmp(argv[1], "--writer") == 0 || qstrcmp(argv[1], "--transaction") == 0)) {
        QCoreApplication app(argc, argv);
        const QString folder = QString::fromLocal8Bit(argv[2]);
        const int ms = QByteArray(argv[3]).toInt();
        return qstrcmp(argv[1], "--writer") == 0 ? runWriter(folder, ms) : runTransaction(folder, ms);
    }
    QCoreApplication app(argc, argv);
    TstBackupCopias t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_backup_copias.moc"
