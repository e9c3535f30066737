/*
 * The e-mail panel: it lays out the form (sender, recipients, subject, attachment, body), a
 * contact search with its result frame and a sent-mail list, with the two frames sharing the lower
 * space. Image25Click checks the form and the chosen account, fills a PedidoEnvio and starts
 * EnvioEmail; the result comes back through the concluido signal into envioTerminou, which decides
 * what to log through registrar and ends the busy cursor and progress bar. The user code, subject,
 * attachment and recipients of a send are saved in members when it starts, so the log reflects
 * that send and not the form's later state. A new send is refused while one is running. The search
 * fills m_encontrados, and UsarClick turns those contacts into recipients.
 */
#include "Panel_envioEmail.h"

#include "CaixaEntrada.h"
#include "ServicoEmail.h"
#include "agenda/contacts/email/EmailDb.h"
#include "agenda/contacts/email/EnvioEmail.h"
#include "agenda/core/data/DataSet.h"
#include "agenda/core/shell/AgendaShell.h"
#include "agenda/core/ui/kit/UiKit.h"
#include "platform/Services.h"

#include <QComboBox>
#include <QFile>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTextEdit>
#include <QVBoxLayout>

#include <stdexcept>

namespace email {

namespace {

// Passed beside the message of each database error box and to the delete-all question.
const char kTitulo[] = "Tarvo Agenda 3.5";

// Builds a read-only table with one column per title, whole-row single selection and no row
// numbers; callers size it with setRowCount and fill it through celula.
QTableWidget* grade(QWidget* pai, const char* nome, const QStringList& titulos)
{
    auto* g = new QTableWidget(0, int(titulos.size()), pai);
    g->setObjectName(QString::fromLatin1(nome));
    g->setHorizontalHeaderLabels(titulos);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->verticalHeader()->hide();
    g->horizontalHeader()->setStretchLastSection(true);
    return g;
}

// The table takes ownership of the new item and deletes any item already in that cell, so
// refilling a row leaks nothing.
void celula(QTableWidget* g, int linha, int coluna, const QString& texto)
{
    g->setItem(linha, coluna, new QTableWidgetItem(texto));
}

} // namespace

// Makes a named button parented to the panel whose caption doubles as its tooltip; a click calls
// the given member function of the panel.
QPushButton* Panel_envioEmail::imagem(const char* nome, const QString& texto, void (Panel_envioEmail::*clique)())
{
    auto* b = new QPushButton(texto, this);
    b->setObjectName(QString::fromLatin1(nome));
    b->setToolTip(texto);
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this, clique);
    return b;
}

