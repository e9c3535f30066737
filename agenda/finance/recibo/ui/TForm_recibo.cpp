/*
 * Runs the receipt window. One form feeds both saving, as a Recibo row through ReciboDb, and
 * printing, as DadosRecibo through RelatorioRecibo. Callers construct it and then call FormShow,
 * which resets the fields and fills the city from the issuer. preencherParcela can then overwrite
 * the amount, payer, reason and first complement. An event filter refreshes the words when the
 * amount loses focus, checks the CPF/CNPJ on leaving its box, and moves Enter through m_ordem in a
 * cycle. m_titulo holds the title of a receipt opened with ABRIR, so a later save offers it again.
 */
#include "TForm_recibo.h"

#include "TForm_recibo_janelas.h"

#include "agenda/core/print/ui/Impressao.h"
#include "agenda/core/shell/AgendaShell.h"
#include "agenda/core/ui/kit/Modal.h"
#include "agenda/core/ui/kit/UiKit.h"
#include "agenda/finance/emitente/ui/TPanel_emitente.h"
#include "agenda/finance/extenso/TZQVExtenso.h"
#include "agenda/finance/recibo/RegrasRecibo.h"
#include "platform/Services.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace agenda {

namespace {

} // namespace

// Without a parent the dialog takes the desk's window as its parent.
TForm_recibo::TForm_recibo(AgendaShell& desk, QWidget* parent)
    : QDialog(parent ? parent : desk.window())
    , m_desk(desk)
{
    setObjectName(QStringLiteral("TForm_recibo"));
    setWindowTitle(caption());
    resize(640, 560);
    data::Connection& con = desk.connection();
    auto* raiz = new QVBoxLayout(this);
    auto* cabecalho = new QLabel(QStringLiteral("GERANDO RECIBOS DE PAGAMENTOS"), this);
    QFont f = cabecalho->font();
    f.setBold(true);
    cabecalho->setFont(f);
    raiz->addWidget(cabecalho);

    auto* form = new QFormLayout;
    // Creates a named line edit. When a column is given, its length is limited to that RECIBO
    // column. Otherwise the caller sets a fixed limit or leaves it unlimited, as for the amount.
    const auto edit = [&](const char* nome, const char* coluna) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(nome));
        if (coluna)
            limitToColumn(e, con, QStringLiteral("RECIBO"), QString::fromLatin1(coluna));
        return e;
    };
    m_valor = edit("ED_VALOR", nullptr);
    m_valor->setAlignment(Qt::AlignRight);
    m_extenso = new QPlainTextEdit(this);
    m_extenso->setObjectName(QStringLiteral("MEMO_EXTENSO"));
    m_extenso->setReadOnly(true);
    m_extenso->setMaximumHeight(60);
    m_recebi = edit("ED_RECEBI", "RECEBI");
    m_pagador = edit("ED_PAGADOR", nullptr);
    // The payer and first complement get fixed limits of 62 and 40 rather than column limits.
    // preencherParcela cuts incoming text to these, and gravar still cuts to the columns.
    m_pagador->setMaxLength(62);
    m_cnpj = edit("ED_CNPJ_CPF", "CNPJ_CPF");
    m_motivo = new QComboBox(this);
    m_motivo->setObjectName(QStringLiteral("CB_CORRESP"));
    m_motivo->setEditable(true);
    m_motivo->addItems(RegrasRecibo::motivos());
    // The editable combo's own line edit carries the CORRESP limit.
    limitToColumn(m_motivo->lineEdit(), con, QStringLiteral("RECIBO"), QStringLiteral("CORRESP"));
    m_compl1 = edit("ED_COMPL1", nullptr);
    m_compl1->setMaxLength(40);
    m_compl2 = edit("ED_COMPL2", "CORRESP_COMPL2");
    m_cidade = edit("ED_CIDADE", "CIDADE");
    m_data = campoData(this, QStringLiteral("DT_DATA"));
    form->addRow(QStringLiteral("Valor"), m_valor);
    form->addRow(QString(), m_extenso);
    // The lead-in edit stands as the payer row's label, so the user can change "Recebi de".
    form->addRow(m_recebi, m_pagador);
    form->addRow(QStringLiteral("CNPJ/CPF "), m_cnpj);
    form->addRow(QStringLiteral("Correspondente:"), m_motivo);
    form->addRow(QStringLiteral("Complemente..."), m_compl1);
    form->addRow(QString(), m_compl2);
    form->addRow(QStringLiteral("Cidade/UF"), m_cidade);
    form->addRow(QStringLiteral("Data"), m_data);
    raiz->addLayout(form);

    auto* modelos = new QHBoxLayout;
    m_modelo1 = new QRadioButton(QStringLiteral("Modelo 1"), this);
    m_modelo1->setObjectName(QStringLiteral("RB_MODELO1"));
    m_modelo2 = new QRadioButton(QStringLiteral("Modelo 2"), this);
    m_modelo2->setObjectName(QStringLiteral("RB_MODELO2"));
    m_vias = new QComboBox(this);
    m_vias->setObjectName(QStringLiteral("CB_VIAS"));
    // Index 0 means one copy and index 1 two; dadosParaImprimir reads the index, not the text.
    m_vias->addItems({ QStringLiteral("01"), QStringLiteral("02") });
    modelos->addWidget(m_modelo1);
    modelos->addWidget(m_modelo2);
    modelos->addSpacing(20);
    modelos->addWidget(new QLabel(QStringLiteral("Nº DE VIAS A IMPRIMIR"), this));
    modelos->addWidget(m_vias);
    modelos->addStretch(1);
    raiz->addLayout(modelos);

    auto* botoes = new QHBoxLayout;
    auto* imprimir = botao(this, QStringLiteral("BTN_IMPRIMIR"), QStringLiteral("IMPRIMIR"));
    auto* salvar = botao(this, QStringLiteral("BTN_SALVAR"), QStringLiteral("SALVAR"));
    auto* abrir = botao(this, QStringLiteral("BTN_ABRIR"), QStringLiteral("ABRIR"));
    auto* emitente = botao(this, QStringLiteral("BTN_EMITENTE"), QStringLiteral("EMITENTE"));
    for (QPushButton* b : { imprimir, salvar, abrir, emitente })
        botoes->addWidget(b);
    raiz->addLayout(botoes);

    connect(imprimir, &QPushButton::clicked, this, [this] { BTN_IMPRIMIRClick(); });
    connect(salvar, &QPushButton::clicked, this, [this] { BTN_SALVARClick(); });
    connect(abrir, &QPushButton::clicked, this, [this] { BTN_ABRIRClick(); });
    connect(emitente, &QPushButton::clicked, this, [this] { BTN_EMITENTEClick(); });
    // Switching models toggles both radios, so RB_MODELOClick runs twice. It only reads the
    // current state, so both runs end the same way.
    connect(m_modelo1, &QRadioButton::toggled, this, [this] { RB_MODELOClick(); });
    connect(m_modelo2, &QRadioButton::toggled, this, [this] { RB_MODELOClick(); });

    // The Enter order. Modelo 2 is not in it, so Enter from Modelo 1 goes to the copies box, and
    // from there back to the amount.
    m_ordem
        = { m_valor, m_recebi, m_pagador, m_cnpj, m_motivo, m_compl1, m_compl2, m_cidade, m_data, m_modelo1, m_vias };
    for (QWidget* w : m_ordem)
        w->installEventFilter(this);
    // The combo's and the date edit's inner line edits get key events themselves, so they are
    // filtered too. eventFilter maps them back to their owner with isAncestorOf.
    m_motivo->lineEdit()->installEventFilter(this);
    if (auto* caixaData = m_data->findChild<QLineEdit*>())
        caixaData->installEventFilter(this);
}

