/*
 * Runs the personal finance panel for one user and one month/year, with an optional restriction to
 * one day. visao() combines the user code, the month name, the year text and m_dia. Both the
 * grid's DataSet query (filtrar) and the balance labels (Calcula_Saldo) are derived from it. After
 * every change the code calls reler or the same pair: balances first, then the grid, optionally
 * reselecting an entry by its AUTOCOD_F id. Entry editing has three modes, Ocioso, Novo and
 * Edicao. entrarOcioso is the single way back, and it clears and disables the fields. The flags
 * m_usuarioCarregado, m_avisoAtivo and m_recarregar decide when opening the panel must reload it.
 */
#include "TPanel_financeiro.h"

#include "GradeFinanceiro.h"
#include "Panel_detalhes.h"
#include "TForm_listaFinanceiro.h"
#include "Tform_copia.h"
#include "agenda/core/data/DataSet.h"
#include "agenda/core/export/ui/ExportarPlanilha.h"
#include "agenda/core/print/ui/Impressao.h"
#include "agenda/core/shell/AgendaShell.h"
#include "agenda/core/ui/kit/Modal.h"
#include "agenda/core/ui/kit/UiKit.h"
#include "platform/BrFormat.h"
#include "platform/Services.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

namespace agenda {

using finance::Restricao;
using platform::Answer;
using platform::MsgIcon;

namespace {

// Window title shared by the yes/no questions about dates.
const QString kTitulo35Devo = QStringLiteral("Tarvo Agenda 3.5 Devo");
const QString kPerguntaAno
    = QStringLiteral("Essa data não pertence ao ANO em movimento, deseja realmente confirmar nesta data?");

// Colours a label through its palette's WindowText role; used for the balance and type labels.
void pintar(QLabel* l, const QColor& cor)
{
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, cor);
    l->setPalette(p);
}

// Tip text shown in the tips panel, in the application's language.
const QString kDicas = QStringLiteral(
    "DICAS BÁSICAS\n\n"
    "• Clique em NOVO, preencha a descrição, digite D (despesa) ou R (receita), escolha a categoria, o valor, a "
    "espécie e a data, e clique em GRAVAR.\n"
    "• Em \"Nº de Parcelas\" escolha em quantos meses o lançamento se repete: cada parcela recebe o valor inteiro "
    "digitado, no mesmo dia dos meses seguintes (ou no último dia, nos meses mais curtos).\n"
    "• Lançamentos com data futura ficam como previsão; os já ocorridos aparecem sublinhados na lista.\n"
    "• Clique com o botão direito na lista para alterar, marcar como ocorrido, tornar previsão, trocar entre "
    "despesa e receita, excluir ou exportar.\n"
    "• O ícone amarelo \"Limitar Lanç. na Tela\" mostra só os lançamentos de hoje, de um dia ou o mês todo.\n"
    "• Categorias e espécies são cadastradas no menu OPÇÕES.");

} // namespace

// The DataSet runs on the desk's connection and is only given its query in filtrar. montar must
// run before entrarOcioso, because entrarOcioso clears and disables widgets that montar creates.
TPanel_financeiro::TPanel_financeiro(AgendaShell& desk, QWidget* parent)
    : QWidget(parent)
    , m_desk(desk)
{
    setObjectName(QStringLiteral("Panel_financeiro"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xee, 0xf4, 0xea));
    setPalette(pal);
    resize(788, 436);
    m_finance = std::make_unique<data::DataSet>(desk.connection(), this);
    m_finance->setObjectName(QStringLiteral("ADO_FINANCE"));
    // Print callback handed to the copy/print dialog in Img_imprimirClick.
    m_imprimir = [this](report::Report& r, const QString& subtitulo) { Impressao(m_desk, r, subtitulo); };
    montar();
    entrarOcioso();
}

TPanel_financeiro::~TPanel_financeiro() = default;

// ---------------------------------------------------------------------------
// Building

void TPanel_financeiro::montar()
{
    // The background label is created first, so every widget created later is stacked above it.
    m_fundo = new QLabel(this);
    m_fundo->setObjectName(QStringLiteral("Image_painel_fin"));
    m_fundo->setGeometry(rect());
    m_desk.image_painel(m_fundo);

    auto* titulo = rotulo(this, QStringLiteral("Controle Básico de Finanças Pessoais"), QRect(8, 2, 400, 24), true,
        QStringLiteral("LBL_TITULO_FIN"));
    QFont tf = titulo->font();
    tf.setPixelSize(16);
    titulo->setFont(tf);
    pintar(titulo, QColor(0x1c, 0x4a, 0x1c));

    m_mes = new QComboBox(this);
    m_mes->setObjectName(QStringLiteral("ComboBox3"));
    m_mes->addItems(finance::nomesDosMeses());
    m_mes->setGeometry(500, 4, 120, 24);
    // activated is emitted only for user choices, so carregar can set the month index without
    // triggering ComboBox3Select.
    connect(m_mes, &QComboBox::activated, this, [this] { ComboBox3Select(); });
    m_ano = new QLineEdit(this);
    m_ano->setObjectName(QStringLiteral("Edit_ano"));
    // The year cannot be typed; it changes only through the two arrow buttons.
    m_ano->setReadOnly(true);
    m_ano->setAlignment(Qt::AlignCenter);
    m_ano->setGeometry(626, 4, 60, 24);
    m_anoMais = new QToolButton(this);
    m_anoMais->setObjectName(QStringLiteral("UpDown3_mais"));
    m_anoMais->setArrowType(Qt::UpArrow);
    m_anoMais->setGeometry(688, 4, 22, 12);
    m_anoMenos = new QToolButton(this);
    m_anoMenos->setObjectName(QStringLiteral("UpDown3_menos"));
    m_anoMenos->setArrowType(Qt::DownArrow);
    m_anoMenos->setGeometry(688, 16, 22, 12);
    connect(m_anoMais, &QToolButton::clicked, this, [this] { UpDown3Click(1); });
    connect(m_anoMenos, &QToolButton::clicked, this, [this] { UpDown3Click(-1); });

    montarCampos();

    m_modelo = new GradeFinanceiro(*m_finance, this);
    m_grade = new QTableView(this);
    m_grade->setObjectName(QStringLiteral("DBGrid_financeiro"));
    m_grade->setGeometry(8, 126, 772, 196);
    m_grade->setModel(m_modelo);
    m_grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grade->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grade->verticalHeader()->setDefaultSectionSize(20);
    m_grade->verticalHeader()->hide();
    m_grade->setContextMenuPolicy(Qt::CustomContextMenu);
    m_grade->setStyleSheet(QStringLiteral("QTableView{background:white}"));
    for (int c = 0; c < m_modelo->columns().size(); ++c)
        m_grade->setColumnWidth(c, m_modelo->columns().at(c).width);
    connect(m_grade, &QTableView::doubleClicked, this, [this] { AlterarDados1Click(); });
    // A plain click moves the DataSet's current record to the clicked row.
    // Marcarprevisocomjocorrida1Click reads the date from that record.
    connect(m_grade, &QTableView::clicked, this, [this](const QModelIndex& i) { m_finance->setRecNo(i.row()); });
    auto* dica1 = rotulo(
        this, QStringLiteral("Botão Direito na Lista"), QRect(8, 322, 200, 16), true, QStringLiteral("LBL_DICA_BOTAO"));
    pintar(dica1, QColor(0x80, 0, 0));
    rotulo(this, QStringLiteral("mostra diversas opções!"), QRect(160, 322, 200, 16), false,
        QStringLiteral("LBL_DICA_OPCOES"));

    montarSaldos();
    montarMenus();
    // The grid's menu exists only now: connected before, a right click did nothing.
    menuDaGrade(m_grade, m_menu, [this](int linha) {
        // A right click on a row selects it and moves the DataSet to it before the menu appears. A
        // negative row (empty area) changes nothing.
        if (linha >= 0) {
            m_grade->selectRow(linha);
            m_finance->setRecNo(linha);
        }
    });
    montarPaineis();
}

