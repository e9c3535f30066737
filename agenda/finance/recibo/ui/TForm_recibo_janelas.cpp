/*
 * Two small dialogs for receipts. TForm_recibo_salvar asks for a title and hands the trimmed text
 * to a save callback supplied by its caller, closing only when that callback returns true.
 * TForm_recibo_localizar reruns ReciboDb::localizar on every change of the search text and
 * rebuilds the grid from the result. It keeps that result in m_lista, row for row, so that a
 * double click can copy the matching receipt into m_escolhido before the dialog accepts.
 */
#include "TForm_recibo_janelas.h"

#include "agenda/core/ui/kit/UiKit.h"
#include "platform/BrFormat.h"
#include "platform/Services.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace agenda {

// The callback is stored as given and called from both the SALVAR button and Enter in the title
// box, always through BTN_SALVAR_TITULOClick.
TForm_recibo_salvar::TForm_recibo_salvar(
    const QString& tituloProposto, std::function<bool(const QString&)> salvar, QWidget* parent)
    : QDialog(parent)
    , m_salvar(std::move(salvar))
{
    setObjectName(QStringLiteral("TForm_recibo_salvar"));
    setWindowTitle(QStringLiteral("TARVO AGENDA 3.5 - Recibos!"));
    auto* raiz = new QVBoxLayout(this);
    raiz->addWidget(new QLabel(QStringLiteral("SALVANDO RECIBO DE PAGAMENTOS"), this));
    raiz->addWidget(new QLabel(QStringLiteral("Informe o Título que deseja dá a esse Recibo:"), this));
    m_titulo = new QLineEdit(tituloProposto, this);
    m_titulo->setObjectName(QStringLiteral("ED_TITULO"));
    m_titulo->setMaxLength(100);
    raiz->addWidget(m_titulo);
    auto* botao = new QPushButton(QStringLiteral("SALVAR"), this);
    botao->setObjectName(QStringLiteral("BTN_SALVAR_TITULO"));
    // Without auto-default, Enter in the title box is handled only by returnPressed, so the dialog
    // does not also press this button and call the save a second time.
    botao->setAutoDefault(false);
    raiz->addWidget(botao);
    connect(botao, &QPushButton::clicked, this, [this] { BTN_SALVAR_TITULOClick(); });
    connect(m_titulo, &QLineEdit::returnPressed, this, [this] { BTN_SALVAR_TITULOClick(); });
}

void TForm_recibo_salvar::BTN_SALVAR_TITULOClick()
{
    // Trimming makes a title of blanks count as empty, and the trimmed text is what the callback
    // receives.
    const QString titulo = m_titulo->text().trimmed();
    if (titulo.isEmpty()) {
        platform::messages().warning(QStringLiteral("Informe o Título"));
        m_titulo->setFocus();
        return;
    }
    // When the callback returns false, the window stays open with the typed title so SALVAR can be
    // tried again.
    if (m_salvar(titulo))
        accept();
}

// The connection is held by reference, so it must outlive this dialog.
TForm_recibo_localizar::TForm_recibo_localizar(data::Connection& con, QWidget* parent)
    : QDialog(parent)
    , m_con(con)
{
    setObjectName(QStringLiteral("TForm_recibo_localizar"));
    setWindowTitle(QStringLiteral("TARVO AGENDA 3.5 - Localizando Recibos!"));
    resize(620, 420);
    auto* raiz = new QVBoxLayout(this);
    raiz->addWidget(new QLabel(QStringLiteral("LOCALIZANDO RECIBOS GRAVADOS"), this));
    raiz->addWidget(new QLabel(QStringLiteral("Digite as iniciais do nome título informado ao recibo"), this));
    m_busca = new QLineEdit(this);
    m_busca->setObjectName(QStringLiteral("ED_BUSCA"));
    raiz->addWidget(m_busca);
    // The four columns match the order of the texts built in ED_BUSCAChange: title, CNPJ/CPF,
    // amount, date.
    m_grade = new QTableWidget(0, 4, this);
    m_grade->setObjectName(QStringLiteral("DBGrid1"));
    m_grade->setHorizontalHeaderLabels(
        { QStringLiteral("TÍTULO"), QStringLiteral("CNPJ/CPF"), QStringLiteral("VALOR"), QStringLiteral("DATA") });
    m_grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    ajustarColunas(m_grade, 0);
    m_grade->verticalHeader()->hide();
    raiz->addWidget(m_grade, 1);
    connect(m_busca, &QLineEdit::textChanged, this, [this] { ED_BUSCAChange(); });
    connect(m_grade, &QTableWidget::cellDoubleClicked, this, [this](int linha, int) { DBGrid1DblClick(linha); });
    // The grid is filled once with the result for the empty search text, before anything is typed.
    ED_BUSCAChange();
}

void TForm_recibo_localizar::ED_BUSCAChange()
{
    QList<Recibo> lista;
    // On a failed query the method returns before touching m_lista or the grid, so the rows and
    // m_lista stay in step.
    if (!dbStep([&] { lista = ReciboDb::localizar(m_con, m_busca->text()); },
            QStringLiteral("Falha ao localizar os recibos.")))
        return;
    // Row i of the grid always shows m_lista[i], and DBGrid1DblClick relies on that to pick the
    // right receipt.
    m_lista = lista;
    // setRowCount drops surplus rows or adds missing ones, and setItem then replaces every cell of
    // each kept row.
    m_grade->setRowCount(int(m_lista.size()));
    for (int i = 0; i < m_lista.size(); ++i) {
        const Recibo& r = m_lista.at(i);
        const QString textos[] = { r.titulo, r.cnpjCpf, r.valor.format(), br::fullDate(r.data) };
        for (int c = 0; c < 4; ++c)
            m_grade->setItem(i, c, new QTableWidgetItem(textos[c]));
    }
}

void TForm_recibo_localizar::DBGrid1DblClick(int linha)
{
    // Rows outside the current list, such as -1, are ignored and the window stays open.
    if (linha < 0 || linha >= m_lista.size())
        return;
    // A copy is kept so the caller can read it through escolhido() after the modal run ends.
    m_escolhido = m_lista.at(linha);
    accept();
}

} // namespace agenda
