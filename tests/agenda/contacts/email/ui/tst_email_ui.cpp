// The e-mail windows through the installed feature, against real servers on
// 127.0.0.1 (aiosmtpd through servidor_smtp.py, dovecot for POP3), which offer
// TLS with the test certificate that the setting names, as an office with a
// private mail server would.
#include "../ServidoresTeste.h"
#include "agenda/contacts/email/EmailApi.h"
#include "agenda/contacts/email/EmailDb.h"
#include "agenda/contacts/email/ui/CaixaEntrada.h"
#include "agenda/contacts/email/ui/InstallEmail.h"
#include "agenda/contacts/email/ui/Panel_envioEmail.h"
#include "agenda/contacts/email/ui/TForm_Contaemail.h"
#include "agenda/core/data/DataSet.h"
#include "agenda/core/secrets/Secrets.h"
#include "agenda/core/ui/kit/Modal.h"
#include "support/AgendaFixture.h"
#include "support/Controls.h"
#include "support/ShellStub.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>

#include <memory>

using namespace email;
using namespace testemail;
using testkit::control;

namespace {

// The SMTP and POP3 test servers are started with these credentials and every account gets the
// same ones, so logins match.
const QString kUsuario = QStringLiteral("ana@tarvo.test");
const QString kSenha = QStringLiteral("segredo");

} // namespace

// Each slot runs against a fresh fixture built in init and torn down in cleanup.
class TstEmailUi : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void tresDestinatariosOSegundoRecusado();
    void enderecoDigitadoComListaVazia();
    void todosRecusadosNaoDizSucesso();
    void checagensAntesDeEnviar_data();
    void checagensAntesDeEnviar();
    void entregaAoProgramaDeEmail();
    void contaCriadaPelaJanelaETestada();
    void salvarRecusaCamposVazios();
    void testeRecusaAntesDeConectar_data();
    void testeRecusaAntesDeConectar();
    void avisoDoLembrete_data();
    void avisoDoLembrete();
    void servidorSemTlsNaoRecebeASenha_data();
    void servidorSemTlsNaoRecebeASenha();

private:
    void criarConta(int porta, int codUsu = 1, const QString& pop3 = QString());
    Panel_envioEmail* abrirPainel();
    int linhasRegistradas() const;

    // Holds the connection, the temporary directory and the message service whose shown texts the
    // tests read.
    std::unique_ptr<testkit::AgendaFixture> m_fx;
    // Desktop stub on which the feature is installed; it records opened links in `opened`.
    std::unique_ptr<testkit::ShellStub> m_desk;
    QString m_resposta; // what the input box answers
};

void TstEmailUi::init()
{
    // A new fixture per test keeps accounts and log rows from leaking between tests.
    m_fx = std::make_unique<testkit::AgendaFixture>();
    // Enciphered passwords are kept under the fixture's directory, which goes away with it.
    agenda::secrets::usarPasta(m_fx->dir.filePath(QStringLiteral("config")));
    m_desk = std::make_unique<testkit::ShellStub>(*m_fx->connection);
    // Registers the feature on the stub: the img_email icon and the EmailApi service the tests
    // look up later.
    agenda::installEmail(*m_desk);
    // The certificate must be built without error before any server can offer TLS.
    QVERIFY2(certificadoTeste().erro.isEmpty(), qPrintable(certificadoTeste().erro));
    // The setting names the test certificate so the client accepts the local servers.
    kEmailCertificados.write(certificadoTeste().certificado);
    m_resposta.clear();
    // Dialogs never wait for input: the input box gets m_resposta typed into edtValor and is
    // accepted, and any other dialog is rejected.
    agenda::setModalRunner([this](QDialog& d) {
        if (auto* caixa = qobject_cast<CaixaEntrada*>(&d)) {
            control<QLineEdit>(caixa, "edtValor")->setText(m_resposta);
            d.accept();
            return;
        }
        d.reject();
    });
}

void TstEmailUi::cleanup()
{
    // Torn down in reverse order; the secrets folder is reset before the fixture deletes its
    // directory.
    agenda::setModalRunner({});
    m_desk.reset();
    agenda::secrets::usarPasta(QString());
    m_fx.reset();
}