// Creates the entry fields. An event filter on each of them turns Enter into a move to the next
// field, and handles the D/R key.
void TPanel_financeiro::montarCampos()
{
    auto& con = m_desk.connection();
    rotulo(this, QStringLiteral("DESCRIÇÃO DO LANÇAMENTO"), QRect(8, 30, 300, 16), true);
    m_descricao = new QLineEdit(this);
    m_descricao->setObjectName(QStringLiteral("Edit_descricao"));
    m_descricao->setGeometry(8, 46, 300, 24);
    limitToColumn(m_descricao, con, QStringLiteral("FINANCEIRO"), QStringLiteral("DESCRICAO"));

    rotulo(this, QStringLiteral("D/R"), QRect(316, 30, 30, 16), true);
    m_dr = new QLineEdit(this);
    m_dr->setObjectName(QStringLiteral("Edit_DR"));
    // Only one character fits. teclaDR consumes typed letters, so the text is set by aplicarTipo.
    m_dr->setMaxLength(1);
    m_dr->setAlignment(Qt::AlignCenter);
    m_dr->setGeometry(316, 46, 30, 24);
    auto* legendaDR = new QLabel(this);
    legendaDR->setObjectName(QStringLiteral("LBL_DR_LEGENDA"));
    legendaDR->setTextFormat(Qt::RichText);
    // The big first letters are the keys of the field.
    legendaDR->setText(QStringLiteral("(<b><big>D</big></b>espesa/<b><big>R</big></b>eceita)"));
    legendaDR->setGeometry(350, 28, 118, 20);
    m_tipoTexto = rotulo(this, QString(), QRect(350, 48, 80, 20), true, QStringLiteral("LBL_TIPO"));

    rotulo(this, QStringLiteral("CATEGORIA"), QRect(474, 30, 150, 16), true);
    m_categoria = new QComboBox(this);
    m_categoria->setObjectName(QStringLiteral("ComboBox_categoria"));
    m_categoria->setGeometry(474, 46, 150, 24);
    // Picking a category or a species moves the focus on along the entry order.
    connect(m_categoria, &QComboBox::activated, this, [this] { m_valor->setFocus(); });

    rotulo(this, QStringLiteral("VALOR"), QRect(632, 30, 110, 16), true);
    m_valor = new QLineEdit(this);
    m_valor->setObjectName(QStringLiteral("Edit_valor"));
    m_valor->setAlignment(Qt::AlignRight);
    m_valor->setGeometry(632, 46, 110, 24);

    rotulo(this, QStringLiteral("ESPÉCIE"), QRect(8, 74, 170, 16), true);
    m_especie = new QComboBox(this);
    m_especie->setObjectName(QStringLiteral("ComboBox_especie"));
    m_especie->setGeometry(8, 90, 170, 24);
    connect(m_especie, &QComboBox::activated, this, [this] { m_data->setFocus(); });

    rotulo(this, QStringLiteral("DATA"), QRect(186, 74, 100, 16), true);
    m_data = new QLineEdit(this);
    m_data->setObjectName(QStringLiteral("Edit_data"));
    m_data->setPlaceholderText(QStringLiteral("dd/mm/aaaa"));
    m_data->setMaxLength(10);
    m_data->setGeometry(186, 90, 100, 24);

    rotulo(this, QStringLiteral("Nº de Parcelas"), QRect(294, 74, 100, 16), true);
    m_parcelas = new QComboBox(this);
    m_parcelas->setObjectName(QStringLiteral("ComboBox_parcelas"));
    // Each item keeps its number of installments as item data; BitBtn24Click reads it from there.
    for (int n : finance::opcoesDeParcelas())
        m_parcelas->addItem(QString::number(n), n);
    m_parcelas->setGeometry(294, 90, 70, 24);

    m_novo = botao(this, QStringLiteral("BitBtn26"), QStringLiteral("&NOVO"), QRect(376, 86, 100, 30));
    m_gravar = botao(this, QStringLiteral("BitBtn24"), QStringLiteral("&GRAVAR"), QRect(482, 86, 100, 30));
    QFont bf = m_gravar->font();
    bf.setBold(true);
    m_novo->setFont(bf);
    m_gravar->setFont(bf);
    connect(m_novo, &QPushButton::clicked, this, [this] { BitBtn26Click(); });
    connect(m_gravar, &QPushButton::clicked, this, [this] { BitBtn24Click(); });

    for (QWidget* w : { static_cast<QWidget*>(m_descricao), static_cast<QWidget*>(m_dr),
             static_cast<QWidget*>(m_categoria), static_cast<QWidget*>(m_valor), static_cast<QWidget*>(m_especie),
             static_cast<QWidget*>(m_data), static_cast<QWidget*>(m_parcelas) })
        w->installEventFilter(this);
}

