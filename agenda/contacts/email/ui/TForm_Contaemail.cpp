/*
 * A dialog to browse, create, edit and delete the current user's e-mail accounts, and to test a
 * send with whatever the boxes hold. FormShow reloads m_contas from the database, and mostrar
 * copies the account at m_pos into the boxes. m_carregando marks these programmatic loads so they
 * are not taken as user edits. m_modo (Navegando, Editando, Nova) decides which buttons are
 * enabled through ajustarBotoes. Saving and deleting run inside dbStep, then reload through
 * FormShow and put the position back. A test send uses an EnvioEmail created on first use, and a
 * BusyCursor held in m_espera until testeTerminou.
 */
#include "TForm_Contaemail.h"

#include "CaixaEntrada.h"
#include "ServicoEmail.h"
#include "agenda/contacts/email/EnvioEmail.h"
#include "agenda/core/shell/AgendaShell.h"
#include "agenda/core/ui/kit/Modal.h"
#include "agenda/core/ui/kit/UiKit.h"
#include "platform/Services.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace email {

using agenda::botao;

namespace {

// Caption given to dbStep for the database error messages.
const char kTitulo[] = "Tarvo Agenda 3.5";

} // namespace

TForm_Contaemail::TForm_Contaemail(agenda::AgendaShell& desk, QWidget* parent)
    : QDialog(parent)
    , m_desk(desk)
{
    setObjectName(QStringLiteral("TForm_Contaemail"));
    setWindowTitle(QStringLiteral("Configurando Conta de E-mail para envio Via Tarvo"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    montar();
}

// m_envio is set to null after deletion so enviando() reports no send from then on.
TForm_Contaemail::~TForm_Contaemail()
{
    // A test send under way is abandoned with the window (its connections
    // closed); its wait ends with m_espera.
    delete m_envio;
    m_envio = nullptr;
}

void TForm_Contaemail::montar()
{
    auto* root = new QVBoxLayout(this);
    auto* grade = new QGridLayout;
    root->addLayout(grade);
    int linha = 0;
    auto rotulo = [this](const QString& t) { return new QLabel(t, this); };

    m_pop3 = agenda::caixa(this, QStringLiteral("EDT_POP3"));
    m_provPop3 = new QComboBox(this);
    m_provPop3->setObjectName(QStringLiteral("CB_PROVEDOR_POP3"));
    m_smtp = agenda::caixa(this, QStringLiteral("EDT_SMTP"));
    m_provSmtp = new QComboBox(this);
    m_provSmtp->setObjectName(QStringLiteral("CB_PROVEDOR_SMTP"));
    // Item 0 of each provider list is empty; escolherProvedor ignores index 0, so choosing it
    // changes nothing.
    for (QComboBox* cb : { m_provPop3, m_provSmtp }) {
        cb->addItem(QString());
        cb->addItems(provedoresOferecidos());
        cb->setToolTip(QStringLiteral("De alguns provedores"));
    }
    m_porta = agenda::caixa(this, QStringLiteral("EDT_PORTA"));
    // An empty port passes the validator while typing, and contaDasCaixas then reads it as 0.
    m_porta->setValidator(new QIntValidator(1, 65535, m_porta));
    m_porta->setMaximumWidth(80);
    m_usuario = agenda::caixa(this, QStringLiteral("EDT_USUARIO"));
    m_usuario->setPlaceholderText(
        QStringLiteral("Geralmente é o nome do email todo ou tudo que houver antes do sinal de @."));
    m_usuario->setToolTip(m_usuario->placeholderText());
    m_senha = agenda::caixaSenha(this, QStringLiteral("EDT_SENHA"));
    m_email = agenda::caixa(this, QStringLiteral("EDT_EMAIL"));
    m_enviadoPor = agenda::caixa(this, QStringLiteral("EDT_ENVIADOPOR"));
    m_autentica = new QCheckBox(QStringLiteral("Meu provedor requer autenticação"), this);
    m_autentica->setObjectName(QStringLiteral("CHK_AUTENTICA"));
    m_assinatura = new QPlainTextEdit(this);
    m_assinatura->setObjectName(QStringLiteral("MEMO_ASSINATURA"));
    m_assinatura->setMaximumHeight(70);

    agenda::limitToColumn(m_pop3, m_desk.connection(), QStringLiteral("REG_EMAIL"), QStringLiteral("POP3_ID"));
    agenda::limitToColumn(m_smtp, m_desk.connection(), QStringLiteral("REG_EMAIL"), QStringLiteral("SMTP_ID"));
    agenda::limitToColumn(m_usuario, m_desk.connection(), QStringLiteral("REG_EMAIL"), QStringLiteral("USUARIO_ID"));
    agenda::limitToColumn(m_email, m_desk.connection(), QStringLiteral("REG_EMAIL"), QStringLiteral("NOME_EMAIL"));
    agenda::limitToColumn(m_enviadoPor, m_desk.connection(), QStringLiteral("REG_EMAIL"), QStringLiteral("ENVIADOPOR"));
    // qMax keeps the length limit at 1 or more even if senhaMaxima returns 0 or less.
    m_senha->setMaxLength(qMax(1, EmailDb::senhaMaxima(m_desk.connection())));

    grade->addWidget(rotulo(QStringLiteral("POP3 de seu provedor")), linha, 0);
    grade->addWidget(m_pop3, linha, 1);
    grade->addWidget(rotulo(QStringLiteral("De alguns provedores")), linha, 2);
    grade->addWidget(m_provPop3, linha++, 3);
    grade->addWidget(rotulo(QStringLiteral("SMTP de seu provedor")), linha, 0);
    grade->addWidget(m_smtp, linha, 1);
    grade->addWidget(rotulo(QStringLiteral("De alguns provedores")), linha, 2);
    grade->addWidget(m_provSmtp, linha++, 3);
    grade->addWidget(rotulo(QStringLiteral("Porta do Provedor (Saída/smtp)")), linha, 0);
    grade->addWidget(m_porta, linha, 1, Qt::AlignLeft);
    grade->addWidget(m_autentica, linha++, 2, 1, 2);
    grade->addWidget(rotulo(QStringLiteral("Usuário/Login")), linha, 0);
    grade->addWidget(m_usuario, linha++, 1, 1, 3);
    grade->addWidget(rotulo(QStringLiteral("Senha")), linha, 0);
    grade->addWidget(m_senha, linha++, 1);
    grade->addWidget(rotulo(QStringLiteral("E-mail")), linha, 0);
    grade->addWidget(m_email, linha++, 1, 1, 3);
    grade->addWidget(rotulo(QStringLiteral("Nome a aparecer em Enviado Por")), linha, 0);
    grade->addWidget(m_enviadoPor, linha++, 1, 1, 3);
    auto* assin = rotulo(QStringLiteral("Assinatura:"));
    assin->setToolTip(QStringLiteral("Rodapé p/ seus e-mails enviados."));
    grade->addWidget(assin, linha, 0, Qt::AlignTop);
    grade->addWidget(m_assinatura, linha++, 1, 1, 3);

    auto* nav = new QHBoxLayout;
    m_primeiro = botao(this, QStringLiteral("BTN_PRIMEIRO"), QStringLiteral("|<"));
    m_anterior = botao(this, QStringLiteral("BTN_ANTERIOR"), QStringLiteral("<"));
    m_proximo = botao(this, QStringLiteral("BTN_PROXIMO"), QStringLiteral(">"));
    m_ultimo = botao(this, QStringLiteral("BTN_ULTIMO"), QStringLiteral(">|"));
    m_posicao = new QLabel(QStringLiteral("0"), this);
    m_posicao->setObjectName(QStringLiteral("LBL_POSICAO"));
    for (QPushButton* b : { m_primeiro, m_anterior, m_proximo, m_ultimo })
        b->setMaximumWidth(40);
    nav->addWidget(m_primeiro);
    nav->addWidget(m_anterior);
    nav->addWidget(new QLabel(QStringLiteral("Conta:"), this));
    nav->addWidget(m_posicao);
    nav->addWidget(m_proximo);
    nav->addWidget(m_ultimo);
    nav->addSpacing(12);
    nav->addWidget(new QLabel(QStringLiteral("A 1º conta será a padrão"), this));
    nav->addStretch();
    root->addLayout(nav);

    auto* acoes = new QHBoxLayout;
    m_criar = botao(this, QStringLiteral("BTN_CRIAR"), QStringLiteral("Criar Conta"));
    m_salvar = botao(this, QStringLiteral("BTN_SALVAR"), QStringLiteral("&Salvar"));
    m_cancelar = botao(this, QStringLiteral("BTN_CANCELAR"), QStringLiteral("Cancelar"));
    m_excluir = botao(this, QStringLiteral("BTN_EXCLUIR"), QStringLiteral("Excluir"));
    m_testar = botao(this, QStringLiteral("BTN_ENVIAR_EMAIL"), QStringLiteral("Testar Envio"));
    auto* fechar = botao(this, QStringLiteral("BTN_FECHAR"), QStringLiteral("FECHAR"));
    for (QPushButton* b : { m_criar, m_salvar, m_cancelar, m_excluir, m_testar, fechar })
        acoes->addWidget(b);
    root->addLayout(acoes);

    auto* info = new QGroupBox(QStringLiteral("Informações Importante, LEIA!"), this);
    auto* infoLayout = new QVBoxLayout(info);
    auto* texto = new QLabel(
        QStringLiteral("Para enviar e-mails pela agenda você precisa de uma conta de e-mail com envio por SMTP. "
                       "Informe os servidores de entrada (POP3) e de saída (SMTP) do seu provedor, a porta de saída "
                       "(587 ou 465 na maioria dos provedores; 25 em redes antigas), o usuário e a senha. Muitos "
                       "provedores gratuitos exigem uma \"senha de aplicativo\" criada na página da conta. "
                       "Depois de salvar, clique em \"Testar Envio\" e informe um e-mail seu: se a mensagem "
                       "chegar, a conta está pronta. Sem servidor POP3 o envio não faz o login de entrada."),
        info);
    texto->setWordWrap(true);
    infoLayout->addWidget(texto);
    root->addWidget(info);

    connect(m_primeiro, &QPushButton::clicked, this, &TForm_Contaemail::BTN_PRIMEIROClick);
    connect(m_anterior, &QPushButton::clicked, this, &TForm_Contaemail::BTN_ANTERIORClick);
    connect(m_proximo, &QPushButton::clicked, this, &TForm_Contaemail::BTN_PROXIMOClick);
    connect(m_ultimo, &QPushButton::clicked, this, &TForm_Contaemail::BTN_ULTIMOClick);
    connect(m_criar, &QPushButton::clicked, this, &TForm_Contaemail::BTN_CRIARClick);
    connect(m_salvar, &QPushButton::clicked, this, &TForm_Contaemail::BTN_SALVARClick);
    connect(m_cancelar, &QPushButton::clicked, this, &TForm_Contaemail::BTN_CANCELARClick);
    connect(m_excluir, &QPushButton::clicked, this, &TForm_Contaemail::BTN_EXCLUIRClick);
    connect(m_testar, &QPushButton::clicked, this, &TForm_Contaemail::BTN_ENVIAR_EMAILClick);
    connect(fechar, &QPushButton::clicked, this, &TForm_Contaemail::reject);

    // textEdited fires only on typing, not on setText, so mostrar's loads never start an edit; the
    // QPlainTextEdit has no such signal, so its textChanged is filtered by m_carregando.
    for (QLineEdit* e : { m_pop3, m_smtp, m_usuario, m_senha, m_email, m_enviadoPor, m_porta })
        connect(e, &QLineEdit::textEdited, this, &TForm_Contaemail::entrarEdicao);
    connect(m_autentica, &QCheckBox::clicked, this, &TForm_Contaemail::entrarEdicao);
    connect(m_assinatura, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_carregando)
            entrarEdicao();
    });
    // activated fires only on a user choice, not on the setCurrentIndex(0) in mostrar.
    connect(m_provPop3, &QComboBox::activated, this,
        [this] { escolherProvedor(m_provPop3, m_pop3, QStringLiteral("POP3")); });
    connect(m_provSmtp, &QComboBox::activated, this,
        [this] { escolherProvedor(m_provSmtp, m_smtp, QStringLiteral("SMTP")); });

    // Enter walks the boxes in the order they are filled.
    const QList<QWidget*> ordem = { m_pop3, m_smtp, m_usuario, m_senha, m_email, m_enviadoPor, m_assinatura };
    // Enter in each of the first six boxes moves focus to the next one; m_assinatura is last, so
    // it is only ever a target and is never cast. The port box is not in this chain and is handled
    // separately below.
    for (int i = 0; i + 1 < ordem.size(); ++i) {
        auto* e = qobject_cast<QLineEdit*>(ordem[i]);
        QWidget* seguinte = ordem[i + 1];
        connect(e, &QLineEdit::returnPressed, seguinte, [seguinte] { seguinte->setFocus(); });
    }
    connect(m_porta, &QLineEdit::returnPressed, m_smtp, [this] { m_smtp->setFocus(); });
}