void TstEmailUi::criarConta(int porta, int codUsu, const QString& pop3)
{
    Conta c;
    c.codUsu = codUsu;
    c.smtp = QStringLiteral("127.0.0.1");
    c.porta = porta;
    c.usuario = kUsuario;
    c.senha = kSenha;
    // Authentication on means the client logs in, which the TLS test relies on.
    c.autentica = true;
    c.email = QStringLiteral("ana@tarvo.test");
    c.enviadoPor = QStringLiteral("Ana");
    c.pop3 = pop3; // empty: no incoming-server login
    // Writes the account row for codUsu in the fixture's database.
    EmailDb::criar(*m_fx->connection, c);
}

Panel_envioEmail* TstEmailUi::abrirPainel()
{
    // Returns null when the icon is missing; callers check the pointer.
    if (!m_desk->clickIcon(QStringLiteral("img_email")))
        return nullptr;
    return qobject_cast<Panel_envioEmail*>(m_desk->openPanel());
}

int TstEmailUi::linhasRegistradas() const
{
    // Counts log rows of user 1 only, the user every account here is created for.
    return m_fx->connection->scalar(QStringLiteral("SELECT COUNT(*) FROM EMAIL_ENVIADOS WHERE COD_USU=1")).toInt();
}

void TstEmailUi::tresDestinatariosOSegundoRecusado()
{
    // Each "address=kind" entry makes the server refuse that recipient.
    ServidorSmtp smtp({ .usuario = kUsuario, .senha = kSenha, .recusar = { QStringLiteral("bruno@x.test=mx") } });
    QVERIFY2(smtp.pronto(), qPrintable(smtp.erro()));
    criarConta(smtp.porta());
    Panel_envioEmail* painel = abrirPainel();
    QVERIFY(painel);
    // The sender box starts on the account's address.
    QCOMPARE(control<QComboBox>(painel, "CB_DE")->currentText(), QStringLiteral("ana@tarvo.test"));
    // The contact list hands the addresses over through the e-mail service, as its menu does.
    auto* email = m_desk->services().find<agenda::EmailApi>();
    QVERIFY(email);
    // Clears anything left in the service before the three addresses go in.
    email->limparDestinatarios();
    for (const char* e : { "carla@x.test", "bruno@x.test", "davi@x.test" })
        email->adicionarDestinatario(QString::fromLatin1(e));
    control<QLineEdit>(painel, "EDT_ASSUNTO")->setText(QStringLiteral("Convite"));
    control<QTextEdit>(painel, "MEMO_CONTEUDO")->setPlainText(QStringLiteral("Venham todos."));
    // The spy exists before the click so a quick finish is not missed.
    QSignalSpy fim(painel, &Panel_envioEmail::envioConcluido);
    // Image25 is the send button.
    control<QPushButton>(painel, "Image25")->click();
    // Sending runs without blocking; this waits up to 20 s for the end signal.
    QVERIFY(fim.wait(20000));

    const auto recebidas = smtp.recebidas();
    // A refused recipient does not stop the others; each accepted one gets its own message, in the
    // order given.
    QCOMPARE(recebidas.size(), 2);
    QCOMPARE(recebidas[0].mensagem.value(QStringLiteral("para")).toString(), QStringLiteral("carla@x.test"));
    QCOMPARE(recebidas[1].mensagem.value(QStringLiteral("para")).toString(), QStringLiteral("davi@x.test"));
    // The body carries the trailer.
    QVERIFY(recebidas[0]
                .mensagem.value(QStringLiteral("corpo"))
                .toString()
                .startsWith(QStringLiteral("Venham todos.\n\n") + QString(63, QLatin1Char('_'))
                    + QStringLiteral("\nEnviado via Tarvo Agenda 3.5 Devo.")));
    // Two boxes: the list of refused addresses first, then the success text, since at least one
    // got through.
    const auto& msgs = m_fx->services.messages.messages;
    QCOMPARE(int(msgs.size()), 2);
    // Compared after toDisplay, the form in which the service shows it.
    QCOMPARE(msgs[0].text,
        platform::MessageService::toDisplay(QStringLiteral("Alguns e-mail não puderam ser enviados por não serem "
                                                           "reconhecidos pelo provedor: Veja lista baixo:\r\r"
                                                           "bruno@x.test;")));
    QCOMPARE(msgs[1].text, QStringLiteral("Mensagen(s) enviada(s) com sucesso!"));
    // Every recipient is logged, the refused one included, numbered in order.
    data::DataSet ds(*m_fx->connection);
    ds.setSql(QStringLiteral("SELECT * FROM EMAIL_ENVIADOS ORDER BY SEQ"));
    ds.open();
    // All three rows are logged, the refused address included, in send order.
    QCOMPARE(ds.recordCount(), 3);
    QStringList enderecos;
    for (ds.first(); !ds.eof(); ds.next()) {
        enderecos << ds.asString(QStringLiteral("EMAIL"));
        QCOMPARE(ds.asString(QStringLiteral("ASSUNTO")), QStringLiteral("Convite"));
        QCOMPARE(ds.asString(QStringLiteral("DATAENVIO")), QStringLiteral("10/03/26"));
        QCOMPARE(ds.asString(QStringLiteral("HORA")), QStringLiteral("09:30:00"));
        QCOMPARE(ds.asInteger(QStringLiteral("COD_USU")), 1);
    }
    QCOMPARE(enderecos, QStringList({ "carla@x.test", "bruno@x.test", "davi@x.test" }));
    // The recipient box still holds the three addresses after the send.
    QCOMPARE(control<QComboBox>(painel, "CB_PARA")->count(), 3);
    QVERIFY(!painel->enviando());
}