Panel_envioEmail::Panel_envioEmail(agenda::AgendaShell& desk, QWidget* parent)
    : QWidget(parent)
    , m_desk(desk)
    , m_envio(new EnvioEmail(this))
{
    setObjectName(QStringLiteral("Panel_envioEmail"));
    setAutoFillBackground(true);
    auto* fundo = new QLabel(this);
    desk.image_painel(fundo);
    connect(m_envio, &EnvioEmail::concluido, this, &Panel_envioEmail::envioTerminou);
    // Only the count done so far is used; the total was set as the bar's range when the send
    // started.
    connect(m_envio, &EnvioEmail::progresso, this, [this](int feitos, int) { m_progresso->setValue(feitos); });

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(8, 6, 36, 6);
    root->setSpacing(4);
    auto* titulo = new QLabel(QStringLiteral("Envio Básico de E-mail"), this);
    titulo->setStyleSheet(QStringLiteral("font-size: 15px; font-weight: bold; color: #003366;"));
    auto* cabeca = new QHBoxLayout;
    cabeca->addWidget(titulo);
    cabeca->addWidget(new QLabel(
        QStringLiteral("( Esse Programa de envio é ideal apenas para um rápido contato ou envio em massa.)"), this));
    cabeca->addStretch();
    root->addLayout(cabeca);

    auto* campos = new QGridLayout;
    m_de = new QComboBox(this);
    m_de->setObjectName(QStringLiteral("CB_DE"));
    m_para = new QComboBox(this);
    m_para->setObjectName(QStringLiteral("CB_PARA"));
    // Editable so one address can be typed; NoInsert keeps typed text out of the item list, which
    // is why Image25Click treats an empty list with edit text as a single typed recipient.
    m_para->setEditable(true);
    m_para->setInsertPolicy(QComboBox::NoInsert);
    m_assunto = new QLineEdit(this);
    m_assunto->setObjectName(QStringLiteral("EDT_ASSUNTO"));
    m_assunto->setMaxLength(255);
    m_anexar = new QLineEdit(this);
    m_anexar->setObjectName(QStringLiteral("EDT_ANEXAR"));
    campos->addWidget(new QLabel(QStringLiteral("DE........:"), this), 0, 0);
    campos->addWidget(m_de, 0, 1);
    campos->addWidget(imagem("IMG_CRIAR_CONTA", QStringLiteral("Crie sua conta para envio de e-mail via Tarvo"),
                          &Panel_envioEmail::abrirContasClick),
        0, 2);
    campos->addWidget(new QLabel(QStringLiteral("PARA....:"), this), 1, 0);
    campos->addWidget(m_para, 1, 1);
    auto* botoesPara = new QHBoxLayout;
    botoesPara->addWidget(
        imagem("IMG_CCO", QStringLiteral("Adiciona Cópia Carbono Oculta"), &Panel_envioEmail::CCOClick));
    botoesPara->addWidget(
        imagem("IMG_LIMPAR", QStringLiteral("Limpa todos os Valores"), &Panel_envioEmail::LimparClick));
    campos->addLayout(botoesPara, 1, 2);
    campos->addWidget(new QLabel(QStringLiteral("ASSUNTO"), this), 2, 0);
    campos->addWidget(m_assunto, 2, 1, 1, 2);
    campos->addWidget(new QLabel(QStringLiteral("ANEXAR:"), this), 3, 0);
    campos->addWidget(m_anexar, 3, 1);
    campos->addWidget(
        imagem("IMG_ANEXO", QStringLiteral("Adicionar arquivo Anexo..."), &Panel_envioEmail::AnexoClick), 3, 2);
    root->addLayout(campos);

    auto* barraTexto = new QHBoxLayout;
    barraTexto->addWidget(new QLabel(QStringLiteral("CONTEÚDO"), this));
    barraTexto->addStretch();
    barraTexto->addWidget(imagem(
        "IMG_ABRIR_TEXTO", QStringLiteral("Abrir conteúdo de Texto do E-mail"), &Panel_envioEmail::AbrirTextoClick));
    barraTexto->addWidget(imagem(
        "IMG_SALVAR_TEXTO", QStringLiteral("Salvar conteúdo de Texto do E-mail"), &Panel_envioEmail::SalvarTextoClick));
    barraTexto->addWidget(
        imagem("IMG_ASSINATURA", QStringLiteral("Assinatura padrão p/ e-mail"), &Panel_envioEmail::AssinaturaClick));
    root->addLayout(barraTexto);
    m_conteudo = new QTextEdit(this);
    m_conteudo->setObjectName(QStringLiteral("MEMO_CONTEUDO"));
    root->addWidget(m_conteudo, 1);

    m_progresso = new QProgressBar(this);
    m_progresso->setObjectName(QStringLiteral("PROGRESSO"));
    m_progresso->hide();
    root->addWidget(m_progresso);

    auto* envio = new QHBoxLayout;
    envio->addWidget(imagem("Image25", QStringLiteral("Enviar via Tarvo"), &Panel_envioEmail::Image25Click));
    envio->addWidget(imagem("Image26", QStringLiteral("Enviar via Outlook"), &Panel_envioEmail::Image26Click));
    envio->addWidget(
        imagem("IMG_ENVIADOS", QStringLiteral("Mostra Lista de Enviados"), &Panel_envioEmail::EnviadosClick));
    envio->addStretch();
    root->addLayout(envio);

    // The search over the contacts.
    auto* busca = new QHBoxLayout;
    busca->addWidget(new QLabel(QStringLiteral("Pesquisar Por:"), this));
    m_pesquisarPor = new QComboBox(this);
    m_pesquisarPor->setObjectName(QStringLiteral("CB_PESQUISAR"));
    // Nothing is chosen at first, so PesquisarClick refuses to run until the user picks a field.
    m_pesquisarPor->addItems(itensPesquisa());
    m_pesquisarPor->setCurrentIndex(-1);
    connect(m_pesquisarPor, &QComboBox::activated, this, &Panel_envioEmail::PesquisarPorChange);
    busca->addWidget(m_pesquisarPor);
    auto* rotuloContenha = new QLabel(QStringLiteral("Que contenha:"), this);
    busca->addWidget(rotuloContenha);
    m_contenha = new QLineEdit(this);
    m_contenha->setObjectName(QStringLiteral("EDT_CONTENHA"));
    busca->addWidget(m_contenha);
    // The date boxes and their labels, shown only for the searches by date.
    m_datas = new QWidget(this);
    m_datas->setObjectName(QStringLiteral("PNL_DATAS"));
    auto* datas = new QHBoxLayout(m_datas);
    datas->setContentsMargins(0, 0, 0, 0);
    m_dataDe = new QLineEdit(m_datas);
    m_dataDe->setObjectName(QStringLiteral("EDT_DE"));
    m_dataAte = new QLineEdit(m_datas);
    m_dataAte->setObjectName(QStringLiteral("EDT_ATE"));
    datas->addWidget(new QLabel(QStringLiteral("De:"), m_datas));
    datas->addWidget(m_dataDe);
    datas->addWidget(new QLabel(QStringLiteral("Até:"), m_datas));
    datas->addWidget(m_dataAte);
    m_datas->hide();
    busca->addWidget(m_datas);
    busca->addWidget(imagem("IMG_PESQUISAR", QStringLiteral("Pesquisar"), &Panel_envioEmail::PesquisarClick));
    root->addLayout(busca);

    // "Contatos Selecionados"
    m_selecionados = new QFrame(this);
    m_selecionados->setObjectName(QStringLiteral("PNL_SELECIONADOS"));
    m_selecionados->setFrameShape(QFrame::StyledPanel);
    auto* sel = new QVBoxLayout(m_selecionados);
    auto* selTopo = new QHBoxLayout;
    selTopo->addWidget(new QLabel(QStringLiteral("Contatos Selecionados"), m_selecionados));
    m_quantos = new QLabel(m_selecionados);
    m_quantos->setObjectName(QStringLiteral("LBL_QUANTOS"));
    selTopo->addWidget(m_quantos);
    selTopo->addStretch();
    sel->addLayout(selTopo);
    m_gradeContatos = grade(m_selecionados, "GRID_SELECIONADOS",
        { QStringLiteral("NOME DO CONTATO"), QStringLiteral("ENDEREÇO"), QStringLiteral("CIDADE"), QStringLiteral("UF"),
            QStringLiteral("DATA NASC.") });
    sel->addWidget(m_gradeContatos);
    auto* selBotoes = new QHBoxLayout;
    auto* usar = new QPushButton(QStringLiteral("Usá-los..."), m_selecionados);
    usar->setObjectName(QStringLiteral("BTN_USAR"));
    connect(usar, &QPushButton::clicked, this, &Panel_envioEmail::UsarClick);
    auto* descartar = new QPushButton(QStringLiteral("Descartá-los"), m_selecionados);
    descartar->setObjectName(QStringLiteral("BTN_DESCARTAR"));
    connect(descartar, &QPushButton::clicked, this, &Panel_envioEmail::DescartarClick);
    selBotoes->addWidget(usar);
    selBotoes->addWidget(descartar);
    selBotoes->addStretch();
    sel->addLayout(selBotoes);
    // The results frame and the sent frame take the same place below the form; EnviadosClick and
    // PesquisarClick each hide the other before showing theirs.
    m_selecionados->hide();
    root->addWidget(m_selecionados, 1);

    // "Lista de E-mails Enviados"
    m_enviados = new QFrame(this);
    m_enviados->setObjectName(QStringLiteral("PNL_ENVIADOS"));
    m_enviados->setFrameShape(QFrame::StyledPanel);
    auto* env = new QVBoxLayout(m_enviados);
    auto* envTopo = new QHBoxLayout;
    envTopo->addWidget(new QLabel(QStringLiteral("Lista de E-mails Enviados"), m_enviados));
    envTopo->addStretch();
    auto* fecharEnviados = new QPushButton(QStringLiteral("X"), m_enviados);
    fecharEnviados->setObjectName(QStringLiteral("IMG_FECHAR_ENVIADOS"));
    fecharEnviados->setMaximumWidth(30);
    // Closing only hides the frame; its rows and ids stay until mostrarEnviados refills them.
    connect(fecharEnviados, &QPushButton::clicked, m_enviados, &QWidget::hide);
    envTopo->addWidget(fecharEnviados);
    env->addLayout(envTopo);
    m_gradeEnviados = grade(m_enviados, "GRID_ENVIADOS",
        { QStringLiteral("ENVIADO PARA"), QStringLiteral("ASSUNTO"), QStringLiteral("DATA"), QStringLiteral("HORA"),
            QStringLiteral("ANEXO") });
    env->addWidget(m_gradeEnviados);
    auto* envBotoes = new QHBoxLayout;
    auto* excluir = new QPushButton(QStringLiteral("&Excluir"), m_enviados);
    excluir->setObjectName(QStringLiteral("BTN_EXCLUIR_ENVIADO"));
    connect(excluir, &QPushButton::clicked, this, &Panel_envioEmail::ExcluirEnviadoClick);
    auto* excluirTodos = new QPushButton(QStringLiteral("&Excluir Todos"), m_enviados);
    excluirTodos->setObjectName(QStringLiteral("BTN_EXCLUIR_TODOS"));
    connect(excluirTodos, &QPushButton::clicked, this, &Panel_envioEmail::ExcluirTodosClick);
    envBotoes->addWidget(excluir);
    envBotoes->addWidget(excluirTodos);
    envBotoes->addStretch();
    env->addLayout(envBotoes);
    m_enviados->hide();
    root->addWidget(m_enviados, 1);

    // Runs on every index change, programmatic ones included, and handles only the "contains"
    // pair; the date pair is shown or hidden by PesquisarPorChange, so a date search shows dates
    // in place of the text field.
    connect(m_pesquisarPor, &QComboBox::currentIndexChanged, this, [this, rotuloContenha] {
        const bool porDatas = pesquisaPorDatas(m_pesquisarPor->currentText());
        rotuloContenha->setVisible(!porDatas);
        m_contenha->setVisible(!porDatas);
    });
}

