// The send operation against real servers on 127.0.0.1: aiosmtpd (SMTP with
// login, STARTTLS and refused recipients), dovecot (POP3 login before
// sending, STLS), servers without TLS (a login is never sent to them) and a
// port that never answers.
#include "ServidoresTeste.h"
#include "agenda/contacts/email/EnvioEmail.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace email;
using namespace testemail;

namespace {

const QString kUsuario = QStringLiteral("ana@tarvo.test");
const QString kSenha = QStringLiteral("s3nha ção");

PedidoEnvio pedido(int portaSmtp, const QStringList& para)
{
    PedidoEnvio p;
    p.conta.smtp = QStringLiteral("127.0.0.1");
    p.conta.porta = portaSmtp;
    p.conta.usuario = kUsuario;
    p.conta.senha = kSenha;
    p.conta.autentica = true;
    p.conta.email = QStringLiteral("ana@tarvo.test");
    p.conta.enviadoPor = QStringLiteral("Ana Souza");
    p.limites.conexaoMs = 5000;
    p.limites.inatividadeS = 10;
    // The test servers' certificate, which the system's authorities do not know.
    p.limites.certificados = certificadoTeste().certificado;
    p.destinatarios = para;
    p.assunto = QStringLiteral("Teste");
    p.linhas = { QStringLiteral("Linha 1") };
    p.agora = QDateTime(QDate(2026, 3, 10), QTime(9, 30), Qt::OffsetFromUTC, -3 * 3600);
    return p;
}

QStringList recipientsOf(const QList<ServidorSmtp::Recebida>& r)
{
    QStringList out;
    for (const auto& m : r)
        for (const auto& v : m.envelope.value(QStringLiteral("para")).toArray())
            out << v.toString();
    return out;
}

} // namespace

class TstEnvioEmail : public QObject
{
    Q_OBJECT
private slots:
    void recusas_data();
    void recusas();
    void falhasDeLogin_data();
    void falhasDeLogin();
    void pop3SoComServidor_data();
    void pop3SoComServidor();
    void servidorMudoNaoPrendeAJanela();
    void starttls_data();
    void starttls();
    void tlsImplicitoNaPorta465();
    void loginSoComTls_data();
    void loginSoComTls();
    void mecanismoDeLogin_data();
    void mecanismoDeLogin();
    void acentosChegamIntactos();
    void anexoIlegivelParaAntesDeEnviar();
};

// Three recipients, the second refused with each of the two texts the
// providers use (and a modern wording of a refused RCPT): the first and the
// third are delivered in one session, the second is listed as refused.
void TstEnvioEmail::recusas_data()
{
    QTest::addColumn<QString>("modo");
    QTest::newRow("MX inexistente") << QStringLiteral("mx");
    QTest::newRow("sem caixa postal") << QStringLiteral("caixa");
}

void TstEnvioEmail::recusas()
{
    QFETCH(QString, modo);
    ServidorSmtp smtp({ .usuario = kUsuario, .senha = kSenha, .recusar = { QStringLiteral("bruno@x.test=") + modo } });
    QVERIFY2(smtp.pronto(), qPrintable(smtp.erro()));
    const QStringList para
        = { QStringLiteral("carla@x.test"), QStringLiteral("bruno@x.test"), QStringLiteral("davi@x.test") };
    const ResultadoEnvio r = EnvioEmail::executar(pedido(smtp.porta(), para));
    QCOMPARE(int(r.etapa), int(Etapa::Concluido));
    QCOMPARE(r.enviados, QStringList({ QStringLiteral("carla@x.test"), QStringLiteral("davi@x.test") }));
    QCOMPARE(r.recusados, QStringList { QStringLiteral("bruno@x.test") });
    const auto recebidas = smtp.recebidas();
    QCOMPARE(recipientsOf(recebidas), r.enviados);
    for (const auto& m : recebidas) {
        QVERIFY(m.envelope.value(QStringLiteral("autenticado")).toBool());
        QVERIFY(m.envelope.value(QStringLiteral("tls")).toBool());
        QCOMPARE(m.envelope.value(QStringLiteral("de")).toString(), QStringLiteral("ana@tarvo.test"));
        QCOMPARE(m.mensagem.value(QStringLiteral("para")).toString(),
            m.envelope.value(QStringLiteral("para")).toArray().first().toString());
    }
}

