/*
 * Tests the secrets module that keeps logins and passwords in the agenda database in an encrypted
 * "$E1$" form under one office key. Each test builds an Escritorio: one database file, two
 * connections, and a config folder per simulated computer, chosen with em(). It also installs
 * Pedidos as the phrase prompt, so the phrases the user "types" are scripted and every prompt is
 * recorded. The cases cover the stored form and its damage, the first key kept on a single
 * computer, other computers getting the key from the phrase, moving values out of the older
 * per-computer "$S1$" form, and phrase changes that fail or are killed mid-transaction, which must
 * leave the database unchanged. main also serves as the child process that is killed in that last
 * case.
 */
#include "support/AgendaFixture.h"

#include "agenda/core/data/DataSet.h"
#include "agenda/core/secrets/RegrasFrase.h"
#include "agenda/core/secrets/Secrets.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QThread>

#include <sodium.h>
#include <sqlite3.h>

#include <cstdio>

#include <memory>

using namespace agenda;

namespace {

const QString kFrase = QStringLiteral("o gato subiu no telhado às 7");
const QString kOutra = QStringLiteral("a nova frase do escritório 2027");

// One database shared by the "computers" of a test: each computer is a
// config folder of its own (secrets::usarPasta) and a connection of its own.
// The file engine only: the test reads the file's bytes and its journal.
struct Escritorio
{
    // The fixture is built with an empty argument list; dir and a refer into it, so they stay
    // valid only as long as this Escritorio exists.
    testkit::AgendaFixture f { QStringList() };
    const QTemporaryDir& dir = f.dir;
    // A reference to the fixture's own pointer, so resetting it closes the fixture's connection
    // and assigning it installs a new one.
    std::unique_ptr<data::Connection>& a = f.connection; // computer A's connection
    // A second, independent connection to the same file; reading through it shows only what has
    // been committed.
    std::unique_ptr<data::Connection> b = f.secondConnection(); // computer B's connection

    // Each simulated computer keeps its configuration in the temporary folder as config-A,
    // config-B and so on.
    QString pastaDe(const QString& computador) const { return dir.filePath(QStringLiteral("config-") + computador); }
    // The program starts on that computer: nothing held in memory.
    void em(const QString& computador) const { secrets::usarPasta(pastaDe(computador)); }
    // Counts the files in the computer's escritorio subfolder, hidden ones included, so a key file
    // whose name starts with a dot is still found.
    QStringList chavesGuardadas(const QString& computador) const
    {
        return QDir(pastaDe(computador) + QStringLiteral("/escritorio")).entryList(QDir::Files | QDir::Hidden);
    }
    // Reads the database file as it lies on disk, so tests can search its raw bytes for a key or a
    // password.
    QByteArray arquivoBanco() const
    {
        QFile f(dir.filePath(data::Connection::fileName()));
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }
};

// The phrases the user types when asked, in order; none left: the user declines.
struct Pedidos
{
    // Answers are taken from the front, one per prompt. An empty list stands for the user
    // declining.
    QStringList respostas;
    // The message shown with each prompt, empty on a first ask, so its size is the number of
    // prompts made.
    QStringList avisos;

