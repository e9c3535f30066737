/*
 * Runs the accounts-receivable dialog, which has two tabs. The first tab shows the installments of
 * one chosen contact, with entry fields for new sales or edits, a carnê printing panel, filter
 * radios and totals. The second tab lists general movement over a date range or a month. A contact
 * picked through TForm_pesquisa or the general grid goes through setContato, and ConsultaRec then
 * reloads m_linhas, m_totais and the grid. m_modo (Ocioso, Novo, Edicao) decides whether the entry
 * fields are live and what BTN_CONFIRMARClick writes. Grid rows map by index to m_linhas or
 * m_geral, so each list change must be followed by refilling its grid.
 */
#include "TForm_receber.h"

#include "TForm_baixa.h"
#include "TForm_pesquisa.h"

#include "agenda/core/print/ui/Impressao.h"
#include "agenda/core/shell/AgendaShell.h"
#include "agenda/core/ui/kit/Modal.h"
#include "agenda/core/ui/kit/UiKit.h"
#include "agenda/finance/emitente/EmitenteDb.h"
#include "agenda/finance/receber/ReceberDb.h"
#include "agenda/finance/receber/reports/RelatorioReceber.h"
#include "agenda/finance/recibo/ReciboApi.h"
#include "platform/BrFormat.h"
#include "platform/Services.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace agenda {

namespace {

// Builds a read-only grid whose column count comes from the header list. Only one whole row can be
// selected at a time. The selected row is what selecionada later reads through currentRow.
QTableWidget* grade(const char* nome, const QStringList& colunas, const QString& dica, QWidget* pai)
{
    auto* g = new QTableWidget(0, int(colunas.size()), pai);
    g->setObjectName(QString::fromLatin1(nome));
    g->setHorizontalHeaderLabels(colunas);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->verticalHeader()->hide();
    // Right clicks are left to a custom handler instead of Qt's default menu, which lets
    // menuDaGrade attach the popup menus.
    g->setContextMenuPolicy(Qt::CustomContextMenu);
    g->setToolTip(dica);
    // The selected row on a light yellow background, its text keeping the row's colour.
    QPalette p = g->palette();
    p.setColor(QPalette::Highlight, QColor(255, 255, 200));
    p.setColor(QPalette::HighlightedText, Qt::black);
    g->setPalette(p);
    return g;
}

// Turns the situation reported by RegrasReceber::situacao into a row colour: overdue is red, due
// today is dark green, paid is blue. Open rows, and any situation the switch does not list, fall
// through to black.
QColor corDa(const Parcela& p, const QDate& hoje)
{
    switch (RegrasReceber::situacao(p.vencimento, p.paga(), hoje)) {
    case RegrasReceber::Situacao::Vencida:
        return Qt::red;
    case RegrasReceber::Situacao::VenceHoje:
        return QColor(0, 128, 0);
    case RegrasReceber::Situacao::Paga:
        return Qt::blue;
    case RegrasReceber::Situacao::Aberta:
        break;
    }
    return Qt::black;
}

QString textoTitulo()
{
    return RegrasReceber::tituloJanela.toString();
}

} // namespace

