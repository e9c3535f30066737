/*
 * Data-driven checks of the site rules: how a typed address becomes the stored one, when a stored
 * address may be opened and what URL is built for it, and which address, login and password
 * combinations recusaGravar refuses, with which message. Each `_data` slot fills a table, and
 * QTest runs the matching slot once per row. For every accepted row, the refusal test also checks
 * that the login and password, measured in UTF-8 bytes, give a tamanhoCifrado of at most 255.
 */
#include "agenda/contacts/sites/RegrasSites.h"
#include "agenda/core/secrets/Secrets.h"

#include <QTest>

using namespace sites;

class TestSitesRegras : public QObject
{
    Q_OBJECT
private slots:
    void storedAddress_data()
    {
        QTest::addColumn<QString>("digitado");
        QTest::addColumn<QString>("gravado");
        QTest::newRow("http prefix dropped") << "http://www.tarvo.com.br"
                                             << "www.tarvo.com.br";
        QTest::newRow("capitals") << "HTTP://www.a.com"
                                  << "www.a.com";
        QTest::newRow("https prefix dropped") << "https://www.b.com/x"
                                              << "www.b.com/x";
        QTest::newRow("plain kept") << "www.c.com"
                                    << "www.c.com";
        // Begins with "ht" but has no scheme: nothing is cut.
        QTest::newRow("ht without scheme") << "htmlbrasil.com"
                                           << "htmlbrasil.com";
        // Only a scheme at the very start is removed, so a scheme inside a query string stays
        // untouched.
        QTest::newRow("scheme later kept") << "www.d.com?u=http://x"
                                           << "www.d.com?u=http://x";
        QTest::newRow("blanks trimmed") << "  http://www.e.com  "
                                        << "www.e.com";
        QTest::newRow("empty") << ""
                               << "";
    }
    void storedAddress()
    {
        QFETCH(QString, digitado);
        QFETCH(QString, gravado);
        QCOMPARE(enderecoParaGravar(digitado), gravado);
    }

    void opening_data()
    {
        QTest::addColumn<QString>("site");
        QTest::addColumn<bool>("abre");
        QTest::newRow("www") << "www.a.com" << true;
        QTest::newRow("WWW") << "WWW.A.COM" << true;
        QTest::newRow("no www") << "tarvo.com" << false;
        QTest::newRow("ww only") << "ww.a.com" << false;
        QTest::newRow("empty") << "" << false;
    }
    void opening()
    {
        QFETCH(QString, site);
        QFETCH(bool, abre);
        QCOMPARE(podeAbrir(site), abre);
        QCOMPARE(enderecoParaAbrir(site), QStringLiteral("Http://") + site);
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("endereco");
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("senha");
        QTest::addColumn<QString>("recusa");
        // An empty recusa means the save is allowed. The message text is compared exactly, accents
        // included.
        QTest::newRow("fine") << "www.a.com"
                              << "ana"
                              << "x"
                              << "";
        // A text of only blanks, or only a scheme, counts as no address, so trimming and scheme
        // removal happen before the emptiness check.
        QTest::newRow("no address") << "  "
                                    << ""
                                    << ""
                                    << "Informe o Endereço do Site.";
        QTest::newRow("scheme only") << "http://"
                                     << ""
                                     << ""
                                     << "Informe o Endereço do Site.";
        // The login limit sits between 143 characters, which pass, and 144, which are refused.
        QTest::newRow("long login") << "www.a.com" << QString(144, QLatin1Char('a')) << ""
                                    << "O Login é longo demais (no máximo 143 letras).";
        QTest::newRow("longest login") << "www.a.com" << QString(143, QLatin1Char('a')) << ""
                                       << "";
        // 72 copies of ç are only 72 characters but 144 UTF-8 bytes, so the limit is on bytes even
        // though the message speaks of letters.
        QTest::newRow("long password in bytes")
            << "www.a.com"
            << "" << QString(72, QChar(0x00e7)) << "A Senha é longa demais (no máximo 143 letras).";
    }
    void refusals()
    {
        QFETCH(QString, endereco);
        QFETCH(QString, login);
        QFETCH(QString, senha);
        QFETCH(QString, recusa);
        QCOMPARE(recusaGravar(endereco, login, senha), recusa);
        // What is accepted fits the widened columns once enciphered.
        if (recusa.isEmpty()) {
            QVERIFY(agenda::secrets::tamanhoCifrado(int(login.toUtf8().size())) <= 255);
            QVERIFY(agenda::secrets::tamanhoCifrado(int(senha.toUtf8().size())) <= 255);
        }
    }
};

QTEST_GUILESS_MAIN(TestSitesRegras)
#include "tst_sites_regras.moc"