// Builds three groups of totals: general, forecast and occurred. Incomes are blue, expenses red.
// The two balances are coloured by Calcula_Saldo.
void TPanel_financeiro::montarSaldos()
{
    const int y = 340;
    m_legendaGeral = rotulo(this, finance::legendaSaldoGeral(Restricao::Nenhuma), QRect(8, y, 200, 18), true,
        QStringLiteral("LBL_legenda_saldo_geral"));
    rotulo(this, QStringLiteral("Receitas:"), QRect(8, y + 20, 70, 18));
    m_recGeral = rotulo(this, {}, QRect(80, y + 20, 120, 18), true, QStringLiteral("LBL_Total_receitas_geral"));
    rotulo(this, QStringLiteral("Despesas:"), QRect(8, y + 40, 70, 18));
    m_despGeral = rotulo(this, {}, QRect(80, y + 40, 120, 18), true, QStringLiteral("LBL_Total_despesas_geral"));
    rotulo(this, QStringLiteral("Saldo:"), QRect(8, y + 60, 70, 18), true);
    m_saldoGeral = rotulo(this, {}, QRect(80, y + 60, 120, 18), true, QStringLiteral("Lbl_saldo_geral"));

    rotulo(this, QStringLiteral("Lançamentos Previstos..:"), QRect(216, y, 190, 18), true,
        QStringLiteral("LBL_legenda_previstos"));
    rotulo(this, QStringLiteral("Receitas:"), QRect(216, y + 20, 70, 18));
    m_recPrev = rotulo(this, {}, QRect(288, y + 20, 120, 18), true, QStringLiteral("LBL_Total_receitas_prev"));
    rotulo(this, QStringLiteral("Despesas:"), QRect(216, y + 40, 70, 18));
    m_despPrev = rotulo(this, {}, QRect(288, y + 40, 120, 18), true, QStringLiteral("LBL_Total_despesas_prev"));

    rotulo(this, QStringLiteral("Saldo de Lanç. Ocorridos:"), QRect(416, y, 190, 18), true,
        QStringLiteral("LBL_legenda_ocorridos"));
    rotulo(this, QStringLiteral("Receitas:"), QRect(416, y + 20, 70, 18));
    m_recOcor = rotulo(this, {}, QRect(488, y + 20, 120, 18), true, QStringLiteral("LBL_Total_receitas_ocor"));
    rotulo(this, QStringLiteral("Despesas:"), QRect(416, y + 40, 70, 18));
    m_despOcor = rotulo(this, {}, QRect(488, y + 40, 120, 18), true, QStringLiteral("LBL_Total_despesas_ocor"));
    rotulo(this, QStringLiteral("Saldo:"), QRect(416, y + 60, 70, 18), true);
    m_saldoOcor = rotulo(this, {}, QRect(488, y + 60, 120, 18), true, QStringLiteral("Lbl_saldo_ocor"));
    for (QLabel* l : { m_recGeral, m_recPrev, m_recOcor })
        pintar(l, Qt::blue);
    for (QLabel* l : { m_despGeral, m_despPrev, m_despOcor })
        pintar(l, Qt::red);

    // The feature's icons, beside the balances.
    struct Icone
    {
        const char* nome;
        QString texto;
        std::function<void()> acao;
    };
    const Icone icones[] = {
        { "Img_imprimir", QStringLiteral("Imprimir"), [this] { Img_imprimirClick(); } },
        { "Image34", QStringLiteral("Zerar o Movimento do Mês"), [this] { Image34Click(); } },
        { "Img_dicas", QStringLiteral("Dicas básicas..."), [this] { Img_dicasClick(); } },
        { "Img_consulta", QStringLiteral("Consulta Lançamentos..."), [this] { Img_consultaClick(); } },
        { "Img_limitar", QStringLiteral("Limitar Lanç. na Tela"), {} },
    };
    int yi = 328;
    for (const Icone& i : icones) {
        auto* b = botao(this, QString::fromLatin1(i.nome), i.texto, QRect(614, yi, 166, 20));
        b->setToolTip(i.texto);
        if (i.acao)
            connect(b, &QPushButton::clicked, this, i.acao);
        // The consultation icon is kept so that it can be disabled while Panel_detalhes is open.
        if (QLatin1String(i.nome) == QLatin1String("Img_consulta"))
            m_iconeConsulta = b;
        if (QLatin1String(i.nome) == QLatin1String("Img_limitar")) {
            b->setStyleSheet(QStringLiteral("QPushButton{background:#ffe45c;font-weight:bold}"));
            // m_menuLimitar is created later, in montarMenus. It is read only when the button is
            // clicked, so the order in montar works.
            connect(b, &QPushButton::clicked, this, [this, b] { m_menuLimitar->popup(b->mapToGlobal(QPoint(0, 0))); });
        }
        // With 21-pixel steps, the five 20-pixel buttons occupy y = 328 up to 432 inside the
        // panel's 436-pixel height.
        yi += 21;
    }
}

// Builds the grid's context menu from a table of member-function pointers, and the menu of day
// restrictions.
void TPanel_financeiro::montarMenus()
{
    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("PopupMenu_financeiro"));
    const struct
    {
        const char* nome;
        QString texto;
        void (TPanel_financeiro::*acao)();
    } entradas[] = {
        { "AlterarDados1", QStringLiteral("Alterar Dados  [ Duplo Click ]"), &TPanel_financeiro::AlterarDados1Click },
        { "Marcarprevisocomjocorrida1", QStringLiteral("Marcar lançamento como já ocorrido >>"),
            &TPanel_financeiro::Marcarprevisocomjocorrida1Click },
        { "Desmarcaretornlaumaprevisso1", QStringLiteral("<< Torná-lo uma previsão"),
            &TPanel_financeiro::Desmarcaretornlaumaprevisso1Click },
        { "Troca_P_Receita", QStringLiteral("Trocar: P/ Receita"), &TPanel_financeiro::Troca_P_ReceitaClick },
        { "Troca_P_Despesa", QStringLiteral("Trocar: P/ Despesa"), &TPanel_financeiro::Troca_P_DespesaClick },
        { "Excluir", QStringLiteral("Excluir"), &TPanel_financeiro::ExcluirClick },
        { "Exportar1", QStringLiteral("Exportar para o Excel"), &TPanel_financeiro::Exportar1Click },
    };
    for (const auto& e : entradas) {
        QAction* a = m_menu->addAction(e.texto);
        a->setObjectName(QString::fromLatin1(e.nome));
        // The pointer is copied into the lambda by value, because the local table is gone by the
        // time the action fires.
        const auto acao = e.acao;
        connect(a, &QAction::triggered, this, [this, acao] { (this->*acao)(); });
    }

    m_menuLimitar = new QMenu(QStringLiteral("Mostrar Lançamentos"), this);
    m_menuLimitar->setObjectName(QStringLiteral("PopupMenu_limitar"));
    m_menuLimitar->setTitle(QStringLiteral("Mostrar Lançamentos"));
    auto* hoje = m_menuLimitar->addAction(QStringLiteral("Apenas os de Hoje"));
    hoje->setObjectName(QStringLiteral("ApenasHoje1"));
    connect(hoje, &QAction::triggered, this, [this] { ApenasHoje1Click(); });
    auto* dia = m_menuLimitar->addAction(QStringLiteral("Apenas do dia..."));
    dia->setObjectName(QStringLiteral("ApenasDia1"));
    connect(dia, &QAction::triggered, this, [this] { ApenasDia1Click(); });
    auto* todos = m_menuLimitar->addAction(QStringLiteral("Todos do Mês"));
    todos->setObjectName(QStringLiteral("TodosMes1"));
    connect(todos, &QAction::triggered, this, [this] { TodosMes1Click(); });
}