// Resets to a blank receipt. Clearing m_titulo means the next save offers no title. Checking
// Modelo 1 re-enables the copies box through RB_MODELOClick when Modelo 2 was on.
void TForm_recibo::limpar()
{
    m_valor->setText(QStringLiteral("0,00"));
    m_extenso->setPlainText(RegrasRecibo::textoExtenso(platform::Money()));
    m_recebi->setText(QStringLiteral("Recebi de"));
    m_titulo.clear();
    m_pagador->clear();
    m_cnpj->clear();
    // Index -1 and then an empty edit text leave the combo with no reason shown.
    m_motivo->setCurrentIndex(-1);
    m_motivo->setEditText(QString());
    m_compl1->clear();
    m_compl2->clear();
    m_cidade->clear();
    m_modelo1->setChecked(true);
    m_data->setDate(platform::clock().today());
    m_valor->setFocus();
}

void TForm_recibo::FormShow()
{
    limpar();
    std::optional<Emitente> e;
    // The city is filled only when dbStep reports the issuer read as successful.
    if (dbStep([&] { e = EmitenteDb::ler(m_desk.connection()); }, QStringLiteral("Falha ao ler o emitente.")))
        m_cidade->setText(EmitenteDb::cidadeUf(e));
}

void TForm_recibo::preencherParcela(platform::Money valor, const QString& pagador, const QString& referente)
{
    m_valor->setText(valor.format());
    // setText fires no focus-out, so the words are refreshed by hand.
    ED_VALORExit();
    m_pagador->setText(pagador.left(m_pagador->maxLength()));
    m_motivo->setEditText(RegrasRecibo::motivoParcela());
    m_compl1->setText(referente.left(m_compl1->maxLength()));
    m_data->setDate(platform::clock().today());
}