void TForm_Contaemail::executar()
{
    // The accounts are loaded before runModal blocks; if that read fails, the dialog still opens
    // with its previous contents.
    FormShow();
    agenda::runModal(*this);
}

void TForm_Contaemail::FormShow()
{
    QList<ContaLida> contas;
    if (!agenda::dbStep([&] { contas = EmailDb::contas(m_desk.connection(), m_desk.user().code); },
            QStringLiteral("Houve um problema na leitura das contas de e-mail."), QString::fromLatin1(kTitulo)))
        return;
    m_contas = contas;
    // -1 marks "no account"; every navigation and editing check tests this range.
    m_pos = m_contas.isEmpty() ? -1 : 0;
    m_modo = Modo::Navegando;
    mostrar();
    // Only the first account with an unreadable password is reported, because of the break.
    for (const ContaLida& c : m_contas)
        if (!c.erroSenha.isEmpty()) {
            platform::messages().show(QStringLiteral("A senha da conta ") + c.email
                + QStringLiteral(" não pôde ser lida; digite-a novamente e salve a conta.\r\r") + c.erroSenha);
            break;
        }
}

void TForm_Contaemail::mostrar()
{
    // Held true across the loads, because setPlainText emits textChanged, which would otherwise
    // enter editing.
    m_carregando = true;
    const bool tem = m_pos >= 0 && m_pos < m_contas.size();
    const ContaLida c = tem ? m_contas[m_pos] : ContaLida();
    m_pop3->setText(c.pop3);
    m_smtp->setText(c.smtp);
    m_usuario->setText(c.usuario);
    m_senha->setText(c.senha);
    m_email->setText(c.email);
    m_enviadoPor->setText(c.enviadoPor);
    // A port of 0 or less is shown empty rather than as a number.
    m_porta->setText(c.porta > 0 ? QString::number(c.porta) : QString());
    m_assinatura->setPlainText(c.assinatura);
    m_autentica->setChecked(c.autentica);
    m_provPop3->setCurrentIndex(0);
    m_provSmtp->setCurrentIndex(0);
    // The label counts from 1; it shows 0 when there is no account.
    m_posicao->setText(QString::number(tem ? m_pos + 1 : 0));
    m_carregando = false;
    // With no account the boxes stay disabled, so Criar Conta is the only way to start typing.
    habilitarCaixas(tem);
    ajustarBotoes();
}