Panel_envioEmail::~Panel_envioEmail() = default;

// Runs the account window that installEmail set, when one is set, then reloads DE so a new or
// renamed account shows up at once.
void Panel_envioEmail::abrirContasClick()
{
    if (m_abrirContas)
        m_abrirContas();
    abrir();
}

// True while EnvioEmail reports a send in progress; Image25Click uses it to refuse a second send.
bool Panel_envioEmail::enviando() const
{
    return m_envio->emAndamento();
}

// Reloads DE with the current user's account addresses, keeping the earlier choice when that
// address is still there, else the first, else none. Example: with b@x chosen and the read
// returning a@x, b@x, index 1 stays chosen; if b@x was deleted, index 0. A failed read leaves the
// list untouched.
void Panel_envioEmail::abrir()
{
    const QString antes = m_de->currentText();
    QList<ContaLida> contas;
    if (!agenda::dbStep([&] { contas = EmailDb::contas(m_desk.connection(), m_desk.user().code); },
            QStringLiteral("Houve um problema na solicitação de dados das contas de e-mail."),
            QString::fromLatin1(kTitulo)))
        return;
    m_de->clear();
    for (const ContaLida& c : contas)
        m_de->addItem(c.email);
    const int i = m_de->findText(antes);
    m_de->setCurrentIndex(i >= 0 ? i : (m_de->count() ? 0 : -1));
}