// A blank box counts as zero. Otherwise Money::parse decides, and an empty optional marks text
// that does not parse.
std::optional<platform::Money> TForm_recibo::valorDigitado() const
{
    const QString t = m_valor->text().trimmed();
    if (t.isEmpty())
        return platform::Money();
    return platform::Money::parse(t);
}

bool TForm_recibo::ED_VALORExit()
{
    const auto v = valorDigitado();
    if (!v) {
        m_extenso->setPlainText(QString());
        return false;
    }
    m_extenso->setPlainText(RegrasRecibo::textoExtenso(*v));
    return true;
}

bool TForm_recibo::ED_CNPJ_CPFExit()
{
    const QString msg = RegrasRecibo::verificarCpfCnpj(m_cnpj->text());
    if (msg.isEmpty())
        return true;
    // The warning box takes focus, which fires another FocusOut on m_cnpj. The flag stops that
    // event from running the check again while the message is up.
    m_verificandoCnpj = true;
    platform::messages().warning(msg);
    m_cnpj->setFocus();
    m_verificandoCnpj = false;
    return false;
}

void TForm_recibo::RB_MODELOClick()
{
    // "Modelo 2" is one form with its stub: always one copy.
    if (m_modelo2->isChecked())
        m_vias->setCurrentIndex(0);
    m_vias->setEnabled(!m_modelo2->isChecked());
}

// An amount that does not parse becomes zero here. BTN_SALVARClick rejects such amounts before
// this is reached.
Recibo TForm_recibo::recibo() const
{
    Recibo r;
    r.titulo = m_titulo;
    r.valor = valorDigitado().value_or(platform::Money());
    r.data = m_data->date();
    r.recebi = m_recebi->text();
    r.recebiCompl = m_pagador->text();
    r.corresp = m_motivo->currentText();
    r.correspCompl1 = m_compl1->text();
    r.correspCompl2 = m_compl2->text();
    r.cidade = m_cidade->text();
    r.modelo = m_modelo2->isChecked() ? 1 : 0;
    r.cnpjCpf = m_cnpj->text();
    return r;
}

void TForm_recibo::carregar(const Recibo& r)
{
    m_valor->setText(r.valor.format());
    m_recebi->setText(r.recebi);
    m_pagador->setText(r.recebiCompl);
    m_cnpj->setText(r.cnpjCpf);
    m_motivo->setEditText(r.corresp);
    m_compl1->setText(r.correspCompl1);
    m_compl2->setText(r.correspCompl2);
    m_cidade->setText(r.cidade);
    // A stored date that is not valid falls back to today.
    m_data->setDate(r.data.isValid() ? r.data : platform::clock().today());
    (r.modelo == 1 ? m_modelo2 : m_modelo1)->setChecked(true);
    m_titulo = r.titulo;
    // Refreshes the words for the loaded amount.
    ED_VALORExit();
}

// Checks run in order: the amount must parse, its words must be within TZQVExtenso's limit, and
// the issuer must be read. Any failure returns nothing, and the first two put the focus back on
// the amount.
std::optional<DadosRecibo> TForm_recibo::dadosParaImprimir()
{
    const auto v = valorDigitado();
    if (!v) {
        platform::messages().warning(QStringLiteral("O Valor informado não é válido!"));
        m_valor->setFocus();
        return std::nullopt;
    }
    TZQVExtenso extenso;
    extenso.setValor(*v);
    if (extenso.foraDoLimite()) {
        platform::messages().warning(TZQVExtenso::textoForaDoLimite());
        m_valor->setFocus();
        return std::nullopt;
    }
    ED_VALORExit();
    DadosRecibo d;
    // The printout, including the words RelatorioRecibo derives from it, uses the amount rounded
    // to cents.
    d.valor = v->roundedToCents();
    d.recebi = m_recebi->text();
    d.pagador = m_pagador->text();
    d.cnpjCpf = m_cnpj->text();
    d.motivo = m_motivo->currentText();
    d.compl1 = m_compl1->text();
    d.compl2 = m_compl2->text();
    d.cidadeUf = m_cidade->text();
    d.data = m_data->date();
    d.modelo = m_modelo2->isChecked() ? 1 : 0;
    // Two copies only for Modelo 1 with "02" chosen; Modelo 2 always prints one.
    d.vias = d.modelo == 0 && m_vias->currentIndex() == 1 ? 2 : 1;
    // The issuer is read afresh: it may have changed since the window opened.
    if (!dbStep([&] { d.emitente = EmitenteDb::ler(m_desk.connection()); }, QStringLiteral("Falha ao ler o emitente.")))
        return std::nullopt;
    return d;
}

