/*
 * Builds and drives the contact reports dialog: report items on the left, layout radio buttons and
 * filter controls on the right, and a floating help panel. Choosing a row calls escolherItem,
 * which shows only the filter controls that item uses. "Visualizar/Imprimir" gathers the item,
 * filter text and ranges into a FiltroRelatorio and lets selecaoRelatorio turn it into SQL or a
 * refusal message. It then opens the chosen layout on that SQL through the window's
 * RelatorioContatos and hands the layout to Impressao. The host is created with the window, so it
 * outlives every print call made from it.
 */
#include "TFORM_PEN.h"

#include "agenda/contacts/reports/FiltrosRelatorio.h"
#include "agenda/core/data/DataSet.h"
#include "agenda/core/print/ui/Impressao.h"
#include "agenda/core/shell/AgendaShell.h"
#include "agenda/core/ui/kit/UiKit.h"
#include "platform/Services.h"

#include <QButtonGroup>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace contacts {

TFORM_PEN::TFORM_PEN(agenda::AgendaShell& desk, QWidget* parent)
    : QDialog(parent)
    , m_desk(desk)
    , m_host(std::make_unique<RelatorioContatos>(desk.connection()))
{
    setObjectName(QStringLiteral("TFORM_PEN"));
    setWindowTitle(QStringLiteral("Relatórios de contatos"));
    auto* raiz = new QHBoxLayout(this);

    auto* esquerda = new QVBoxLayout;
    auto* titulo = new QLabel(QStringLiteral("Escolha como deseja seu relatório..."), this);
    titulo->setStyleSheet(QStringLiteral("font-weight: bold;"));
    esquerda->addWidget(titulo);
    m_itens = new QListWidget(this);
    m_itens->setObjectName(QStringLiteral("ListBox_relatorios"));
    m_itens->addItems(itensRelatorioContatos());
    m_itens->setMinimumWidth(280);
    // Connected before the filter controls are built; this is harmless only because the current
    // row is set at the very end of the constructor.
    connect(m_itens, &QListWidget::currentRowChanged, this, &TFORM_PEN::escolherItem);
    esquerda->addWidget(m_itens, 1);
    raiz->addLayout(esquerda);

    auto* direita = new QVBoxLayout;
    auto* estilo = new QGroupBox(QStringLiteral("Defina o Estilo do relatório:"), this);
    auto* le = new QVBoxLayout(estilo);
    m_resumido = new QRadioButton(QStringLiteral("Modelo Resumido"), estilo);
    m_resumido->setObjectName(QStringLiteral("rb_resumido"));
    m_resumido->setChecked(true);
    m_modelo1 = new QRadioButton(QStringLiteral("Modelo I"), estilo);
    m_modelo1->setObjectName(QStringLiteral("rb_modelo1"));
    m_modelo2 = new QRadioButton(QStringLiteral("Modelo II"), estilo);
    m_modelo2->setObjectName(QStringLiteral("rb_modelo2"));
    le->addWidget(m_resumido);
    le->addWidget(m_modelo1);
    le->addWidget(m_modelo2);
    direita->addWidget(estilo);

    auto* filtros = new QGroupBox(QStringLiteral("Opções de Filtragens:"), this);
    auto* lf = new QVBoxLayout(filtros);
    m_igual = agenda::opcao(filtros, QStringLiteral("rb_igual"), QStringLiteral("Que seja igual a:"));
    m_inicia = agenda::opcao(filtros, QStringLiteral("rb_inicia"), QStringLiteral("Que inicie por:"));
    m_igual->setChecked(true);
    lf->addWidget(m_igual);
    lf->addWidget(m_inicia);
    m_texto = agenda::caixa(filtros, QStringLiteral("Edit_filtro"));
    lf->addWidget(m_texto);
    m_dicaCep = new QLabel(QStringLiteral("CEP em formato: 00.000-000"), filtros);
    m_dicaCep->setObjectName(QStringLiteral("lbl_dicaCep"));
    lf->addWidget(m_dicaCep);

    // Builds one "antes [a] E [b]" row, with an optional heading above it, and stores the two
    // boxes through the reference parameters. It returns the row's container so escolherItem can
    // hide the heading, the labels and both boxes together.
    auto linhaDupla = [&](const QString& antes, QLineEdit*& a, const char* na, QLineEdit*& b, const char* nb,
                          const QString& mascara, const QString& titulo2 = {}) {
        auto* w = new QWidget(filtros);
        auto* v = new QVBoxLayout(w);
        v->setContentsMargins(0, 0, 0, 0);
        if (!titulo2.isEmpty())
            v->addWidget(new QLabel(titulo2, w));
        auto* h = new QHBoxLayout;
        h->addWidget(new QLabel(antes, w));
        a = agenda::caixa(w, QString::fromLatin1(na), { .mascara = mascara });
        h->addWidget(a);
        h->addWidget(new QLabel(QStringLiteral("E"), w));
        b = agenda::caixa(w, QString::fromLatin1(nb), { .mascara = mascara });
        h->addWidget(b);
        v->addLayout(h);
        lf->addWidget(w);
        return w;
    };
    // The income boxes get no input mask; the two date rows do.
    m_renda = linhaDupla(QStringLiteral("Renda entre"), m_rendaDe, "Edit_rendaDe", m_rendaAte, "Edit_rendaAte", {});
    m_datas = linhaDupla(
        QStringLiteral("Entre"), m_dataDe, "Edit_dataDe", m_dataAte, "Edit_dataAte", QStringLiteral("99/99/9999;_"));
    m_diasMes = linhaDupla(QStringLiteral("Entre"), m_diaDe, "Edit_diaDe", m_diaAte, "Edit_diaAte",
        QStringLiteral("99/99;_"), QStringLiteral("( Informe apenas dia e mês )"));
    lf->addStretch(1);
    direita->addWidget(filtros, 1);

    auto* botoes = new QHBoxLayout;
    auto* visualizar = new QPushButton(QStringLiteral("Visualizar/Imprimir"), this);
    visualizar->setObjectName(QStringLiteral("BTN_VISUALIZAR"));
    connect(visualizar, &QPushButton::clicked, this, &TFORM_PEN::BTN_VISUALIZARClick);
    auto* ajuda = new QPushButton(QStringLiteral("AJUDA"), this);
    ajuda->setObjectName(QStringLiteral("BTN_AJUDA"));
    auto* fechar = new QPushButton(QStringLiteral("Fechar"), this);
    fechar->setObjectName(QStringLiteral("BTN_FECHAR"));
    connect(fechar, &QPushButton::clicked, this, &QDialog::reject);
    botoes->addWidget(visualizar);
    botoes->addWidget(ajuda);
    botoes->addStretch(1);
    botoes->addWidget(fechar);
    direita->addLayout(botoes);
    raiz->addLayout(direita, 1);

    // The help panel is a child of the dialog but sits in no layout, so it floats over the
    // controls instead of taking space.
    m_ajuda = new QFrame(this);
    m_ajuda->setObjectName(QStringLiteral("Panel_ajuda"));
    m_ajuda->setFrameShape(QFrame::Panel);
    m_ajuda->setAutoFillBackground(true);
    m_ajuda->setStyleSheet(QStringLiteral("#Panel_ajuda { background: #ffffe1; border: 1px solid #808080; }"));
    auto* la = new QVBoxLayout(m_ajuda);
    auto* ta = new QLabel(QStringLiteral("Sobre as Opções de Filtragens:"), m_ajuda);
    ta->setStyleSheet(QStringLiteral("font-weight: bold;"));
    la->addWidget(ta);
    for (const QString& t :
        { QStringLiteral("QUE SEJA IGUAL A --> Significa que você deve colocar o nome exato do que está querendo "
                         "filtrar no relatório. Ex.: São Paulo, filtrará contatos que morem somente em São Paulo. "),
            QStringLiteral("QUE INICIE POR --> Significa que você poderá colocar apenas o início do nome do que está "
                           "querendo filtrar. Ex.: Para pesquisar todos que moram em cidades começado por ARA, ele "
                           "mostrar contatos de Aracaju, Araçatuba, Araraquara etc.") }) {
        auto* l = new QLabel(t, m_ajuda);
        l->setWordWrap(true);
        la->addWidget(l);
    }
    auto* fecharAjuda = new QPushButton(QStringLiteral("FECHAR"), m_ajuda);
    fecharAjuda->setObjectName(QStringLiteral("BTN_FECHAR_AJUDA"));
    connect(fecharAjuda, &QPushButton::clicked, m_ajuda, &QWidget::hide);
    la->addWidget(fecharAjuda);
    m_ajuda->setFixedWidth(380);
    m_ajuda->hide();
    connect(ajuda, &QPushButton::clicked, this, [this] {
        m_ajuda->adjustSize();
        // The panel is centred horizontally 40 pixels from the top: in the 720-wide window it
        // lands at x = (720 - 380) / 2 = 170.
        m_ajuda->move((width() - m_ajuda->width()) / 2, 40);
        m_ajuda->raise();
        m_ajuda->show();
    });

    resize(720, 440);
    // Set last, because escolherItem touches m_igual, m_texto and the range rows, which are null
    // until built above.
    m_itens->setCurrentRow(0);
}