// With no parent given, the dialog is owned by the shell window. The entry fields are created
// enabled; they only become disabled when FormShow calls setModo(Ocioso), so FormShow should run
// before the user works with the form.
TForm_receber::TForm_receber(AgendaShell& desk, QWidget* parent)
    : QDialog(parent ? parent : desk.window())
    , m_desk(desk)
{
    setObjectName(QStringLiteral("TForm_receber"));
    setWindowTitle(caption());
    resize(980, 640);
    auto* raiz = new QVBoxLayout(this);
    m_paginas = new QTabWidget(this);
    m_paginas->setObjectName(QStringLiteral("PageControl1"));
    raiz->addWidget(m_paginas);

    // ---- "Lançamentos a Receber"
    auto* p1 = new QWidget(m_paginas);
    p1->setObjectName(QStringLiteral("TabSheet1"));
    m_paginas->addTab(p1, QStringLiteral("Lançamentos a Receber"));
    auto* v1 = new QVBoxLayout(p1);
    auto* linhaContato = new QHBoxLayout;
    linhaContato->addWidget(negrito(p1, QStringLiteral("CÓDIGO:")));
    m_codigo = negrito(p1, QStringLiteral("000"), QStringLiteral("LBL_CODIGO"));
    linhaContato->addWidget(m_codigo);
    m_nomeContato = negrito(p1, QString(), QStringLiteral("LBL_NOME"));
    linhaContato->addWidget(m_nomeContato, 1);
    auto* lupa = botao(p1, QStringLiteral("BTN_PESQUISAR"), QStringLiteral("Pesquisar"));
    lupa->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    lupa->setToolTip(QStringLiteral("Pesquisar Contatos para o Contas a  Receber"));
    linhaContato->addWidget(lupa);
    v1->addLayout(linhaContato);

    auto* campos = new QGridLayout;
    const QStringList titulos { QStringLiteral("Descrição do Lançamento"), QStringLiteral("Valor cada Parcela"),
        QStringLiteral("Nº PARC"), QStringLiteral("Vencimento"), QStringLiteral("MEIO DE PAGTO"),
        QStringLiteral("Nº PEDIDO") };
    for (int i = 0; i < titulos.size(); ++i)
        campos->addWidget(new QLabel(titulos.at(i), p1), 0, i);
    m_descricao = new QLineEdit(p1);
    m_descricao->setObjectName(QStringLiteral("ED_DESCRICAO"));
    limitToColumn(m_descricao, desk.connection(), QStringLiteral("RECEBER"), QStringLiteral("DESCR_REC"));
    m_valor = new QLineEdit(p1);
    m_valor->setObjectName(QStringLiteral("ED_VALOR"));
    m_valor->setAlignment(Qt::AlignRight);
    m_parcelas = new QComboBox(p1);
    m_parcelas->setObjectName(QStringLiteral("CB_PARCELAS"));
    m_parcelas->setEditable(true);
    // Offers 1 to kMaxParcelas as choices, but the combo is editable, so any text can arrive here.
    // BTN_CONFIRMARClick checks it: with quantidadeParcelas when creating, and only by length when
    // editing.
    for (int i = 1; i <= RegrasReceber::kMaxParcelas; ++i)
        m_parcelas->addItem(QString::number(i));
    m_vencimento = campoData(p1, QStringLiteral("DT_VENCIMENTO"));
    m_meio = new QComboBox(p1);
    m_meio->setObjectName(QStringLiteral("CB_MEIO"));
    m_meio->addItems(RegrasReceber::meiosPagamento());
    m_pedido = new QLineEdit(p1);
    m_pedido->setObjectName(QStringLiteral("ED_PEDIDO"));
    limitToColumn(m_pedido, desk.connection(), QStringLiteral("RECEBER"), QStringLiteral("NUMPED_REC"));
    // This order must match the list in eventFilter, because Enter moves focus along this same
    // sequence.
    const QList<QWidget*> ordem { m_descricao, m_valor, m_parcelas, m_vencimento, m_meio, m_pedido };
    for (int i = 0; i < ordem.size(); ++i) {
        campos->addWidget(ordem.at(i), 1, i);
        ordem.at(i)->installEventFilter(this);
    }
    // An editable combo passes key presses to its inner line edit, so that editor needs the filter
    // too. eventFilter maps it back to m_parcelas.
    m_parcelas->lineEdit()->installEventFilter(this);
    campos->setColumnStretch(0, 1);
    v1->addLayout(campos);

    auto* botoes = new QHBoxLayout;
    m_novo = botao(p1, QStringLiteral("BTN_NOVO"), QStringLiteral("&NOVO LANÇAMENTO (F4)"));
    m_confirmar = botao(p1, QStringLiteral("BTN_CONFIRMAR"), QStringLiteral("&CONFIRMAR"));
    auto* imprimir = botao(p1, QStringLiteral("BTN_IMPRIMIR"), QStringLiteral("IMPRIMIR"));
    auto* carne = botao(p1, QStringLiteral("BTN_CARNE"), QStringLiteral("Gerar Carnê"));
    botoes->addWidget(m_novo);
    botoes->addWidget(m_confirmar);
    botoes->addStretch(1);
    botoes->addWidget(imprimir);
    botoes->addWidget(carne);
    v1->addLayout(botoes);

    // Stays hidden until BTN_CARNEClick shows it. The X button and FormShow hide it again.
    m_painelCarne = new QFrame(p1);
    m_painelCarne->setObjectName(QStringLiteral("Panel_carne"));
    m_painelCarne->setFrameShape(QFrame::Box);
    auto* pc = new QGridLayout(m_painelCarne);
    pc->addWidget(negrito(m_painelCarne, QStringLiteral("Gerar Carnês de Pagamentos")), 0, 0, 1, 2);
    auto* fecharCarne = botao(m_painelCarne, QStringLiteral("BTN_FECHAR_CARNE"), QStringLiteral("X"));
    pc->addWidget(fecharCarne, 0, 2, Qt::AlignRight);
    pc->addWidget(new QLabel(QStringLiteral("Informe o Nº do Pedido"), m_painelCarne), 1, 0);
    m_pedidoCarne = new QLineEdit(m_painelCarne);
    m_pedidoCarne->setObjectName(QStringLiteral("ED_PEDIDO_CARNE"));
    m_pedidoCarne->setMaxLength(20);
    pc->addWidget(m_pedidoCarne, 1, 1);
    m_logo = new QCheckBox(QStringLiteral("Usar Logomarca do Emitente de Orçamento/Recibo"), m_painelCarne);
    m_logo->setObjectName(QStringLiteral("CK_LOGO"));
    m_fantasia = new QCheckBox(QStringLiteral("Usar Nome de Fantasia do Emitente de Orçamento/Recibo"), m_painelCarne);
    m_fantasia->setObjectName(QStringLiteral("CK_FANTASIA"));
    pc->addWidget(m_logo, 2, 0, 1, 3);
    pc->addWidget(m_fantasia, 3, 0, 1, 3);
    auto* iniciar = botao(m_painelCarne, QStringLiteral("BTN_INICIAR"), QStringLiteral("Iniciar Impressão"));
    pc->addWidget(iniciar, 4, 1);
    v1->addWidget(m_painelCarne);
    m_painelCarne->hide();

    v1->addWidget(negrito(p1, QStringLiteral("Lista das Contas desse Contato")));
    // DESCONTO comes before Juros/Multa here. That order must match the non-general branch of
    // preencherGrade.
    m_grade = grade("DBGrid1",
        { QStringLiteral("Pedido"), QStringLiteral("DESCRIÇÃO"), QStringLiteral("PARC"), QStringLiteral("VALOR"),
            QStringLiteral("VENCTO"), QStringLiteral("DESCONTO"), QStringLiteral("Juros/Multa"),
            QStringLiteral("DATA PAGTO"), QStringLiteral("RECEBIDO"), QStringLiteral("MEIO PAGTO") },
        QStringLiteral("Duplo click: Dar Baixas | Botão Direito: Várias Opções"), p1);
    ajustarColunas(m_grade, 1);
    v1->addWidget(m_grade, 1);

    auto* filtros = new QHBoxLayout;
    m_rbAVencer = opcao(p1, QStringLiteral("RB_AVENCER"), QStringLiteral("Todas a Vencer/Vencidas"));
    m_rbRecebidas = opcao(p1, QStringLiteral("RB_RECEBIDAS"), QStringLiteral("Todas recebidas"));
    m_rbAtraso = opcao(p1, QStringLiteral("RB_ATRASO"), QStringLiteral("Todas em Atraso"));
    m_rbTodas = opcao(p1, QStringLiteral("RB_TODAS"), QStringLiteral("Toda Movimentação"));
    m_rbAVencer->setChecked(true);
    // Qt emits toggled for both the button being switched off and the one switched on. The ligado
    // guard makes each change of filter reload the contact list only once.
    for (QRadioButton* r : { m_rbAVencer, m_rbRecebidas, m_rbAtraso, m_rbTodas }) {
        filtros->addWidget(r);
        connect(r, &QRadioButton::toggled, this, [this](bool ligado) {
            if (ligado)
                ConsultaRec();
        });
    }
    filtros->addStretch(1);
    auto* totais = new QGridLayout;
    m_legenda1 = negrito(p1, QString(), QStringLiteral("LBL_LEGENDA1"));
    m_total1 = negrito(p1, QString(), QStringLiteral("LBL_TOTAL1"));
    m_legenda2 = negrito(p1, QString(), QStringLiteral("LBL_LEGENDA2"));
    m_total2 = negrito(p1, QString(), QStringLiteral("LBL_TOTAL2"));
    totais->addWidget(m_legenda1, 0, 0);
    totais->addWidget(m_total1, 0, 1, Qt::AlignRight);
    totais->addWidget(m_legenda2, 1, 0);
    totais->addWidget(m_total2, 1, 1, Qt::AlignRight);
    filtros->addLayout(totais);
    v1->addLayout(filtros);

    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("PopupMenu1"));
    m_menu->setTitle(QStringLiteral("*** OPÇÕES ***"));
    // Adds a named action and connects it with the menu as the context object, so the connection
    // ends when the menu is destroyed.
    const auto acao = [](QMenu* menu, const QString& texto, const char* nome, auto&& f) {
        QAction* a = menu->addAction(texto);
        a->setObjectName(QString::fromLatin1(nome));
        QObject::connect(a, &QAction::triggered, menu, f);
    };
    acao(m_menu, QStringLiteral("Efetuar Baixa"), "mnuBaixa", [this] { EfetuarBaixaClick(); });
    acao(m_menu, QStringLiteral("Alterar Parcela"), "mnuAlterar", [this] { AlterarParcelaClick(); });
    acao(m_menu, QStringLiteral("Emitir Recibo"), "mnuRecibo", [this] { EmitirReciboClick(); });
    acao(m_menu, QStringLiteral("Retirar Baixa"), "mnuRetirar", [this] { RetirarBaixaClick(); });
    acao(m_menu, QStringLiteral("Excluir Parcela"), "mnuExcluir", [this] { ExcluirParcelaClick(); });
    menuDaGrade(m_grade, m_menu);
    // A double click on any cell acts on the grid's current row, which is the row just clicked.
    connect(m_grade, &QTableWidget::cellDoubleClicked, this, [this] { EfetuarBaixaClick(); });

    // ---- "Movimento Geral"
    auto* p2 = new QWidget(m_paginas);
    p2->setObjectName(QStringLiteral("TabSheet2"));
    m_paginas->addTab(p2, QStringLiteral("Movimento Geral"));
    auto* v2 = new QVBoxLayout(p2);
    auto* periodo = new QHBoxLayout;
    periodo->addWidget(new QLabel(QStringLiteral("Pesqusiar por Período:"), p2));
    m_de = campoData(p2, QStringLiteral("DT_DE"));
    m_ate = campoData(p2, QStringLiteral("DT_ATE"));
    periodo->addWidget(m_de);
    periodo->addWidget(m_ate);
    periodo->addWidget(new QLabel(QStringLiteral("ou Pesquisar por mês:"), p2));
    m_mes = new QComboBox(p2);
    m_mes->setObjectName(QStringLiteral("CB_MES"));
    // The blank first item means no month is chosen. Indexes 1 to 12 are months, and the handlers
    // below ignore index 0.
    m_mes->addItem(QString());
    m_mes->addItems(RegrasReceber::meses());
    periodo->addWidget(m_mes);
    m_ano = new QSpinBox(p2);
    m_ano->setObjectName(QStringLiteral("ED_ANO"));
    m_ano->setRange(1900, 9999);
    periodo->addWidget(m_ano);
    auto* consultar = botao(p2, QStringLiteral("BTN_CONSULTAR"), QStringLiteral("Consultar"));
    periodo->addWidget(consultar);
    periodo->addStretch(1);
    v2->addLayout(periodo);
    auto* opcoesGerais = new QHBoxLayout;
    m_rbGTodas = opcao(p2, QStringLiteral("RB_G_TODAS"), QStringLiteral("Toda Movimentação"));
    m_rbGRecebidas = opcao(p2, QStringLiteral("RB_G_RECEBIDAS"), QStringLiteral("Todas Recebidas"));
    m_rbGAReceber = opcao(p2, QStringLiteral("RB_G_ARECEBER"), QStringLiteral("Todas a Receber"));
    m_rbGTodas->setChecked(true);
    for (QRadioButton* r : { m_rbGTodas, m_rbGRecebidas, m_rbGAReceber }) {
        opcoesGerais->addWidget(r);
        // The same single-reload guard, here reloading the general query.
        connect(r, &QRadioButton::toggled, this, [this](bool ligado) {
            if (ligado)
                BTN_CONSULTARClick();
        });
    }
    opcoesGerais->addStretch(1);
    opcoesGerais->addWidget(negrito(p2, QStringLiteral("TOTAL A RECEBER:")));
    m_totalAReceber = negrito(p2, QString(), QStringLiteral("LBL_TOTAL_ARECEBER"));
    opcoesGerais->addWidget(m_totalAReceber);
    opcoesGerais->addWidget(negrito(p2, QStringLiteral("TOTAL RECEBIDO GERAL:")));
    m_totalRecebido = negrito(p2, QString(), QStringLiteral("LBL_TOTAL_RECEBIDO"));
    opcoesGerais->addWidget(m_totalRecebido);
    v2->addLayout(opcoesGerais);
    // The general grid puts JUROS before DESCONTO, the reverse of the contact grid. preencherGrade
    // follows this order for geral.
    m_gradeGeral = grade("DBGrid2",
        { QStringLiteral("CÓDIGO"), QStringLiteral("CLIENTE"), QStringLiteral("PEDIDO"), QStringLiteral("PARC"),
            QStringLiteral("VALOR"), QStringLiteral("VENCTO"), QStringLiteral("JUROS"), QStringLiteral("DESCONTO"),
            QStringLiteral("DATA PAGTO"), QStringLiteral("RECEBIDO") },
        QStringLiteral("[ Duplo click: Dá Baixas. Botão Direito: Várias Opções ]"), p2);
    ajustarColunas(m_gradeGeral, 1);
    v2->addWidget(m_gradeGeral, 1);
    auto* imprimirGeral = botao(p2, QStringLiteral("BTN_IMPRIMIR_GERAL"), QStringLiteral("IMPRIMIR"));
    v2->addWidget(imprimirGeral, 0, Qt::AlignRight);
    m_menuGeral = new QMenu(this);
    m_menuGeral->setObjectName(QStringLiteral("PopupMenu2"));
    m_menuGeral->setTitle(QStringLiteral("*** OPÇÕES ***"));
    acao(m_menuGeral, QStringLiteral("Efetuar Baixa"), "mnuBaixaGeral", [this] { EfetuarBaixaGeralClick(); });
    acao(m_menuGeral, QStringLiteral("Emitir Recibo"), "mnuReciboGeral", [this] { EmitirReciboGeralClick(); });
    acao(m_menuGeral, QStringLiteral("Outras Parcelas do Contato"), "mnuOutras", [this] { OutrasParcelasClick(); });
    menuDaGrade(m_gradeGeral, m_menuGeral);
    connect(m_gradeGeral, &QTableWidget::cellDoubleClicked, this, [this] { EfetuarBaixaGeralClick(); });

    connect(lupa, &QPushButton::clicked, this, [this] { BTN_PESQUISARClick(); });
    connect(m_novo, &QPushButton::clicked, this, [this] { BTN_NOVOClick(); });
    connect(m_confirmar, &QPushButton::clicked, this, [this] { BTN_CONFIRMARClick(); });
    connect(imprimir, &QPushButton::clicked, this, [this] { BTN_IMPRIMIRClick(); });
    connect(carne, &QPushButton::clicked, this, [this] { BTN_CARNEClick(); });
    connect(iniciar, &QPushButton::clicked, this, [this] { BTN_INICIARClick(); });
    // Only hides the panel; the order number typed in stays for the next opening.
    connect(fecharCarne, &QPushButton::clicked, m_painelCarne, &QWidget::hide);
    connect(consultar, &QPushButton::clicked, this, [this] { BTN_CONSULTARClick(); });
    connect(imprimirGeral, &QPushButton::clicked, this, [this] { BTN_IMPRIMIR_GERALClick(); });
    // Choosing a month sets the date range and runs the general query. Going back to the blank
    // item leaves the dates as they were.
    connect(m_mes, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i > 0)
            mesEscolhido(i);
    });
    // A new year reapplies the period only when a month is chosen; otherwise the dates typed by
    // hand stay.
    connect(m_ano, &QSpinBox::valueChanged, this, [this] {
        if (m_mes->currentIndex() > 0)
            mesEscolhido(m_mes->currentIndex());
    });
}