void TstEnvioEmail::falhasDeLogin_data()
{
    QTest::addColumn<bool>("comPop3");
    QTest::addColumn<QString>("senhaPop3");
    QTest::addColumn<QString>("senhaSmtp");
    QTest::addColumn<int>("etapa");
    QTest::addColumn<QString>("textoPainel");
    QTest::newRow("senha errada no SMTP")
        << false << QString() << QStringLiteral("errada") << int(Etapa::Smtp)
        << QStringLiteral("Falha na Autorização - Possivelmente seu Login/Usuário ou Senha estam incorretos.");
    QTest::newRow("senha errada no POP3")
        << true << QStringLiteral("outra") << kSenha << int(Etapa::Pop3)
        << QStringLiteral("Falha na Autorização - Possivelmente seu Login/Usuário ou Senha estejam configurados "
                          "incorretos.");
}

void TstEnvioEmail::falhasDeLogin()
{
    QFETCH(bool, comPop3);
    QFETCH(QString, senhaPop3);
    QFETCH(QString, senhaSmtp);
    QFETCH(int, etapa);
    QFETCH(QString, textoPainel);
    ServidorSmtp smtp({ .usuario = kUsuario, .senha = senhaSmtp });
    QVERIFY2(smtp.pronto(), qPrintable(smtp.erro()));
    std::unique_ptr<ServidorPop3> pop;
    PedidoEnvio p = pedido(smtp.porta(), { QStringLiteral("carla@x.test") });
    if (comPop3) {
        pop = std::make_unique<ServidorPop3>(kUsuario, senhaPop3);
        QVERIFY2(pop->pronto(), qPrintable(pop->erro()));
        p.conta.pop3 = QStringLiteral("127.0.0.1:%1").arg(pop->porta());
    }
    const ResultadoEnvio r = EnvioEmail::executar(p);
    QCOMPARE(int(r.etapa), etapa);
    QCOMPARE(int(r.classe), int(Classe::Autorizacao));
    QCOMPARE(textoFalhaPainel(r), textoPainel);
    QVERIFY(smtp.recebidas().isEmpty());
    if (comPop3)
        QTRY_COMPARE(pop->recusas(), 1);
    else
        QVERIFY(!smtp.comandos().filter(QLatin1String("AUTH")).isEmpty());
    // A refused password, too, went only over TLS.
    for (const QString& c : smtp.comandos().filter(QLatin1String("AUTH")))
        QVERIFY2(c.endsWith(QLatin1String(" tls")), qPrintable(c));
}

// The incoming-server login happens only when the account names a POP3 host,
// and it comes before the message.
void TstEnvioEmail::pop3SoComServidor_data()
{
    QTest::addColumn<bool>("comHost");
    QTest::newRow("sem servidor POP3") << false;
    QTest::newRow("com servidor POP3") << true;
}

void TstEnvioEmail::pop3SoComServidor()
{
    QFETCH(bool, comHost);
    ServidorSmtp smtp({ .usuario = kUsuario, .senha = kSenha });
    ServidorPop3 pop(kUsuario, kSenha);
    QVERIFY2(smtp.pronto(), qPrintable(smtp.erro()));
    QVERIFY2(pop.pronto(), qPrintable(pop.erro()));
    PedidoEnvio p = pedido(smtp.porta(), { QStringLiteral("carla@x.test"), QStringLiteral("davi@x.test") });
    if (comHost)
        p.conta.pop3 = QStringLiteral("127.0.0.1:%1").arg(pop.porta());
    const ResultadoEnvio r = EnvioEmail::executar(p);
    QVERIFY2(r.ok(), qPrintable(r.texto));
    const auto recebidas = smtp.recebidas();
    QCOMPARE(recebidas.size(), 2);
    // Both messages went through one connection.
    QCOMPARE(recebidas[0].envelope.value(QStringLiteral("porta_cliente")).toInt(),
        recebidas[1].envelope.value(QStringLiteral("porta_cliente")).toInt());
    QTRY_COMPARE(pop.logins(), comHost ? 1 : 0);
    QCOMPARE(pop.loginsTls(), pop.logins());
}