void TstEmailUi::enderecoDigitadoComListaVazia()
{
    ServidorSmtp smtp({ .usuario = kUsuario, .senha = kSenha });
    QVERIFY2(smtp.pronto(), qPrintable(smtp.erro()));
    criarConta(smtp.porta());
    Panel_envioEmail* painel = abrirPainel();
    QVERIFY(painel);
    auto* para = control<QComboBox>(painel, "CB_PARA");
    // The box starts with no items.
    QCOMPARE(para->count(), 0);
    // The address is only typed, not added; the send still takes it as the single recipient.
    testkit::typeInto(para->lineEdit(), QStringLiteral("joana@x.test"));
    control<QLineEdit>(painel, "EDT_ASSUNTO")->setText(QStringLiteral("Olá"));
    QSignalSpy fim(painel, &Panel_envioEmail::envioConcluido);
    control<QPushButton>(painel, "Image25")->click();
    QVERIFY(fim.wait(20000));
    QCOMPARE(smtp.recebidas().size(), 1);
    QCOMPARE(smtp.recebidas().first().mensagem.value(QStringLiteral("assunto")).toString(), QStringLiteral("Olá"));
    QCOMPARE(m_fx->services.messages.lastText(), QStringLiteral("Mensagen(s) enviada(s) com sucesso!"));
    // One log row for the typed address.
    QCOMPARE(linhasRegistradas(), 1);
    // The typed address left the box after the send.
    QCOMPARE(para->count(), 0);
    QCOMPARE(para->currentText(), QString());
}

void TstEmailUi::todosRecusadosNaoDizSucesso()
{
    ServidorSmtp smtp({ .usuario = kUsuario, .senha = kSenha, .recusar = { QStringLiteral("bruno@x.test=caixa") } });
    QVERIFY2(smtp.pronto(), qPrintable(smtp.erro()));
    criarConta(smtp.porta());
    Panel_envioEmail* painel = abrirPainel();
    painel->adicionarDestinatario(QStringLiteral("bruno@x.test"));
    control<QLineEdit>(painel, "EDT_ASSUNTO")->setText(QStringLiteral("Oi"));
    QSignalSpy fim(painel, &Panel_envioEmail::envioConcluido);
    control<QPushButton>(painel, "Image25")->click();
    QVERIFY(fim.wait(20000));
    QVERIFY(smtp.recebidas().isEmpty());
    // With no recipient accepted, no success message appears and the last box ends with the
    // refused list.
    QVERIFY(!m_fx->services.messages.anyContains(QStringLiteral("sucesso")));
    QVERIFY(m_fx->services.messages.lastText().endsWith(QLatin1String("bruno@x.test;")));
}