// Creates four overlays, all hidden at first: the date-occurred box, the tips box, the due-today
// notice and the consultation panel. The consultation panel covers the grid area.
void TPanel_financeiro::montarPaineis()
{
    // "DATA QUE OCORREU:"
    m_painelOcorreu = new QFrame(this);
    m_painelOcorreu->setObjectName(QStringLiteral("Panel_ocorreu"));
    m_painelOcorreu->setFrameShape(QFrame::Box);
    m_painelOcorreu->setAutoFillBackground(true);
    m_painelOcorreu->setStyleSheet(QStringLiteral("QFrame#Panel_ocorreu{background:#fff8d0;border:2px solid #806000}"));
    m_painelOcorreu->setGeometry(270, 160, 250, 96);
    rotulo(m_painelOcorreu, QStringLiteral("DATA QUE OCORREU:"), QRect(10, 8, 200, 18), true);
    m_dataOcorreu = new QLineEdit(m_painelOcorreu);
    m_dataOcorreu->setObjectName(QStringLiteral("Edit_data_ocorreu"));
    m_dataOcorreu->setMaxLength(10);
    m_dataOcorreu->setGeometry(10, 28, 110, 24);
    auto* confirmar
        = botao(m_painelOcorreu, QStringLiteral("Button1"), QStringLiteral("&Confirmar"), QRect(10, 60, 110, 28));
    auto* cancelar
        = botao(m_painelOcorreu, QStringLiteral("Button2"), QStringLiteral("C&ancelar"), QRect(128, 60, 110, 28));
    connect(confirmar, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(cancelar, &QPushButton::clicked, this, [this] { Button2Click(); });
    m_painelOcorreu->hide();

    // Tips.
    m_painelDicas = new QFrame(this);
    m_painelDicas->setObjectName(QStringLiteral("Panel_dicas"));
    m_painelDicas->setAutoFillBackground(true);
    m_painelDicas->setStyleSheet(QStringLiteral("QFrame#Panel_dicas{background:#fffbe6;border:2px solid #1c4a1c}"));
    m_painelDicas->setGeometry(60, 120, 660, 210);
    auto* texto = rotulo(m_painelDicas, kDicas, QRect(12, 8, 610, 196), false, QStringLiteral("LBL_DICAS"));
    texto->setWordWrap(true);
    texto->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto* fecharDicas = new QToolButton(m_painelDicas);
    fecharDicas->setObjectName(QStringLiteral("Img_fechar_dicas"));
    fecharDicas->setText(QStringLiteral("X"));
    fecharDicas->setToolTip(QStringLiteral("Fechar"));
    fecharDicas->setGeometry(630, 6, 24, 22);
    connect(fecharDicas, &QToolButton::clicked, m_painelDicas, &QWidget::hide);
    m_painelDicas->hide();

    // The due-today notice.
    m_avisoHoje = new QFrame(this);
    m_avisoHoje->setObjectName(QStringLiteral("Panel_aviso_hoje"));
    m_avisoHoje->setAutoFillBackground(true);
    m_avisoHoje->setStyleSheet(QStringLiteral("QFrame#Panel_aviso_hoje{background:#ffe45c;border:1px solid #806000}"));
    m_avisoHoje->setGeometry(8, 250, 600, 70);
    auto* aviso = rotulo(m_avisoHoje,
        QStringLiteral("Aqui está um resumo de suas contas a pagar hoje, caso queira vê o movimento todo do mês, click "
                       "no botão amarelinho logo abaixo, próximo ao Saldo."),
        QRect(8, 4, 500, 62), true, QStringLiteral("LBL_AVISO_HOJE"));
    aviso->setWordWrap(true);
    auto* fecharAviso
        = botao(m_avisoHoje, QStringLiteral("BTN_FECHAR_AVISO"), QStringLiteral("Fechar"), QRect(516, 20, 76, 28));
    // Closing the notice also clears m_avisoAtivo, so the next opening no longer forces a reload
    // restricted to today.
    connect(fecharAviso, &QPushButton::clicked, this, [this] { mostrarAvisoHoje(false); });
    m_avisoHoje->hide();

    m_detalhes = new Panel_detalhes(m_desk, this);
    m_detalhes->setGeometry(8, 126, 772, 306);
    // The consultation reads the month name and the year text at the moment it needs them, so it
    // always follows the ledger's current choice.
    m_detalhes->setMesAno([this] { return std::make_pair(m_mes->currentText(), m_anoSelecionado); });
    m_detalhes->setAoFechar([this] { m_iconeConsulta->setEnabled(true); });
    m_detalhes->hide();
}

// resize is called in the constructor before montar creates m_fundo, hence the null check.
void TPanel_financeiro::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_fundo)
        m_fundo->setGeometry(rect());
}

// ---------------------------------------------------------------------------
// State

finance::Visao TPanel_financeiro::visao() const
{
    return finance::Visao { m_desk.user().code, m_mes->currentText(), m_anoSelecionado, m_dia };
}

// Each drop-down is filled only while it is empty; abrirLista empties one to force a refill. The
// selection is then cleared, so no category or species is preselected.
void TPanel_financeiro::carregarListas()
{
    auto& con = m_desk.connection();
    if (m_categoria->count() == 0)
        m_categoria->addItems(finance::nomesDaLista(con, finance::Lista::Categoria));
    if (m_especie->count() == 0)
        m_especie->addItems(finance::nomesDaLista(con, finance::Lista::Especie));
    m_categoria->setCurrentIndex(-1);
    m_especie->setCurrentIndex(-1);
}