// A server that takes the connection and never greets: the connection text
// after the time limit, while the window thread's timers keep running.
void TstEnvioEmail::servidorMudoNaoPrendeAJanela()
{
    ServidorMudo mudo;
    PedidoEnvio p = pedido(mudo.porta(), { QStringLiteral("carla@x.test") });
    p.limites.conexaoMs = 1500;
    EnvioEmail envio;
    QSignalSpy fim(&envio, &EnvioEmail::concluido);
    int ticks = 0;
    QTimer relogio;
    connect(&relogio, &QTimer::timeout, &relogio, [&] { ++ticks; });
    relogio.start(100);
    QElapsedTimer t;
    t.start();
    QVERIFY(envio.iniciar(p));
    QVERIFY(envio.emAndamento());
    QVERIFY(fim.wait(20000));
    const auto r = fim.first().first().value<ResultadoEnvio>();
    QCOMPARE(int(r.etapa), int(Etapa::Smtp));
    QCOMPARE(int(r.classe), int(Classe::Conexao));
    QCOMPARE(textoFalhaPainel(r),
        QStringLiteral("Falha na conexão - Possivelmente você não está conectado a Internet.Conecte-se antes."));
    QCOMPARE(textoFalhaTeste(r),
        QStringLiteral("Falha na conexão - Possivelmente você não está conectado a Internet. Conecte-se antes."));
    QVERIFY(t.elapsed() >= 1400);
    // The clock ticked all along the wait (roughly 15 ticks in 1.5 s).
    QVERIFY2(ticks >= 8, qPrintable(QString::number(ticks)));
    QVERIFY(!envio.emAndamento());
}

// STARTTLS offered: taken, with the server's certificate checked; a
// certificate nobody vouches for stops the send with its reason, before the
// login.
void TstEnvioEmail::starttls_data()
{
    QTest::addColumn<bool>("confiavel");
    QTest::newRow("certificado reconhecido") << true;
    QTest::newRow("certificado desconhecido") << false;
}

void TstEnvioEmail::starttls()
{
    QFETCH(bool, confiavel);
    ServidorSmtp smtp({ .usuario = kUsuario, .senha = kSenha, .tls = Tls::Starttls });
    QVERIFY2(smtp.pronto(), qPrintable(smtp.erro()));
    PedidoEnvio p = pedido(smtp.porta(), { QStringLiteral("carla@x.test") });
    // Otherwise the system's authorities, which do not know the test certificate.
    p.limites.certificados = confiavel ? smtp.certificado() : QString();
    const ResultadoEnvio r = EnvioEmail::executar(p);
    if (confiavel) {
        QVERIFY2(r.ok(), qPrintable(r.texto));
        const auto recebidas = smtp.recebidas();
        QCOMPARE(recebidas.size(), 1);
        QVERIFY(recebidas.first().envelope.value(QStringLiteral("tls")).toBool());
    } else {
        QCOMPARE(int(r.etapa), int(Etapa::Smtp));
        QCOMPARE(int(r.classe), int(Classe::Outra));
        QVERIFY2(r.texto.contains(QLatin1String("certificate"), Qt::CaseInsensitive), qPrintable(r.texto));
        QVERIFY(textoFalhaPainel(r).startsWith(QLatin1String("Erro emitido: ")));
        QVERIFY(smtp.recebidas().isEmpty());
        QVERIFY2(smtp.comandos().filter(QLatin1String("AUTH")).isEmpty(), qPrintable(smtp.comandos().join(u'|')));
    }
}