// Drops what belongs to the previous user, DE included, which stays empty until abrir runs again;
// the attachment path and the search fields are left as they were.
void Panel_envioEmail::limparParaOutroUsuario()
{
    m_assunto->clear();
    m_para->clear();
    m_para->setEditText(QString());
    m_conteudo->clear();
    m_de->clear();
    m_selecionados->hide();
    m_enviados->hide();
}

// Empties the recipient items and the typed line together.
void Panel_envioEmail::limparDestinatarios()
{
    m_para->clear();
    m_para->setEditText(QString());
}

void Panel_envioEmail::adicionarDestinatario(const QString& email)
{
    // Only what umaLinha keeps, trimmed, is added; a blank address is ignored. No address check is
    // made here, the items being checked by Image25Click before any send.
    const QString e = umaLinha(email).trimmed();
    if (e.isEmpty())
        return;
    m_para->addItem(e);
    m_para->setCurrentIndex(0);
}

void Panel_envioEmail::acrescentarTexto(const QString& linhas)
{
    // An empty body takes the lines as given; otherwise they go in as a new paragraph after the
    // existing text.
    if (m_conteudo->toPlainText().isEmpty())
        m_conteudo->setPlainText(linhas);
    else
        m_conteudo->append(linhas);
}

// Sends through the program's own account: refuses while a send runs, then stops with its own
// message unless the user has an account, a recipient, a sender and a subject, every listed
// address passes temArroba and temPonto, and the chosen account reads back with its password; only
// then is the request built and started.
void Panel_envioEmail::Image25Click()
{
    if (enviando())
        return;
    int quantas = 0;
    if (!agenda::dbStep([&] { quantas = EmailDb::quantasContas(m_desk.connection(), m_desk.user().code); },
            QStringLiteral("Houve um problema na solicitação de dados das contas de e-mail."),
            QString::fromLatin1(kTitulo)))
        return;
    // Counted first, so a user with no account at all gets the setup hint rather than a complaint
    // about DE.
    if (quantas == 0) {
        platform::messages().show(textoSemConta.toString());
        return;
    }
    // Either a listed item or the typed line counts as a recipient at this point.
    if (m_para->count() == 0 && m_para->currentText().trimmed().isEmpty()) {
        platform::messages().show(QStringLiteral("Envio cancelado. Você deve informar o destino no campo PARA:"));
        return;
    }
    if (m_de->currentText().trimmed().isEmpty()) {
        platform::messages().show(QStringLiteral(
            "Envio cancelado. Você deve informar de qual conta você enviará, então escolha uma delas no campo DE:"));
        return;
    }
    if (m_assunto->text().trimmed().isEmpty()) {
        platform::messages().show(
            QStringLiteral("Envio cancelado. Você deve informar qual o assunto no campo ASSUNTO:"));
        return;
    }
    // Only listed items are checked here; an address that was only typed is checked further down,
    // after the account read.
    for (int i = 0; i < m_para->count(); ++i) {
        const QString item = m_para->itemText(i);
        if (!temArroba(item)) {
            platform::messages().show(QStringLiteral("Envio Cancelado!!!\r\rO email:") + item
                + QStringLiteral(" Não é um e-mail válido. Verifique atentamente a escrita do mesmo."));
            return;
        }
        if (!temPonto(item)) {
            platform::messages().show(QStringLiteral("Envio Cancelado!!!\r\rO email:") + item
                + QStringLiteral(" Não parece ser um e-mail válido. Verifique atentamente a escrita do mesmo."));
            return;
        }
    }
    // The account of the current user with that address; a failed read stops here.
    const QString falhaConta
        = QStringLiteral("Houve um problema na solicitação de dados das contas de e-mail. Cancele o processo e acesse "
                         "o item Manutenção/Reoganizar Banco. Depois repita o proceso de envio.");
    const auto lida = agenda::dbValue(
        [this] { return EmailDb::contaPorEndereco(m_desk.connection(), m_desk.user().code, m_de->currentText()); },
        agenda::mensagemComDetalhe(falhaConta));
    if (!lida)
        return;
    // The read worked but found no account of this user with that address; this gets the same text
    // as a failed read.
    const std::optional<ContaLida> conta = *lida;
    if (!conta) {
        platform::messages().show(falhaConta);
        return;
    }
    // A non-empty erroSenha means the stored password could not be read; its text is added to the
    // message and nothing is sent.
    if (!conta->erroSenha.isEmpty()) {
        platform::messages().show(QStringLiteral("A senha da conta ") + conta->email
            + QStringLiteral(" não pôde ser lida; digite-a novamente na Configuração da Conta de E-mail.\r\r")
            + conta->erroSenha);
        return;
    }
    // Set below when the typed address is put into the list just for this send, so removerDigitado
    // can take it out again whatever the outcome.
    m_digitado = false;
    if (m_para->count() == 0) {
        const QString digitado = umaLinha(m_para->currentText()).trimmed();
        if (!temArroba(digitado) || !temPonto(digitado)) {
            // The text tells a missing "@" ("Não é") from a failed temPonto ("Não parece ser"), as
            // the loop above does for listed items.
            platform::messages().show(QStringLiteral("Envio Cancelado!!!\r\rO email:") + digitado
                + (temArroba(digitado)
                        ? QStringLiteral(" Não parece ser um e-mail válido. Verifique atentamente a escrita do mesmo.")
                        : QStringLiteral(" Não é um e-mail válido. Verifique atentamente a escrita do mesmo.")));
            return;
        }
        m_para->addItem(digitado);
        m_para->setCurrentIndex(0);
        m_digitado = true;
    }
    PedidoEnvio p;
    p.conta = *conta;
    p.limites = limitesConfigurados();
    for (int i = 0; i < m_para->count(); ++i)
        p.destinatarios << m_para->itemText(i).trimmed();
    p.assunto = m_assunto->text();
    p.linhas = corpoComRodape(m_conteudo->toPlainText());
    p.anexo = m_anexar->text().trimmed();
    p.agora = platform::clock().now();
    // Saved for registrar and envioTerminou, so the log uses the user and fields of this send even
    // if the form or the current user changes before the result arrives.
    m_codUsuEnvio = m_desk.user().code;
    m_assuntoEnvio = p.assunto;
    m_anexoEnvio = p.anexo;
    m_destinosEnvio = p.destinatarios;
    // One step per recipient: with 3 recipients the range is 0..3 and each progresso report moves
    // the bar to the count done.
    m_progresso->setRange(0, int(p.destinatarios.size()));
    m_progresso->setValue(0);
    m_progresso->show();
    // Held until envioTerminou resets it on every outcome.
    m_espera = std::make_unique<agenda::BusyCursor>();
    // The outcome comes back through the concluido signal connected in the constructor.
    m_envio->iniciar(p);
}