TFORM_PEN::~TFORM_PEN() = default;

void TFORM_PEN::escolherItem(int linha)
{
    const QStringList itens = itensRelatorioContatos();
    // Rows outside the list, such as -1 when nothing is current, change nothing.
    if (linha < 0 || linha >= itens.size())
        return;
    // Which filter controls each item uses.
    const bool texto = linha <= 4 || linha == 6 || linha == 8;
    const bool inicio = linha == 0 || linha == 2;
    m_igual->setVisible(texto);
    m_inicia->setVisible(inicio);
    // m_igual and m_inicia share one group box, so checking m_igual unchecks m_inicia; a prefix
    // choice made on row 0 or 2 is not carried into another item.
    if (!inicio)
        m_igual->setChecked(true);
    m_texto->setVisible(texto);
    m_dicaCep->setVisible(linha == 3);
    m_renda->setVisible(linha == 5);
    m_datas->setVisible(linha == 7);
    m_diasMes->setVisible(linha == 10);
    if (linha == 1)
        platform::messages().notice(QStringLiteral("Informe a SIGLA do Estado"));
    else if (linha == 11)
        platform::messages().notice(QStringLiteral("Pode Visualizar/Imprimir"));
    else if (linha == 9)
        BTN_VISUALIZARClick();
}

