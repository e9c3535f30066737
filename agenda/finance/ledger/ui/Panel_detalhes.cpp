/*
 * Runs the month consultation shown over the ledger grid. It reads three radio choices: grouping
 * (species, category or day), type (expenses or incomes) and style (summary or detailed). For a
 * detailed style it also reads a chosen value. BTN_EXECUTARClick runs two queries, forecast first
 * and then occurred, and fills one two-column table for each. Each table's row 0 holds that
 * table's headers. Any change of choice or reopening calls limpar, which clears both tables and
 * the sums and resets m_executada. Printing is refused until a consultation has succeeded since
 * then.
 */
#include "Panel_detalhes.h"

#include "agenda/core/shell/AgendaShell.h"
#include "agenda/core/ui/kit/UiKit.h"
#include "agenda/finance/ledger/FinanceiroDb.h"
#include "platform/Services.h"
#include "platform/widgets/PrinterTarget.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QToolButton>

namespace agenda {

using finance::Agrupamento;

namespace {

// Shared failure text for the list reads and the consultation queries.
const QString kFalha
    = QStringLiteral("Houve falha ao executar essa operação. Caso persista, tente encerrar a agenda do "
                     "windows, através do menu OPÇÕES/ENCERRAR, depois reabra-a.");

// Builds a read-only 7×2 table: one header row plus six data rows. It uses a fixed-pitch font so
// that the right-aligned amounts from alinhado12 line up in a column.
QTableWidget* lista(QWidget* parent, const QString& nome, const QRect& r)
{
    auto* t = new QTableWidget(7, 2, parent);
    t->setObjectName(nome);
    t->setGeometry(r);
    t->horizontalHeader()->hide();
    t->verticalHeader()->hide();
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    t->setColumnWidth(0, 230);
    t->setColumnWidth(1, 120);
    t->verticalHeader()->setDefaultSectionSize(18);
    return t;
}

} // namespace

// Builds the whole panel at fixed positions. Species, expenses and summary start checked. The
// value chooser stays hidden until "Específica" is picked.
Panel_detalhes::Panel_detalhes(AgendaShell& desk, QWidget* parent)
    : QFrame(parent)
    , m_desk(desk)
{
    setObjectName(QStringLiteral("Panel_detalhes"));
    setAutoFillBackground(true);
    setFrameShape(QFrame::Box);
    setStyleSheet(QStringLiteral("QFrame#Panel_detalhes{background:#f4f8ef;border:2px solid #1c4a1c}"));
    resize(772, 306);

    rotulo(this, QStringLiteral("MÊS DE REFERÊNCIA:"), QRect(8, 6, 140, 18), true);
    m_mesRef = rotulo(this, {}, QRect(150, 6, 200, 18), true, QStringLiteral("LBL_mes_ref"));

    auto* consultar = new QGroupBox(QStringLiteral("Consultar por"), this);
    consultar->setObjectName(QStringLiteral("RadioGroup_consulta"));
    consultar->setGeometry(8, 28, 130, 92);
    auto* g1 = new QButtonGroup(this);
    m_porEspecie = opcao(consultar, QStringLiteral("RB_especie"), QStringLiteral("Espécie"), g1, QRect(8, 20, 110, 20));
    m_porCategoria
        = opcao(consultar, QStringLiteral("RB_categoria"), QStringLiteral("Categoria"), g1, QRect(8, 42, 110, 20));
    m_porDia = opcao(consultar, QStringLiteral("RB_diario"), QStringLiteral("Diário"), g1, QRect(8, 64, 110, 20));
    // Each group gets its own QButtonGroup, so the three choices are exclusive only within their
    // group.
    m_porEspecie->setChecked(true);

    auto* tipo = new QGroupBox(QStringLiteral("Tipo"), this);
    tipo->setObjectName(QStringLiteral("RadioGroup_tipo"));
    tipo->setGeometry(146, 28, 110, 70);
    auto* g2 = new QButtonGroup(this);
    m_despesas = opcao(tipo, QStringLiteral("RB_despesas"), QStringLiteral("Despesas"), g2, QRect(8, 20, 95, 20));
    m_receitas = opcao(tipo, QStringLiteral("RB_receitas"), QStringLiteral("Receitas"), g2, QRect(8, 42, 95, 20));
    m_despesas->setChecked(true);

    auto* estilo = new QGroupBox(QStringLiteral("Estilo"), this);
    estilo->setObjectName(QStringLiteral("RadioGroup_estilo"));
    estilo->setGeometry(264, 28, 150, 70);
    auto* g3 = new QButtonGroup(this);
    m_resumida = opcao(estilo, QStringLiteral("RB_resumida"), QStringLiteral("Resumida"), g3, QRect(8, 20, 135, 20));
    m_especifica = opcao(
        estilo, QStringLiteral("RB_especifica"), QStringLiteral("Específica C/Det."), g3, QRect(8, 42, 135, 20));
    m_resumida->setChecked(true);

    m_rotuloEscolha = rotulo(this, {}, QRect(424, 30, 160, 18), true, QStringLiteral("LBL_escolha"));
    m_escolha = new QComboBox(this);
    m_escolha->setObjectName(QStringLiteral("ComboBox_escolha"));
    m_escolha->setGeometry(424, 50, 170, 24);
    m_rotuloEscolha->hide();
    m_escolha->hide();

    auto* executar = new QPushButton(QStringLiteral("&Executar"), this);
    executar->setObjectName(QStringLiteral("BTN_EXECUTAR"));
    executar->setGeometry(424, 80, 100, 28);
    executar->setAutoDefault(false);
    connect(executar, &QPushButton::clicked, this, [this] { BTN_EXECUTARClick(); });

    auto* imprimir = new QToolButton(this);
    imprimir->setObjectName(QStringLiteral("Img_imprimir_consulta"));
    imprimir->setText(QStringLiteral("Imprimir"));
    imprimir->setToolTip(QStringLiteral("Imprimir"));
    imprimir->setGeometry(610, 6, 70, 24);
    connect(imprimir, &QToolButton::clicked, this, [this] { Img_imprimir_consultaClick(); });
    auto* fecharBtn = new QToolButton(this);
    fecharBtn->setObjectName(QStringLiteral("Img_fechar_detalhes"));
    fecharBtn->setText(QStringLiteral("Fechar"));
    fecharBtn->setToolTip(QStringLiteral("Fechar"));
    fecharBtn->setGeometry(686, 6, 70, 24);
    connect(fecharBtn, &QToolButton::clicked, this, [this] { fechar(); });

    rotulo(this, QStringLiteral("PREVISTOS"), QRect(8, 122, 200, 16), true);
    m_previsto = lista(this, QStringLiteral("St_previsto"), QRect(8, 140, 372, 130));
    rotulo(this, QStringLiteral("OCORRIDOS"), QRect(390, 104, 200, 16), true);
    m_ocorCol1 = rotulo(this, {}, QRect(392, 122, 228, 16), true, QStringLiteral("LBL_ocor_col1"));
    m_ocorCol2 = rotulo(this, {}, QRect(622, 122, 120, 16), true, QStringLiteral("LBL_ocor_col2"));
    m_ocorrido = lista(this, QStringLiteral("St_ocorrido"), QRect(390, 140, 372, 130));
    // For the occurred table the header row is hidden and m_ocorCol1/m_ocorCol2 show the header
    // instead. preencher and limpar hide it again after rebuilding the rows.
    m_ocorrido->setRowHidden(0, true);

    rotulo(this, QStringLiteral("Despesas Previstas num Total de......:"), QRect(8, 276, 250, 18), true);
    m_totalPrevisto
        = rotulo(this, QStringLiteral("0,00"), QRect(260, 276, 110, 18), true, QStringLiteral("LBL_total_previsto"));
    rotulo(this, QStringLiteral("Despesas Já Ocorridas num Total de.:"), QRect(390, 276, 250, 18), true);
    m_totalOcorrido
        = rotulo(this, QStringLiteral("0,00"), QRect(642, 276, 110, 18), true, QStringLiteral("LBL_total_ocorrido"));
    for (QLabel* l : { m_totalPrevisto, m_totalOcorrido })
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    // Any click on any radio button discards the shown result through escolhaMudou, so the tables
    // never show totals for a choice other than the one checked.
    for (QRadioButton* b : { m_porEspecie, m_porCategoria, m_porDia, m_despesas, m_receitas, m_resumida, m_especifica })
        connect(b, &QRadioButton::clicked, this, [this] { escolhaMudou(); });
}

// Category and day are checked explicitly; anything else, species included, falls back to Especie.
Agrupamento Panel_detalhes::agrupamento() const
{
    if (m_porCategoria->isChecked())
        return Agrupamento::Categoria;
    if (m_porDia->isChecked())
        return Agrupamento::Dia;
    return Agrupamento::Especie;
}

// clearContents drops every item, so new empty items are created for all cells. This lets later
// calls use item(r, c) without a null check. The header row is then set bold. For example, linhas
// = 6 gives 7 rows.
void Panel_detalhes::zerarLista(QTableWidget* t, int linhas)
{
    t->clearContents();
    t->setRowCount(1 + linhas);
    for (int r = 0; r < t->rowCount(); ++r)
        for (int c = 0; c < 2; ++c)
            t->setItem(r, c, new QTableWidgetItem());
    QFont negrito = t->font();
    negrito.setBold(true);
    for (int c = 0; c < 2; ++c)
        t->item(0, c)->setFont(negrito);
}

// Returns the panel to the unexecuted state: six empty data rows in each table, zero sums,
// "0,00"-style totals from a default Money, and m_executada false.
void Panel_detalhes::limpar()
{
    zerarLista(m_previsto, 6);
    zerarLista(m_ocorrido, 6);
    m_ocorrido->setRowHidden(0, true);
    m_ocorCol1->clear();
    m_ocorCol2->clear();
    m_somaPrevisto = {};
    m_somaOcorrido = {};
    m_totalPrevisto->setText(platform::Money().format());
    m_totalOcorrido->setText(platform::Money().format());
    m_executada = false;
}

// The month caption is refreshed before clearing, so the panel always opens showing the ledger's
// current month.
void Panel_detalhes::abrir()
{
    atualizarMes();
    limpar();
    show();
    raise();
}

// Hides first and then calls the close callback; the ledger uses that callback to re-enable its
// consultation icon.
void Panel_detalhes::fechar()
{
    hide();
    if (m_aoFechar)
        m_aoFechar();
}

void Panel_detalhes::atualizarMes()
{
    // Without a mesAno callback the caption keeps its old text.
    if (m_mesAno)
        m_mesRef->setText(m_mesAno().first);
}

// The results are cleared before anything else, because they no longer match the new choice. The
// value list is filled only for the detailed style and rebuilt on every change.
void Panel_detalhes::escolhaMudou()
{
    limpar();
    const bool detalhada = m_especifica->isChecked();
    m_rotuloEscolha->setVisible(detalhada);
    m_escolha->setVisible(detalhada);
    if (!detalhada)
        return;
    m_escolha->clear();
    QStringList itens;
    switch (agrupamento()) {
    case Agrupamento::Especie:
        m_rotuloEscolha->setText(QStringLiteral("Qual a Espécie?"));
        // On a read failure itens stays empty, and the chooser ends up with no entries.
        dbStep([&] { itens = finance::nomesDaLista(m_desk.connection(), finance::Lista::Especie); }, kFalha);
        itens.sort(Qt::CaseInsensitive);
        break;
    case Agrupamento::Categoria:
        m_rotuloEscolha->setText(QStringLiteral("Qual a Categoria?"));
        dbStep([&] { itens = finance::nomesDaLista(m_desk.connection(), finance::Lista::Categoria); }, kFalha);
        itens.sort(Qt::CaseInsensitive);
        break;
    case Agrupamento::Dia:
        m_rotuloEscolha->setText(QStringLiteral("Qual o DIA?"));
        // The day list is always 1 to 31, whatever the ledger's month.
        for (int d = 1; d <= 31; ++d)
            itens << QString::number(d);
        break;
    }
    m_escolha->addItems(itens);
}

// zerarLista erases the header texts, so they are saved first and restored afterwards. The number
// of data rows comes from finance::linhasDeDados for the given count of result lines. Row i of the
// result goes to table row i + 1.
void Panel_detalhes::preencher(QTableWidget* t, const QList<finance::LinhaConsulta>& linhas)
{
    const QString cab0 = t->item(0, 0)->text();
    const QString cab1 = t->item(0, 1)->text();
    zerarLista(t, finance::linhasDeDados(int(linhas.size())));
    t->item(0, 0)->setText(cab0);
    t->item(0, 1)->setText(cab1);
    for (int i = 0; i < linhas.size(); ++i) {
        t->item(i + 1, 0)->setText(linhas.at(i).rotulo);
        t->item(i + 1, 1)->setText(finance::alinhado12(linhas.at(i).valor));
    }
    if (t == m_ocorrido)
        t->setRowHidden(0, true);
}

// Clears first, so a failed query leaves empty tables and m_executada false. In summary style the
// headers are the grouping's column and "TOTAL". In detailed style they are the chosen value and
// "DESPESA"/"RECEITA" ("DESPESAS" on the occurred side).
void Panel_detalhes::BTN_EXECUTARClick()
{
    limpar();
    // With no mesAno callback, month and year are empty strings in the filter.
    const auto [mes, ano] = m_mesAno ? m_mesAno() : std::pair<QString, QString>();
    const Agrupamento g = agrupamento();
    const QString coluna = finance::colunaDoAgrupamento(g);
    const bool despesas = m_despesas->isChecked();
    const bool detalhada = m_especifica->isChecked();
    const QString valor = m_escolha->currentText();
    QString cab0 = coluna;
    QString cab1 = QStringLiteral("   TOTAL   ");
    QString capOcor1 = coluna;
    QString capOcor2 = cab1;
    if (detalhada) {
        cab0 = valor;
        capOcor1 = valor;
        cab1 = despesas ? QStringLiteral("  DESPESA  ") : QStringLiteral("  RECEITA  ");
        capOcor2 = despesas ? QStringLiteral("  DESPESAS  ") : QStringLiteral("  RECEITA  ");
    }
    for (QTableWidget* t : { m_previsto, m_ocorrido }) {
        t->item(0, 0)->setText(t == m_previsto ? cab0 : capOcor1);
        t->item(0, 1)->setText(t == m_previsto ? cab1 : capOcor2);
    }
    m_ocorCol1->setText(capOcor1);
    m_ocorCol2->setText(capOcor2);

    // The filter's last field, ocorrido, starts false and is switched inside the loop below.
    finance::FiltroConsulta f { m_desk.user().code, mes, ano,
        despesas ? finance::Tipo::Despesa : finance::Tipo::Receita, false };
    BusyCursor ocupado;
    const bool lidas = dbStep(
        [&] {
            // Two passes with the same filter: false fills the forecast table, then true fills the
            // occurred table. Each pass sums its own rows. If the second query fails, the forecast
            // table keeps its rows, but m_executada stays false.
            for (bool ocorrido : { false, true }) {
                f.ocorrido = ocorrido;
                const auto linhas = detalhada ? finance::consultaDetalhada(m_desk.connection(), g, valor, f)
                                              : finance::consultaResumida(m_desk.connection(), g, f);
                platform::Money soma;
                for (const auto& l : linhas)
                    soma += l.valor;
                QTableWidget* t = ocorrido ? m_ocorrido : m_previsto;
                preencher(t, linhas);
                // Selects the first data row, since row 0 is the header.
                t->selectRow(1);
                (ocorrido ? m_somaOcorrido : m_somaPrevisto) = soma;
                (ocorrido ? m_totalOcorrido : m_totalPrevisto)->setText(soma.format());
            }
        },
        [&ocupado](const data::DbError&) {
            // The busy cursor is ended before the message box so the user does not see it while
            // reading.
            ocupado.terminar();
            platform::messages().show(kFalha);
        });
    if (!lidas)
        return;
    m_executada = true;
}

// Collects what is on screen: the month caption, the user's name, the grouping column, the type,
// each table's header row and data rows, and the stored sums. Cells without an item are read as
// empty text, which covers the table built in the constructor before any limpar has run.
finance::ConsultaImpressa Panel_detalhes::dadosImpressao() const
{
    finance::ConsultaImpressa c;
    c.mes = m_mesRef->text();
    c.usuario = m_desk.user().name;
    c.agrupamento = finance::colunaDoAgrupamento(agrupamento());
    c.tipo = m_despesas->isChecked() ? QStringLiteral("DESPESAS") : QStringLiteral("RECEITAS");
    auto linha = [](const QTableWidget* t, int r) {
        return QStringList { t->item(r, 0) ? t->item(r, 0)->text() : QString(),
            t->item(r, 1) ? t->item(r, 1)->text() : QString() };
    };
    c.cabecalhoPrevisto = linha(m_previsto, 0);
    for (int r = 1; r < m_previsto->rowCount(); ++r)
        c.previstos << linha(m_previsto, r);
    // The occurred headers come from the labels rather than from the hidden row 0; both hold the
    // same text after an execution.
    c.cabecalhoOcorrido = { m_ocorCol1->text(), m_ocorCol2->text() };
    for (int r = 1; r < m_ocorrido->rowCount(); ++r)
        c.ocorridos << linha(m_ocorrido, r);
    c.totalPrevisto = m_somaPrevisto;
    c.totalOcorrido = m_somaOcorrido;
    return c;
}

// Requires a successful execution, then a Yes answer (the default button is No), then a default
// printer. An imprimirConsulta result of 0 is reported with the same no-printer text.
void Panel_detalhes::Img_imprimir_consultaClick()
{
    auto& msg = platform::messages();
    // Nothing was consulted since the panel opened or a choice changed: there is no result to print.
    if (!m_executada) {
        msg.show(QStringLiteral("Execute a consulta antes de imprimir (botão Executar)."));
        return;
    }
    if (!msg.askYesNo(QStringLiteral("Modo de Impressão Direta. Deseja Imprimir a consulta?\r\rObs.:P/Impressão mais "
                                     "compacta, encerre a agenda e mude a qualidade de impressão p/(Modo Normal)"),
            QStringLiteral("Tarvo Agenda 3.5"), platform::MsgIcon::Information, platform::Answer::No))
        return;
    std::unique_ptr<QPrinter> impressora = platform::PrinterTarget::instance().defaultPrinter();
    if (!impressora) {
        msg.show(platform::PrinterTarget::noPrinterText());
        return;
    }
    impressora->setDocName(QStringLiteral("RELATÓRIO DE CONSULTA DAS FINANÇAS"));
    BusyCursor ocupado;
    if (finance::imprimirConsulta(*impressora, dadosImpressao()) == 0) {
        ocupado.terminar();
        msg.show(platform::PrinterTarget::noPrinterText());
    }
}

} // namespace agenda