void Panel_envioEmail::removerDigitado()
{
    // The typed address was added only when the list was empty, so clearing the whole list
    // restores the state before the send, without the typed text.
    if (!m_digitado)
        return;
    m_digitado = false;
    m_para->clear();
    m_para->setEditText(QString());
}

// Logs one sent entry per address under the user, subject and attachment saved at send start, all
// with one timestamp; a failed insert shows its own message and the loop goes on with the next
// address.
void Panel_envioEmail::registrar(const QStringList& enderecos)
{
    const QDateTime agora = platform::clock().now();
    for (const QString& e : enderecos) {
        agenda::dbStep(
            [&] {
                EmailDb::registrarEnvio(m_desk.connection(), m_codUsuEnvio, e, m_assuntoEnvio, agora, m_anexoEnvio);
            },
            [](const data::DbError&) {
                platform::messages().show(QStringLiteral(
                    "Falha ao lançar e-mail para a Lista de E-mails enviados. Demais processos ocorreram normais"));
            });
    }
}

void Panel_envioEmail::fimDoEnvio()
{
    // The interrupted case ends here, with no message and nothing logged.
    m_espera.reset();
    m_progresso->hide();
    emit envioConcluido();
}

// Branches on the stage where the send stopped: interrupted ends quietly; a POP3 or SMTP failure
// shows the error and logs nothing; a failure at a message or during sending logs only the
// recipients before the stop; any other stage counts as finished and logs the whole list.
void Panel_envioEmail::envioTerminou(const ResultadoEnvio& r)
{
    if (r.etapa == Etapa::Interrompido) {
        removerDigitado();
        fimDoEnvio();
        return;
    }
    if (r.etapa == Etapa::Pop3 || r.etapa == Etapa::Smtp) {
        removerDigitado();
        m_espera.reset();
        m_progresso->hide();
        platform::messages().show(textoFalhaPainel(r));
        emit envioConcluido();
        return;
    }
    if (r.etapa == Etapa::Mensagem || r.etapa == Etapa::Envio) {
        // The messages that did leave before the stop are logged all the same.
        QStringList antes;
        // Example: recipients a, b, c with paradoEm b log only a; paradoEm a logs none; a paradoEm
        // that matches no recipient logs all three.
        for (const QString& d : m_destinosEnvio) {
            if (d == r.paradoEm)
                break;
            antes << d;
        }
        removerDigitado();
        m_espera.reset();
        platform::messages().show(textoFalhaPainel(r));
        m_progresso->hide();
        registrar(antes);
        emit envioConcluido();
        return;
    }
    // Refused addresses are listed in one message; the log below still takes the full recipient
    // list of the send.
    if (!r.recusados.isEmpty())
        platform::messages().show(QStringLiteral("Alguns e-mail não puderam ser enviados por não serem reconhecidos "
                                                 "pelo provedor: Veja lista baixo:\r\r")
            + textoRecusados(r.recusados));
    registrar(m_destinosEnvio);
    removerDigitado();
    m_espera.reset();
    // Success only when some message was taken.
    if (!r.enviados.isEmpty())
        platform::messages().show(QStringLiteral("Mensagen(s) enviada(s) com sucesso!"));
    m_progresso->hide();
    emit envioConcluido();
}

