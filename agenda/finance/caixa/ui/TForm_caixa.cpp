/*
 * Modal window for one day's cash movements. The date field drives the display: each change of it
 * runs TOTALIZAR(), which reloads the day's rows and totals into m_linhas, the grid and the total
 * labels, so grid row i is m_linhas[i]. The entry fields both add a movement and change one:
 * m_alterando holds the seq of the row being changed, or 0 for a new one, and m_lido holds its
 * stored copy, which gravar() hands to CaixaDb::alterar. Moving a row to another date goes through
 * a hidden panel and m_movendo. FormShow() resets this state and loads today, so it runs before
 * the window is shown.
 */
#include "TForm_caixa.h"

#include "TForm_caixa_relatorio.h"

#include "agenda/core/data/DataSet.h"
#include "agenda/core/export/ui/ExportarPlanilha.h"
#include "agenda/core/shell/AgendaShell.h"
#include "agenda/core/ui/kit/Modal.h"
#include "agenda/core/ui/kit/UiKit.h"
#include "agenda/finance/caixa/RegrasCaixa.h"
#include "platform/Services.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace agenda {

namespace {

// Length limit for typed descriptions; carregarParaAlterar() may raise it for a longer stored row,
// and limparCampos() restores it.
constexpr int kTamanhoDigitado = 75;

} // namespace

