/*
 * Table-driven unit tests for the e-mail rules that need no server or database: provider host
 * lookup, mailto link building, sorting server error text into classes, the body trailer, month
 * comparison, MIME header assembly, quoted-printable line length and the contact-search SQL
 * builder. Each *_data slot fills a QTest table, and its partner slot fetches one row and compares
 * the function's result with the expected column, so column names and types must match between the
 * two. Every check works on plain values.
 */
#include "agenda/contacts/email/MensagemMime.h"
#include "agenda/contacts/email/PesquisaContatos.h"
#include "agenda/contacts/email/RegrasEmail.h"

#include <QTest>

#include <stdexcept>

using namespace email;

// QTest runs each private slot as a test; for a slot X, the slot X_data is called first and X then
// runs once per row it adds.
class TstRegrasEmail : public QObject
{
    Q_OBJECT
private slots:
    void provedores_data();
    void provedores();
    void mailto_data();
    void mailto();
    void classes_data();
    void classes();
    void corpoComRodape();
    void mesesDiferentes_data();
    void mesesDiferentes();
    void cabecalhosNuncaQuebram_data();
    void cabecalhosNuncaQuebram();
    void quotedPrintableLimitaLinhas();
    void pesquisa_data();
    void pesquisa();
};

void TstRegrasEmail::provedores_data()
{
    QTest::addColumn<QString>("provedor");
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QString>("host");
    // The provider name is matched without regard to case: this row passes it in lower case and
    // still expects a host.
    QTest::newRow("UOL POP3") << "UOL"
                              << "POP3"
                              << "pop3.uol.com.br";
    QTest::newRow("UOL SMTP") << "uol"
                              << "SMTP"
                              << "smtps.uol.com.br";
    QTest::newRow("INFONET igual") << "INFONET"
                                   << "POP3"
                                   << "mail.infonet.com.br";
    QTest::newRow("INFONET SMTP") << "INFONET"
                                  << "SMTP"
                                  << "mail.infonet.com.br";
    QTest::newRow("TERRA") << "TERRA"
                           << "SMTP"
                           << "smtp.terra.com.br";
    // The host string may carry a port suffix, which is returned as part of the same string.
    QTest::newRow("GMAIL POP3 com TLS") << "GMAIL"
                                        << "POP3"
                                        << "pop.gmail.com:995";
    // An unknown provider, or a known one with an unknown server type, gives an empty string
    // rather than an error.
    QTest::newRow("desconhecido") << "XPTO"
                                  << "SMTP"
                                  << "";
    QTest::newRow("tipo desconhecido") << "UOL"
                                       << "IMAP"
                                       << "";
}

void TstRegrasEmail::provedores()
{
    QFETCH(QString, provedor);
    QFETCH(QString, tipo);
    QFETCH(QString, host);
    QCOMPARE(TipoConfig(provedor, tipo), host);
}

void TstRegrasEmail::mailto_data()
{
    QTest::addColumn<QStringList>("para");
    QTest::addColumn<QString>("assunto");
    QTest::addColumn<QString>("link");
    // Each address is trimmed and followed by a semicolon, even the last, and the subject follows
    // "?Subject=".
    QTest::newRow("simples") << QStringList { " a@b.com ", "c@d.com" } << "Oi"
                             << "mailto:a@b.com;c@d.com;?Subject=Oi";
    // The subject is percent-encoded from UTF-8: ã becomes %C3%A3, a space %20, & %26 and ? %3F.
    QTest::newRow("acentos e sinais") << QStringList { "a@b.com" } << "Reunião & café?"
                                      << "mailto:a@b.com;?Subject=Reuni%C3%A3o%20%26%20caf%C3%A9%3F";
    // The CR/LF pair is dropped and the '?' and '=' inside the address are encoded, so typed text
    // cannot open a second query parameter.
    QTest::newRow("endereco com quebra e parametro") << QStringList { "a@b.com\r\n?cc=x@y.z" } << "x"
                                                     << "mailto:a@b.com%3Fcc%3Dx@y.z;?Subject=x";
}

void TstRegrasEmail::mailto()
{
    QFETCH(QStringList, para);
    QFETCH(QString, assunto);
    QFETCH(QString, link);
    QCOMPARE(linkMailto(para, assunto), link);
}