    void instalar()
    {
        // The lambda captures this, so the Pedidos object must keep its address while installed.
        // init assigns m_pedidos in place and reinstalls it, and cleanup removes the prompt before
        // the next test.
        secrets::definirPedidoFrase([this](const QString& aviso) -> std::optional<QString> {
            avisos << aviso;
            if (respostas.isEmpty())
                return std::nullopt;
            return respostas.takeFirst();
        });
    }
};

// Inserts a site row for user 1 with values already in their stored form and returns the new row's
// id.
int insereSite(data::Connection& con, const QString& site, const QString& login, const QString& senha)
{
    con.execute(QStringLiteral("INSERT INTO SITES (SITE, LOGIN, SENHA, COD_USU) VALUES (:S, :L, :P, 1)"),
        { { QStringLiteral("S"), site }, { QStringLiteral("L"), login }, { QStringLiteral("P"), senha } });
    return int(con.lastInsertId());
}

void insereConta(data::Connection& con, const QString& email, const QString& senha)
{
    // The account's secret goes into SENHA_ID exactly as given, encrypted or clear.
    con.execute(QStringLiteral("INSERT INTO REG_EMAIL (NOME_EMAIL, SENHA_ID, COD_USU) VALUES (:E, :P, 1)"),
        { { QStringLiteral("E"), email }, { QStringLiteral("P"), senha } });
}

// Every protected value as stored, in a fixed order.
QStringList guardados(data::Connection& con)
{
    // The order is LOGIN and SENHA of each site by AUTOCOD_S, then each account's SENHA_ID by
    // rowid. Example: with one site and one account, index 0 is the site login, 1 the site
    // password and 2 the account password, whatever order they were inserted in.
    QStringList out;
    data::DataSet s(con);
    s.setSql(QStringLiteral("SELECT LOGIN, SENHA FROM SITES ORDER BY AUTOCOD_S"));
    s.open();
    for (; !s.eof(); s.next())
        out << s.asString(QStringLiteral("LOGIN")) << s.asString(QStringLiteral("SENHA"));
    data::DataSet e(con);
    e.setSql(QStringLiteral("SELECT SENHA_ID FROM REG_EMAIL ORDER BY rowid"));
    e.open();
    for (; !e.eof(); e.next())
        out << e.asString(QStringLiteral("SENHA_ID"));
    return out;
}

// Joins salt, check value and phrase flag with '|' into one string, or returns empty when there is
// no key record. Comparing it before and after an action detects any change to the record.
QString registro(data::Connection& con)
{
    data::DataSet r(con);
    r.setSql(QStringLiteral("SELECT SAL, VERIFICA, FRASE FROM CHAVE_SEGREDOS"));
    r.open();
    if (r.isEmpty())
        return QString();
    // The FRASE flag is rendered as 0 or 1, so a record made from a random key and one made from a
    // phrase compare different.
    return r.asString(QStringLiteral("SAL")) + QLatin1Char('|') + r.asString(QStringLiteral("VERIFICA"))
        + QLatin1Char('|') + QString::number(r.asBoolean(QStringLiteral("FRASE")));
}

// A value as the earlier versions stored it under a per-computer key: written
// here with libsodium directly, so the format is checked independently.
QString formaAntiga(const QByteArray& chave, const QString& clear)
{
    // Pads the UTF-8 bytes to a multiple of 16, encrypts them with a random nonce, and stores
    // base64 of nonce, MAC and ciphertext behind "$S1$".
    QByteArray plain = clear.toUtf8();
    const size_t used = size_t(plain.size());
    // Room for padding that always adds at least one byte: 5 bytes grow to 16, 15 to 16, and 16 to
    // 32.
    plain.resize(qsizetype((used / 16 + 1) * 16));
    size_t padded = 0;
    // sodium_pad fills the buffer up to the next 16-byte boundary and reports the padded length,
    // which the next line keeps.
    sodium_pad(&padded, reinterpret_cast<unsigned char*>(plain.data()), used, 16, size_t(plain.size()));
    plain.resize(qsizetype(padded));
    // Exactly nonce, MAC and padded plaintext, in that order; the nonce occupies the front of the
    // same buffer.
    QByteArray box(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size(), '\0');
    auto* nonce = reinterpret_cast<unsigned char*>(box.data());
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    // crypto_secretbox_easy writes the MAC followed by the ciphertext directly after the nonce.
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
        reinterpret_cast<const unsigned char*>(plain.constData()), size_t(plain.size()), nonce,
        reinterpret_cast<const unsigned char*>(chave.constData()));
    return QStringLiteral("$S1$") + QString::fromLatin1(box.toBase64());
}

// Writes a random 32-byte key as segredos.key in the computer's folder, creating the folder when
// needed, and returns the key so formaAntiga can encrypt with it.
QByteArray chaveAntigaEm(const QString& pasta)
{
    QByteArray k(32, '\0');
    randombytes_buf(k.data(), 32);
    QDir().mkpath(pasta);
    QFile f(pasta + QStringLiteral("/segredos.key"));
    f.open(QIODevice::WriteOnly);
    f.write(k);
    return k;
}

void rawSql(data::Connection& con, const QString& sql)
{
    // Runs SQL straight on the connection's QSqlDatabase, for statements such as triggers that the
    // helpers above don't issue.
    QSqlQuery q(con.database());
    // QFAIL returns only from this helper; the test is already marked failed, but its caller
    // carries on after the call.
    if (!q.exec(sql))
        QFAIL(qPrintable(q.lastError().text()));
}

} // namespace

class TestSecrets : public QObject
{
    Q_OBJECT

    std::unique_ptr<Escritorio> m_of;
    Pedidos m_pedidos;

    // Valid only between init and cleanup, while m_of holds an Escritorio.
    data::Connection& a() { return *m_of->a; }
    data::Connection& b() { return *m_of->b; }

private slots:
    void initTestCase()
    {
        // sodium_init returns 0 or 1 on success and a negative value on failure; libsodium must be
        // initialised before randombytes_buf is used.
        QVERIFY(sodium_init() >= 0);
        // Set once for the whole run; the child process in main sets it as well, so both processes
        // use the same setting.
        secrets::usarCustoMinimo(true);
    }
    void init()
    {
        // A fresh database and fresh folders before every test function and every data row,
        // starting on computer A.
        m_of = std::make_unique<Escritorio>();
        m_of->em(QStringLiteral("A"));
        m_pedidos = Pedidos();
        m_pedidos.instalar();
    }
    void cleanup()
    {
        // Removes the prompt and the config folder before the fixture is destroyed, so nothing
        // later calls into a reset Pedidos or an old folder.
        secrets::definirPedidoFrase({});
        secrets::usarPasta(QString());
        m_of.reset();
    }

    // ---- The stored form ----