// Resets the panel to today's month and year, with no day restriction, and cancels any entry. When
// the due-today notice is active, the view is restricted to today. The year comes from anoTexto;
// the month index is month − 1, so month 3 selects index 2.
void TPanel_financeiro::carregar()
{
    const QDate hoje = platform::clock().today();
    m_anoSelecionado = finance::anoTexto(hoje);
    m_ano->setText(m_anoSelecionado);
    m_mes->setCurrentIndex(hoje.month() - 1);
    m_restricao = Restricao::Nenhuma;
    m_dia.reset();
    entrarOcioso();
    if (m_avisoAtivo)
        restringir(Restricao::Hoje, hoje);
    // The lists, balances and grid are read under one dbStep. The loaded user is recorded, and
    // m_recarregar cleared, only after all three succeed, so a failure makes the next opening try
    // again.
    if (!dbStep(
            [&] {
                carregarListas();
                Calcula_Saldo();
                filtrar();
            },
            QStringLiteral("Falha ao abrir os lançamentos financeiros.")))
        return;
    m_usuarioCarregado = m_desk.user().code;
    m_recarregar = false;
}

// The DataSet is closed and given the SQL and parameters for the current view, then reopened. With
// an id, that entry is reselected. Without one, the grid selection is cleared.
void TPanel_financeiro::filtrar(std::optional<qint64> manter)
{
    const finance::Visao v = visao();
    m_finance->close();
    m_finance->setSql(finance::sqlDaVisao(v));
    m_finance->clearParams();
    const data::Params params = finance::parametrosDaVisao(v);
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        m_finance->setParam(it.key(), it.value());
    m_finance->open();
    if (manter)
        selecionar(*manter);
    else
        m_grade->clearSelection();
}

// Looks the id up in the AUTOCOD_F column. It returns false when the set is closed or the id is
// not in the current view, and leaves the selection as it was.
bool TPanel_financeiro::selecionar(qint64 id)
{
    if (!m_finance->isOpen()
        || !m_finance->locate(QStringLiteral("AUTOCOD_F"), { id }, data::DataSet::LocateOptions { false, false }))
        return false;
    m_grade->selectRow(m_finance->recNo());
    return true;
}

// Reads the id from the grid's selected row, not from the DataSet cursor. It gives nullopt for a
// closed or empty set, or when no row is selected.
std::optional<qint64> TPanel_financeiro::selecionado() const
{
    if (!m_finance->isOpen() || m_finance->isEmpty())
        return std::nullopt;
    const QModelIndexList sel = m_grade->selectionModel()->selectedRows();
    if (sel.isEmpty())
        return std::nullopt;
    return m_finance->valueAt(sel.first().row(), QStringLiteral("AUTOCOD_F")).toLongLong();
}

// Only the state and the balance legend change here; callers must still refilter. With
// Restricao::Nenhuma any given day is dropped.
void TPanel_financeiro::restringir(Restricao r, std::optional<QDate> dia)
{
    m_restricao = r;
    m_dia = r == Restricao::Nenhuma ? std::nullopt : dia;
    m_legendaGeral->setText(finance::legendaSaldoGeral(r));
}

// Queries all totals for the current view. The general balance and the occurred balance are
// formatted by exibirSaldo, which also supplies their colour.
void TPanel_financeiro::Calcula_Saldo()
{
    const finance::Saldos s = finance::calculaSaldos(m_desk.connection(), visao());
    m_recGeral->setText(finance::moeda(s.receitas));
    m_despGeral->setText(finance::moeda(s.despesas));
    m_recPrev->setText(finance::moeda(s.receitasPrevistas));
    m_despPrev->setText(finance::moeda(s.despesasPrevistas));
    m_recOcor->setText(finance::moeda(s.receitasOcorridas));
    m_despOcor->setText(finance::moeda(s.despesasOcorridas));
    const auto geral = finance::exibirSaldo(s.saldo());
    m_saldoGeral->setText(geral.texto);
    pintar(m_saldoGeral, geral.cor);
    const auto ocorrido = finance::exibirSaldo(s.saldoOcorrido());
    m_saldoOcor->setText(ocorrido.texto);
    pintar(m_saldoOcor, ocorrido.cor);
}

void TPanel_financeiro::limparCampos()
{
    m_descricao->clear();
    m_dr->clear();
    m_tipoTexto->clear();
    m_valor->clear();
    m_data->clear();
    m_categoria->setCurrentIndex(-1);
    m_especie->setCurrentIndex(-1);
    // Index 0 is the first entry of opcoesDeParcelas.
    m_parcelas->setCurrentIndex(0);
}

void TPanel_financeiro::habilitarCampos(bool on)
{
    for (QWidget* w : { static_cast<QWidget*>(m_descricao), static_cast<QWidget*>(m_dr),
             static_cast<QWidget*>(m_categoria), static_cast<QWidget*>(m_valor), static_cast<QWidget*>(m_especie),
             static_cast<QWidget*>(m_data), static_cast<QWidget*>(m_parcelas) })
        w->setEnabled(on);
}

// Leaves the new or edit mode: it forgets the edited id, empties and disables the fields, and
// disables GRAVAR.
void TPanel_financeiro::entrarOcioso()
{
    m_modo = Modo::Ocioso;
    m_idEditado.reset();
    limparCampos();
    habilitarCampos(false);
    m_gravar->setEnabled(false);
    m_novo->setText(QStringLiteral("&NOVO"));
}

void TPanel_financeiro::mostrarAvisoHoje(bool on)
{
    m_avisoAtivo = on;
    m_avisoHoje->setVisible(on);
    if (on)
        m_avisoHoje->raise();
}

// ---------------------------------------------------------------------------
// Opening

void TPanel_financeiro::img_financeiroClick()
{
    // Reloads when another user is logged in, when the due-today notice must restrict the view, or
    // when a list dialog emptied a drop-down. Otherwise the panel is shown as it was left.
    if (m_usuarioCarregado != m_desk.user().code || m_avisoAtivo || m_recarregar)
        carregar();
    m_desk.showPanel(this);
}

// Counts the bills due for the given user and date; the desk's service calls this.
int TPanel_financeiro::contasAPagar(int codUsu, const QDate& hoje)
{
    return finance::contasAPagar(m_desk.connection(), codUsu, hoje);
}

void TPanel_financeiro::abrirLancamentosDeHoje(bool mostrar)
{
    // The notice is set before carregar, so that carregar restricts the view to today.
    mostrarAvisoHoje(true);
    carregar();
    if (mostrar)
        m_desk.showPanel(this);
    else
        m_mostrarAposLogin = true;
}