void TstRegrasEmail::classes_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("classe");
    // Spaces around the text do not stop a match.
    QTest::newRow("nome nao resolvido") << " Socket Error # 11004 " << int(Classe::Conexao);
    QTest::newRow("autorizacao") << "authorization failed" << int(Classe::Autorizacao);
    QTest::newRow("MX") << "refused mailfrom because return MX does not exist" << int(Classe::Recusado);
    // The mailbox rule needs the text to reach past its first 25 characters; the next row, at 22
    // characters, falls through to Outra.
    QTest::newRow("sem caixa, 25 primeiros")
        << "Sorry, no mailbox here by that name. (#5.1.1) - extra" << int(Classe::Recusado);
    QTest::newRow("sem caixa, curto demais") << "Sorry, no mailbox here" << int(Classe::Outra);
    QTest::newRow("outra") << "Relay denied" << int(Classe::Outra);
}

void TstRegrasEmail::classes()
{
    QFETCH(QString, texto);
    QFETCH(int, classe);
    QCOMPARE(int(classePorTexto(texto)), classe);
}

void TstRegrasEmail::corpoComRodape()
{
    // CRLF in the body splits it into lines; the trailer adds a blank line, a rule of 63
    // underscores and a fixed signature line.
    const QStringList l = email::corpoComRodape(QStringLiteral("Oi\r\nTchau"));
    QCOMPARE(l, QStringList({ "Oi", "Tchau", "", QString(63, '_'), "Enviado via Tarvo Agenda 3.5 Devo." }));
}

void TstRegrasEmail::mesesDiferentes_data()
{
    QTest::addColumn<QString>("de");
    QTest::addColumn<QString>("ate");
    QTest::addColumn<bool>("diferentes");
    // Dates are dd/mm and only the month field is compared.
    QTest::newRow("mesmo mes") << "05/03"
                               << "20/03" << false;
    QTest::newRow("meses diferentes") << "05/03"
                                      << "20/04" << true;
    // Same month in different years gives false, so the year plays no part.
    QTest::newRow("datas completas") << "01/02/1980"
                                     << "28/02/1990" << false;
}

void TstRegrasEmail::mesesDiferentes()
{
    QFETCH(QString, de);
    QFETCH(QString, ate);
    QFETCH(bool, diferentes);
    QCOMPARE(email::mesesDiferentes(de, ate), diferentes);
}

// No text typed by the user (subject, names, addresses) can add a header line.
void TstRegrasEmail::cabecalhosNuncaQuebram_data()
{
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("destinatario");
    QTest::addColumn<QString>("assunto");
    QTest::newRow("assunto") << "Ana"
                             << "b@c.com"
                             << "Oi\r\nBcc: x@y.z";
    QTest::newRow("assunto acentuado") << "Ana"
                                       << "b@c.com"
                                       << "Olá\nBcc: x@y.z";
    QTest::newRow("nome") << "Ana\r\nBcc: x@y.z"
                          << "b@c.com"
                          << "Oi";
    QTest::newRow("destinatario") << "Ana"
                                  << "b@c.com>\r\nBcc: <x@y.z"
                                  << "Oi";
}

void TstRegrasEmail::cabecalhosNuncaQuebram()
{
    QFETCH(QString, nome);
    QFETCH(QString, destinatario);
    QFETCH(QString, assunto);
    // Only one of name, recipient or subject carries an injected CR/LF plus a Bcc line per row;
    // the rest stay ordinary.
    Mensagem m;
    m.remetente = QStringLiteral("a@b.com");
    m.nomeRemetente = nome;
    m.destinatario = destinatario;
    m.assunto = assunto;
    m.linhas = { QStringLiteral("corpo") };
    QByteArray bytes;
    QString erro;
    // A fixed UTC time makes the Date header predictable.
    QVERIFY(montarMime(m, QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5), Qt::UTC), bytes, erro));
    // The header block is everything before the first empty line (CRLF CRLF).
    const QByteArray cabecalho = bytes.left(bytes.indexOf("\r\n\r\n"));
    // Splitting on LF alone also catches a bare LF, as in the accented-subject row, that would
    // start a new header.
    for (const QByteArray& linha : cabecalho.split('\n'))
        QVERIFY2(!linha.startsWith("Bcc"), linha.constData());
    // The expected Date shows the day without a leading zero and the zone as +0000.
    QVERIFY(cabecalho.contains("Date: Fri, 2 Jan 2026 03:04:05 +0000\r\n"));
}