// Resets the dialog for display: first tab, carnê panel hidden, year set to today's and month set
// to blank. Signals are blocked during this so mesEscolhido does not start a general query. The
// contact survives between showings and its list is reloaded. The general totals are shown as
// zero.
void TForm_receber::FormShow()
{
    const QDate hoje = platform::clock().today();
    m_paginas->setCurrentIndex(0);
    m_painelCarne->hide();
    const QSignalBlocker b1(m_ano);
    const QSignalBlocker b2(m_mes);
    m_ano->setValue(hoje.year());
    m_mes->setCurrentIndex(0);
    m_de->setDate(hoje);
    m_ate->setDate(hoje);
    limparCampos();
    setModo(Modo::Ocioso);
    ConsultaRec();
    m_totalAReceber->setText(RegrasReceber::emReais({}));
    m_totalRecebido->setText(RegrasReceber::emReais({}));
}

// A code of zero or below clears the contact and blanks its name. This does not reload anything;
// each caller runs ConsultaRec afterwards.
void TForm_receber::setContato(int codigo, const QString& nome)
{
    m_contato = codigo > 0 ? codigo : 0;
    m_nome = m_contato ? nome : QString();
    m_codigo->setText(RegrasReceber::codigoFormatado(m_contato));
    m_nomeContato->setText(m_nome);
}

