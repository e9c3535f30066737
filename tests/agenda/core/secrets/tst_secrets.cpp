#include "agenda/core/secrets/Secrets.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace agenda;

class TestSecrets : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    QString keyPath(const QString& name) const { return m_dir.filePath(name); }

private slots:
    void init() { secrets::usarArquivoChave(keyPath(QStringLiteral("k/segredos.key"))); }
    void cleanupTestCase() { secrets::usarArquivoChave(QString()); }

    void roundTrip_data()
    {
        QTest::addColumn<QString>("clear");
        QTest::newRow("ascii") << QStringLiteral("joao.silva");
        QTest::newRow("accents") << QStringLiteral("Conceição àéîõü");
        QTest::newRow("15 bytes") << QStringLiteral("123456789012345");
        QTest::newRow("16 bytes, next block") << QStringLiteral("1234567890123456");
        QTest::newRow("emoji") << QStringLiteral("senha 🔑 forte");
        QTest::newRow("spaces kept") << QStringLiteral("  a b  ");
        QTest::newRow("looks like tag") << QStringLiteral("$S1$");
        QTest::newRow("143 bytes") << QString(143, QLatin1Char('x'));
    }
    void roundTrip()
    {
        QFETCH(QString, clear);
        const QString stored = secrets::cifrar(clear);
        QVERIFY(secrets::cifrado(stored));
        if (clear.size() >= 4)
            QVERIFY(!stored.mid(4).contains(clear));
        QCOMPARE(stored.size(), secrets::tamanhoCifrado(int(clear.toUtf8().size())));
        for (QChar c : stored)
            QVERIFY2(c.unicode() > 32 && c.unicode() < 127, "stored form is printable ASCII");
        QCOMPARE(secrets::decifrar(stored), clear);
    }

    void freshNonceEachTime()
    {
        const QString a = secrets::cifrar(QStringLiteral("mesma"));
        const QString b = secrets::cifrar(QStringLiteral("mesma"));
        QVERIFY(a != b);
        QCOMPARE(secrets::decifrar(a), secrets::decifrar(b));
    }

    void paddingHidesLength()
    {
        QCOMPARE(
            secrets::cifrar(QStringLiteral("a")).size(), secrets::cifrar(QStringLiteral("abcdefghijklmno")).size());
    }

    void emptyStaysEmpty()
    {
        QVERIFY(secrets::cifrar(QString()).isEmpty());
        QVERIFY(secrets::decifrar(QString()).isEmpty());
    }

    void olderClearValuesReadAsTheyStand_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::newRow("password") << QStringLiteral("senha123");
        QTest::newRow("login with dollar") << QStringLiteral("$usuario");
        QTest::newRow("other tag") << QStringLiteral("$S2$abcd");
        QTest::newRow("lower-case tag") << QStringLiteral("$s1$abcd");
    }
    void olderClearValuesReadAsTheyStand()
    {
        QFETCH(QString, stored);
        QVERIFY(!secrets::cifrado(stored));
        QCOMPARE(secrets::decifrar(stored), stored);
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
        QString s = secrets::cifrar(QStringLiteral("segredo do site"));
        if (how == QLatin1String("flip")) {
            const int i = s.size() / 2;
            s[i] = s[i] == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');
        } else if (how == QLatin1String("cut")) {
            s.chop(8);
        } else if (how == QLatin1String("garble")) {
            s.replace(10, 3, QStringLiteral("*#!"));
        } else if (how == QLatin1String("tag")) {
            s = QStringLiteral("$S1$");
        } else if (how == QLatin1String("block")) {
            QByteArray raw = QByteArray::fromBase64(s.mid(4).toLatin1());
            raw.chop(16);
            s = QStringLiteral("$S1$") + QString::fromLatin1(raw.toBase64());
        } else {
            s += QStringLiteral("AAAA");
        }
        QVERIFY_THROWS_EXCEPTION(secrets::SecretError, secrets::decifrar(s));
    }

    void keyFileCreatedPrivateOnFirstUse()
    {
        const QString path = keyPath(QStringLiteral("novo/pasta/segredos.key"));
        secrets::usarArquivoChave(path);
        QCOMPARE(secrets::arquivoChave(), path);
        QVERIFY(!QFile::exists(path));
        const QString stored = secrets::cifrar(QStringLiteral("x"));
        QVERIFY(QFile::exists(path));
        QCOMPARE(QFileInfo(path).size(), 32);
#ifndef Q_OS_WIN
        QCOMPARE(QFile::permissions(path) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
            QFileDevice::ReadOwner | QFileDevice::WriteOwner);
#endif
        // A second program run reads the same key from the file.
        secrets::usarArquivoChave(path);
        QCOMPARE(secrets::decifrar(stored), QStringLiteral("x"));
    }

    void otherKeyIsAnError()
    {
        const QString stored = secrets::cifrar(QStringLiteral("x"));
        secrets::usarArquivoChave(keyPath(QStringLiteral("outra/segredos.key")));
        secrets::cifrar(QStringLiteral("cria a outra chave"));
        QVERIFY_THROWS_EXCEPTION(secrets::SecretError, secrets::decifrar(stored));
    }

    void missingKeyIsAnErrorAndNotCreated()
    {
        const QString stored = secrets::cifrar(QStringLiteral("x"));
        const QString path = keyPath(QStringLiteral("ausente/segredos.key"));
        secrets::usarArquivoChave(path);
        QVERIFY_THROWS_EXCEPTION(secrets::SecretError, secrets::decifrar(stored));
        QVERIFY(!QFile::exists(path));
    }

    void damagedKeyFileIsKept()
    {
        const QString path = keyPath(QStringLiteral("curta.key"));
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("0123456789");
        }
        secrets::usarArquivoChave(path);
        QVERIFY_THROWS_EXCEPTION(secrets::SecretError, secrets::cifrar(QStringLiteral("x")));
        QCOMPARE(QFileInfo(path).size(), 10);
    }

    void clearLimitFitsColumn_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("expected");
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
        QVERIFY(secrets::tamanhoCifrado(n) <= column);
        QVERIFY(secrets::tamanhoCifrado(n + 1) > column);
        QCOMPARE(secrets::cifrar(QString(n + 1, QLatin1Char('z'))).size(), secrets::tamanhoCifrado(n + 1));
    }
};

QTEST_GUILESS_MAIN(TestSecrets)
#include "tst_secrets.moc"