// Port 465 means TLS from the first byte. The port is privileged: the test
// runs only where it may be taken.
void TstEnvioEmail::tlsImplicitoNaPorta465()
{
    {
        QTcpServer prova;
        if (!prova.listen(QHostAddress::LocalHost, 465))
            QSKIP("port 465 cannot be taken here");
    }
    ServidorSmtp smtp({ .usuario = kUsuario, .senha = kSenha, .tls = Tls::Implicito, .porta = 465 });
    QVERIFY2(smtp.pronto(), qPrintable(smtp.erro()));
    PedidoEnvio p = pedido(465, { QStringLiteral("carla@x.test") });
    const ResultadoEnvio r = EnvioEmail::executar(p);
    QVERIFY2(r.ok(), qPrintable(r.texto));
    const auto recebidas = smtp.recebidas();
    QCOMPARE(recebidas.size(), 1);
    QVERIFY(recebidas.first().envelope.value(QStringLiteral("tls")).toBool());
    QVERIFY(recebidas.first().envelope.value(QStringLiteral("autenticado")).toBool());
}

// A login never leaves without TLS: a server that asks for one but offers no
// STARTTLS/STLS (or whose offer was stripped on the way) stops the send at its
// stage before the user name is sent. Without a login nothing secret goes
// out, so a server without TLS is still used, and TLS is taken when offered.
void TstEnvioEmail::loginSoComTls_data()
{
    QTest::addColumn<bool>("smtpLogin");
    QTest::addColumn<bool>("smtpTls");
    QTest::addColumn<int>("pop3"); // 0: no POP3 host; 1: with STLS; 2: without TLS
    QTest::addColumn<int>("etapa");
    QTest::addColumn<QString>("texto");
    const QString semTls = QStringLiteral("O servidor não oferece conexão segura (TLS): a senha não foi enviada. "
                                          "Confira a porta indicada pelo provedor (por exemplo ");
    QTest::newRow("SMTP com login, sem TLS")
        << true << false << 0 << int(Etapa::Smtp) << semTls + QStringLiteral("465 ou 587).");
    QTest::newRow("POP3 sem TLS") << true << true << 2 << int(Etapa::Pop3) << semTls + QStringLiteral("servidor:995).");
    QTest::newRow("SMTP sem login, sem TLS") << false << false << 0 << int(Etapa::Concluido) << QString();
    QTest::newRow("SMTP sem login, com TLS") << false << true << 0 << int(Etapa::Concluido) << QString();
    QTest::newRow("POP3 e SMTP com TLS") << true << true << 1 << int(Etapa::Concluido) << QString();
}

