#include "TForm_pesquisa.h"

#include "agenda/core/shell/AgendaShell.h"
#include "agenda/core/ui/kit/UiKit.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace agenda {

TForm_pesquisa::TForm_pesquisa(AgendaShell& desk, QWidget* parent)
    : QDialog(parent ? parent : desk.window())
    , m_desk(desk)
{
    setObjectName(QStringLiteral("TForm_pesquisa"));
    setWindowTitle(QStringLiteral("Tarvo Agenda 3.5 - Pesquisar  Contatos"));
    resize(620, 440);
    auto* raiz = new QVBoxLayout(this);
    auto* titulo = new QLabel(QStringLiteral("PESQUISAR CONTATO PARA USO NO CONTAS A RECEBER"), this);
    QFont f = titulo->font();
    f.setBold(true);
    titulo->setFont(f);
    raiz->addWidget(titulo);
    auto* linha = new QHBoxLayout;
    linha->addWidget(new QLabel(QStringLiteral("Pesquisar por:"), this));
    m_nome = new QRadioButton(QStringLiteral("Nome"), this);
    m_nome->setObjectName(QStringLiteral("RB_NOME"));
    m_nome->setChecked(true);
    m_cidade = new QRadioButton(QStringLiteral("Cidade"), this);
    m_cidade->setObjectName(QStringLiteral("RB_CIDADE"));
    linha->addWidget(m_nome);
    linha->addWidget(m_cidade);
    m_texto = new QLineEdit(this);
    m_texto->setObjectName(QStringLiteral("ED_PESQUISA"));
    linha->addWidget(m_texto, 1);
    auto* todos = new QPushButton(QStringLiteral("Mostrar Todos"), this);
    todos->setObjectName(QStringLiteral("BTN_TODOS"));
    todos->setAutoDefault(false);
    linha->addWidget(todos);
    raiz->addLayout(linha);
    m_grade = new QTableWidget(0, 4, this);
    m_grade->setObjectName(QStringLiteral("DBGrid1"));
    m_grade->setHorizontalHeaderLabels(
        { QStringLiteral("NOME"), QStringLiteral("CIDADE"), QStringLiteral("UF"), QStringLiteral(" FONE 1") });
    m_grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grade->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grade->verticalHeader()->hide();
    ajustarColunas(m_grade, 0);
    raiz->addWidget(m_grade, 1);

    // textChanged fires on every keystroke, so each change runs a new query.
    connect(m_texto, &QLineEdit::textChanged, this, [this] { pesquisar(); });
    // toggled fires when Nome is checked or unchecked, so switching to either button re-runs a
    // non-empty search with the new column.
    connect(m_nome, &QRadioButton::toggled, this, [this] {
        if (!m_texto->text().isEmpty())
            pesquisar();
    });
    connect(todos, &QPushButton::clicked, this, [this] { BTN_TODOSClick(); });
    connect(m_grade, &QTableWidget::cellDoubleClicked, this, [this](int l, int) { escolher(l); });
    m_grade->installEventFilter(this);
    m_texto->installEventFilter(this);
    m_texto->setFocus();
}

// Keeps the list alongside the grid so escolher can map a row back to its contact.
void TForm_pesquisa::mostrar(const QList<ContatoReceber>& lista)
{
    m_lista = lista;
    m_grade->setRowCount(int(lista.size()));
    for (int i = 0; i < lista.size(); ++i) {
        const ContatoReceber& c = lista.at(i);
        const QStringList t { c.nome, c.cidade, c.uf, c.fone };
        for (int col = 0; col < t.size(); ++col)
            m_grade->setItem(i, col, new QTableWidgetItem(t.at(col)));
    }
    // Selects the first row, so Enter picks the top match without moving into the grid.
    if (!lista.isEmpty())
        m_grade->selectRow(0);
}

void TForm_pesquisa::pesquisar()
{
    const QString texto = m_texto->text();
    if (texto.isEmpty()) {
        mostrar({});
        return;
    }
    QList<ContatoReceber> l;
    if (dbStep(
            [&] {
                // The query uses the city column when Cidade is checked and the name column
                // otherwise.
                l = ReceberDb::pesquisarContatos(m_desk.connection(), m_desk.user().code,
                    m_cidade->isChecked() ? QStringLiteral("CIDADE") : QStringLiteral("NOMEAG"), texto);
            },
            QStringLiteral("Falha ao pesquisar os contatos.")))
        mostrar(l);
}

void TForm_pesquisa::BTN_TODOSClick()
{
    QList<ContatoReceber> l;
    if (dbStep([&] { l = ReceberDb::pesquisarContatos(m_desk.connection(), m_desk.user().code, {}, {}); },
            QStringLiteral("Falha ao pesquisar os contatos.")))
        mostrar(l);
}

void TForm_pesquisa::escolher(int linha)
{
    // currentRow is -1 when no row is current, and that value is ignored here.
    if (linha < 0 || linha >= m_lista.size())
        return;
    m_escolhido = m_lista.at(linha);
    accept();
}

bool TForm_pesquisa::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(event)->key();
        // Enter on the search text or on the grid picks the current row. A dialog without a
        // current row stays open.
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            escolher(m_grade->currentRow());
            return true;
        }
        // The arrow keys hand focus from the text field to the grid, but only when it has rows.
        if (watched == m_texto && (k == Qt::Key_Down || k == Qt::Key_Up) && m_grade->rowCount() > 0) {
            m_grade->setFocus();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace agenda