// Checks the radios in this order. A-vencer/vencidas is the result when none of the other three is
// checked.
RegrasReceber::Filtro TForm_receber::filtro() const
{
    if (m_rbRecebidas->isChecked())
        return RegrasReceber::Filtro::Recebidas;
    if (m_rbAtraso->isChecked())
        return RegrasReceber::Filtro::EmAtraso;
    if (m_rbTodas->isChecked())
        return RegrasReceber::Filtro::TodaMovimentacao;
    return RegrasReceber::Filtro::AVencerVencidas;
}

RegrasReceber::FiltroGeral TForm_receber::filtroGeral() const
{
    if (m_rbGRecebidas->isChecked())
        return RegrasReceber::FiltroGeral::Recebidas;
    if (m_rbGAReceber->isChecked())
        return RegrasReceber::FiltroGeral::AReceber;
    return RegrasReceber::FiltroGeral::TodaMovimentacao;
}

// Resizes the grid to the list and creates a new item for every cell, so row i always shows
// linhas[i], which selecionada relies on. In the general grid the contact code is padded to four
// digits as a minimum width: 7 becomes "0007", while 12345 stays "12345". The payment date is
// blank for unpaid rows and the received value is blank when it is absent. The whole row takes one
// colour from corDa, and today is read once for every row.
void TForm_receber::preencherGrade(QTableWidget* g, const QList<Parcela>& linhas, bool geral)
{
    const QDate hoje = platform::clock().today();
    g->setRowCount(int(linhas.size()));
    for (int i = 0; i < linhas.size(); ++i) {
        const Parcela& p = linhas.at(i);
        const QString pagamento = p.paga() ? br::shortDate(p.pagamento) : QString();
        const QString recebido = p.recebido ? p.recebido->format() : QString();
        const QStringList textos = geral
            ? QStringList { QStringLiteral("%1").arg(p.contato, 4, 10, QLatin1Char('0')), p.nomeContato, p.pedido,
                  p.numero, p.valor.format(), br::shortDate(p.vencimento), p.juros.format(), p.desconto.format(),
                  pagamento, recebido }
            : QStringList { p.pedido, p.descricao, p.numero, p.valor.format(), br::shortDate(p.vencimento),
                  p.desconto.format(), p.juros.format(), pagamento, recebido, p.meio };
        const QColor cor = corDa(p, hoje);
        for (int c = 0; c < textos.size(); ++c) {
            auto* item = new QTableWidgetItem(textos.at(c));
            item->setForeground(cor);
            g->setItem(i, c, item);
        }
    }
}