TForm_caixa::TForm_caixa(AgendaShell& desk, QWidget* parent)
    : QDialog(parent ? parent : desk.window())
    , m_desk(desk)
{
    setObjectName(QStringLiteral("TForm_caixa"));
    setWindowTitle(caption());
    resize(760, 600);
    auto* raiz = new QVBoxLayout(this);
    auto* titulo = negrito(this, QStringLiteral("CONTROLE BÁSICO DE CAIXA"));
    titulo->setObjectName(QStringLiteral("LBL_TITULO"));
    raiz->addWidget(titulo);

    auto* linhaData = new QHBoxLayout;
    linhaData->addWidget(new QLabel(QStringLiteral("MOVIMENTO DO DIA:"), this));
    m_data = campoData(this, QStringLiteral("DT_MOVIMENTO"));
    linhaData->addWidget(m_data);
    m_dataExtenso = negrito(this, QString());
    m_dataExtenso->setObjectName(QStringLiteral("LBL_DATA_EXTENSO"));
    linhaData->addWidget(m_dataExtenso, 1);
    raiz->addLayout(linhaData);

    m_grade = new QTableWidget(0, 4, this);
    m_grade->setObjectName(QStringLiteral("DBGrid1"));
    m_grade->setHorizontalHeaderLabels({ QStringLiteral("DESCRIÇÃO DO LANÇAMENTO"), QStringLiteral("VALOR"),
        QStringLiteral("TIPO"), QStringLiteral("ESPECIE") });
    m_grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grade->setSelectionMode(QAbstractItemView::SingleSelection);
    ajustarColunas(m_grade, 0);
    m_grade->verticalHeader()->hide();
    // The custom policy lets menuDaGrade show m_menu on right-click instead of a default menu.
    m_grade->setContextMenuPolicy(Qt::CustomContextMenu);
    raiz->addWidget(m_grade, 1);
    raiz->addWidget(new QLabel(QStringLiteral("[ Botão direito nos Lançamentos: Altera/Exclui ]"), this));

    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("PopupMenu1"));
    // Creates a named action and runs the given member function on trigger, called through a
    // pointer to member.
    const auto acao = [this](const QString& texto, const char* nome, void (TForm_caixa::*slot)()) {
        QAction* a = m_menu->addAction(texto);
        a->setObjectName(QString::fromLatin1(nome));
        connect(a, &QAction::triggered, this, [this, slot] { (this->*slot)(); });
    };
    acao(QStringLiteral("Alterar Lançamento"), "mnuAlterar", &TForm_caixa::AlterarLancamentoClick);
    acao(QStringLiteral("Excluir Lançamento"), "mnuExcluir", &TForm_caixa::ExcluirLancamentoClick);
    acao(QStringLiteral("Lancá-lo em outra Data"), "mnuOutraData", &TForm_caixa::OutraDataClick);
    acao(QStringLiteral("Exportar para o Excel"), "mnuExportar", &TForm_caixa::ExportarClick);
    menuDaGrade(m_grade, m_menu);

    auto* campos = new QGridLayout;
    campos->addWidget(new QLabel(QStringLiteral("Descrição do Lançamento"), this), 0, 0);
    campos->addWidget(new QLabel(QStringLiteral("Valor"), this), 0, 1);
    campos->addWidget(new QLabel(QStringLiteral("Tipo"), this), 0, 2);
    campos->addWidget(new QLabel(QStringLiteral("Espécie"), this), 0, 3);
    m_descricao = new QLineEdit(this);
    m_descricao->setObjectName(QStringLiteral("ED_DESCRICAO"));
    m_descricao->setMaxLength(kTamanhoDigitado);
    m_descricao->setToolTip(QStringLiteral("( Para incluir, basta digitar uma Descrição )"));
    m_valor = new QLineEdit(this);
    m_valor->setObjectName(QStringLiteral("ED_VALOR"));
    m_valor->setAlignment(Qt::AlignRight);
    m_tipo = new QComboBox(this);
    m_tipo->setObjectName(QStringLiteral("CB_TIPO"));
    // The empty first item means a new entry starts without a type, so verificar() reports Tipo
    // until C or D is chosen.
    m_tipo->addItems({ QString(), QStringLiteral("C"), QStringLiteral("D") });
    m_especie = new QComboBox(this);
    m_especie->setObjectName(QStringLiteral("CB_ESPECIE"));
    m_especie->addItems(RegrasCaixa::especies());
    campos->addWidget(m_descricao, 1, 0);
    campos->addWidget(m_valor, 1, 1);
    campos->addWidget(m_tipo, 1, 2);
    campos->addWidget(m_especie, 1, 3);
    campos->setColumnStretch(0, 1);
    raiz->addLayout(campos);

    auto* botoes = new QHBoxLayout;
    m_incluir = botao(this, QStringLiteral("BTN_INCLUIR"), QStringLiteral("INCLUIR"));
    auto* saldoAnt = botao(this, QStringLiteral("BTN_SALDO_ANT"), QStringLiteral("Incluir Saldo Anterior"));
    auto* relatorios = botao(this, QStringLiteral("BTN_RELATORIOS"), QStringLiteral("Relatórios"));
    botoes->addWidget(m_incluir);
    botoes->addWidget(saldoAnt);
    botoes->addWidget(relatorios);
    botoes->addStretch(1);
    raiz->addLayout(botoes);

    auto* totais = new QGridLayout;
    const auto total = [&](int linha, const QString& texto, const char* nome) {
        totais->addWidget(negrito(this, texto), linha, 0);
        auto* l = negrito(this, QString());
        l->setObjectName(QString::fromLatin1(nome));
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        totais->addWidget(l, linha, 1);
        return l;
    };
    m_credito = total(0, QStringLiteral("Total de Crédito:"), "LBL_CREDITO");
    m_debito = total(1, QStringLiteral("Total de Débito.:"), "LBL_DEBITO");
    m_saldo = total(2, QStringLiteral("SALDO CAIXA TOTAL.....:"), "LBL_SALDO");
    totais->setColumnStretch(2, 1);
    raiz->addLayout(totais);

    m_painelData = new QFrame(this);
    m_painelData->setObjectName(QStringLiteral("Panel_data"));
    m_painelData->setFrameShape(QFrame::Box);
    auto* pd = new QVBoxLayout(m_painelData);
    pd->addWidget(negrito(m_painelData, QStringLiteral("TROCAR DATA DO LANÇAMENTO")));
    m_descricaoMover = new QLabel(m_painelData);
    m_descricaoMover->setObjectName(QStringLiteral("LBL_DESCRICAO_MOVER"));
    pd->addWidget(m_descricaoMover);
    auto* nova = new QHBoxLayout;
    nova->addWidget(new QLabel(QStringLiteral("Nova Data:"), m_painelData));
    m_novaData = campoData(m_painelData, QStringLiteral("DT_NOVA"));
    nova->addWidget(m_novaData);
    auto* confirmar = botao(m_painelData, QStringLiteral("BTN_CONFIRMAR_DATA"), QStringLiteral("Confirmar"));
    auto* cancelar = botao(m_painelData, QStringLiteral("BTN_CANCELAR_DATA"), QStringLiteral("Cancelar"));
    nova->addWidget(confirmar);
    nova->addWidget(cancelar);
    pd->addLayout(nova);
    raiz->addWidget(m_painelData);
    m_painelData->hide();

    // Any date change reloads the grid and totals; FormShow() relies on this to avoid a second
    // load.
    connect(m_data, &QDateEdit::dateChanged, this, [this] { TOTALIZAR(); });
    connect(m_incluir, &QPushButton::clicked, this, [this] { BTN_INCLUIRClick(); });
    connect(saldoAnt, &QPushButton::clicked, this, [this] { BTN_SALDO_ANTClick(); });
    connect(relatorios, &QPushButton::clicked, this, [this] { BTN_RELATORIOSClick(); });
    connect(confirmar, &QPushButton::clicked, this, [this] { BTN_CONFIRMAR_DATAClick(); });
    connect(cancelar, &QPushButton::clicked, this, [this] { BTN_CANCELAR_DATAClick(); });
    // These fields go through eventFilter() so that Enter moves focus instead of reaching the
    // dialog.
    for (QWidget* w : { static_cast<QWidget*>(m_descricao), static_cast<QWidget*>(m_valor),
             static_cast<QWidget*>(m_tipo), static_cast<QWidget*>(m_especie) })
        w->installEventFilter(this);
    m_grade->installEventFilter(this);
}