    void roundTrip_data()
    {
        QTest::addColumn<QString>("clear");
        QTest::newRow("ascii") << QStringLiteral("joao.silva");
        QTest::newRow("accents") << QStringLiteral("Conceição àéîõü");
        // 15 and 16 bytes lie on either side of a 16-byte padding boundary.
        QTest::newRow("15 bytes") << QStringLiteral("123456789012345");
        QTest::newRow("16 bytes, next block") << QStringLiteral("1234567890123456");
        QTest::newRow("emoji") << QStringLiteral("senha 🔑 forte");
        QTest::newRow("spaces kept") << QStringLiteral("  a b  ");
        QTest::newRow("looks like tag") << QStringLiteral("$E1$");
        // 143 bytes is the largest clear value that clearLimitFitsColumn expects to fit a
        // 255-character column.
        QTest::newRow("143 bytes") << QString(143, QLatin1Char('x'));
    }
    void roundTrip()
    {
        QFETCH(QString, clear);
        const QString stored = secrets::cifrar(a(), clear);
        QVERIFY(stored.startsWith(QLatin1String("$E1$")));
        QVERIFY(secrets::cifrado(stored));
        if (clear.size() >= 4)
            QVERIFY(!stored.mid(4).contains(clear));
        // The stored length depends only on the UTF-8 byte count, so it must equal tamanhoCifrado
        // of that count.
        QCOMPARE(stored.size(), secrets::tamanhoCifrado(int(clear.toUtf8().size())));
        for (QChar c : stored)
            QVERIFY2(c.unicode() > 32 && c.unicode() < 127, "stored form is printable ASCII");
        QCOMPARE(secrets::decifrar(a(), stored), clear);
        // Fresh nonce each time, and the padding hides the length of short values.
        const QString again = secrets::cifrar(a(), clear);
        QVERIFY(again != stored);
        QCOMPARE(secrets::decifrar(a(), again), clear);
        // 1 and 15 bytes pad to the same 16-byte block, so their stored forms have equal length.
        QCOMPARE(secrets::cifrar(a(), QStringLiteral("a")).size(),
            secrets::cifrar(a(), QStringLiteral("abcdefghijklmno")).size());
    }

    void emptyNeedsNoKey()
    {
        // An empty value stays empty both ways and, as the next checks show, creates neither a key
        // record nor a key file.
        QVERIFY(secrets::cifrar(a(), QString()).isEmpty());
        QVERIFY(secrets::decifrar(a(), QString()).isEmpty());
        QCOMPARE(a().scalar(QStringLiteral("SELECT COUNT(*) FROM CHAVE_SEGREDOS")).toInt(), 0);
        QVERIFY(m_of->chavesGuardadas(QStringLiteral("A")).isEmpty());
    }