// Without a contact, clears the list but still computes totals over the empty list, so the legends
// match the current filter. Otherwise reads the contact's rows for the current user and filter. If
// that read fails, it returns at once, leaving the previous list, totals and grid in place.
void TForm_receber::ConsultaRec()
{
    if (m_contato <= 0) {
        m_linhas.clear();
        m_totais = RegrasReceber::totaisContato({}, filtro(), platform::clock().today());
    } else {
        QList<Parcela> linhas;
        if (!dbStep(
                [&] {
                    linhas = ReceberDb::doContato(
                        m_desk.connection(), m_contato, m_desk.user().code, filtro(), platform::clock().today());
                },
                QStringLiteral("Falha ao ler as contas do contato.")))
            return;
        m_linhas = linhas;
        m_totais = RegrasReceber::totaisContato(m_linhas, filtro(), platform::clock().today());
    }
    preencherGrade(m_grade, m_linhas, false);
    m_legenda1->setText(m_totais.legenda1);
    m_total1->setText(RegrasReceber::emReais(m_totais.total1));
    m_legenda2->setText(m_totais.legenda2);
    m_total2->setText(RegrasReceber::emReais(m_totais.total2));
}

// Enables the six entry fields in any mode other than Ocioso. The NOVO button's label then changes
// to act as cancel. Returning to Ocioso also clears m_editando.
void TForm_receber::setModo(Modo modo)
{
    m_modo = modo;
    const bool entrando = modo != Modo::Ocioso;
    for (QWidget* w :
        { static_cast<QWidget*>(m_descricao), static_cast<QWidget*>(m_valor), static_cast<QWidget*>(m_parcelas),
            static_cast<QWidget*>(m_vencimento), static_cast<QWidget*>(m_meio), static_cast<QWidget*>(m_pedido) })
        w->setEnabled(entrando);
    m_novo->setText(entrando ? QStringLiteral("CANCELAR...") : QStringLiteral("&NOVO LANÇAMENTO (F4)"));
    if (!entrando)
        m_editando = 0;
}

// Puts the default entry values back: value "0,00", one installment, due today. The editable
// combo's text is set separately because it can differ from the selected item.
void TForm_receber::limparCampos()
{
    m_descricao->clear();
    m_valor->setText(QStringLiteral("0,00"));
    m_parcelas->setCurrentIndex(0);
    m_parcelas->setEditText(QStringLiteral("1"));
    m_vencimento->setDate(platform::clock().today());
    m_meio->setCurrentIndex(0);
    m_pedido->clear();
}

// escolhido stays empty when the search window closes without a choice, and then the current
// contact and grid are left unchanged.
void TForm_receber::BTN_PESQUISARClick()
{
    TForm_pesquisa pesquisa(m_desk, this);
    runModal(pesquisa);
    if (const auto c = pesquisa.escolhido()) {
        setContato(c->codigo, c->nome);
        ConsultaRec();
    }
}