void TForm_Contaemail::habilitarCaixas(bool on)
{
    for (QWidget* w : std::initializer_list<QWidget*> {
             m_pop3, m_smtp, m_usuario, m_senha, m_email, m_enviadoPor, m_assinatura, m_porta, m_autentica })
        w->setEnabled(on);
}

void TForm_Contaemail::ajustarBotoes()
{
    // Editando and Nova both count as editing.
    const bool editando = m_modo != Modo::Navegando;
    const bool tem = m_pos >= 0 && m_pos < m_contas.size();
    m_salvar->setEnabled(editando);
    m_cancelar->setEnabled(editando);
    m_criar->setEnabled(!editando);
    m_excluir->setEnabled(!editando && tem);
    m_provPop3->setEnabled(editando);
    m_provSmtp->setEnabled(editando);
    for (QPushButton* b : { m_primeiro, m_anterior, m_proximo, m_ultimo })
        b->setEnabled(!editando && tem);
    // Testing needs no send in progress and either a shown account or a new one being typed; e.g.
    // no accounts while Navegando leaves it disabled.
    m_testar->setEnabled(!enviando() && (tem || m_modo == Modo::Nova));
}

void TForm_Contaemail::entrarEdicao()
{
    // Loads are ignored, as are edits made while already editing or creating. With no account
    // shown, the dialog stays in Navegando.
    if (m_carregando || m_modo != Modo::Navegando)
        return;
    if (m_pos < 0)
        return;
    m_modo = Modo::Editando;
    ajustarBotoes();
}