void TForm_caixa::FormShow()
{
    // Leaves any edit or pending move from an earlier session.
    m_alterando = 0;
    m_movendo.reset();
    m_painelData->hide();
    limparCampos();
    const QDate hoje = platform::clock().today();
    // Setting the same date emits no dateChanged, so TOTALIZAR() is called directly in that case;
    // either way the day loads once.
    if (m_data->date() == hoje)
        TOTALIZAR();
    else
        m_data->setDate(hoje); // TOTALIZAR runs on the change
    m_descricao->setFocus();
}

QDate TForm_caixa::dia() const
{
    return m_data->date();
}

void TForm_caixa::setDia(const QDate& dia)
{
    m_data->setDate(dia);
}

void TForm_caixa::TOTALIZAR()
{
    const QDate d = dia();
    m_dataExtenso->setText(RegrasCaixa::dataPorExtenso(d));
    QList<LancamentoCaixa> linhas;
    TotaisCaixa totais;
    // Both reads run inside one dbStep; when it reports failure the method returns, leaving
    // m_linhas, the grid and the totals as they were, although the date label already shows the
    // new day.
    if (!dbStep(
            [&] {
                linhas = CaixaDb::doDia(m_desk.connection(), d);
                totais = CaixaDb::totaisDoDia(m_desk.connection(), d);
            },
            QStringLiteral("Falha ao ler o movimento do caixa.")))
        return;
    // Replaced only after both reads succeed, keeping grid rows and m_linhas aligned.
    m_linhas = linhas;
    m_totais = totais;
    m_grade->setRowCount(int(m_linhas.size()));
    for (int i = 0; i < m_linhas.size(); ++i) {
        const LancamentoCaixa& l = m_linhas.at(i);
        // Debit rows are red and all others black, comparing the trimmed type.
        const QColor cor = l.tipo.trimmed() == QLatin1String("D") ? QColor(Qt::red) : QColor(Qt::black);
        // Same order as the grid's headers.
        const QString textos[] = { l.descricao, l.valor.format(), l.tipo, l.especie };
        for (int c = 0; c < 4; ++c) {
            auto* item = new QTableWidgetItem(textos[c]);
            item->setForeground(cor);
            if (c == 1)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_grade->setItem(i, c, item);
        }
    }
    m_credito->setText(m_totais.creditos.format());
    m_debito->setText(m_totais.debitos.format());
    m_saldo->setText(m_totais.saldo().format());
}

std::optional<LancamentoCaixa> TForm_caixa::selecionado() const
{
    // currentRow() is -1 with no selection; checking against m_linhas also guards a grid that is
    // out of step with the list.
    const int linha = m_grade->currentRow();
    if (linha < 0 || linha >= m_linhas.size())
        return std::nullopt;
    return m_linhas.at(linha);
}

bool TForm_caixa::confirmarDiaDiferente()
{
    // A day equal to today needs no question; otherwise the user is asked with No as the default,
    // and false cancels the caller's write.
    if (dia() == platform::clock().today())
        return true;
    return platform::messages().askYesNo(RegrasCaixa::textoDiaDiferente.toString(),
        RegrasCaixa::tituloDiaDiferente.toString(), platform::MsgIcon::Warning, platform::Answer::No);
}

void TForm_caixa::limparCampos()
{
    m_descricao->clear();
    // Undoes a limit raised while changing a longer description.
    m_descricao->setMaxLength(kTamanhoDigitado);
    m_valor->setText(QStringLiteral("0,00"));
    m_especie->setCurrentText(QStringLiteral("Dinheiro"));
    m_tipo->setCurrentIndex(0);
    m_incluir->setText(QStringLiteral("INCLUIR"));
}