// While an entry is open, this button cancels it and throws away the typed fields. Starting a new
// entry requires a contact.
void TForm_receber::BTN_NOVOClick()
{
    if (m_modo != Modo::Ocioso) {
        limparCampos();
        setModo(Modo::Ocioso);
        return;
    }
    if (m_contato <= 0) {
        platform::messages().warning(RegrasReceber::textoSemContato.toString(), QStringLiteral("TARVO AGENDA 3.5"));
        return;
    }
    limparCampos();
    setModo(Modo::Novo);
    m_descricao->setFocus();
}

// Validates in a fixed order and stops at the first failure, putting focus on that field. An
// invalid date stops without any message. A due date of today or earlier asks for confirmation,
// and that question defaults to No.
void TForm_receber::BTN_CONFIRMARClick()
{
    if (m_modo == Modo::Ocioso)
        return;
    auto& msg = platform::messages();
    const QString titulo = textoTitulo();
    if (m_descricao->text().trimmed().isEmpty()) {
        msg.warning(RegrasReceber::textoSemDescricao.toString(), titulo);
        m_descricao->setFocus();
        return;
    }
    const QString parcelas = m_parcelas->currentText().trimmed();
    if (parcelas.isEmpty()) {
        msg.warning(RegrasReceber::textoSemQuantidade.toString(), titulo);
        m_parcelas->setFocus();
        return;
    }
    // In Novo mode the combo text is an installment count. In Edicao it is the installment number
    // label stored as typed, so there only its length is checked and quantidade goes unused.
    const std::optional<int> quantidade = RegrasReceber::quantidadeParcelas(parcelas);
    if (m_modo == Modo::Novo && !quantidade) {
        msg.warning(RegrasReceber::textoQuantidadeInvalida.toString(), titulo);
        m_parcelas->setFocus();
        return;
    }
    if (m_modo == Modo::Edicao && parcelas.size() > RegrasReceber::kTamanhoNumeroParcela) {
        msg.warning(QStringLiteral("O Nº da parcela tem no máximo 3 caracteres!"), titulo);
        m_parcelas->setFocus();
        return;
    }
    const std::optional<platform::Money> valor = platform::Money::parse(m_valor->text().trimmed());
    if (!valor) {
        msg.warning(QStringLiteral("O Valor informado não é válido!"), titulo);
        m_valor->setFocus();
        return;
    }
    const QDate vencimento = m_vencimento->date();
    if (!vencimento.isValid()) {
        m_vencimento->setFocus();
        return;
    }
    if (vencimento <= platform::clock().today()
        && !msg.askYesNo(RegrasReceber::textoVencimentoPassado.toString(), titulo, platform::MsgIcon::Question,
            platform::Answer::No)) {
        m_vencimento->setFocus();
        return;
    }
    // A new sale is written once with the count and the first due date, all through a single
    // gravarParcelas call.
    if (m_modo == Modo::Novo) {
        NovaVenda v;
        v.contato = m_contato;
        v.usuario = m_desk.user().code;
        v.descricao = m_descricao->text().trimmed();
        v.valor = *valor;
        v.meio = m_meio->currentText();
        v.parcelas = *quantidade;
        v.primeiroVencimento = vencimento;
        v.pedido = m_pedido->text().trimmed();
        if (!dbStep([&] { ReceberDb::gravarParcelas(m_desk.connection(), v); },
                QStringLiteral("Falha ao gravar as parcelas."), titulo))
            return;
        msg.notice(RegrasReceber::textoRegistradas.toString(), titulo);
    } else {
        // Starts from the row as it was read, so the fields the form does not show keep their
        // stored values. Both the old and the new row are passed to alterar.
        Parcela p = m_lida;
        p.codigo = m_editando;
        p.contato = m_contato;
        p.usuario = m_desk.user().code;
        p.descricao = m_descricao->text().trimmed();
        p.valor = *valor;
        p.numero = parcelas;
        p.vencimento = vencimento;
        p.meio = m_meio->currentText();
        p.pedido = m_pedido->text().trimmed();
        if (!dbStep([&] { ReceberDb::alterar(m_desk.connection(), m_lida, p); },
                QStringLiteral("Falha ao alterar a parcela."), titulo))
            return;
        msg.notice(RegrasReceber::textoAlterada.toString(), titulo);
    }
    // Reached only after a successful write. On failure the entry stays open with what was typed.
    limparCampos();
    setModo(Modo::Ocioso);
    ConsultaRec();
}

// Returns a copy of the row under the grid's current row. It is nullopt when nothing is selected
// (row -1) or when the row index is outside the list.
std::optional<Parcela> TForm_receber::selecionada(const QTableWidget* g, const QList<Parcela>& linhas) const
{
    const int l = g->currentRow();
    if (l < 0 || l >= linhas.size())
        return std::nullopt;
    return linhas.at(l);
}

// Refuses installments that are already paid. After the baixa window closes, it reloads the
// contact list whatever the outcome. It reruns the general query only when that grid already has
// rows, so a general tab that was never queried stays empty.
void TForm_receber::baixar(const Parcela& p, const QString& nome)
{
    if (p.paga()) {
        platform::messages().warning(RegrasReceber::textoJaPaga.toString(), QStringLiteral("Tarvo Agenda 3.0 Devo"));
        return;
    }
    TForm_baixa janela(m_desk, p, nome, this);
    runModal(janela);
    ConsultaRec();
    if (m_gradeGeral->rowCount() > 0)
        BTN_CONSULTARClick();
}

// Opens the receipt through the ReciboApi service when one is registered. Otherwise it only shows
// a notice that the feature is not available.
void TForm_receber::recibo(const Parcela& p, const QString& nome)
{
    if (auto* recibos = m_desk.services().find<ReciboApi>()) {
        recibos->abrirRecibo(p.valor, nome, p.numero);
        return;
    }
    platform::messages().notice(featureNotAvailableText(), textoTitulo());
}