void TForm_Contaemail::escolherProvedor(QComboBox* lista, QLineEdit* alvo, const QString& tipo)
{
    if (lista->currentIndex() <= 0)
        return;
    if (m_modo == Modo::Navegando) {
        if (m_pos < 0)
            return;
        m_modo = Modo::Editando;
        ajustarBotoes();
    }
    alvo->setFocus();
    // setText does not emit textEdited, which is why the mode was switched explicitly above before
    // filling the box from TipoConfig.
    alvo->setText(TipoConfig(lista->currentText(), tipo));
}

void TForm_Contaemail::BTN_PRIMEIROClick()
{
    if (m_contas.isEmpty())
        return;
    m_pos = 0;
    mostrar();
}

void TForm_Contaemail::BTN_ANTERIORClick()
{
    if (m_pos > 0) {
        --m_pos;
        mostrar();
    }
}

void TForm_Contaemail::BTN_PROXIMOClick()
{
    // With no accounts, m_pos is -1 and 0 < 0 is false, so nothing moves.
    if (m_pos + 1 < m_contas.size()) {
        ++m_pos;
        mostrar();
    }
}

void TForm_Contaemail::BTN_ULTIMOClick()
{
    if (m_contas.isEmpty())
        return;
    m_pos = int(m_contas.size()) - 1;
    mostrar();
}