void TForm_recibo::BTN_IMPRIMIRClick()
{
    const auto d = dadosParaImprimir();
    if (!d)
        return;
    RelatorioRecibo relatorio;
    // The report belongs to the local RelatorioRecibo, so it stays alive while the Impressao
    // temporary uses it within this statement.
    Impressao(m_desk, relatorio.preparar(*d), QStringLiteral("RECIBO"));
}

void TForm_recibo::BTN_SALVARClick()
{
    const auto v = valorDigitado();
    if (!v) {
        platform::messages().warning(QStringLiteral("O Valor informado não é válido!"));
        m_valor->setFocus();
        return;
    }
    // Campo 0 focuses the amount and 1 the lead-in; any other value focuses the payer.
    if (const auto falta = RegrasRecibo::verificarSalvar(*v, m_recebi->text(), m_pagador->text())) {
        platform::messages().warning(falta->mensagem);
        (falta->campo == 0 ? m_valor : falta->campo == 1 ? m_recebi : m_pagador)->setFocus();
        return;
    }
    // The title window starts from the current title and calls back into salvarComTitulo with the
    // title the user chooses.
    TForm_recibo_salvar janela(
        m_titulo, [this](const QString& t) { return salvarComTitulo(t); }, this);
    runModal(janela);
}

bool TForm_recibo::salvarComTitulo(const QString& titulo)
{
    Recibo r = recibo();
    r.titulo = titulo;
    // The first write never replaces. Only a TituloExiste answer leads to the question, whose
    // default is No, and then to a second write with substituir set.
    ReciboDb::Gravacao g {};
    if (!dbStep(
            [&] { g = ReciboDb::gravar(m_desk.connection(), r, false); }, QStringLiteral("Falha ao gravar o recibo.")))
        return false;
    if (g == ReciboDb::Gravacao::TituloExiste) {
        if (!platform::messages().askYesNo(QStringLiteral("Já existe um Recibo com esse Título, deseja substituir?"),
                QStringLiteral("Recibos"), platform::MsgIcon::Question, platform::Answer::No)) {
            platform::messages().notice(QStringLiteral("Gravação Cancelada!"));
            return false;
        }
        if (!dbStep([&] { g = ReciboDb::gravar(m_desk.connection(), r, true); },
                QStringLiteral("Falha ao gravar o recibo.")))
            return false;
    }
    platform::messages().notice(QStringLiteral("Recibo Gravado com Sucesso!"));
    // A successful save clears the form, m_titulo included.
    limpar();
    return true;
}

void TForm_recibo::BTN_ABRIRClick()
{
    TForm_recibo_localizar janela(m_desk.connection(), this);
    runModal(janela);
    // Loads only when the locate window reports a chosen receipt.
    if (const auto r = janela.escolhido())
        carregar(*r);
}

void TForm_recibo::BTN_EMITENTEClick()
{
    editarEmitente(this, m_desk.connection());
}

bool TForm_recibo::eventFilter(QObject* watched, QEvent* event)
{
    // The CNPJ check is skipped while its own warning is up and while the window is hidden, so
    // focus lost on closing raises no warning.
    if (event->type() == QEvent::FocusOut) {
        if (watched == m_valor)
            ED_VALORExit();
        else if (watched == m_cnpj && !m_verificandoCnpj && isVisible())
            ED_CNPJ_CPFExit();
    }
    if (event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            QWidget* w = qobject_cast<QWidget*>(watched);
            qsizetype i = -1;
            // Scans the whole order, so the last entry that is or contains the widget wins. A
            // watched object that is not a widget skips the scan.
            for (qsizetype j = 0; j < m_ordem.size() && w; ++j) {
                if (m_ordem.at(j) == w || m_ordem.at(j)->isAncestorOf(w))
                    i = j;
            }
            if (i >= 0) {
                if (watched == m_valor)
                    ED_VALORExit();
                // An invalid CPF/CNPJ keeps the focus and swallows the Enter.
                if (watched == m_cnpj && !ED_CNPJ_CPFExit())
                    return true;
                // Wraps around: from m_vias, the last of 11 entries, (10 + 1) % 11 gives 0, which
                // is the amount.
                m_ordem.at((i + 1) % m_ordem.size())->setFocus();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TForm_recibo::keyPressEvent(QKeyEvent* event)
{
    // teclaDaJanela handles the window's own keys, with AbrirHelp as the help action. Keys it does
    // not take go on to QDialog.
    if (!teclaDaJanela(
            event, [this] { m_desk.AbrirHelp(); }, Enter::Parado))
        QDialog::keyPressEvent(event);
}

} // namespace agenda