// Rows in the contact grid all belong to the current contact, so its name comes from m_nome. The
// general handlers use each row's own nomeContato instead.
void TForm_receber::EfetuarBaixaClick()
{
    if (const auto p = selecionada(m_grade, m_linhas))
        baixar(*p, m_nome);
}

void TForm_receber::AlterarParcelaClick()
{
    const auto p = selecionada(m_grade, m_linhas);
    if (!p)
        return;
    m_descricao->setText(p->descricao);
    m_valor->setText(p->valor.format());
    m_parcelas->setEditText(p->numero);
    m_vencimento->setDate(p->vencimento);
    m_meio->setCurrentText(p->meio);
    m_pedido->setText(p->pedido);
    setModo(Modo::Edicao);
    m_editando = p->codigo;
    m_lida = *p;
    m_descricao->setFocus();
}

void TForm_receber::EmitirReciboClick()
{
    if (const auto p = selecionada(m_grade, m_linhas))
        recibo(*p, m_nome);
}

// Removes the baixa by the installment code without asking, then reloads the contact list.
void TForm_receber::RetirarBaixaClick()
{
    const auto p = selecionada(m_grade, m_linhas);
    if (!p)
        return;
    if (!dbStep([&] { ReceberDb::retirarBaixa(m_desk.connection(), p->codigo); },
            QStringLiteral("Falha ao retirar a baixa."), textoTitulo()))
        return;
    platform::messages().notice(RegrasReceber::textoRetirada.toString(), textoTitulo());
    ConsultaRec();
}

// Deletes only after a Yes; the question defaults to No.
void TForm_receber::ExcluirParcelaClick()
{
    const auto p = selecionada(m_grade, m_linhas);
    if (!p)
        return;
    if (!platform::messages().askYesNo(
            RegrasReceber::textoExcluir.toString(), textoTitulo(), platform::MsgIcon::Question, platform::Answer::No))
        return;
    if (!dbStep([&] { ReceberDb::excluir(m_desk.connection(), p->codigo); },
            QStringLiteral("Falha ao excluir a parcela."), textoTitulo()))
        return;
    ConsultaRec();
}

// Returns an empty name when the read fails. The failure message has been shown by then, and
// printing still goes on with the empty name.
QString TForm_receber::empresa()
{
    QString nome;
    dbStep([&] { nome = EmitenteDb::nomeEmpresa(m_desk.connection()); }, QStringLiteral("Falha ao ler o emitente."),
        textoTitulo());
    return nome;
}

// Maps the contact filter to a report type and prints m_linhas and m_totais as last loaded, so the
// printout matches the grid and not a fresh query.
void TForm_receber::BTN_IMPRIMIRClick()
{
    if (m_contato <= 0) {
        platform::messages().warning(RegrasReceber::textoSemContato.toString(), QStringLiteral("TARVO AGENDA 3.5"));
        return;
    }
    DadosListaReceber d;
    switch (filtro()) {
    case RegrasReceber::Filtro::AVencerVencidas:
        d.tipo = ListaReceber::Receber;
        break;
    case RegrasReceber::Filtro::TodaMovimentacao:
        d.tipo = ListaReceber::Todas;
        break;
    case RegrasReceber::Filtro::Recebidas:
        d.tipo = ListaReceber::Recebido;
        break;
    case RegrasReceber::Filtro::EmAtraso:
        d.tipo = ListaReceber::Atraso;
        break;
    }
    d.empresa = empresa();
    d.contato = m_contato;
    d.nomeContato = m_nome;
    d.linhas = m_linhas;
    d.total1 = m_totais.total1;
    d.total2 = m_totais.total2;
    RelatorioReceber rel;
    Impressao(m_desk, rel.lista(d), RelatorioReceber::subtitulo(d.tipo));
}

// Fills the order number from the selected row when there is one; otherwise the panel keeps
// whatever text it had.
void TForm_receber::BTN_CARNEClick()
{
    if (m_contato <= 0) {
        platform::messages().warning(RegrasReceber::textoCarneSemContato.toString(), QStringLiteral("Tarvo Agenda"));
        return;
    }
    if (const auto p = selecionada(m_grade, m_linhas))
        m_pedidoCarne->setText(p->pedido);
    m_painelCarne->show();
    m_pedidoCarne->setFocus();
}

// Reads the order's open installments for this contact and user, together with the emitter, in one
// database step. An order with no open installments stops with a warning.
void TForm_receber::BTN_INICIARClick()
{
    auto& msg = platform::messages();
    if (m_contato <= 0) {
        msg.warning(RegrasReceber::textoCarneSemContato.toString(), QStringLiteral("Tarvo Agenda"));
        return;
    }
    const QString pedido = m_pedidoCarne->text().trimmed();
    if (pedido.isEmpty()) {
        msg.warning(RegrasReceber::textoCarneSemPedido.toString(), QStringLiteral("Tarvo Agenda"));
        m_pedidoCarne->setFocus();
        return;
    }
    DadosCarne d;
    std::optional<Emitente> emitente;
    if (!dbStep(
            [&] {
                d.linhas = ReceberDb::abertasDoPedido(m_desk.connection(), m_contato, m_desk.user().code, pedido);
                emitente = EmitenteDb::ler(m_desk.connection());
            },
            QStringLiteral("Falha ao ler as parcelas do pedido."), textoTitulo()))
        return;
    if (d.linhas.isEmpty()) {
        msg.warning(RegrasReceber::textoCarneNaoLocalizado.toString(), QStringLiteral("Tarvo Agenda"));
        return;
    }
    // The logo is read only when the box is checked and the file exists. A missing or unreadable
    // image gives a warning, but the carnê still prints without it.
    if (m_logo->isChecked()) {
        const QString caminho = emitente ? emitente->logo.trimmed() : QString();
        if (!caminho.isEmpty() && QFileInfo::exists(caminho))
            d.logo = QImageReader(caminho).read();
        if (d.logo.isNull())
            msg.warning(RegrasReceber::textoCarneSemLogo.toString(), QStringLiteral("Tarvo Agenda"));
    }
    // && binds tighter than ?:, so the fantasy name is used only when the box is checked and an
    // emitter was read. Otherwise the name comes from nomeEmpresa(emitente).
    d.nomeEmitente = m_fantasia->isChecked() && emitente ? emitente->nomeFantasia : EmitenteDb::nomeEmpresa(emitente);
    d.contato = m_contato;
    d.nomeContato = m_nome;
    RelatorioReceber rel;
    Impressao(m_desk, rel.carne(d), RelatorioReceber::subtituloCarne());
}