void TPanel_financeiro::aposLogin()
{
    if (!m_mostrarAposLogin)
        return;
    m_mostrarAposLogin = false;
    img_financeiroClick();
}

// A panel that is not visible is not reloaded here, because img_financeiroClick will see the
// different user code when it is next opened. A pending deferred showing and the notice are
// dropped.
void TPanel_financeiro::usuarioMudou()
{
    if (m_usuarioCarregado == m_desk.user().code)
        return;
    m_mostrarAposLogin = false;
    mostrarAvisoHoje(false);
    if (isVisible())
        carregar();
}

// ---------------------------------------------------------------------------
// Month and year

void TPanel_financeiro::ComboBox3Select()
{
    restringir(Restricao::Nenhuma, std::nullopt);
    entrarOcioso();
    dbStep(
        [&] {
            Calcula_Saldo();
            filtrar();
        },
        QStringLiteral("Falha ao abrir os lançamentos do mês."));
    m_detalhes->atualizarMes();
}

void TPanel_financeiro::UpDown3Click(int passo)
{
    // The year stays between 1 and 9999 and is kept as four digits. For example, "0999" + 1 gives
    // "1000", and a step down from "0001" is ignored.
    const int ano = m_anoSelecionado.toInt() + passo;
    if (ano < 1 || ano > 9999)
        return;
    m_anoSelecionado = QString::number(ano).rightJustified(4, u'0');
    m_ano->setText(m_anoSelecionado);
    restringir(Restricao::Nenhuma, std::nullopt);
    entrarOcioso();
    dbStep(
        [&] {
            Calcula_Saldo();
            filtrar();
        },
        QStringLiteral("Favor, se esse erro persisti, peça pra encerra o sistema e depois reabra... essa falha pode "
                       "ocorrer, após manipulação de transferência ou descarrego via Pen-drive"));
    m_detalhes->atualizarMes();
}

// ---------------------------------------------------------------------------
// Entry

void TPanel_financeiro::BitBtn26Click()
{
    // The same button means NOVO when idle and Cancelar in any other mode.
    if (m_modo != Modo::Ocioso) {
        entrarOcioso();
        return;
    }
    m_modo = Modo::Novo;
    limparCampos();
    habilitarCampos(true);
    m_gravar->setEnabled(true);
    m_novo->setText(QStringLiteral("&Cancelar"));
    m_descricao->setFocus();
}

// Any letter other than "D" is shown as an income. Typed keys give title case ("Despesas");
// loading an entry gives upper case ("DESPESAS").
void TPanel_financeiro::aplicarTipo(const QString& letra, bool daTecla)
{
    m_dr->setText(letra);
    if (letra == QLatin1String("D")) {
        m_tipoTexto->setText(daTecla ? QStringLiteral("Despesas") : QStringLiteral("DESPESAS"));
        pintar(m_tipoTexto, Qt::red);
    } else {
        m_tipoTexto->setText(daTecla ? QStringLiteral("Receitas") : QStringLiteral("RECEITAS"));
        pintar(m_tipoTexto, Qt::blue);
    }
}

// Returning true swallows the key, so the field never receives a typed character; only D and R set
// its text. Backspace, keys with no text, Enter and Tab are passed on.
bool TPanel_financeiro::teclaDR(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Backspace)
        return false;
    const QString t = e->text().toUpper();
    if (t.isEmpty() || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Tab
        || e->key() == Qt::Key_Backtab)
        return false; // navigation keys keep their meaning
    if (t == QLatin1String("D")) {
        aplicarTipo(t, true);
        m_categoria->setFocus();
    } else if (t == QLatin1String("R")) {
        aplicarTipo(t, true);
        m_categoria->setFocus();
        // Choosing R also preselects the first species. With no species at all, a message says one
        // is needed.
        if (m_especie->count() > 0)
            m_especie->setCurrentIndex(0);
        else
            platform::messages().show(
                QStringLiteral("Falha ao procurar um item no campo ESPÉCIE. Veririque se existe alguma espécie "
                               "definida. É necessário pelo menos 1 Espécie Monetária"));
    } else {
        QApplication::beep();
    }
    return true;
}

// Focus follows the fixed field order and ends at GRAVAR. Enter on a widget outside the list, or
// on GRAVAR itself, does nothing.
void TPanel_financeiro::proximoCampo(QWidget* atual)
{
    const QList<QWidget*> ordem = { m_descricao, m_dr, m_categoria, m_valor, m_especie, m_data, m_parcelas, m_gravar };
    const int i = int(ordem.indexOf(atual));
    if (i >= 0 && i + 1 < ordem.size())
        ordem.at(i + 1)->setFocus();
}

bool TPanel_financeiro::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        // Enter never reaches the watched field; it only moves the focus.
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            proximoCampo(qobject_cast<QWidget*>(watched));
            return true;
        }
        if (watched == m_dr)
            return teclaDR(k);
    }
    return QWidget::eventFilter(watched, event);
}