// The panel's checks, in their order, before anything is sent.
void TstEmailUi::checagensAntesDeEnviar_data()
{
    // Rows follow the panel's order of checks: account, recipient, subject, '@', then '.'.
    QTest::addColumn<bool>("comConta");
    QTest::addColumn<QStringList>("para");
    QTest::addColumn<QString>("assunto");
    QTest::addColumn<QString>("mensagem");
    // The missing account is reported first, although recipient and subject are present.
    QTest::newRow("sem conta") << false << QStringList { "a@x.test" } << "Oi"
                               << "Você não possui conta SMTP/POP3 configurada para o envio de e-mail pelo programa. "
                                  "Para criar um conta SMTP/POP3 acesse o Menu Opções e escolha \"Configurar Conta "
                                  "de E-mail\".";
    QTest::newRow("sem destino") << true << QStringList {} << "Oi"
                                 << "Envio cancelado. Você deve informar o destino no campo PARA:";
    QTest::newRow("sem assunto") << true << QStringList { "a@x.test" } << ""
                                 << "Envio cancelado. Você deve informar qual o assunto no campo ASSUNTO:";
    // The first address passes; the second, lacking '@', is named, so every address is checked.
    QTest::newRow("sem arroba") << true << QStringList { "a@x.test", "bx.test" } << "Oi"
                                << "Envio Cancelado!!!\n\nO email:bx.test Não é um e-mail válido. Verifique "
                                   "atentamente a escrita do mesmo.";
    // This one has '@' but no '.' and gets the softer wording.
    QTest::newRow("sem ponto") << true << QStringList { "a@xtest" } << "Oi"
                               << "Envio Cancelado!!!\n\nO email:a@xtest Não parece ser um e-mail válido. Verifique "
                                  "atentamente a escrita do mesmo.";
}

void TstEmailUi::checagensAntesDeEnviar()
{
    QFETCH(bool, comConta);
    QFETCH(QStringList, para);
    QFETCH(QString, assunto);
    QFETCH(QString, mensagem);
    ServidorMudo mudo; // nothing may even try to connect
    // Only the rows past the account check get an account, pointed at the silent server.
    if (comConta)
        criarConta(mudo.porta());
    Panel_envioEmail* painel = abrirPainel();
    for (const QString& p : para)
        painel->adicionarDestinatario(p);
    control<QLineEdit>(painel, "EDT_ASSUNTO")->setText(assunto);
    control<QPushButton>(painel, "Image25")->click();
    // The checks run before anything starts, so nothing is in flight right after the click.
    QVERIFY(!painel->enviando());
    QCOMPARE(m_fx->services.messages.lastText(), mensagem);
    QCOMPARE(linhasRegistradas(), 0);
}

void TstEmailUi::entregaAoProgramaDeEmail()
{
    // Handing off to the mail program needs no account.
    Panel_envioEmail* painel = abrirPainel();
    painel->adicionarDestinatario(QStringLiteral("a@x.test"));
    painel->adicionarDestinatario(QStringLiteral("b@x.test"));
    control<QLineEdit>(painel, "EDT_ASSUNTO")->setText(QStringLiteral("Reunião & pauta"));
    // Image26 hands the message to the system mail program.
    control<QPushButton>(painel, "Image26")->click();
    // The stub records the link, built with the same encoding as linkMailto.
    QCOMPARE(m_desk->opened, QStringList { "mailto:a@x.test;b@x.test;?Subject=Reuni%C3%A3o%20%26%20pauta" });
    QCOMPARE(m_fx->services.messages.lastText(),
        QStringLiteral("O Conteúdo e o Anexo deverão ser colocados no próprio Outlook."));
}