    void olderClearValuesReadAsTheyStand_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::newRow("password") << QStringLiteral("senha123");
        QTest::newRow("login with dollar") << QStringLiteral("$usuario");
        QTest::newRow("other tag") << QStringLiteral("$S2$abcd");
        QTest::newRow("lower-case tag") << QStringLiteral("$e1$abcd");
    }
    void olderClearValuesReadAsTheyStand()
    {
        QFETCH(QString, stored);
        // The tag is matched exactly and is case-sensitive, so a value with another tag, a
        // lower-case tag or a leading dollar sign is read as clear text and returned unchanged.
        QVERIFY(!secrets::cifrado(stored));
        QCOMPARE(secrets::decifrar(a(), stored), stored);
    }

    void damagedValuesAreErrors_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("one character changed") << QStringLiteral("flip");
        QTest::newRow("cut short") << QStringLiteral("cut");
        QTest::newRow("not base64") << QStringLiteral("garble");
        QTest::newRow("tag only") << QStringLiteral("tag");
        QTest::newRow("one block removed") << QStringLiteral("block");
        QTest::newRow("trailing text") << QStringLiteral("append");
    }
    void damagedValuesAreErrors()
    {
        QFETCH(QString, how);
        // flip changes one base64 character in the middle. cut removes 8 characters. garble
        // inserts characters outside base64. tag leaves no payload. block removes 16 decoded
        // bytes, so the base64 stays valid but a block is missing. append adds valid base64. Each
        // must throw SecretError instead of returning text.
        QString s = secrets::cifrar(a(), QStringLiteral("segredo do site"));
        if (how == QLatin1String("flip")) {
            const int i = s.size() / 2;
            // A becomes B and any other character becomes A, so the character always changes.
            s[i] = s[i] == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');
        } else if (how == QLatin1String("cut")) {
            s.chop(8);
        } else if (how == QLatin1String("garble")) {
            s.replace(10, 3, QStringLiteral("*#!"));
        } else if (how == QLatin1String("tag")) {
            s = QStringLiteral("$E1$");
        } else if (how == QLatin1String("block")) {
            QByteArray raw = QByteArray::fromBase64(s.mid(4).toLatin1());
            raw.chop(16);
            s = QStringLiteral("$E1$") + QString::fromLatin1(raw.toBase64());
        } else {
            s += QStringLiteral("AAAA");
        }
        QVERIFY_THROWS_EXCEPTION(secrets::SecretError, secrets::decifrar(a(), s));
    }

    void clearLimitFitsColumn_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("expected");
        // Rows pairing a column width with the largest clear length maxClaro must give: 50 fits no
        // value, 80 fits one block of 15 bytes, 255 fits 143 bytes.
        QTest::newRow("too small") << 50 << 0;
        QTest::newRow("one block") << 80 << 15;
        QTest::newRow("text(255)") << 255 << 143;
    }
    void clearLimitFitsColumn()
    {
        QFETCH(int, column);
        QFETCH(int, expected);
        const int n = secrets::maxClaro(column);
        QCOMPARE(n, expected);
        // n must fit the column and n + 1 must not, so n is the exact limit.
        QVERIFY(secrets::tamanhoCifrado(n) <= column);
        QVERIFY(secrets::tamanhoCifrado(n + 1) > column);
        // cifrar does not refuse a value over the limit; it returns the longer stored form, and
        // checking the length is up to the caller.
        QCOMPARE(secrets::cifrar(a(), QString(n + 1, QLatin1Char('z'))).size(), secrets::tamanhoCifrado(n + 1));
    }

    // ---- The office key ----

    // The first secret saved makes the database's key: recorded in the
    // database without the key, kept owner-only on this computer only.
    void firstKeyKeptOnThisComputerOnly()
    {
        const QString senha = QStringLiteral("senha-do-banco-123");
        // The first cifrar on a new database creates the key record and the key file, with no
        // prompt.
        insereSite(a(), QStringLiteral("www.banco.com.br"), QString(), secrets::cifrar(a(), senha));
        QCOMPARE(a().scalar(QStringLiteral("SELECT COUNT(*) FROM CHAVE_SEGREDOS")).toInt(), 1);
        // The record made without a phrase has FRASE false.
        QVERIFY(!a().scalar(QStringLiteral("SELECT FRASE FROM CHAVE_SEGREDOS")).toBool());
        const QStringList chaves = m_of->chavesGuardadas(QStringLiteral("A"));
        QCOMPARE(chaves.size(), 1);
        const QString arquivo = m_of->pastaDe(QStringLiteral("A")) + QStringLiteral("/escritorio/") + chaves.first();
        QFile f(arquivo);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray chave = f.readAll();
        QCOMPARE(chave.size(), 32);
#ifndef Q_OS_WIN
        // The user bits are masked out, leaving the owner bits as the only ones set: owner read
        // and write, nothing for group or others.
        QCOMPARE(QFile::permissions(arquivo) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
            QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        // The folder must be owner-only as well, with owner execute so it can be entered.
        QCOMPARE(QFile::permissions(QFileInfo(arquivo).absolutePath()) & ~QFileDevice::Permissions(0x0700),
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
#endif
        // The database file alone (a copy, a backup) holds neither the key nor the password.
        const QByteArray banco = m_of->arquivoBanco();
        // The raw file is searched for the key bytes, the key in base64, and the password in
        // UTF-8.
        QVERIFY(!banco.contains(chave));
        QVERIFY(!banco.contains(chave.toBase64()));
        QVERIFY(!banco.contains(senha.toUtf8()));
        // The next run reads the key from its file.
        m_of->em(QStringLiteral("A"));
        // Index 1 is the site's SENHA, since the login was stored empty.
        QCOMPARE(secrets::decifrar(a(), guardados(a()).at(1)), senha);
        QVERIFY(m_pedidos.avisos.isEmpty());
    }

    // The phrase set on computer A; computer B asks for it once.
    void secondComputerAsksOnce_data()
    {
        // Each row gives the phrases typed on B in order, whether B ends up with the key, and how
        // many prompts that takes. The wrong phrase differs only by a missing accent.
        QTest::addColumn<QStringList>("digitadas");
        QTest::addColumn<bool>("aceita");
        QTest::addColumn<int>("pedidos");
        QTest::newRow("certa") << QStringList { kFrase } << true << 1;
        QTest::newRow("errada, depois certa")
            << QStringList { QStringLiteral("o gato subiu no telhado as 7"), kFrase } << true << 2;
        QTest::newRow("recusada") << QStringList {} << false << 1;
        QTest::newRow("errada, depois recusada") << QStringList { kOutra } << false << 2;
    }
    void secondComputerAsksOnce()
    {
        QFETCH(QStringList, digitadas);
        QFETCH(bool, aceita);
        QFETCH(int, pedidos);

        // Encrypted under A's first random key; definirFrase then re-encrypts it under the phrase
        // key, hence recifrados 1.
        insereConta(a(), QStringLiteral("ana@escritorio.com.br"), secrets::cifrar(a(), QStringLiteral("smtp-ana")));
        const secrets::Troca t = secrets::definirFrase(a(), QString(), kFrase);
        QCOMPARE(t.recifrados, 1);
        QVERIFY(t.ilegiveis.isEmpty());
        // Inserted after the phrase is set, so it is already under the phrase key and needs no
        // moving.
        insereSite(a(), QStringLiteral("www.banco.com.br"), secrets::cifrar(a(), QStringLiteral("ana.b")),
            secrets::cifrar(a(), QStringLiteral("pw-banco")));
        QVERIFY(m_pedidos.avisos.isEmpty()); // A set the phrase: it holds the key
        const QStringList antes = guardados(a());
        const QString reg = registro(a());

        m_of->em(QStringLiteral("B"));
        m_pedidos.respostas = digitadas;
        // A list never asks.
        QVERIFY_THROWS_EXCEPTION(secrets::SecretError, secrets::decifrarSemPedir(b(), antes.at(2)));
        QVERIFY(m_pedidos.avisos.isEmpty());
        if (aceita) {
            QCOMPARE(secrets::decifrar(b(), antes.at(2)), QStringLiteral("smtp-ana"));
            QCOMPARE(secrets::decifrar(b(), antes.at(0)), QStringLiteral("ana.b"));
            // Once B holds the key, decifrarSemPedir reads without prompting.
            QCOMPARE(secrets::decifrarSemPedir(b(), antes.at(1)), QStringLiteral("pw-banco"));
            QCOMPARE(m_pedidos.avisos.size(), pedidos);
            // The first prompt carries no message; a retry after a wrong phrase begins with "Frase
            // incorreta".
            QVERIFY(m_pedidos.avisos.first().isEmpty());
            if (pedidos > 1)
                QVERIFY(m_pedidos.avisos.at(1).startsWith(QLatin1String("Frase incorreta")));
            // Accepting the phrase saves the key in B's own folder.
            QCOMPARE(m_of->chavesGuardadas(QStringLiteral("B")).size(), 1);
            // B's next run: the key comes from B's own folder, nothing asked.
            m_of->em(QStringLiteral("B"));
            // Encrypted on B and read on A, so both computers hold the same key.
            const QString novo = secrets::cifrar(b(), QStringLiteral("salvo em B"));
            m_of->em(QStringLiteral("A"));
            QCOMPARE(secrets::decifrar(a(), novo), QStringLiteral("salvo em B"));
            QCOMPARE(m_pedidos.avisos.size(), pedidos);
        } else {
            // Declining leaves B without the key, so reading throws.
            QVERIFY_THROWS_EXCEPTION(secrets::SecretError, secrets::decifrar(b(), antes.at(2)));
            QCOMPARE(m_pedidos.avisos.size(), pedidos);
            // Declined once: the same run does not ask again by itself...
            QVERIFY_THROWS_EXCEPTION(secrets::SecretError, secrets::decifrar(b(), antes.at(1)));
            QCOMPARE(m_pedidos.avisos.size(), pedidos);
            // ... and never makes a key of its own to save with.
            QVERIFY_THROWS_EXCEPTION(secrets::SecretError, secrets::cifrar(b(), QStringLiteral("novo")));
            QVERIFY(m_of->chavesGuardadas(QStringLiteral("B")).isEmpty());
            // Asked again on purpose (saving, "Mostrar"), the phrase is accepted.
            m_pedidos.respostas = { kFrase };
            // prepararChave prompts even after an earlier refusal in the same run.
            secrets::prepararChave(b());
            QCOMPARE(secrets::decifrar(b(), antes.at(2)), QStringLiteral("smtp-ana"));
        }
        // Whatever B did, the key record and every stored value are unchanged.
        QCOMPARE(registro(a()), reg);
        QCOMPARE(guardados(a()), antes);
    }

    // A computer without the database's key never makes a second one.
    void noSecondKey_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<bool>("pede");
        // Three ways B can lack the key: a phrase exists and B declines it, A has only a random
        // first key, or A has only old per-computer values. pede says whether B should prompt at
        // all.
        QTest::newRow("phrase set, B declines") << QStringLiteral("frase") << true;
        QTest::newRow("A's first key, no phrase yet") << QStringLiteral("aleatoria") << false;
        QTest::newRow("only A's per-computer values") << QStringLiteral("antiga") << false;
    }
    void noSecondKey()
    {
        QFETCH(QString, caso);
        QFETCH(bool, pede);
        if (caso == QLatin1String("frase")) {
            secrets::definirFrase(a(), QString(), kFrase);
            insereConta(a(), QStringLiteral("a@x.com"), secrets::cifrar(a(), QStringLiteral("s1")));
        } else if (caso == QLatin1String("aleatoria")) {
            insereConta(a(), QStringLiteral("a@x.com"), secrets::cifrar(a(), QStringLiteral("s1")));
        } else {
            // Only values in the old form, under a per-computer key that exists on A alone.
            const QByteArray k = chaveAntigaEm(m_of->pastaDe(QStringLiteral("A")));
            insereConta(a(), QStringLiteral("a@x.com"), formaAntiga(k, QStringLiteral("s1")));
        }
        const QString reg = registro(a());
        const QStringList antes = guardados(a());

        m_of->em(QStringLiteral("B"));
        try {
            // cifrar on B must throw instead of making a key of its own.
            secrets::cifrar(b(), QStringLiteral("segredo de B"));
            QFAIL("B made a key of its own");
        } catch (const secrets::SecretError& e) {
            const QString texto = QString::fromUtf8(e.what());
            // With a phrase the error points to the office phrase; without one it says the key is
            // on another computer.
            QVERIFY2(texto.contains(pede ? QStringLiteral("frase do escritório") : QStringLiteral("outro computador")),
                qPrintable(texto));
        }
        QCOMPARE(m_pedidos.avisos.size(), pede ? 1 : 0);
        QCOMPARE(registro(b()), reg);
        QCOMPARE(guardados(b()), antes);
        QVERIFY(m_of->chavesGuardadas(QStringLiteral("B")).isEmpty());
        // No old-style key file is created on B either.
        QVERIFY(!QFile::exists(m_of->pastaDe(QStringLiteral("B")) + QStringLiteral("/segredos.key")));
        // The computer holding the key still saves.
        m_of->em(QStringLiteral("A"));
        // An answer is ready in case A is prompted; the last line checks that A can still encrypt
        // and decrypt.
        m_pedidos.respostas = { kFrase };
        QCOMPARE(secrets::decifrar(a(), secrets::cifrar(a(), QStringLiteral("ok"))), QStringLiteral("ok"));
    }

    // Values under the former per-computer keys move to the office key where
    // those keys are; a value no key here can read is reported and left as it was.
    void moveFromPerComputerKey()
    {
        // Per-computer keys for A and C; B gets none.
        const QByteArray ka = chaveAntigaEm(m_of->pastaDe(QStringLiteral("A")));
        const QByteArray kc = chaveAntigaEm(m_of->pastaDe(QStringLiteral("C")));
        insereSite(a(), QStringLiteral("www.a.com"), formaAntiga(ka, QStringLiteral("login-a")),
            formaAntiga(ka, QStringLiteral("senha-a")));
        // Its login stays empty, so guardados gives: 0 login-a, 1 senha-a, 2 empty, 3 senha-c, 4
        // clear account password, 5 smtp-a.
        insereSite(a(), QStringLiteral("www.c.com"), QString(), formaAntiga(kc, QStringLiteral("senha-c")));
        insereConta(a(), QStringLiteral("velha@x.com"), QStringLiteral("senha-em-claro"));
        insereConta(a(), QStringLiteral("a@x.com"), formaAntiga(ka, QStringLiteral("smtp-a")));
        const QStringList antes = guardados(a());
        // Before the phrase: A still reads its own values.
        QCOMPARE(secrets::decifrar(a(), antes.at(0)), QStringLiteral("login-a"));
        // Index 3 is under C's key, which A doesn't have.
        QVERIFY_THROWS_EXCEPTION(secrets::SecretError, secrets::decifrar(a(), antes.at(3)));

        const secrets::Troca t = secrets::definirFrase(a(), QString(), kFrase);
        QCOMPARE(t.recifrados, 4); // A's three values and the one in the clear
        // An unreadable value is reported by a description naming the field and its site.
        QCOMPARE(t.ilegiveis, QStringList { QStringLiteral("senha do site de www.c.com") });
        QStringList depois = guardados(a());
        QCOMPARE(depois.at(3), antes.at(3)); // C's value exactly as it was
        QCOMPARE(depois.at(2), QString()); // an empty login stays empty
        for (int i : { 0, 1, 4, 5 })
            QVERIFY2(depois.at(i).startsWith(QLatin1String("$E1$")), qPrintable(depois.at(i)));

        // B (no per-computer key) reads the moved values with the phrase.
        m_of->em(QStringLiteral("B"));
        m_pedidos.respostas = { kFrase };
        QCOMPARE(secrets::decifrar(b(), depois.at(1)), QStringLiteral("senha-a"));
        QCOMPARE(secrets::decifrar(b(), depois.at(4)), QStringLiteral("senha-em-claro"));
        QCOMPARE(secrets::decifrar(b(), depois.at(5)), QStringLiteral("smtp-a"));
        QVERIFY_THROWS_EXCEPTION(secrets::SecretError, secrets::decifrar(b(), depois.at(3)));

        // C still reads its value with its own key, and moves it when the phrase is typed there.
        m_of->em(QStringLiteral("C"));
        // *m_of->a is the same connection as a(); C reads with its old key file and no prompt.
        QCOMPARE(secrets::decifrarSemPedir(*m_of->a, depois.at(3)), QStringLiteral("senha-c"));
        m_pedidos.respostas = { kFrase };
        // With the phrase typed on C, prepararChave moves C's value to the office key.
        secrets::prepararChave(a());
        depois = guardados(a());
        QVERIFY(depois.at(3).startsWith(QLatin1String("$E1$")));
        m_of->em(QStringLiteral("B"));
        m_pedidos.respostas = { kFrase };
        QCOMPARE(secrets::decifrar(b(), depois.at(3)), QStringLiteral("senha-c"));
    }

    // A phrase change fails inside its transaction: nothing is lost or half-changed.
    void phraseChangeInterruptedLosesNothing_data()
    {
        QTest::addColumn<QString>("gatilho");
        // The triggers raise ABORT when definirFrase rewrites the named column: the first row
        // fails on the first site login, the second on the account password.
        QTest::newRow("first value") << QStringLiteral(
            "CREATE TRIGGER falha AFTER UPDATE OF LOGIN ON SITES BEGIN SELECT RAISE(ABORT, 'falha injetada'); END");
        QTest::newRow("last value") << QStringLiteral("CREATE TRIGGER falha AFTER UPDATE OF SENHA_ID ON REG_EMAIL "
                                                      "BEGIN SELECT RAISE(ABORT, 'falha injetada'); END");
    }
    void phraseChangeInterruptedLosesNothing()
    {
        QFETCH(QString, gatilho);
        secrets::definirFrase(a(), QString(), kFrase);
        for (int i = 0; i < 3; ++i)
            insereSite(a(), QStringLiteral("www.s%1.com").arg(i), secrets::cifrar(a(), QStringLiteral("l%1").arg(i)),
                secrets::cifrar(a(), QStringLiteral("p%1").arg(i)));
        insereConta(a(), QStringLiteral("a@x.com"), secrets::cifrar(a(), QStringLiteral("smtp")));
        const QStringList antes = guardados(a());
        const QString reg = registro(a());
        const QStringList chaves = m_of->chavesGuardadas(QStringLiteral("A"));
        // The trigger is added after the data, so it only fires during the phrase change.
        rawSql(a(), gatilho);

        // The injected failure surfaces as data::DbError, not SecretError.
        QVERIFY_THROWS_EXCEPTION(data::DbError, secrets::definirFrase(a(), kFrase, kOutra));
        // Read through B's connection, which sees only committed data, so this shows the
        // transaction left nothing behind.
        QCOMPARE(guardados(b()), antes);
        QCOMPARE(registro(b()), reg);
        // A's key file is left as it was.
        QCOMPARE(m_of->chavesGuardadas(QStringLiteral("A")), chaves);
        // Still the old phrase, on any computer.
        m_of->em(QStringLiteral("B"));
        m_pedidos.respostas = { kFrase };
        // Every value, including the 3 logins, 3 site passwords and 1 account password, must still
        // decrypt under the old phrase.
        for (int i = 0; i < antes.size(); ++i)
            QVERIFY(!secrets::decifrar(b(), antes.at(i)).isEmpty());

        rawSql(a(), QStringLiteral("DROP TRIGGER falha"));
        m_of->em(QStringLiteral("A"));
        const secrets::Troca t = secrets::definirFrase(a(), kFrase, kOutra);
        // Without the trigger the change succeeds and re-encrypts all 7 values.
        QCOMPARE(t.recifrados, antes.size());
        const QStringList depois = guardados(a());
        m_of->em(QStringLiteral("B")); // B's key is now the old one: asked again, old phrase refused
        m_pedidos.respostas = { kFrase, kOutra };
        m_pedidos.avisos.clear();
        // kFrase is refused and kOutra accepted, hence 2 prompts.
        QCOMPARE(secrets::decifrar(b(), depois.at(0)), QStringLiteral("l0"));
        QCOMPARE(m_pedidos.avisos.size(), 2);
        QCOMPARE(secrets::decifrar(b(), depois.last()), QStringLiteral("smtp"));
    }

    // A program killed in the middle of a phrase change: the engine drops the
    // transaction, the next program finds the database as it was.
    void phraseChangeKilledLosesNothing()
    {
        secrets::definirFrase(a(), QString(), kFrase);
        // 20 sites, so the pause at site 5 falls in the middle of the rewrite.
        for (int i = 0; i < 20; ++i)
            insereSite(a(), QStringLiteral("www.s%1.com").arg(i), secrets::cifrar(a(), QStringLiteral("l%1").arg(i)),
                secrets::cifrar(a(), QStringLiteral("p%1").arg(i)));
        const QStringList antes = guardados(a());
        const QString reg = registro(a());
        // Both connections are closed, so the child process has the database to itself.
        m_of->a.reset();
        m_of->b.reset();
        QProcess p;
        p.setProgram(QCoreApplication::applicationFilePath());
        // The child gets the database folder and A's config folder, so it holds the key without
        // prompting.
        p.setArguments({ QStringLiteral("-trocar-e-parar"), m_of->dir.path(), m_of->pastaDe(QStringLiteral("A")) });
        p.start();
        QVERIFY(p.waitForStarted());
        // The child reports when it is inside the transaction, then waits to be killed.
        QVERIFY(p.waitForReadyRead(20000));
        QCOMPARE(p.readLine().trimmed(), QByteArray("dentro"));
        p.kill();
        p.waitForFinished();
        // Killed inside the transaction: the engine's journal of the unfinished change is left behind.
        QVERIFY(QFile::exists(m_of->dir.filePath(QStringLiteral("TV_AGENDA.MDB-journal"))));

        // Reopening the file after the kill lets SQLite roll back the hot journal, so the
        // committed data is what is read.
        m_of->a = std::make_unique<data::Connection>(m_of->dir.path());
        QCOMPARE(guardados(a()), antes);
        QCOMPARE(registro(a()), reg);
        m_of->em(QStringLiteral("A"));
        for (int i = 0; i < antes.size(); ++i)
            QVERIFY(!secrets::decifrar(a(), antes.at(i)).isEmpty());
        // A reads its key from its own folder, so nothing is asked.
        QVERIFY(m_pedidos.avisos.isEmpty());
    }

    void changeNeedsCurrentPhrase()
    {
        secrets::definirFrase(a(), QString(), kFrase);
        insereConta(a(), QStringLiteral("a@x.com"), secrets::cifrar(a(), QStringLiteral("smtp")));
        const QStringList antes = guardados(a());
        const QString reg = registro(a());
        // A current phrase that isn't the one set is refused with SecretError, and nothing
        // changes.
        QVERIFY_THROWS_EXCEPTION(secrets::SecretError, secrets::definirFrase(a(), kOutra, kOutra + "!"));
        QCOMPARE(registro(a()), reg);
        QCOMPARE(guardados(a()), antes);
        // Declared lost: the new phrase is set, the value under the lost key is reported and kept.
        m_of->em(QStringLiteral("B"));
        // The fourth argument declares the phrase lost: no current phrase is needed and a new key
        // is made.
        const secrets::Troca t = secrets::definirFrase(b(), QString(), kOutra, true);
        QCOMPARE(t.recifrados, 0);
        // The value under the lost key is reported by description and kept exactly as stored.
        QCOMPARE(t.ilegiveis, QStringList { QStringLiteral("senha da conta de e-mail de a@x.com") });
        QCOMPARE(guardados(b()), antes);
        // The key record changes to the new phrase's.
        QVERIFY(registro(b()) != reg);
    }

    void phraseRules_data()
    {
        QTest::addColumn<QString>("nivel");
        QTest::addColumn<bool>("haFrase");
        QTest::addColumn<bool>("perdida");
        QTest::addColumn<QString>("atual");
        QTest::addColumn<QString>("nova");
        QTest::addColumn<QString>("confirma");
        // Matched as a prefix, so only the start of each refusal message is fixed.
        QTest::addColumn<QString>("recusa"); // the start of the refusal; empty: accepted
        const QString adm = QStringLiteral("Administrador");
        QTest::newRow("first phrase") << adm << false << false << QString() << kFrase << kFrase << QString();
        QTest::newRow("not an administrator") << QStringLiteral("Usuário") << false << false << QString() << kFrase
                                              << kFrase << QStringLiteral("Somente um usuário de nível Administrador");
        // "onze letras" is 11 characters and is refused as too short.
        QTest::newRow("too short") << adm << false << false << QString() << QStringLiteral("onze letras")
                                   << QStringLiteral("onze letras") << QStringLiteral("A frase do escritório deve ter");
        // Surrounding spaces don't count: 11 letters padded with spaces are still refused.
        QTest::newRow("short once trimmed")
            << adm << false << false << QString() << QStringLiteral("   abcdefghijk   ")
            << QStringLiteral("   abcdefghijk   ") << QStringLiteral("A frase do escritório deve ter");
        QTest::newRow("confirmation differs")
            << adm << false << false << QString() << kFrase << kOutra << QStringLiteral("A confirmação não confere");
        QTest::newRow("change without current")
            << adm << true << false << QString() << kOutra << kOutra << QStringLiteral("Digite a frase atual");
        QTest::newRow("change to the same")
            << adm << true << false << kFrase << kFrase << kFrase << QStringLiteral("A nova frase é igual");
        QTest::newRow("change") << adm << true << false << kFrase << kOutra << kOutra << QString();
        // A phrase declared lost needs no current phrase.
        QTest::newRow("lost, no current asked") << adm << true << true << QString() << kOutra << kOutra << QString();
    }
    void phraseRules()
    {
        QFETCH(QString, nivel);
        QFETCH(bool, haFrase);
        QFETCH(bool, perdida);
        QFETCH(QString, atual);
        QFETCH(QString, nova);
        QFETCH(QString, confirma);
        QFETCH(QString, recusa);
        CurrentUser u;
        u.level = nivel;
        // The user's level is checked first; only an administrator's request reaches the phrase
        // rules.
        QString texto = secrets::recusaDefinir(u);
        if (texto.isEmpty())
            texto = secrets::recusaFrase(atual, nova, confirma, haFrase, perdida);
        if (recusa.isEmpty())
            QCOMPARE(texto, QString());
        else
            QVERIFY2(texto.startsWith(recusa), qPrintable(texto));
    }
};