bool TForm_caixa::gravar(const LancamentoCaixa* lido, const LancamentoCaixa& l)
{
    return dbStep(
        [&] {
            if (!lido)
                CaixaDb::lancar(m_desk.connection(), l);
            else
                CaixaDb::alterar(m_desk.connection(), *lido, l);
        },
        QStringLiteral("Falha ao gravar o lançamento no caixa."));
}

void TForm_caixa::BTN_INCLUIRClick()
{
    // Parsed once; the result is used for both the validity check and the written value.
    const std::optional<platform::Money> valor = platform::Money::parse(m_valor->text().trimmed());
    // An unparsable value is reported only when a description is present; with an empty
    // description the zero fallback lets verificar() report the missing description instead.
    if (!m_descricao->text().trimmed().isEmpty() && !valor) {
        platform::messages().warning(QStringLiteral("O Valor informado não é válido!"));
        m_valor->setFocus();
        return;
    }
    switch (RegrasCaixa::verificar(m_descricao->text(), valor.value_or(platform::Money {}), m_tipo->currentText())) {
    case RegrasCaixa::Falta::Descricao:
        platform::messages().warning(RegrasCaixa::textoFaltaDescricao.toString());
        m_descricao->setFocus();
        return;
    // A zero value stops here without a message, leaving the fields as typed.
    case RegrasCaixa::Falta::ValorZero:
        return;
    case RegrasCaixa::Falta::Tipo:
        platform::messages().warning(RegrasCaixa::textoFaltaTipo.toString());
        m_tipo->setFocus();
        return;
    case RegrasCaixa::Falta::Nada:
        break;
    }
    if (!confirmarDiaDiferente())
        return;
    LancamentoCaixa l;
    // 0 for a new movement, or the seq of the row being changed.
    l.seq = m_alterando;
    l.data = dia();
    l.descricao = m_descricao->text().trimmed();
    l.valor = *valor;
    l.especie = m_especie->currentText();
    l.tipo = m_tipo->currentText();
    // The current user is recorded as the operator, on changes as well as on new rows.
    l.codOper = m_desk.user().code;
    // m_lido is passed only in edit mode, so alterar receives the stored row together with the new
    // values.
    if (!gravar(m_alterando == 0 ? nullptr : &m_lido, l))
        return;
    // Edit mode ends only after a successful write; on failure the fields and mode stay so the
    // user can retry.
    m_alterando = 0;
    TOTALIZAR();
    platform::messages().notice(RegrasCaixa::textoConcluido.toString());
    limparCampos();
    m_descricao->setFocus();
}

void TForm_caixa::carregarParaAlterar(const LancamentoCaixa& l)
{
    // Rows written by the settlement of receivables may hold up to 100
    // characters: changing another field must not cut the description.
    m_descricao->setMaxLength(std::max<int>(kTamanhoDigitado, int(l.descricao.size())));
    m_descricao->setText(l.descricao);
    m_valor->setText(l.valor.format());
    // Any stored type other than "C" shows as "D".
    m_tipo->setCurrentText(RegrasCaixa::tipoParaEdicao(l.tipo));
    m_especie->setCurrentText(l.especie);
}

void TForm_caixa::AlterarLancamentoClick()
{
    const auto l = selecionado();
    if (!l)
        return;
    carregarParaAlterar(*l);
    // The seq and stored copy stay set until the write succeeds or that row is deleted.
    m_alterando = l->seq;
    m_lido = *l;
    m_incluir->setText(QStringLiteral("ALTERAR"));
    m_descricao->setFocus();
}

void TForm_caixa::ExcluirLancamentoClick()
{
    const auto l = selecionado();
    if (!l)
        return;
    // Answering No shows textoExclusaoNegada and deletes nothing.
    if (!platform::messages().askYesNo(RegrasCaixa::textoExcluir.toString(), RegrasCaixa::tituloExcluir.toString(),
            platform::MsgIcon::Warning, platform::Answer::No)) {
        platform::messages().notice(RegrasCaixa::textoExclusaoNegada.toString());
        return;
    }
    if (!dbStep(
            [&] { CaixaDb::excluir(m_desk.connection(), l->seq); }, QStringLiteral("Falha ao excluir o lançamento.")))
        return;
    // If the deleted row was being changed, edit mode ends, so a later INCLUIR adds a new row
    // instead of changing the deleted one.
    if (m_alterando == l->seq) {
        m_alterando = 0;
        limparCampos();
    }
    TOTALIZAR();
}