void TstRegrasEmail::quotedPrintableLimitaLinhas()
{
    // 200 copies of á (U+00E1) give far more than one line of encoded output.
    const QByteArray qp = quotedPrintable(QString(200, QChar(0xE1)) + QStringLiteral(" fim "));
    // Splitting on LF leaves the CR on each line, hence 77.
    for (const QByteArray& linha : qp.split('\n'))
        QVERIFY2(linha.size() <= 77, linha.constData()); // 76 and the CR
    // á is the UTF-8 bytes C3 A1, each written as =XX.
    QVERIFY(qp.startsWith("=C3=A1=C3=A1"));
    // The space before the line end is encoded as =20 and the output ends with CRLF.
    QVERIFY(qp.endsWith(" fim=20\r\n"));
}

void TstRegrasEmail::pesquisa_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("de");
    QTest::addColumn<QString>("ate");
    QTest::addColumn<QString>("condicao");
    QTest::addColumn<bool>("valido");
    // The item name selects the SQL condition; text and dates reach the statement only as named
    // parameters.
    QTest::newRow("nome") << "Nome"
                          << "SIL"
                          << ""
                          << ""
                          << "AND UCASE(NOMEAG) LIKE :TEXTO" << true;
    // The code is trimmed before use; "12a" in the next row is not a number and makes the builder
    // throw.
    QTest::newRow("codigo") << "Código"
                            << " 12 "
                            << ""
                            << ""
                            << "AND AUTOCOD=:CODIGO" << true;
    QTest::newRow("codigo invalido") << "Código"
                                     << "12a"
                                     << ""
                                     << ""
                                     << "" << false;
    // From dd/mm the builder binds day bounds and a single month as two-digit strings.
    QTest::newRow("aniversario") << "Aniversário"
                                 << ""
                                 << "05/03"
                                 << "20/03"
                                 << "AND DIANASC>=:DIADE AND DIANASC<=:DIAATE AND MESNASC=:MES" << true;
    // 31/02 is not a real date, so the builder throws.
    QTest::newRow("nascimento invalido") << "Data Nascimento"
                                         << ""
                                         << "31/02/1990"
                                         << "01/03/1990"
                                         << "" << false;
    // "Show all" swaps the filter for a WHERE on the user or shared rows.
    QTest::newRow("todos") << "Mostrar todos..."
                           << ""
                           << ""
                           << ""
                           << "WHERE COD_USU=:COD_USU OR COMPART='S'" << true;
}

void TstRegrasEmail::pesquisa()
{
    QFETCH(QString, item);
    QFETCH(QString, texto);
    QFETCH(QString, de);
    QFETCH(QString, ate);
    QFETCH(QString, condicao);
    QFETCH(bool, valido);
    try {
        // The user code 7 is bound as COD_USU in every valid case.
        const ConsultaPesquisa c = consultaPesquisa(item, texto, de, ate, 7);
        // An invalid row that returns instead of throwing fails here.
        QVERIFY(valido);
        // Only the tail is compared, so the common SELECT part is free to differ.
        QVERIFY2(c.sql.endsWith(condicao), qPrintable(c.sql));
        QCOMPARE(c.params.value(QStringLiteral("COD_USU")).toInt(), 7);
        // What the user typed is never part of the statement.
        if (!texto.trimmed().isEmpty())
            QVERIFY(!c.sql.contains(texto.trimmed()));
        if (item == QStringLiteral("Aniversário")) {
            QCOMPARE(c.params.value(QStringLiteral("DIADE")).toString(), QStringLiteral("05"));
            QCOMPARE(c.params.value(QStringLiteral("DIAATE")).toString(), QStringLiteral("20"));
            QCOMPARE(c.params.value(QStringLiteral("MES")).toString(), QStringLiteral("03"));
        }
    } catch (const std::invalid_argument&) {
        // Invalid rows must throw std::invalid_argument; any other exception leaves the slot and
        // fails it.
        QVERIFY(!valido);
    }
}

// QTEST_GUILESS_MAIN runs the tests under QCoreApplication, since no widget is created.
QTEST_GUILESS_MAIN(TstRegrasEmail)
#include "tst_regras_email.moc"