void TstEnvioEmail::loginSoComTls()
{
    QFETCH(bool, smtpLogin);
    QFETCH(bool, smtpTls);
    QFETCH(int, pop3);
    QFETCH(int, etapa);
    QFETCH(QString, texto);
    OpcoesSmtp o;
    if (smtpLogin) {
        o.usuario = kUsuario;
        o.senha = kSenha;
    }
    o.tls = smtpTls ? Tls::Starttls : Tls::Nenhum;
    ServidorSmtp smtp(o);
    QVERIFY2(smtp.pronto(), qPrintable(smtp.erro()));
    PedidoEnvio p = pedido(smtp.porta(), { QStringLiteral("carla@x.test") });
    p.conta.autentica = smtpLogin;
    std::unique_ptr<ServidorPop3> pop;
    if (pop3) {
        pop = std::make_unique<ServidorPop3>(kUsuario, kSenha, pop3 == 1 ? Tls::Starttls : Tls::Nenhum);
        QVERIFY2(pop->pronto(), qPrintable(pop->erro()));
        p.conta.pop3 = QStringLiteral("127.0.0.1:%1").arg(pop->porta());
    }
    const ResultadoEnvio r = EnvioEmail::executar(p);
    QCOMPARE(int(r.etapa), etapa);
    const QStringList comandos = smtp.comandos();
    const QStringList logins = comandos.filter(QLatin1String("AUTH"));
    const auto recebidas = smtp.recebidas();
    if (etapa != int(Etapa::Concluido)) {
        QCOMPARE(int(r.classe), int(Classe::Outra));
        QCOMPARE(r.texto, texto);
        QVERIFY2(textoFalhaPainel(r).startsWith(QStringLiteral("Erro emitido: ") + texto + QStringLiteral("\r\r")),
            qPrintable(textoFalhaPainel(r)));
        QVERIFY(recebidas.isEmpty());
        QVERIFY2(logins.isEmpty(), qPrintable(comandos.join(u'|')));
        if (etapa == int(Etapa::Pop3)) {
            // dovecot saw the connection end with no login tried, and the
            // outgoing server was never reached.
            QTRY_COMPARE(pop->semTentativa(), 1);
            QCOMPARE(pop->logins(), 0);
            QCOMPARE(pop->recusas(), 0);
            QVERIFY2(comandos.isEmpty(), qPrintable(comandos.join(u'|')));
        } else {
            // It greeted the server in the clear and stopped there.
            QCOMPARE(comandos, QStringList { QStringLiteral("EHLO claro") });
        }
        return;
    }
    QVERIFY2(r.ok(), qPrintable(r.texto));
    QCOMPARE(recebidas.size(), 1);
    QCOMPARE(recebidas.first().envelope.value(QStringLiteral("tls")).toBool(), smtpTls);
    QCOMPARE(recebidas.first().envelope.value(QStringLiteral("autenticado")).toBool(), smtpLogin);
    QCOMPARE(logins.size(), smtpLogin ? 1 : 0);
    for (const QString& l : logins)
        QVERIFY2(l.endsWith(QLatin1String(" tls")), qPrintable(l));
    if (pop) {
        QTRY_COMPARE(pop->logins(), 1);
        QCOMPARE(pop->loginsTls(), 1);
    }
}

// The login is AUTH LOGIN; PLAIN only with a server that does not offer LOGIN,
// and either only over TLS.
void TstEnvioEmail::mecanismoDeLogin_data()
{
    QTest::addColumn<QStringList>("semMecanismo");
    QTest::addColumn<QStringList>("logins");
    QTest::newRow("LOGIN e PLAIN oferecidos") << QStringList() << QStringList { QStringLiteral("AUTH LOGIN tls") };
    QTest::newRow("só PLAIN") << QStringList { QStringLiteral("LOGIN") }
                              << QStringList { QStringLiteral("AUTH PLAIN tls") };
    QTest::newRow("só LOGIN") << QStringList { QStringLiteral("PLAIN") }
                              << QStringList { QStringLiteral("AUTH LOGIN tls") };
}

void TstEnvioEmail::mecanismoDeLogin()
{
    QFETCH(QStringList, semMecanismo);
    QFETCH(QStringList, logins);
    ServidorSmtp smtp({ .usuario = kUsuario, .senha = kSenha, .semMecanismo = semMecanismo });
    QVERIFY2(smtp.pronto(), qPrintable(smtp.erro()));
    const ResultadoEnvio r = EnvioEmail::executar(pedido(smtp.porta(), { QStringLiteral("carla@x.test") }));
    QCOMPARE(int(r.etapa), int(Etapa::Concluido));
    QCOMPARE(smtp.recebidas().size(), 1);
    QCOMPARE(smtp.comandos().filter(QLatin1String("AUTH")), logins);
}