// Validation runs in this order: date, year confirmation, category, species, description, D/R,
// value. Each failure focuses the field concerned. A date without a year is read with the current
// year.
void TPanel_financeiro::BitBtn24Click()
{
    if (m_modo == Modo::Ocioso)
        return;
    auto& msg = platform::messages();
    const QDate hoje = platform::clock().today();
    if (m_data->text().trimmed().isEmpty()) {
        msg.show(QStringLiteral("Por favor, informe a Data"));
        m_data->setFocus();
        return;
    }
    const auto data = br::parseDate(m_data->text(), hoje.year());
    if (!data) {
        msg.show(QStringLiteral("Data Inválida!"));
        m_data->setFocus();
        return;
    }
    // A date outside the year shown needs a Yes; the default answer here is Yes.
    if (finance::anoTexto(*data) != m_anoSelecionado
        && !msg.askYesNo(kPerguntaAno, kTitulo35Devo, MsgIcon::Question, Answer::Yes))
        return;
    if (m_categoria->currentText().isEmpty()) {
        msg.show(QStringLiteral("Por favor, informe a categoria"));
        m_categoria->setFocus();
        return;
    }
    if (m_especie->currentText().isEmpty()) {
        msg.show(QStringLiteral("Por favor, informe a espécie"));
        m_especie->setFocus();
        return;
    }
    if (m_descricao->text().trimmed().isEmpty()) {
        msg.show(QStringLiteral("Por favor, informe a descrição desse lançamento"));
        m_descricao->setFocus();
        return;
    }
    if (m_dr->text().isEmpty()) {
        msg.show(QStringLiteral("Por favor, o Tipo Movimento: D-> Despesas   R-> Receitas"));
        m_dr->setFocus();
        return;
    }
    // Amounts are kept in cents, as shown; an empty amount is zero.
    std::optional<platform::Money> valor = platform::Money();
    if (!m_valor->text().trimmed().isEmpty())
        valor = platform::Money::parse(m_valor->text());
    // The amount must parse and must already be whole cents. For example, "10,5" passes, while
    // "10,555" is refused because rounding it to cents changes the value.
    if (!valor || valor->roundedToCents() != *valor) {
        msg.show(QStringLiteral("Valor inválido! Informe o valor com até duas casas decimais."));
        m_valor->setFocus();
        return;
    }

    finance::Lancamento l;
    l.descricao = m_descricao->text();
    l.tipo = m_dr->text() == QLatin1String("D") ? finance::Tipo::Despesa : finance::Tipo::Receita;
    l.categoria = m_categoria->currentText();
    l.especie = m_especie->currentText();
    l.valor = *valor;
    l.data = *data;
    // An edit always rewrites a single entry; the installment count is used only for new entries.
    l.parcelas = m_modo == Modo::Edicao ? 1 : m_parcelas->currentData().toInt();

    auto& con = m_desk.connection();
    std::optional<qint64> posicionar;
    const bool gravado = dbStep(
        [&] {
            if (m_modo == Modo::Novo) {
                // For a new entry the first returned id is kept for reselection. QList::value
                // gives 0 when the list is empty.
                posicionar = finance::incluirLancamento(con, m_desk.user().code, l, hoje).value(0);
            } else {
                // Rewriting gets the record as it was read in AlterarDados1Click as well as the
                // new values.
                finance::regravarLancamento(con, m_lido, l);
                posicionar = m_idEditado;
            }
        },
        QStringLiteral("ERRO na Gravação da(s) Parcela(s)"));
    // On a failure nothing of the series was written: the fields stay for another try.
    if (!gravado)
        return;
    entrarOcioso();
    // If the view is restricted to a day other than the saved date, the restriction is dropped so
    // that the saved entry is visible and can be selected.
    if (m_dia && *m_dia != *data)
        restringir(Restricao::Nenhuma, std::nullopt);
    reler(posicionar);
    msg.show(QStringLiteral("Dados gravado com Sucesso"));
}

// Reads the selected entry from the database, not from the grid, and fills the fields from it. The
// installment count stays disabled, because a save rewrites only that entry. Nothing happens when
// no row is selected or the entry is no longer found.
void TPanel_financeiro::AlterarDados1Click()
{
    const auto id = selecionado();
    if (!id)
        return;
    std::optional<finance::RegistroFinanceiro> r;
    if (!dbStep([&] { r = finance::lerLancamento(m_desk.connection(), *id); },
            QStringLiteral("Falha ao ler o lançamento.")))
        return;
    if (!r)
        return;
    limparCampos();
    m_modo = Modo::Edicao;
    m_idEditado = id;
    m_lido = *r;
    habilitarCampos(true);
    m_parcelas->setEnabled(false);
    m_descricao->setText(r->descricao);
    // MatchFixedString matches without regard to case. A name missing from the list gives index
    // −1, an empty choice, which GRAVAR then refuses.
    m_categoria->setCurrentIndex(m_categoria->findText(r->categoria, Qt::MatchFixedString));
    m_especie->setCurrentIndex(m_especie->findText(r->especie, Qt::MatchFixedString));
    m_data->setText(br::fullDate(r->data));
    // tipoParaEditar decides the type from the DESPESAS value. The amount is then taken from the
    // matching column, or zero when that column has no value.
    const bool despesa = finance::tipoParaEditar(r->despesas) == finance::Tipo::Despesa;
    aplicarTipo(despesa ? QStringLiteral("D") : QStringLiteral("R"), false);
    const platform::Money valor = (despesa ? r->despesas : r->receitas).value_or(platform::Money());
    m_valor->setText(valor.format());
    m_gravar->setEnabled(true);
    m_novo->setText(QStringLiteral("&Cancelar"));
    m_descricao->setFocus();
}

// ---------------------------------------------------------------------------
// The list's menu

void TPanel_financeiro::Marcarprevisocomjocorrida1Click()
{
    const auto id = selecionado();
    if (!id)
        return;
    m_idOcorreu = id;
    // The proposed date comes from the DataSet's current record. Clicks and right clicks on a row
    // keep that record equal to the selected row.
    m_dataOcorreu->setText(br::shortDate(m_finance->asDate(QStringLiteral("DATA"))));
    m_painelOcorreu->show();
    m_painelOcorreu->raise();
    m_dataOcorreu->setFocus();
}

// Validates the typed date like GRAVAR does, asks for confirmation when its year or month differs
// from the one shown, then marks the entry, closes the box and rereads with the entry selected.
void TPanel_financeiro::Button1Click()
{
    auto& msg = platform::messages();
    if (!m_idOcorreu)
        return;
    const QString texto = m_dataOcorreu->text().trimmed();
    if (texto.isEmpty()) {
        msg.show(QStringLiteral("Informe a data que ocorreu"));
        m_dataOcorreu->setFocus();
        return;
    }
    const auto data = br::parseDate(texto, platform::clock().today().year());
    if (!data) {
        msg.show(QStringLiteral("Data Inválida!"));
        m_dataOcorreu->setFocus();
        return;
    }
    // The month question is asked only when the year matches; both the month and the year shown
    // are compared by their text.
    if (finance::anoTexto(*data) != m_anoSelecionado) {
        if (!msg.askYesNo(kPerguntaAno, QStringLiteral("Tarvo Agenda 2.7 Devo")))
            return;
    } else if (finance::nomeDoMes(data->month()) != m_mes->currentText()) {
        if (!msg.askYesNo(
                QStringLiteral("Essa data não pertence ao MÊS em movimento, deseja realmente confirmar nesta data?"),
                kTitulo35Devo))
            return;
    }
    const qint64 id = *m_idOcorreu;
    if (!dbStep([&] { finance::marcarOcorrido(m_desk.connection(), id, *data); },
            QStringLiteral("Falha ao marcar o lançamento como ocorrido.")))
        return;
    Button2Click();
    reler(id);
}

// Also the Cancelar button; forgetting the id makes a later Confirmar do nothing.
void TPanel_financeiro::Button2Click()
{
    m_painelOcorreu->hide();
    m_idOcorreu.reset();
}