void TFORM_PEN::BTN_VISUALIZARClick()
{
    FiltroRelatorio f;
    // With no current item, the item name is empty and selecaoRelatorio decides what that means.
    f.item = m_itens->currentItem() ? m_itens->currentItem()->text() : QString();
    // isHidden is used rather than isVisible, because isVisible is false for every control while
    // the dialog itself is not shown. The explicit hide done by escolherItem is what counts here.
    f.iniciaPor = !m_inicia->isHidden() && m_inicia->isChecked();
    f.texto = m_texto->text();
    const int linha = m_itens->currentRow();
    // Only rows 5, 7 and 10 carry a range; for the others f.de and f.ate keep their defaults.
    if (linha == 5) {
        f.de = m_rendaDe->text();
        f.ate = m_rendaAte->text();
    } else if (linha == 7) {
        f.de = m_dataDe->text();
        f.ate = m_dataAte->text();
    } else if (linha == 10) {
        f.de = m_diaDe->text();
        f.ate = m_diaAte->text();
    }
    f.codUsu = m_desk.user().code;
    f.ano = platform::clock().now().date().year();
    const SelecaoRelatorio s = selecaoRelatorio(f);
    // A refused filter shows its message, and nothing is queried or printed.
    if (!s.ok) {
        platform::messages().notice(s.mensagem);
        return;
    }
    const ModeloContatos modelo = m_modelo1->isChecked() ? ModeloContatos::Completo
        : m_modelo2->isChecked()                         ? ModeloContatos::Detalhado
                                                         : ModeloContatos::Resumido;
    report::Report* relatorio = nullptr;
    {
        // The inner block ends the busy cursor before either the failure message or the print
        // window appears.
        agenda::BusyCursor ocupado;
        // A failed query is told below as a failed search.
        relatorio = agenda::dbValueQuiet([&] {
            return &m_host->preparar(modelo, m_desk.user().name, s.sql, s.params);
        }).value_or(nullptr);
    }
    if (!relatorio) {
        platform::messages().notice(QStringLiteral("Falha na pesquisa, verifique os dados informados"));
        return;
    }
    // The layout handed over lives in m_host, so it stays valid for the whole Impressao call.
    agenda::Impressao(m_desk, *relatorio, QStringLiteral("Relatório de Contatos"));
}

void TFORM_PEN::keyPressEvent(QKeyEvent* event)
{
    // Keys that teclaDaJanela does not take go on to QDialog's own handling, such as Esc rejecting
    // the dialog.
    if (!agenda::teclaDaJanela(event, [this] { m_desk.AbrirHelp(); }))
        QDialog::keyPressEvent(event);
}

} // namespace contacts