void TstEnvioEmail::acentosChegamIntactos()
{
    ServidorSmtp smtp({ .usuario = kUsuario, .senha = kSenha });
    QVERIFY2(smtp.pronto(), qPrintable(smtp.erro()));
    QTemporaryDir dir;
    const QString nomeAnexo = QStringLiteral("relatório de ações — março.txt");
    QByteArray bytes;
    for (int i = 0; i < 3000; ++i)
        bytes += char(i * 7 % 256);
    {
        QFile f(dir.filePath(nomeAnexo));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    PedidoEnvio p = pedido(smtp.porta(), { QStringLiteral("carla@x.test") });
    p.conta.enviadoPor = QStringLiteral("Conceição Araújo");
    // A long accented subject (several encoded words) with a line break that must not add a header.
    p.assunto = QStringLiteral("Reunião às 15h: orçamento, café e pão de queijo para a equipe inteira\r\nBcc: x@y.z");
    const QString linhaLonga = QString(100, QChar(0xE7)); // "ççç..." beyond one encoded line
    p.linhas = { QStringLiteral("Olá, João!"), QStringLiteral("=ação= à vista. "), linhaLonga, QStringLiteral(".") };
    p.anexo = dir.filePath(nomeAnexo);
    const ResultadoEnvio r = EnvioEmail::executar(p);
    QVERIFY2(r.ok(), qPrintable(r.texto));
    const auto recebidas = smtp.recebidas();
    QCOMPARE(recebidas.size(), 1);
    const QJsonObject m = recebidas.first().mensagem;
    QCOMPARE(m.value(QStringLiteral("defeitos")).toArray().size(), 0);
    QCOMPARE(m.value(QStringLiteral("assunto")).toString(),
        QStringLiteral("Reunião às 15h: orçamento, café e pão de queijo para a equipe inteiraBcc: x@y.z"));
    QCOMPARE(m.value(QStringLiteral("nome_remetente")).toString(), QStringLiteral("Conceição Araújo"));
    QCOMPARE(m.value(QStringLiteral("remetente")).toString(), QStringLiteral("ana@tarvo.test"));
    QString corpo = m.value(QStringLiteral("corpo")).toString();
    if (corpo.endsWith(QLatin1Char('\n')))
        corpo.chop(1);
    // (the last line break is the server's to keep or drop)
    QCOMPARE(corpo, QStringLiteral("Olá, João!\n=ação= à vista. \n") + linhaLonga + QStringLiteral("\n."));
    const QJsonArray anexos = m.value(QStringLiteral("anexos")).toArray();
    QCOMPARE(anexos.size(), 1);
    QCOMPARE(anexos.first().toObject().value(QStringLiteral("nome")).toString(), nomeAnexo);
    QCOMPARE(
        QByteArray::fromBase64(anexos.first().toObject().value(QStringLiteral("dados")).toString().toLatin1()), bytes);
    // Headers the providers expect, and no header made of the subject's second line.
    const QJsonArray cabecalhos = m.value(QStringLiteral("cabecalhos")).toArray();
    QStringList nomes;
    for (const auto& c : cabecalhos)
        nomes << c.toString();
    QVERIFY(nomes.contains(QStringLiteral("Date")));
    QVERIFY(nomes.contains(QStringLiteral("Message-ID")));
    QVERIFY(!nomes.contains(QStringLiteral("Bcc")));
    QCOMPARE(m.value(QStringLiteral("data")).toString(), QStringLiteral("Tue, 10 Mar 2026 09:30:00 -0300"));
    QVERIFY(m.value(QStringLiteral("message_id")).toString().endsWith(QLatin1String("@tarvo.test>")));
}

void TstEnvioEmail::anexoIlegivelParaAntesDeEnviar()
{
    ServidorSmtp smtp({ .usuario = kUsuario, .senha = kSenha });
    QVERIFY2(smtp.pronto(), qPrintable(smtp.erro()));
    PedidoEnvio p = pedido(smtp.porta(), { QStringLiteral("carla@x.test"), QStringLiteral("davi@x.test") });
    p.anexo = QStringLiteral("/nao/existe/arquivo.pdf");
    const ResultadoEnvio r = EnvioEmail::executar(p);
    QCOMPARE(int(r.etapa), int(Etapa::Mensagem));
    QCOMPARE(r.paradoEm, QStringLiteral("carla@x.test"));
    QVERIFY(textoFalhaPainel(r).endsWith(QLatin1String("a parti do E-mail:carla@x.test")));
    QVERIFY(smtp.recebidas().isEmpty());
}

QTEST_GUILESS_MAIN(TstEnvioEmail)
#include "tst_envio_email.moc"