void TPanel_financeiro::Desmarcaretornlaumaprevisso1Click()
{
    const auto id = selecionado();
    if (!id)
        return;
    if (!dbStep([&] { finance::tornarPrevisao(m_desk.connection(), *id); },
            QStringLiteral("Falha ao tornar o lançamento uma previsão.")))
        return;
    reler(id);
}

void TPanel_financeiro::Troca_P_ReceitaClick()
{
    trocar(finance::Troca::ParaReceita, QStringLiteral("receita"), QStringLiteral("Receita"));
}

void TPanel_financeiro::Troca_P_DespesaClick()
{
    trocar(finance::Troca::ParaDespesa, QStringLiteral("despesa"), QStringLiteral("Despesa"));
}

// finance::trocar returning false means the entry already has the requested type, so only a
// message is shown.
void TPanel_financeiro::trocar(finance::Troca troca, const QString& nome, const QString& titulo)
{
    const auto id = selecionado();
    if (!id)
        return;
    bool trocou = false;
    if (!dbStep([&] { trocou = finance::trocar(m_desk.connection(), *id, troca); },
            QStringLiteral("Falha ao trocar o lançamento para %1.").arg(nome)))
        return;
    if (!trocou) {
        platform::messages().show(QStringLiteral("Esse lançamento já é uma %1.").arg(titulo));
        return;
    }
    reler(id);
}

// Balances are computed before the grid is refilled, under one error message. manter reselects
// that id if it is still in the view.
void TPanel_financeiro::reler(std::optional<qint64> manter)
{
    dbStep(
        [&] {
            Calcula_Saldo();
            filtrar(manter);
        },
        QStringLiteral("Falha ao reler os lançamentos."));
}

void TPanel_financeiro::ExcluirClick()
{
    const auto id = selecionado();
    if (!id)
        return;
    if (!dbStep([&] { finance::excluirLancamento(m_desk.connection(), *id); },
            QStringLiteral("Falha ao excluir o lançamento.")))
        return;
    // If the deleted entry was open for editing, the entry mode is left so that GRAVAR cannot
    // rewrite it.
    if (m_idEditado == id)
        entrarOcioso();
    reler();
}

void TPanel_financeiro::Exportar1Click()
{
    // Exports the DataSet as currently filtered, with these columns in this order. DESCRICAO gets
    // the header "DESCRIÇÃO"; the others are given no header text.
    exportarPlanilha(m_desk, *m_finance, QStringLiteral("Finanças - Tarvo Agenda Devo"),
        { { QStringLiteral("CATEGORIA"), {} }, { QStringLiteral("DESCRICAO"), QStringLiteral("DESCRIÇÃO") },
            { QStringLiteral("DESPESAS"), {} }, { QStringLiteral("RECEITAS"), {} }, { QStringLiteral("DIA"), {} },
            { QStringLiteral("ESPECIE"), {} } });
}

// Needs a Yes to a warning whose default is No. The whole current view, including any day
// restriction, is passed to zerarVisao.
void TPanel_financeiro::Image34Click()
{
    auto& msg = platform::messages();
    if (!msg.askYesNo(QStringLiteral("Deseja realmente ZERAR Todos os Lançamentos do mês especificado do movimento?"),
            QStringLiteral("Tarvo Agenda 3.5"), MsgIcon::Warning, Answer::No)) {
        msg.show(QStringLiteral("Exclusão Cancelada!"));
        return;
    }
    const finance::Visao v = visao();
    if (!dbStep([&] { finance::zerarVisao(m_desk.connection(), v); }, QStringLiteral("Falha ao zerar o mês.")))
        return;
    entrarOcioso();
    reler();
    msg.show(QStringLiteral("Mês zerado com sucesso!"));
}

// ---------------------------------------------------------------------------
// Day restriction

void TPanel_financeiro::ApenasHoje1Click()
{
    // The restriction records today's date in m_dia, so a later save on another date drops it.
    restringir(Restricao::Hoje, platform::clock().today());
    dbStep(
        [&] {
            Calcula_Saldo();
            filtrar();
        },
        QStringLiteral("Falha ao abrir os lançamentos de hoje."));
}

// An empty answer or Cancel changes nothing. The answer is read by lerDataCompleta with the
// current year as default, and an unreadable answer only shows a message.
void TPanel_financeiro::ApenasDia1Click()
{
    QInputDialog caixa(m_desk.window());
    caixa.setObjectName(QStringLiteral("InputBox_dia"));
    caixa.setWindowTitle(QStringLiteral("Mostrar Lançamentos"));
    caixa.setLabelText(QStringLiteral("Lançamentos de qual dia do mês atual?"));
    caixa.setInputMode(QInputDialog::TextInput);
    if (runModal(caixa) != QDialog::Accepted)
        return;
    const QString resposta = caixa.textValue().trimmed();
    if (resposta.isEmpty())
        return;
    const auto dia = finance::lerDataCompleta(resposta, platform::clock().today().year());
    if (!dia) {
        platform::messages().show(QStringLiteral("Data inválida"));
        return;
    }
    restringir(Restricao::Dia, *dia);
    dbStep(
        [&] {
            Calcula_Saldo();
            filtrar();
        },
        QStringLiteral("Falha ao abrir os lançamentos do dia."));
}

void TPanel_financeiro::TodosMes1Click()
{
    restringir(Restricao::Nenhuma, std::nullopt);
    dbStep(
        [&] {
            Calcula_Saldo();
            filtrar();
        },
        QStringLiteral("Falha ao abrir os lançamentos do mês."));
}

// ---------------------------------------------------------------------------
// Icons

void TPanel_financeiro::Img_dicasClick()
{
    m_painelDicas->show();
    m_painelDicas->raise();
}

void TPanel_financeiro::Img_imprimirClick()
{
    // The dialog gets the month and year shown, and the print callback set in the constructor.
    Tform_copia janela(m_desk, m_mes->currentText(), m_anoSelecionado, m_desk.window());
    janela.setImpressao(m_imprimir);
    runModal(janela);
}

void TPanel_financeiro::Img_consultaClick()
{
    // The icon stays disabled while the consultation is open; the panel's close callback enables
    // it again.
    m_iconeConsulta->setEnabled(false);
    m_detalhes->abrir();
}

void TPanel_financeiro::abrirLista(finance::Lista lista)
{
    TForm_listaFinanceiro janela(m_desk, lista, m_desk.window());
    runModal(janela);
    // The drop-down is read again at the next opening of the panel.
    (lista == finance::Lista::Categoria ? m_categoria : m_especie)->clear();
    m_recarregar = true;
}

} // namespace agenda