void TstEmailUi::contaCriadaPelaJanelaETestada()
{
    ServidorSmtp smtp({ .usuario = kUsuario, .senha = kSenha });
    QVERIFY2(smtp.pronto(), qPrintable(smtp.erro()));
    TForm_Contaemail janela(*m_desk, m_desk->window());
    // FormShow loads the user's accounts; the position label reads 0 with none.
    janela.FormShow();
    QCOMPARE(control<QLabel>(&janela, "LBL_POSICAO")->text(), QStringLiteral("0"));
    // The POP3 field stays disabled until an account is being created.
    QVERIFY(!control<QLineEdit>(&janela, "EDT_POP3")->isEnabled());
    // Creating enables Save while Delete stays disabled.
    control<QPushButton>(&janela, "BTN_CRIAR")->click();
    QVERIFY(control<QPushButton>(&janela, "BTN_SALVAR")->isEnabled());
    QVERIFY(!control<QPushButton>(&janela, "BTN_EXCLUIR")->isEnabled());
    // A preset fills the server box.
    auto* provedor = control<QComboBox>(&janela, "CB_PROVEDOR_POP3");
    provedor->setCurrentIndex(provedor->findText(QStringLiteral("UOL")));
    // setCurrentIndex does not emit activated, so the test emits it to run the preset.
    emit provedor->activated(provedor->currentIndex());
    QCOMPARE(control<QLineEdit>(&janela, "EDT_POP3")->text(), QStringLiteral("pop3.uol.com.br"));
    // The preset host is cleared to show that an empty POP3 field blocks the save.
    testkit::typeInto(control<QLineEdit>(&janela, "EDT_POP3"), QString());
    testkit::typeInto(control<QLineEdit>(&janela, "EDT_SMTP"), QStringLiteral("127.0.0.1"));
    testkit::typeInto(control<QLineEdit>(&janela, "EDT_PORTA"), QString::number(smtp.porta()));
    testkit::typeInto(control<QLineEdit>(&janela, "EDT_USUARIO"), kUsuario);
    testkit::typeInto(control<QLineEdit>(&janela, "EDT_SENHA"), kSenha);
    testkit::typeInto(control<QLineEdit>(&janela, "EDT_EMAIL"), QStringLiteral("ana@tarvo.test"));
    control<QCheckBox>(&janela, "CHK_AUTENTICA")->click();
    // Without a POP3 host the save is refused and nothing is written.
    control<QPushButton>(&janela, "BTN_SALVAR")->click();
    QCOMPARE(m_fx->services.messages.lastText(), QStringLiteral("Existe campos sem preencher. Confira!"));
    // Zero accounts: the refused save wrote nothing.
    QCOMPARE(EmailDb::quantasContas(*m_fx->connection, 1), 0);
    testkit::typeInto(control<QLineEdit>(&janela, "EDT_POP3"), QStringLiteral("pop.tarvo.test"));
    control<QPushButton>(&janela, "BTN_SALVAR")->click();
    QCOMPARE(m_fx->services.messages.lastText(), QStringLiteral("Conta criada com sucesso!"));
    // After the save the position reads 1 and Save is disabled again.
    QCOMPARE(control<QLabel>(&janela, "LBL_POSICAO")->text(), QStringLiteral("1"));
    QVERIFY(!control<QPushButton>(&janela, "BTN_SALVAR")->isEnabled());
    // The password is enciphered at rest and never shown in the clear.
    const QString guardada = m_fx->connection->scalar(QStringLiteral("SELECT SENHA_ID FROM REG_EMAIL")).toString();
    QVERIFY(agenda::secrets::cifrado(guardada));
    QCOMPARE(control<QLineEdit>(&janela, "EDT_SENHA")->echoMode(), QLineEdit::Password);

    // The test send: the POP3 host of the window is not reachable, so clear it
    // in the window only (the test uses the window's values).
    testkit::typeInto(control<QLineEdit>(&janela, "EDT_POP3"), QStringLiteral(""));
    // The input box asking for the test address will answer with this.
    m_resposta = QStringLiteral("carla@x.test");
    QSignalSpy fim(&janela, &TForm_Contaemail::testeConcluido);
    // The test send uses the window's field values, not the stored row.
    control<QPushButton>(&janela, "BTN_ENVIAR_EMAIL")->click();
    QVERIFY(fim.wait(20000));
    QCOMPARE(m_fx->services.messages.lastText(),
        QStringLiteral("Mensagem enviada. Para certificar-se do sucesso, aguarde +- 1 minuto e tente recebê-la em seu "
                       "WebMail ou no Outlook!. Caso não a receba, repita a operação com outro e-mail ou certifique-se "
                       "de tê-lo digitado corretamente"));
    const auto recebidas = smtp.recebidas();
    QCOMPARE(recebidas.size(), 1);
    // The test message has a fixed subject.
    QCOMPARE(recebidas.first().mensagem.value(QStringLiteral("assunto")).toString(),
        QStringLiteral("E-mail pelo Tarvo Agenda 3.5"));

    // Deleting asks first; No keeps the account.
    m_fx->services.messages.queueAnswer(platform::Answer::No);
    control<QPushButton>(&janela, "BTN_CANCELAR")->click();
    control<QPushButton>(&janela, "BTN_EXCLUIR")->click();
    QCOMPARE(m_fx->services.messages.messages.back().text, QStringLiteral("Exclusão de Conta?"));
    QCOMPARE(m_fx->services.messages.messages.back().title, QStringLiteral("Deseja realmente excluir esta conta"));
    QCOMPARE(EmailDb::quantasContas(*m_fx->connection, 1), 1);
    m_fx->services.messages.queueAnswer(platform::Answer::Yes);
    control<QPushButton>(&janela, "BTN_EXCLUIR")->click();
    // With Yes the account is deleted and the position returns to 0.
    QCOMPARE(EmailDb::quantasContas(*m_fx->connection, 1), 0);
    QCOMPARE(control<QLabel>(&janela, "LBL_POSICAO")->text(), QStringLiteral("0"));
}

