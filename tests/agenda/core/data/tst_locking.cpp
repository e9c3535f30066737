// Two connections on one file, as two copies of the program on a shared
// folder: a writer waits for the other's lock, then fails clearly.
#include "Fixture.h"

#include "agenda/core/data/DataSet.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <thread>

using data::Connection;
using data::DataSet;
using data::DbError;

namespace {

// Holds a write transaction on the file from another thread (a connection
// belongs to the thread that opened it) for holdMs, then commits.
class LockHolder
{
public:
    LockHolder(const QString& folder, int holdMs)
    {
        m_thread = std::thread([this, folder, holdMs] {
            Connection c(folder);
            c.beginTrans();
            c.execute("INSERT INTO ITENS (DESCRICAO) VALUES ('da outra cópia')");
            m_locked = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(holdMs));
            c.commitTrans();
        });
        while (!m_locked)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ~LockHolder() { m_thread.join(); }

private:
    std::thread m_thread;
    std::atomic<bool> m_locked { false };
};

} // namespace

class TestLocking : public QObject
{
    Q_OBJECT

private slots:
    void writerWaitsForTheOtherCopy();
    void writerFailsClearlyAfterTheTimeout();
    void readersAreNotBlockedByAPendingWrite();
    void journalModeIsRollback();
    void aReplacedFileIsSaidInPortuguese();
};

void TestLocking::writerWaitsForTheOtherCopy()
{
    DbFixture f;
    auto b = f.another(5000);
    const int before = f.count("ITENS");
    QElapsedTimer t;
    {
        LockHolder a(f.folder(), 400);
        t.start();
        b->execute("INSERT INTO ITENS (DESCRICAO) VALUES ('desta cópia')");
    }
    QVERIFY2(t.elapsed() >= 250, qPrintable(QString::number(t.elapsed())));
    QCOMPARE(f.count("ITENS"), before + 2);
}

void TestLocking::writerFailsClearlyAfterTheTimeout()
{
    DbFixture f;
    auto b = f.another(300);
    const int before = f.count("ITENS");
    QElapsedTimer t;
    {
        LockHolder a(f.folder(), 1500);
        t.start();
        try {
            DataSet ds(*b);
            ds.setTableName("ITENS");
            ds.open();
            ds.append();
            ds.setValue("DESCRICAO", "desta cópia");
            ds.post();
            QFAIL("wrote through another copy's lock");
        } catch (const DbError& e) {
            QVERIFY2(e.text().contains("em uso por outra cópia") && e.text().contains("locked"), qPrintable(e.text()));
            // The wait it really made, not a fixed figure.
            QVERIFY2(e.text().contains("bloqueado por 0,3 s"), qPrintable(e.text()));
        }
        QVERIFY2(t.elapsed() >= 250, qPrintable(QString::number(t.elapsed())));
        QVERIFY2(t.elapsed() < 1400, qPrintable(QString::number(t.elapsed())));
    }
    // Only the other copy's row.
    QCOMPARE(f.count("ITENS"), before + 1);
    QCOMPARE(f.conn().scalar("SELECT COUNT(*) FROM ITENS WHERE DESCRICAO='desta cópia'").toInt(), 0);
    // A transaction cannot start either while the other holds it.
    {
        LockHolder a(f.folder(), 1500);
        QVERIFY_THROWS_EXCEPTION(DbError, b->beginTrans());
        QVERIFY(!b->inTransaction());
    }
}

void TestLocking::readersAreNotBlockedByAPendingWrite()
{
    DbFixture f;
    auto b = f.another(300);
    LockHolder a(f.folder(), 600);
    DataSet ds(*b);
    ds.setSql("SELECT * FROM ITENS");
    ds.open(); // the uncommitted row is not seen
    QCOMPARE(ds.recordCount(), 2);
}

void TestLocking::journalModeIsRollback()
{
    // No write-ahead log: it does not work on network shares.
    DbFixture f;
    QCOMPARE(f.conn().scalar("PRAGMA journal_mode").toString(), QString("delete"));
    auto b = f.another();
    QCOMPARE(b->scalar("PRAGMA journal_mode").toString(), QString("delete"));
}

QTEST_GUILESS_MAIN(TestLocking)
// Another copy (or a restore elsewhere) put another file in this one's place:
// the write is refused, in Portuguese, and nothing reaches the replaced file.
void TestLocking::aReplacedFileIsSaidInPortuguese()
{
    DbFixture f;
    const int before = f.count(QStringLiteral("ITENS"));
    QTemporaryDir other;
    data::Schema::create(other.path());
    const QString replacement = QDir(other.path()).filePath(Connection::fileName());
    const QString moved = f.file() + QStringLiteral(".antes");
    QVERIFY(QFile::rename(f.file(), moved));
    QVERIFY(QFile::rename(replacement, f.file()));
    try {
        f.conn().execute("INSERT INTO ITENS (DESCRICAO) VALUES ('depois da troca')");
        QFAIL("written into the replaced file");
    } catch (const DbError& e) {
        QVERIFY2(e.text().contains(QStringLiteral("foi restaurado ou substituído")), qPrintable(e.text()));
        QVERIFY2(!e.text().contains(QStringLiteral("readonly")), qPrintable(e.text()));
    }
    Connection replaced(moved);
    QCOMPARE(replaced.scalar(QStringLiteral("SELECT COUNT(*) FROM ITENS")).toInt(), before);
}

#include "tst_locking.moc"