void TForm_caixa::OutraDataClick()
{
    const auto l = selecionado();
    if (!l)
        return;
    // A copy of the selected row is kept, so a grid reload before confirming does not change which
    // row moves.
    m_movendo = l;
    m_descricaoMover->setText(l->descricao);
    m_novaData->setDate(l->data);
    m_painelData->show();
    m_novaData->setFocus();
}

void TForm_caixa::BTN_CONFIRMAR_DATAClick()
{
    if (!m_movendo)
        return;
    // Same row with the new date and current operator; the kept copy goes to gravar() as the
    // stored row.
    LancamentoCaixa l = *m_movendo;
    l.data = m_novaData->date();
    l.codOper = m_desk.user().code;
    // On failure the panel stays open and m_movendo is kept.
    if (!gravar(&*m_movendo, l))
        return;
    m_movendo.reset();
    m_painelData->hide();
    TOTALIZAR();
    platform::messages().notice(RegrasCaixa::textoConcluido.toString());
}

void TForm_caixa::BTN_CANCELAR_DATAClick()
{
    m_movendo.reset();
    m_painelData->hide();
}

void TForm_caixa::BTN_SALDO_ANTClick()
{
    // Writing on a day other than today needs confirmation here too.
    if (!confirmarDiaDiferente())
        return;
    SaldoAnteriorResultado r;
    if (!dbStep([&] { r = CaixaDb::incluirSaldoAnterior(m_desk.connection(), dia(), m_desk.user().code); },
            QStringLiteral("Falha ao incluir o saldo anterior.")))
        return;
    // SemMovimento and SaldoZero only inform and skip the reload; Incluido and Atualizado reload
    // the day to show the carried balance.
    switch (r.acao) {
    case SaldoAnteriorResultado::Acao::SemMovimento:
        platform::messages().notice(RegrasCaixa::textoSemMovimento.toString());
        return;
    case SaldoAnteriorResultado::Acao::SaldoZero:
        platform::messages().notice(RegrasCaixa::textoSaldoZero.toString());
        return;
    case SaldoAnteriorResultado::Acao::Incluido:
        platform::messages().notice(RegrasCaixa::textoSaldoIncluido.toString());
        break;
    case SaldoAnteriorResultado::Acao::Atualizado:
        platform::messages().notice(RegrasCaixa::textoSaldoAtualizado.toString());
        break;
    }
    TOTALIZAR();
}

void TForm_caixa::BTN_RELATORIOSClick()
{
    // The report filter starts from the day the window shows.
    TForm_caixa_relatorio filtro(m_desk, dia(), this);
    runModal(filtro);
}

void TForm_caixa::ExportarClick()
{
    // Opens a separate dataset for the shown day instead of using m_linhas; the pairs map field
    // names to sheet headings.
    std::unique_ptr<data::DataSet> ds;
    if (!dbStep([&] { ds = CaixaDb::abrirDia(m_desk.connection(), dia()); },
            QStringLiteral("Falha ao ler o movimento do caixa.")))
        return;
    exportarPlanilha(m_desk, *ds, RegrasCaixa::tituloExportacao.toString(),
        { { QStringLiteral("DESCRICAO"), QStringLiteral("DESCRIÇÃO DO LANÇAMENTO") },
            { QStringLiteral("VALOR"), QStringLiteral("VALOR") }, { QStringLiteral("TIPO"), QStringLiteral("TIPO") },
            { QStringLiteral("ESPECIE"), QStringLiteral("ESPECIE") } });
}

bool TForm_caixa::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        // Ctrl+Delete on the grid is swallowed before the grid handles it.
        if (watched == m_grade && k->key() == Qt::Key_Delete && (k->modifiers() & Qt::ControlModifier))
            return true; // the list never deletes from the keyboard
        // Enter or Return in an entry field moves to the next field; from the kind box it goes to
        // the INCLUIR button, and the key is consumed.
        if (watched != m_grade && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
            if (watched == m_especie)
                m_incluir->setFocus();
            else
                focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TForm_caixa::keyPressEvent(QKeyEvent* event)
{
    // Enter moves between fields; it never closes the window.
    if (!teclaDaJanela(
            event, [this] { m_desk.AbrirHelp(); }, Enter::Parado))
        QDialog::keyPressEvent(event);
}

} // namespace agenda