void TstEmailUi::salvarRecusaCamposVazios()
{
    criarConta(25);
    TForm_Contaemail janela(*m_desk, m_desk->window());
    janela.FormShow();
    auto* smtp = control<QLineEdit>(&janela, "EDT_SMTP");
    // Empties the SMTP field so a required value is missing.
    testkit::typeInto(smtp, QString());
    QVERIFY(control<QPushButton>(&janela, "BTN_SALVAR")->isEnabled());
    control<QPushButton>(&janela, "BTN_SALVAR")->click();
    QCOMPARE(m_fx->services.messages.lastText(), QStringLiteral("Existe campos sem preencher. Confira!"));
    // The row and the window stay as they were.
    QCOMPARE(EmailDb::contas(*m_fx->connection, 1).first().smtp, QStringLiteral("127.0.0.1"));
    QCOMPARE(smtp->text(), QString());
    QVERIFY(control<QPushButton>(&janela, "BTN_SALVAR")->isEnabled());
}

void TstEmailUi::testeRecusaAntesDeConectar_data()
{
    QTest::addColumn<QString>("resposta");
    QTest::addColumn<QString>("porta");
    QTest::addColumn<QString>("mensagem");
    // Rows in the window's order of checks: empty answer, empty port, address without '.'.
    QTest::newRow("sem destinatario") << ""
                                      << "25"
                                      << "Envio cancelado. E-mail teste não fôra informado";
    QTest::newRow("sem porta") << "a@x.test"
                               << ""
                               << "Informe a Porta aceita por seu Provedor!";
    QTest::newRow("sem ponto") << "a@xtest"
                               << "25"
                               << "Este e-mail não parece ser um e-mail válido, confira a digitação do mesmo!";
}

void TstEmailUi::testeRecusaAntesDeConectar()
{
    QFETCH(QString, resposta);
    QFETCH(QString, porta);
    QFETCH(QString, mensagem);
    criarConta(25);
    TForm_Contaemail janela(*m_desk, m_desk->window());
    janela.FormShow();
    // Each row overwrites the port loaded from the account.
    testkit::typeInto(control<QLineEdit>(&janela, "EDT_PORTA"), porta);
    m_resposta = resposta;
    control<QPushButton>(&janela, "BTN_ENVIAR_EMAIL")->click();
    // Each refusal happens before any connection, so nothing is in flight after the click.
    QVERIFY(!janela.enviando());
    QCOMPARE(m_fx->services.messages.lastText(), mensagem);
}

// The reminder's notice through the service: the user's first account, to its own address.
void TstEmailUi::avisoDoLembrete_data()
{
    // A port of 0 makes the account invalid and the notice reports the missing port.
    QTest::addColumn<bool>("comPorta");
    QTest::addColumn<int>("resultado");
    QTest::newRow("enviado") << true << int(agenda::EmailApi::Resultado::Enviado);
    QTest::newRow("conta sem porta") << false << int(agenda::EmailApi::Resultado::ContaInvalida);
}

void TstEmailUi::avisoDoLembrete()
{
    QFETCH(bool, comPorta);
    QFETCH(int, resultado);
    ServidorSmtp smtp({ .usuario = kUsuario, .senha = kSenha });
    QVERIFY2(smtp.pronto(), qPrintable(smtp.erro()));
    // The first account gets the server's port, or 0 in the invalid row.
    criarConta(comPorta ? smtp.porta() : 0);
    // Port 1 would fail to connect, so the row expecting Enviado shows the first account was the
    // one used.
    criarConta(1, 1); // a second account, never used for notices
    auto* api = m_desk->services().find<agenda::EmailApi>();
    QVERIFY(api);
    // -1 means the callback has not run yet.
    int obtido = -1;
    api->enviarAviso(1, QStringLiteral("Compromisso: Dentista"), QStringLiteral("10:15\nLevar exames"),
        [&](agenda::EmailApi::Resultado r) { obtido = int(r); });
    // QTRY keeps the event loop running until the callback fires or 20 s pass.
    QTRY_VERIFY_WITH_TIMEOUT(obtido != -1, 20000);
    QCOMPARE(obtido, resultado);
    if (comPorta) {
        const auto recebidas = smtp.recebidas();
        QCOMPARE(recebidas.size(), 1);
        // The notice goes to the account's own address.
        QCOMPARE(recebidas.first().mensagem.value(QStringLiteral("para")).toString(), QStringLiteral("ana@tarvo.test"));
        // The trimmed body equals the text passed in, so notices get no trailer.
        QCOMPARE(recebidas.first().mensagem.value(QStringLiteral("corpo")).toString().trimmed(),
            QStringLiteral("10:15\nLevar exames"));
    } else {
        QCOMPARE(m_fx->services.messages.lastText(), QStringLiteral("Informe a Porta aceita por seu Provedor!"));
    }
}