int main(int argc, char** argv)
{
    // The child of phraseChangeKilledLosesNothing: starts a phrase change on
    // the given database and stops inside its transaction until killed.
    if (argc == 4 && QByteArray(argv[1]) == "-trocar-e-parar") {
        QCoreApplication app(argc, argv);
        secrets::usarCustoMinimo(true);
        // A's config folder, so the child reads the key without prompting.
        secrets::usarPasta(QString::fromLocal8Bit(argv[3]));
        data::Connection con(QString::fromLocal8Bit(argv[2]));
        // The fifth site's rewrite says so and waits, so the kill lands in the middle.
        sqlite3_create_function(
            con.handle(), "pausar", 0, SQLITE_UTF8, nullptr,
            [](sqlite3_context* ctx, int, sqlite3_value**) {
                std::fputs("dentro\n", stdout);
                std::fflush(stdout);
                for (;;)
                    QThread::sleep(60);
                sqlite3_result_null(ctx);
            },
            nullptr, nullptr);
        QSqlQuery q(con.database());
        // A temporary trigger, visible only to this connection, calls pausar after site 5's SENHA
        // is rewritten; if it can't be created the child exits with 2 and prints nothing.
        if (!q.exec(QStringLiteral("CREATE TEMP TRIGGER pausa AFTER UPDATE OF SENHA ON SITES WHEN NEW.AUTOCOD_S = 5 "
                                   "BEGIN SELECT pausar(); END")))
            return 2;
        // Changes kFrase to kOutra; the call blocks inside its transaction at the trigger.
        secrets::definirFrase(con, kFrase, kOutra);
        return 3; // never reached: killed first
    }
    // Normal run: every slot of TestSecrets, with QTest reading its usual options from the command
    // line.
    QCoreApplication app(argc, argv);
    TestSecrets t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_secrets.moc"