void Panel_envioEmail::Image26Click()
{
    // Hands recipients and subject to ExecFile as the link built by linkMailto; body and
    // attachment are not passed, which the closing message tells the user. With no items, the
    // typed line becomes the one recipient.
    QStringList destinos;
    for (int i = 0; i < m_para->count(); ++i)
        destinos << m_para->itemText(i).trimmed();
    if (destinos.isEmpty() && !m_para->currentText().trimmed().isEmpty())
        destinos << m_para->currentText().trimmed();
    if (destinos.isEmpty()) {
        platform::messages().show(
            QStringLiteral("Não foi especificado o destinatário do e-mail ,preencha o campo PARA:"));
        return;
    }
    m_desk.ExecFile(linkMailto(destinos, m_assunto->text()));
    platform::messages().show(QStringLiteral("O Conteúdo e o Anexo deverão ser colocados no próprio Outlook."));
}

void Panel_envioEmail::CCOClick()
{
    // perguntar returns empty both on cancel and on a blank answer, so both get the cancel
    // message.
    const QString e = CaixaEntrada::perguntar(QStringLiteral("Inclusão de E-mail CCO(Cópia Carbono Oculta)"),
        QStringLiteral("Informe um e-mail VÁLIDO: "), this);
    if (e.isEmpty()) {
        platform::messages().show(QStringLiteral("Cancelado. E-mail não fôra informado"));
        return;
    }
    if (!temArroba(e) || !temPonto(e)) {
        platform::messages().show(
            QStringLiteral("Este e-mail não parecer ser um e-mail válido, confira a digitação do mesmo!"));
        return;
    }
    // Added as one more PARA item, lower-cased after umaLinha, and from then on treated like any
    // other recipient.
    m_para->addItem(umaLinha(e).toLower());
    m_para->setCurrentIndex(0);
}

void Panel_envioEmail::LimparClick()
{
    limparDestinatarios();
}