// A server that asks for a login but offers no TLS never gets the password:
// the panel says why and which port to check, and nothing is sent or logged.
void TstEmailUi::servidorSemTlsNaoRecebeASenha_data()
{
    QTest::addColumn<bool>("pop3SemTls"); // otherwise the outgoing server has no TLS
    QTest::addColumn<QString>("mensagem");
    // Shared opening of the error; the rows differ only in the port hint and its closing sentence.
    const QString inicio = QStringLiteral("Erro emitido: O servidor não oferece conexão segura (TLS): a senha não foi "
                                          "enviada. Confira a porta indicada pelo provedor (por exemplo ");
    // SMTP row: the outgoing server offers no TLS at all.
    QTest::newRow("SMTP") << false
                          << inicio
            + QStringLiteral("465 ou 587).\r\r- Confira os dados informados, eles precisam estar rigorosamente "
                             "certo ou Verifique se o Micro já está conectado a Internet.");
    // POP3 row: SMTP offers STARTTLS but the POP3 server has none, so the failure comes from the
    // POP3 login step.
    QTest::newRow("POP3") << true
                          << inicio
            + QStringLiteral("servidor:995).\r\r- Confira os dados informados, eles precisam estar rigorosamente "
                             "certos ou Verifique se o Micro já está conectado a Internet.");
}

void TstEmailUi::servidorSemTlsNaoRecebeASenha()
{
    QFETCH(bool, pop3SemTls);
    QFETCH(QString, mensagem);
    ServidorSmtp smtp({ .usuario = kUsuario, .senha = kSenha, .tls = pop3SemTls ? Tls::Starttls : Tls::Nenhum });
    QVERIFY2(smtp.pronto(), qPrintable(smtp.erro()));
    std::unique_ptr<ServidorPop3> pop;
    if (pop3SemTls) {
        // The POP3 server exists only in its row.
        pop = std::make_unique<ServidorPop3>(kUsuario, kSenha, Tls::Nenhum);
        QVERIFY2(pop->pronto(), qPrintable(pop->erro()));
    }
    criarConta(smtp.porta(), 1, pop ? QStringLiteral("127.0.0.1:%1").arg(pop->porta()) : QString());
    Panel_envioEmail* painel = abrirPainel();
    QVERIFY(painel);
    painel->adicionarDestinatario(QStringLiteral("carla@x.test"));
    control<QLineEdit>(painel, "EDT_ASSUNTO")->setText(QStringLiteral("Oi"));
    QSignalSpy fim(painel, &Panel_envioEmail::envioConcluido);
    control<QPushButton>(painel, "Image25")->click();
    QVERIFY(fim.wait(20000));
    QCOMPARE(m_fx->services.messages.lastText(), platform::MessageService::toDisplay(mensagem));
    QVERIFY(!m_fx->services.messages.anyContains(QStringLiteral("sucesso")));
    QVERIFY(smtp.recebidas().isEmpty());
    // No AUTH in the SMTP command log means the credentials were never sent; the whole log is
    // printed on failure.
    QVERIFY2(smtp.comandos().filter(QLatin1String("AUTH")).isEmpty(), qPrintable(smtp.comandos().join(u'|')));
    if (pop) {
        // The POP3 server saw one connection that ended without a login try, neither accepted nor
        // refused; QTRY allows for it to register late.
        QTRY_COMPARE(pop->semTentativa(), 1);
        QCOMPARE(pop->logins() + pop->recusas(), 0);
    }
    QCOMPARE(linhasRegistradas(), 0);
    QVERIFY(!painel->enviando());
}

// QTEST_MAIN creates a QApplication because the tests build widgets.
QTEST_MAIN(TstEmailUi)
#include "tst_email_ui.moc"