void TForm_Contaemail::BTN_CRIARClick()
{
    // Clearing m_assinatura emits textChanged; m_carregando stops that from switching the mode to
    // Editando before Nova is set.
    m_carregando = true;
    for (QLineEdit* e : { m_pop3, m_smtp, m_usuario, m_senha, m_email, m_enviadoPor, m_porta })
        e->clear();
    m_assinatura->clear();
    m_autentica->setChecked(false);
    m_carregando = false;
    m_modo = Modo::Nova;
    habilitarCaixas(true);
    ajustarBotoes();
    // A new account is numbered as the next slot, e.g. 3 when two exist.
    m_posicao->setText(QString::number(m_contas.size() + 1));
    m_pop3->setFocus();
}

Conta TForm_Contaemail::contaDasCaixas() const
{
    Conta c;
    // An edited account keeps its id and owner; a new one gets the current user and a default id.
    if (m_modo != Modo::Nova && m_pos >= 0 && m_pos < m_contas.size()) {
        c.id = m_contas[m_pos].id;
        c.codUsu = m_contas[m_pos].codUsu;
    } else {
        c.codUsu = m_desk.user().code;
    }
    c.pop3 = m_pop3->text().trimmed();
    c.smtp = m_smtp->text().trimmed();
    c.usuario = m_usuario->text().trimmed();
    // The password is kept as typed, spaces included; the other text fields are trimmed.
    c.senha = m_senha->text();
    c.email = m_email->text().trimmed();
    c.enviadoPor = m_enviadoPor->text().trimmed();
    c.assinatura = m_assinatura->toPlainText();
    c.autentica = m_autentica->isChecked();
    // An empty or non-numeric port becomes 0.
    c.porta = m_porta->text().trimmed().toInt();
    return c;
}

void TForm_Contaemail::BTN_SALVARClick()
{
    if (m_modo == Modo::Navegando)
        return;
    const Conta c = contaDasCaixas();
    if (!contaCompleta(c)) {
        platform::messages().show(QStringLiteral("Existe campos sem preencher. Confira!"));
        m_pop3->setFocus();
        return;
    }
    const int maxima = EmailDb::senhaMaxima(m_desk.connection());
    // The limit is in UTF-8 bytes, so accented letters count double: "ação" is 4 characters but 6
    // bytes.
    if (c.senha.toUtf8().size() > maxima) {
        platform::messages().show(
            QStringLiteral("A senha é longa demais para ser guardada: o máximo é %1 caracteres sem acentos.")
                .arg(maxima));
        m_senha->setFocus();
        return;
    }
    const bool nova = m_modo == Modo::Nova;
    // For an edit the id stays that of the shown account; for a new one it comes from criar.
    qint64 id = c.id;
    if (!agenda::dbStep(
            [&] {
                if (nova)
                    id = EmailDb::criar(m_desk.connection(), c);
                else
                    EmailDb::alterar(m_desk.connection(), m_contas.value(m_pos), c);
            },
            QStringLiteral("Não foi possível gravar a conta de e-mail."), QString::fromLatin1(kTitulo)))
        return;
    platform::messages().show(
        nova ? QStringLiteral("Conta criada com sucesso!") : QStringLiteral("Conta alterada com sucesso!"));
    // FormShow resets the position to the first account. The loop then finds the saved account by
    // id and shows it; if it is not found, the first account stays shown.
    FormShow();
    for (int i = 0; i < m_contas.size(); ++i)
        if (m_contas[i].id == id) {
            m_pos = i;
            mostrar();
            break;
        }
}