// Always queries by the two date fields. Choosing a month only fills those dates before this runs.
void TForm_receber::BTN_CONSULTARClick()
{
    QList<Parcela> linhas;
    if (!dbStep(
            [&] {
                linhas = ReceberDb::geral(
                    m_desk.connection(), m_desk.user().code, filtroGeral(), m_de->date(), m_ate->date());
            },
            QStringLiteral("Falha ao ler o movimento geral."), textoTitulo()))
        return;
    m_geral = linhas;
    m_totaisGeral = RegrasReceber::totaisGeral(m_geral, filtroGeral());
    preencherGrade(m_gradeGeral, m_geral, true);
    m_totalAReceber->setText(RegrasReceber::emReais(m_totaisGeral.total1));
    m_totalRecebido->setText(RegrasReceber::emReais(m_totaisGeral.total2));
}

// Ignores values outside 1 to 12. The period comes from periodoDoMes, with the year passed as
// text. The combo index is synced under a signal blocker so that setting it does not call this
// method again.
void TForm_receber::mesEscolhido(int mes)
{
    if (mes < 1 || mes > 12)
        return;
    const auto [de, ate] = RegrasReceber::periodoDoMes(mes, QString::number(m_ano->value()), platform::clock().today());
    m_de->setDate(de);
    m_ate->setDate(ate);
    if (m_mes->currentIndex() != mes) {
        const QSignalBlocker b(m_mes);
        m_mes->setCurrentIndex(mes);
    }
    BTN_CONSULTARClick();
}

void TForm_receber::EfetuarBaixaGeralClick()
{
    if (const auto p = selecionada(m_gradeGeral, m_geral))
        baixar(*p, p->nomeContato);
}

void TForm_receber::EmitirReciboGeralClick()
{
    if (const auto p = selecionada(m_gradeGeral, m_geral))
        recibo(*p, p->nomeContato);
}

// Switches the contact to the clicked row's contact, moves to the first tab and loads that
// contact's installments.
void TForm_receber::OutrasParcelasClick()
{
    const auto p = selecionada(m_gradeGeral, m_geral);
    if (!p)
        return;
    setContato(p->contato, p->nomeContato);
    m_paginas->setCurrentIndex(0);
    ConsultaRec();
}

// Sets a subtitle text for each general filter, writes the range in full date form and prints
// m_geral as last queried.
void TForm_receber::BTN_IMPRIMIR_GERALClick()
{
    DadosListaReceber d;
    d.tipo = ListaReceber::Geral;
    switch (filtroGeral()) {
    case RegrasReceber::FiltroGeral::TodaMovimentacao:
        d.tipoGeral = QStringLiteral("TODA MOVIMENTAÇÃO");
        break;
    case RegrasReceber::FiltroGeral::Recebidas:
        d.tipoGeral = QStringLiteral("TODAS RECEBIDAS");
        break;
    case RegrasReceber::FiltroGeral::AReceber:
        d.tipoGeral = QStringLiteral("TODAS A RECEBER");
        break;
    }
    d.empresa = empresa();
    d.de = br::fullDate(m_de->date());
    d.ate = br::fullDate(m_ate->date());
    d.linhas = m_geral;
    d.total1 = m_totaisGeral.total1;
    d.total2 = m_totaisGeral.total2;
    RelatorioReceber rel;
    Impressao(m_desk, rel.lista(d), RelatorioReceber::subtitulo(d.tipo));
}

// Enter or Return in an entry field moves focus to the next field, and after the order field it
// moves to the Confirmar button. The key is consumed, so it does not reach the dialog. Every other
// event goes to QDialog.
bool TForm_receber::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(event)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            QWidget* w = qobject_cast<QWidget*>(watched);
            // Key presses from the combo's inner editor arrive from the line edit, so they are
            // mapped to the combo before it is looked up in the list.
            if (w == m_parcelas->lineEdit())
                w = m_parcelas;
            const QList<QWidget*> ordem { m_descricao, m_valor, m_parcelas, m_vencimento, m_meio, m_pedido };
            const int i = int(ordem.indexOf(w));
            if (i >= 0) {
                if (i + 1 < ordem.size())
                    ordem.at(i + 1)->setFocus();
                else
                    m_confirmar->setFocus();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

// teclaDaJanela handles the window's own keys and opens help through AbrirHelp. Any key it does
// not handle goes on to QDialog.
void TForm_receber::keyPressEvent(QKeyEvent* event)
{
    if (!teclaDaJanela(event, [this] { m_desk.AbrirHelp(); }))
        QDialog::keyPressEvent(event);
}

} // namespace agenda