void Panel_envioEmail::AssinaturaClick()
{
    // Appends the signature of the account chosen in DE, read fresh from the database; a missing
    // account and a blank signature get the same message.
    const QString de = m_de->currentText().trimmed();
    if (de.isEmpty()) {
        platform::messages().show(
            QStringLiteral("Escolha uma Conta, no campo DE: para depois ser disponibilizado essa Assinatura."));
        return;
    }
    std::optional<ContaLida> conta;
    if (!agenda::dbStep([&] { conta = EmailDb::contaPorEndereco(m_desk.connection(), m_desk.user().code, de); },
            QStringLiteral("Houve um problema na solicitação de dados das contas de e-mail."),
            QString::fromLatin1(kTitulo)))
        return;
    if (!conta || conta->assinatura.trimmed().isEmpty()) {
        platform::messages().show(QStringLiteral("Você não criou Assinatura para essa conta:") + de);
        return;
    }
    m_conteudo->append(conta->assinatura);
}

void Panel_envioEmail::AbrirTextoClick()
{
    // Replaces the whole body with the file read as UTF-8; cancelling the dialog changes nothing.
    const QString arquivo = platform::fileDialogs().openFile(
        QStringLiteral("Abrir conteúdo de Texto do E-mail"), QString(), QStringLiteral("Texto (*.TXT *.txt)"));
    if (arquivo.isEmpty())
        return;
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly)) {
        platform::messages().show(
            QStringLiteral("Não foi possível abrir o arquivo ") + arquivo + QStringLiteral(": ") + f.errorString());
        return;
    }
    m_conteudo->setPlainText(QString::fromUtf8(f.readAll()));
}

void Panel_envioEmail::SalvarTextoClick()
{
    // Writes the body as UTF-8, truncating any existing file; a failed open or write shows the
    // file's error text.
    const QString arquivo = platform::fileDialogs().saveFile(
        QStringLiteral("Salvar conteúdo de Texto do E-mail"), QString(), QStringLiteral("Texto (*.TXT *.txt)"));
    if (arquivo.isEmpty())
        return;
    QFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(m_conteudo->toPlainText().toUtf8()) < 0) {
        platform::messages().show(
            QStringLiteral("Não foi possível salvar o arquivo ") + arquivo + QStringLiteral(": ") + f.errorString());
    }
}

void Panel_envioEmail::AnexoClick()
{
    const QString arquivo = platform::fileDialogs().openFile(
        QStringLiteral("Adicionar arquivo Anexo..."), QString(), QStringLiteral("Todos os arquivos (*)"));
    // Only the path goes into ANEXAR; cancelling keeps the path already there.
    if (!arquivo.isEmpty())
        m_anexar->setText(arquivo);
}

void Panel_envioEmail::mostrarEnviados()
{
    // Refills the sent grid for the current user and keeps m_idsEnviados aligned row for row with
    // it, since deletion goes by row number; on a failed open the grid and the ids keep their old
    // content.
    data::DataSet ds(m_desk.connection());
    ds.setSql(EmailDb::consultaEnviados());
    ds.setParam(QStringLiteral("COD_USU"), m_desk.user().code);
    if (!agenda::dbStep([&] { ds.open(); }, QStringLiteral("Houve um problema na leitura da lista de enviados."),
            QString::fromLatin1(kTitulo)))
        return;
    m_gradeEnviados->setRowCount(0);
    m_idsEnviados.clear();
    int linha = 0;
    m_gradeEnviados->setRowCount(ds.recordCount());
    for (ds.first(); !ds.eof(); ds.next(), ++linha) {
        m_idsEnviados << ds.value(QStringLiteral("ID")).toLongLong();
        celula(m_gradeEnviados, linha, 0, ds.asString(QStringLiteral("EMAIL")));
        celula(m_gradeEnviados, linha, 1, ds.asString(QStringLiteral("ASSUNTO")));
        celula(m_gradeEnviados, linha, 2, ds.asString(QStringLiteral("DATAENVIO")));
        celula(m_gradeEnviados, linha, 3, ds.asString(QStringLiteral("HORA")));
        celula(m_gradeEnviados, linha, 4, ds.asString(QStringLiteral("ANEXO")));
    }
    // The first row is selected whenever the list has rows.
    if (linha > 0)
        m_gradeEnviados->selectRow(0);
}

void Panel_envioEmail::EnviadosClick()
{
    mostrarEnviados();
    m_selecionados->hide();
    m_enviados->show();
}

void Panel_envioEmail::ExcluirEnviadoClick()
{
    // Deletes the entry of the current row by its stored id, then reloads; a row outside the ids,
    // as with no selection, does nothing.
    const int linha = m_gradeEnviados->currentRow();
    if (linha < 0 || linha >= m_idsEnviados.size())
        return;
    if (!agenda::dbStep([&] { EmailDb::excluirEnviado(m_desk.connection(), m_idsEnviados[linha], m_desk.user().code); },
            [](const data::DbError&) { platform::messages().show(QStringLiteral("Não foi possível excluir")); }))
        return;
    mostrarEnviados();
    if (m_gradeEnviados->rowCount() > 0)
        m_gradeEnviados->selectRow(qMin(linha, m_gradeEnviados->rowCount() - 1));
}

