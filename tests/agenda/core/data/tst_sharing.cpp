// Several copies of the program writing one database file at once, each a
// separate process running the data component (no windows): every write a
// copy was told succeeded must be in the file, no number may be given twice,
// no save may silently undo another copy's save, and the file must stay sound.
#include "agenda/core/data/Connection.h"
#include "agenda/core/data/DataSet.h"
#include "agenda/core/data/Schema.h"
#include "agenda/core/data/Transaction.h"
#include "support/TestServer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <cstdio>
#include <functional>

#include <unistd.h>

using data::Connection;
using data::DataSet;
using data::DbError;

namespace {

constexpr int kCopies = 3;
constexpr int kSeconds = 3;
// The shared contact: copy n writes only column kColumns[n].
const char* const kColumns[kCopies] = { "FONE1", "FONE2", "FONE3" };

void say(const QByteArray& line)
{
    std::fputs(line.constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// One copy: for a few seconds, numbered inserts, updates of its own column of
// the shared contact, inserts and deletes of its own contacts. Prints what was
// acknowledged, and every refusal.
int runCopy(const QString& folder, int copy, int seconds = kSeconds)
{
    Connection::Options options;
    options.busyTimeoutMs = 10000;
    Connection con(folder, options);
    DataSet shared(con);
    shared.setSql(QStringLiteral("SELECT * FROM FONES WHERE AUTOCOD=1"));
    const QDeadlineTimer until(seconds * 1000);
    int i = 0;
    while (!until.hasExpired()) {
        ++i;
        try {
            data::Transaction tx(con);
            const qint64 n = data::proximoNumero(con, QStringLiteral("ORCAMENTO"), QStringLiteral("NUM_ORC"));
            con.execute(QStringLiteral("INSERT INTO ORCAMENTO (NUM_ORC, ORCAPARA_ORC) VALUES (:N, :P)"),
                { { QStringLiteral("N"), n }, { QStringLiteral("P"), QStringLiteral("copy %1").arg(copy) } });
            tx.commit();
            say("NUM " + QByteArray::number(n));
        } catch (const DbError& e) {
            say("REFUSED number " + e.text().toUtf8());
        }
        try {
            // As a window does: read the row, write every field back with one changed.
            shared.close();
            shared.open();
            shared.edit();
            for (const char* c : kColumns)
                shared.setValue(QString::fromLatin1(c), shared.value(QString::fromLatin1(c)));
            const QString value = QStringLiteral("%1-%2").arg(copy).arg(i);
            shared.setValue(QString::fromLatin1(kColumns[copy]), value);
            shared.post();
            say("SET " + value.toUtf8());
        } catch (const DbError& e) {
            shared.cancel();
            say("REFUSED update " + e.text().toUtf8());
        }
        try {
            con.execute(QStringLiteral("INSERT INTO FONES (NOMEAG, COD_USU) VALUES (:N, :U)"),
                { { QStringLiteral("N"), QStringLiteral("C%1 %2").arg(copy).arg(i) }, { QStringLiteral("U"), copy } });
            say("ADD " + QByteArray::number(con.lastInsertId()) + " C" + QByteArray::number(copy) + " "
                + QByteArray::number(i));
            if (i % 3 == 0) {
                // Said before it is sent: a delete cut off by a dead server
                // before its answer may have been done all the same.
                say("TRYDEL C" + QByteArray::number(copy) + " " + QByteArray::number(i - 1));
                con.execute(QStringLiteral("DELETE FROM FONES WHERE NOMEAG=:N"),
                    { { QStringLiteral("N"), QStringLiteral("C%1 %2").arg(copy).arg(i - 1) } });
                say("DEL C" + QByteArray::number(copy) + " " + QByteArray::number(i - 1));
            }
        } catch (const DbError& e) {
            say("REFUSED contact " + e.text().toUtf8());
        }
    }
    return 0;
}

} // namespace

class TstSharing : public QObject
{
    Q_OBJECT
private slots:
    void copiesWritingAtOnce();
    void serverKilledDuringSaves();
};

void TstSharing::copiesWritingAtOnce()
{
    QTemporaryDir dir;
    const QString location = testkit::agendaLocation(dir.path());
    data::Schema::create(location);
    {
        Connection con(location);
        con.execute(QStringLiteral("INSERT INTO FONES (NOMEAG, COD_USU) VALUES ('SHARED', 9)"));
    }
    QList<QProcess*> copies;
    for (int c = 0; c < kCopies; ++c) {
        auto* p = new QProcess(this);
        p->start(QCoreApplication::applicationFilePath(), { QStringLiteral("--copy"), location, QString::number(c) });
        copies << p;
    }
    QMultiHash<QString, QByteArray> said;
    for (int c = 0; c < kCopies; ++c) {
        QProcess* p = copies[c];
        QVERIFY(p->waitForFinished(60000));
        QCOMPARE(p->exitCode(), 0);
        const QList<QByteArray> lines = p->readAllStandardOutput().split('\n');
        for (const QByteArray& l : lines)
            if (!l.isEmpty())
                said.insert(QString::number(c), l);
    }

    Connection con(location);
    if (!testkit::onServer())
        QCOMPARE(con.scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));

    // Every acknowledged number is stored once.
    QSet<qint64> numbers;
    int acknowledged = 0;
    for (const QByteArray& l : said)
        if (l.startsWith("NUM ")) {
            const qint64 n = l.mid(4).toLongLong();
            QVERIFY2(!numbers.contains(n), qPrintable(QStringLiteral("number %1 given twice").arg(n)));
            numbers.insert(n);
            ++acknowledged;
        }
    QVERIFY(acknowledged > kCopies);
    QCOMPARE(con.scalar(QStringLiteral("SELECT COUNT(*) FROM ORCAMENTO")).toInt(), acknowledged);
    QCOMPARE(con.scalar(QStringLiteral("SELECT COUNT(DISTINCT NUM_ORC) FROM ORCAMENTO")).toInt(), acknowledged);

    // Each copy's last acknowledged value of its own column is what the row holds:
    // no copy's save undid another's.
    DataSet row(con);
    row.setSql(QStringLiteral("SELECT * FROM FONES WHERE AUTOCOD=1"));
    row.open();
    for (int c = 0; c < kCopies; ++c) {
        QByteArray last;
        const QList<QByteArray> mine = said.values(QString::number(c));
        // QMultiHash::values lists the most recent insertion first.
        for (const QByteArray& l : mine)
            if (l.startsWith("SET ")) {
                last = l.mid(4);
                break;
            }
        if (!last.isEmpty())
            QCOMPARE(row.asString(QString::fromLatin1(kColumns[c])).toUtf8(), last);
    }

    // Every acknowledged contact is there unless its own copy deleted it.
    QSet<QString> deleted;
    for (const QByteArray& l : said)
        if (l.startsWith("DEL "))
            deleted.insert(QString::fromUtf8(l.mid(4)));
    for (const QByteArray& l : said)
        if (l.startsWith("ADD ")) {
            const QList<QByteArray> parts = l.split(' ');
            const qint64 id = parts.at(1).toLongLong();
            const QString name = QString::fromUtf8(parts.at(2) + ' ' + parts.at(3));
            const bool present = con.scalar(QStringLiteral("SELECT COUNT(*) FROM FONES WHERE AUTOCOD=:I"),
                                        { { QStringLiteral("I"), id } })
                                     .toInt()
                == 1;
            QVERIFY2(present || deleted.contains(name),
                qPrintable(QStringLiteral("acknowledged contact %1 is gone").arg(name)));
        }
}

// A server of its own, killed while copies save and started again: every
// save a copy was told was done is there afterwards.
void TstSharing::serverKilledDuringSaves()
{
    if (!testkit::onServer())
        QSKIP("runs on the server run only");
    const QString bin = QStringLiteral("/usr/lib/postgresql/15/bin");
    if (!QFile::exists(bin + "/initdb"))
        QSKIP("PostgreSQL 15 is not installed");
    QTemporaryDir dir;
    // The server refuses to run as root: as root it runs as Debian's postgres user.
    const bool root = ::geteuid() == 0;
    const auto run = [root](QStringList cmd) {
        QProcess p;
        if (root) {
            p.start(QStringLiteral("runuser"), QStringList { "-u", "postgres", "--" } + cmd);
        } else {
            const QString program = cmd.takeFirst();
            p.start(program, cmd);
        }
        p.waitForFinished(120000);
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    };
    if (root)
        QCOMPARE(QProcess::execute("chown", { "postgres", dir.path() }), 0);
    const QString data = dir.filePath("data");
    QCOMPARE(run({ bin + "/initdb", "-D", data, "-U", "tarvo", "-A", "trust", "-E", "UTF8", "--locale=C.UTF-8" }), 0);
    const QStringList start = { bin + "/pg_ctl", "-D", data, "-l", dir.filePath("log"), "-w", "-s", "-o",
        "-k " + dir.path() + " -c listen_addresses=''", "start" };
    const QStringList kill = { bin + "/pg_ctl", "-D", data, "-m", "immediate", "-w", "-s", "stop" };
    QCOMPARE(run(start), 0);
    struct Stop
    {
        std::function<void()> f;
        ~Stop() { f(); }
    } stop { [&] { run(kill); } };
    const QString location = "postgresql://" + QString::fromLatin1(QUrl::toPercentEncoding(dir.path()))
        + ":5432/postgres?user=tarvo&schema=agenda";
    data::Schema::create(location);
    {
        Connection con(location);
        con.execute(QStringLiteral("INSERT INTO FONES (NOMEAG, COD_USU) VALUES ('SHARED', 9)"));
    }
    QList<QProcess*> copies;
    for (int c = 0; c < 2; ++c) {
        auto* p = new QProcess(this);
        p->start(QCoreApplication::applicationFilePath(), { "--copy", location, QString::number(c), "6" });
        copies << p;
    }
    QTest::qWait(2000);
    QCOMPARE(run(kill), 0); // as a power cut: no shutdown, the server's log is replayed at the next start
    QTest::qWait(500);
    QCOMPARE(run(start), 0);
    QMultiHash<QString, QByteArray> said;
    for (int c = 0; c < copies.size(); ++c) {
        QVERIFY(copies[c]->waitForFinished(60000));
        QCOMPARE(copies[c]->exitCode(), 0);
        for (const QByteArray& l : copies[c]->readAllStandardOutput().split('\n'))
            if (!l.isEmpty())
                said.insert(QString::number(c), l);
    }
    int refused = 0, numbers = 0, added = 0;
    Connection con(location);
    for (const QByteArray& l : said) {
        if (l.startsWith("REFUSED"))
            ++refused;
        if (l.startsWith("NUM ")) {
            ++numbers;
            QCOMPARE(con.scalar("SELECT COUNT(*) FROM ORCAMENTO WHERE NUM_ORC=:N", { { "N", l.mid(4).toLongLong() } })
                         .toInt(),
                1);
        }
        if (l.startsWith("ADD ")) {
            ++added;
            const QList<QByteArray> parts = l.split(' ');
            const QString name = QString::fromUtf8(parts.at(2) + ' ' + parts.at(3));
            const bool deleted
                = said.values().contains("DEL " + name.toUtf8()) || said.values().contains("TRYDEL " + name.toUtf8());
            QVERIFY2(
                deleted || con.scalar("SELECT COUNT(*) FROM FONES WHERE NOMEAG=:N", { { "N", name } }).toInt() == 1,
                qPrintable("acknowledged contact " + name + " is gone"));
        }
    }
    // The copies met the dead server and went on after it came back.
    QVERIFY2(refused > 0, "no save met the stopped server");
    QVERIFY(numbers > 2 && added > 2);
    // A commit cut off before its answer may be there too; none is missing.
    QVERIFY(con.scalar("SELECT COUNT(*) FROM ORCAMENTO").toInt() >= numbers);
}

int main(int argc, char** argv)
{
    if ((argc == 4 || argc == 5) && qstrcmp(argv[1], "--copy") == 0) {
        QCoreApplication app(argc, argv);
        return runCopy(QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]).toInt(),
            argc == 5 ? QByteArray(argv[4]).toInt() : kSeconds);
    }
    QCoreApplication app(argc, argv);
    TstSharing t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_sharing.moc"