void TForm_Contaemail::BTN_CANCELARClick()
{
    // Unsaved edits are dropped by reloading the boxes from m_contas.
    m_modo = Modo::Navegando;
    mostrar();
}

void TForm_Contaemail::BTN_EXCLUIRClick()
{
    if (m_modo != Modo::Navegando || m_pos < 0 || m_pos >= m_contas.size())
        return;
    if (!platform::messages().askYesNo(QStringLiteral("Exclusão de Conta?"),
            QStringLiteral("Deseja realmente excluir esta conta"), platform::MsgIcon::Question, platform::Answer::Yes))
        return;
    const qint64 id = m_contas[m_pos].id;
    if (!agenda::dbStep([&] { EmailDb::excluir(m_desk.connection(), id, m_desk.user().code); },
            QStringLiteral("Não foi possível excluir a conta de e-mail."), QString::fromLatin1(kTitulo)))
        return;
    // The same index is kept, clamped to the shorter list: deleting the third of three (index 2)
    // leaves two accounts and shows index 1.
    const int antes = m_pos;
    FormShow();
    if (!m_contas.isEmpty()) {
        m_pos = qMin(antes, int(m_contas.size()) - 1);
        mostrar();
    }
}

bool TForm_Contaemail::enviando() const
{
    // m_envio is null until the first test.
    return m_envio && m_envio->emAndamento();
}

void TForm_Contaemail::BTN_ENVIAR_EMAILClick()
{
    if (enviando())
        return;
    const QString para = CaixaEntrada::perguntar(
        QStringLiteral("Teste de envio de e-mail"), QStringLiteral("Informe um e-mail VÁLIDO: "), this);
    // The boxes are read as they stand, so an unsaved or new account can be tested.
    const Conta c = contaDasCaixas();
    const QString recusa = checarTeste(para, c.porta);
    if (!recusa.isEmpty()) {
        platform::messages().show(recusa);
        return;
    }
    PedidoEnvio p;
    p.conta = c;
    p.limites = limitesConfigurados();
    p.destinatarios = { para };
    p.assunto = assuntoTeste.toString();
    p.linhas = { textoTeste.toString() };
    p.agora = platform::clock().now();
    // Created and connected once; later tests reuse the same object, so testeTerminou is never
    // connected twice.
    if (!m_envio) {
        m_envio = new EnvioEmail(this);
        connect(m_envio, &EnvioEmail::concluido, this, &TForm_Contaemail::testeTerminou);
    }
    m_espera = std::make_unique<agenda::BusyCursor>();
    m_envio->iniciar(p);
    // Called after iniciar so enviando() is already true and Testar Envio turns off.
    ajustarBotoes();
}

void TForm_Contaemail::testeTerminou(const ResultadoEnvio& r)
{
    m_espera.reset();
    ajustarBotoes();
    // Three outcomes are shown. A send with at least one address delivered shows the success text.
    // A run that succeeds with none delivered builds a Recusado failure from r.recusados. Any
    // other failure shows its own text, except Interrompido, which shows nothing.
    if (r.ok() && !r.enviados.isEmpty())
        platform::messages().show(textoMensagemEnviadaTeste.toString());
    else if (r.ok())
        platform::messages().show(textoFalhaTeste({ Etapa::Envio, Classe::Recusado, {}, {}, {}, r.recusados }));
    else if (r.etapa != Etapa::Interrompido)
        platform::messages().show(textoFalhaTeste(r));
    // testeConcluido is emitted in every case, including an interrupted send.
    emit testeConcluido();
}

void TForm_Contaemail::reject()
{
    // Closing cancels a pending edit; the send under way stops with the window.
    if (m_modo != Modo::Navegando)
        BTN_CANCELARClick();
    // The edit is cancelled first so that m_modo is back to Navegando before the dialog closes.
    QDialog::reject();
}

} // namespace email