void Panel_envioEmail::ExcluirTodosClick()
{
    // Asks first with No as the default, then deletes every sent entry of this user and reloads
    // the list.
    if (!platform::messages().askYesNo(
            QStringLiteral("Deseja realmente Excluir o cadastro de mensagens enviadas?\r\r\"Essa operação é ideal "
                           "sempre ser feita para não sobrecarregar o banco de Dados.\""),
            QString::fromLatin1(kTitulo), platform::MsgIcon::Warning, platform::Answer::No))
        return;
    if (!agenda::dbStep([&] { EmailDb::excluirEnviados(m_desk.connection(), m_desk.user().code); },
            QStringLiteral("Não foi possível excluir"), QString::fromLatin1(kTitulo)))
        return;
    mostrarEnviados();
    platform::messages().show(QStringLiteral("Exclusão realizada com Sucesso!"));
}

void Panel_envioEmail::PesquisarPorChange()
{
    const QString item = m_pesquisarPor->currentText();
    if (item == QLatin1String("Mostrar todos...")) {
        PesquisarClick();
        return;
    }
    const bool datas = pesquisaPorDatas(item);
    m_datas->setVisible(datas);
    if (datas) {
        const QString mascara = mascaraDatas(item);
        m_dataDe->setInputMask(mascara);
        m_dataAte->setInputMask(mascara);
        m_dataDe->clear();
        m_dataAte->clear();
    }
}

void Panel_envioEmail::PesquisarClick()
{
    const QString item = m_pesquisarPor->currentText();
    // The index stays -1 until the user picks a field, as set in the constructor.
    if (m_pesquisarPor->currentIndex() < 0 || item.isEmpty()) {
        platform::messages().show(QStringLiteral("Informe o campo de pesquisa em Selecionar Por:"));
        return;
    }
    // mesesDiferentes gets the raw text of both date boxes, whichever field is chosen, before any
    // query runs.
    if (mesesDiferentes(m_dataDe->text(), m_dataAte->text())) {
        platform::messages().show(QStringLiteral(
            "MESES DIFERENTES...\r\rNão é permitido fazer pesquisas de meses diferentes, mas, a pesquisa pode ser "
            "feita em qualquer mês, desde que os dias da pesquisa sejam do mesmo mês."));
        return;
    }
    // Dates that do not read as dates and a failed query are told alike.
    const auto falhaPesquisa = [] {
        platform::messages().show(
            QStringLiteral("FALHA NA PESQUISA - Confira o que você informou, como datas e outros!"));
    };
    QList<ContatoEncontrado> achados;
    // The catch is around dbStep, whose own handler covers database errors; an invalid_argument
    // gets the same message.
    try {
        if (!agenda::dbStep(
                [&] {
                    achados = pesquisarContatos(m_desk.connection(), item, m_contenha->text(), m_dataDe->text(),
                        m_dataAte->text(), m_desk.user().code);
                },
                [&](const data::DbError&) { falhaPesquisa(); }))
            return;
    } catch (const std::invalid_argument&) {
        falhaPesquisa();
        return;
    }
    // No match leaves the previous results, their grid and the frame as they were.
    if (achados.isEmpty()) {
        platform::messages().show(QStringLiteral("Não foram encontrados contatos com os dados informados!"));
        return;
    }
    // m_encontrados keeps the whole match set, addresses included, for UsarClick; the grid shows
    // names and places but no address column.
    m_encontrados = achados;
    m_quantos->setText(QString::number(achados.size()));
    m_gradeContatos->setRowCount(int(achados.size()));
    for (int i = 0; i < achados.size(); ++i) {
        celula(m_gradeContatos, i, 0, achados[i].nome);
        celula(m_gradeContatos, i, 1, achados[i].endereco);
        celula(m_gradeContatos, i, 2, achados[i].cidade);
        celula(m_gradeContatos, i, 3, achados[i].uf);
        celula(m_gradeContatos, i, 4, achados[i].dataNasc);
    }
    m_enviados->hide();
    m_selecionados->show();
}

void Panel_envioEmail::UsarClick()
{
    // Replaces PARA with the address of every found contact, in search order, skipping those
    // without one; duplicate addresses are kept as separate items.
    m_selecionados->hide();
    limparDestinatarios();
    for (const ContatoEncontrado& c : m_encontrados)
        if (!c.email.isEmpty())
            m_para->addItem(c.email);
    if (m_para->count())
        m_para->setCurrentIndex(0);
}

void Panel_envioEmail::DescartarClick()
{
    // Discarding empties PARA as well, not just the results frame.
    m_selecionados->hide();
    limparDestinatarios();
}

} // namespace email
