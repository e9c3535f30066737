/*
 * Shows the user's unfulfilled appointments in a three-column grid, with a details widget laid
 * over the list inside the same panel. abrir reloads m_lista from lembretes::pendencias and
 * rebuilds the grid from it. A double click copies one row into the details and keeps its code in
 * m_codigo; the Cumprir and Excluir buttons act on that code, hide the details and call abrir
 * again. m_codUsu is a reference to the caller's int, so each query uses the user code the caller
 * holds at that moment. The owner hears of a done row through ocultarAviso and of the close button
 * through aoFechar.
 */
#include "TPanel_pendencias.h"

#include "agenda/appointments/CompromissoDb.h"
#include "agenda/appointments/reminders/RegrasLembrete.h"
#include "agenda/core/data/Connection.h"
#include "agenda/core/ui/kit/UiKit.h"
#include "platform/BrFormat.h"
#include "platform/Services.h"

#include <QBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>

namespace agenda {

namespace {

// Shared by all three database steps of the panel, passed to erroComDetalhe as the start of the
// shown error.
const QString kFalha = QStringLiteral("Houve falha ao acessar os compromissos pendentes.\r\r");

} // namespace

// codUsu is kept as a reference, so the int it names must outlive the panel.
TPanel_pendencias::TPanel_pendencias(data::Connection& con, const int& codUsu, QWidget* parent)
    : QWidget(parent)
    , m_con(con)
    , m_codUsu(codUsu)
{
    setObjectName(QStringLiteral("Panel_pendencias"));
    // Painted whole, whatever size the desk's panel area gives it: nothing of the desk shows through.
    setAttribute(Qt::WA_StyledBackground, true);
    setAutoFillBackground(true);
    // The selectors match by object name, so this one sheet also paints the details widget, which
    // gets the name "Panel_det_pend" further down.
    setStyleSheet(QStringLiteral("QWidget#Panel_pendencias,QWidget#Panel_det_pend{background:#eef3fa}"));
    resize(600, 500);
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(12, 8, 12, 10);
    // Once added to the layout, the label's geometry is set by the layout, not by the rectangle
    // given to rotulo.
    raiz->addWidget(rotulo(this, QStringLiteral("Seus compromissos não cumpridos"), QRect(12, 8, 500, 24), true,
        QStringLiteral("LBL_TIT_PEND")));
    m_grade = new QTableWidget(0, 3, this);
    m_grade->setObjectName(QStringLiteral("DBGrid_pend"));
    m_grade->setHorizontalHeaderLabels({ QStringLiteral("COD"), QStringLiteral("DATA"), QStringLiteral("TITULO") });
    m_grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grade->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grade->verticalHeader()->hide();
    m_grade->setColumnWidth(0, 60);
    m_grade->setColumnWidth(1, 80);
    m_grade->horizontalHeader()->setStretchLastSection(true);
    // The column is ignored: a double click on any cell of a row opens that row's details.
    connect(m_grade, &QTableWidget::cellDoubleClicked, this, [this](int linha, int) { DBGrid_pendDblClick(linha); });
    raiz->addWidget(m_grade, 1);
    auto* fechar = new QPushButton(QStringLiteral("Fechar"), this);
    fechar->setObjectName(QStringLiteral("BTN_FECHAR_PEND"));
    fechar->setMinimumSize(100, 28);
    connect(fechar, &QPushButton::clicked, this, [this] {
        // The details are hidden first, so the panel shows the list and not an old row when it is
        // shown again.
        m_detalhes->hide();
        if (aoFechar)
            aoFechar();
    });
    auto* rodape = new QHBoxLayout;
    rodape->addStretch(1);
    rodape->addWidget(fechar);
    raiz->addLayout(rodape);

    // The details lie over the list, inside the panel, at any size of it.
    m_detalhes = new QWidget(this);
    m_detalhes->setObjectName(QStringLiteral("Panel_det_pend"));
    m_detalhes->setAttribute(Qt::WA_StyledBackground, true);
    m_detalhes->setAutoFillBackground(true);
    auto* det = new QVBoxLayout(m_detalhes);
    det->setContentsMargins(12, 8, 12, 10);
    det->addWidget(rotulo(m_detalhes, QStringLiteral("COMPROMISSOS EM PENDÊNCIA"), QRect(12, 8, 470, 22), true,
        QStringLiteral("LBL_TIT_DET")));
    m_titulo = rotulo(m_detalhes, QString(), QRect(12, 36, 470, 22), true, QStringLiteral("LBL_TITULO_PEND"));
    m_titulo->setWordWrap(true);
    det->addWidget(m_titulo);
    m_detalhe = new QPlainTextEdit(m_detalhes);
    m_detalhe->setObjectName(QStringLiteral("MEMO_PEND"));
    m_detalhe->setReadOnly(true);
    det->addWidget(m_detalhe, 1);
    m_tipo = rotulo(m_detalhes, QString(), QRect(12, 228, 470, 20), false, QStringLiteral("LBL_TIPO_PEND"));
    det->addWidget(m_tipo);
    m_desde = rotulo(m_detalhes, QString(), QRect(12, 252, 470, 20), false, QStringLiteral("LBL_DESDE"));
    det->addWidget(m_desde);
    auto* nota
        = rotulo(m_detalhes, QStringLiteral("Pendências não podem ser editadas, somente excluídas  ou cumpridas"),
            QRect(12, 280, 470, 20), false, QStringLiteral("LBL_NOTA_PEND"));
    nota->setStyleSheet(QStringLiteral("color:#9a1b00"));
    nota->setWordWrap(true);
    det->addWidget(nota);
    auto* botoes = new QHBoxLayout;
    auto* cumprir = new QPushButton(QStringLiteral("&CUMPRIR"), m_detalhes);
    cumprir->setObjectName(QStringLiteral("BTN_CUMPRIR_PEND"));
    connect(cumprir, &QPushButton::clicked, this, &TPanel_pendencias::BTN_CUMPRIR_PENDClick);
    auto* excluir = new QPushButton(QStringLiteral("&Excluir"), m_detalhes);
    excluir->setObjectName(QStringLiteral("BTN_EXCLUIR_PEND"));
    connect(excluir, &QPushButton::clicked, this, &TPanel_pendencias::BTN_EXCLUIR_PENDClick);
    auto* voltar = new QPushButton(QStringLiteral("Voltar"), m_detalhes);
    voltar->setObjectName(QStringLiteral("BTN_VOLTAR_PEND"));
    // Voltar only hides the details; m_codigo keeps the last row's code until another row is
    // opened or limpar runs.
    connect(voltar, &QPushButton::clicked, m_detalhes, &QWidget::hide);
    for (QPushButton* b : { cumprir, excluir, voltar }) {
        b->setMinimumSize(120, 30);
        botoes->addWidget(b);
    }
    // The stretch goes in at index 2, between Excluir and Voltar, so Cumprir and Excluir sit on
    // the left and Voltar on the right.
    botoes->insertStretch(2, 1);
    det->addLayout(botoes);
    // The details stay hidden until a double click on a row.
    m_detalhes->hide();
}

void TPanel_pendencias::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The details widget is in no layout, so its geometry is set again on every resize: a 24-pixel
    // inset on each side, e.g. a 600x500 panel gives details of 552x452 at (24,24).
    m_detalhes->setGeometry(rect().adjusted(24, 24, -24, -24));
}

void TPanel_pendencias::limpar()
{
    m_lista.clear();
    m_grade->setRowCount(0);
    m_detalhes->hide();
    // With the code back at 0, no earlier user's appointment is left selected.
    m_codigo = 0;
}

bool TPanel_pendencias::abrir()
{
    // On failure the old list and grid stay as they are and the caller gets false.
    if (!dbStep([this] { m_lista = lembretes::pendencias(m_con, m_codUsu); }, erroComDetalhe(kFalha)))
        return false;
    // The row count is set before the rows are filled, so every index below exists; rows left over
    // from a longer list are dropped.
    m_grade->setRowCount(int(m_lista.size()));
    for (int i = 0; i < m_lista.size(); ++i) {
        const auto& p = m_lista.at(i);
        m_grade->setItem(i, 0, new QTableWidgetItem(QString::number(p.codigo)));
        m_grade->setItem(i, 1, new QTableWidgetItem(br::shortDate(p.data)));
        m_grade->setItem(i, 2, new QTableWidgetItem(p.titulo));
    }
    return true;
}

void TPanel_pendencias::DBGrid_pendDblClick(int linha)
{
    // A row index outside the current list, e.g. after a reload, opens nothing.
    if (linha < 0 || linha >= m_lista.size())
        return;
    const auto& p = m_lista.at(linha);
    m_codigo = p.codigo;
    m_titulo->setText(p.titulo);
    m_detalhe->setPlainText(p.detalhe);
    m_tipo->setText(QStringLiteral("Tipo: ") + p.tipo);
    m_desde->setText(QStringLiteral("Compromisso pendente desde: ") + br::shortDate(p.data) + QStringLiteral("  ")
        + br::shortTime(p.hora));
    m_detalhes->show();
    m_detalhes->raise();
}

void TPanel_pendencias::BTN_CUMPRIR_PENDClick()
{
    // An empty result means the database step failed and its error was shown; the inner bool tells
    // whether the user's appointment was found and marked done.
    const auto achou
        = dbValue([this] { return appointments::gravarCumprido(m_con, m_codUsu, m_codigo, QStringLiteral("S")); },
            erroComDetalhe(kFalha));
    if (!achou)
        return;
    if (!*achou) {
        // Done or deleted elsewhere, or not this user's.
        platform::messages().show(lembretes::textoCumprirNaoEncontrado.toString());
        m_detalhes->hide();
        abrir();
        return;
    }
    platform::messages().show(lembretes::textoPendenciaCumprida.toString());
    m_detalhes->hide();
    // The notice is hidden only after a row really became done.
    if (ocultarAviso)
        ocultarAviso();
    abrir();
}

void TPanel_pendencias::BTN_EXCLUIR_PENDClick()
{
    // On failure the details stay open on the same appointment, so the user can try again.
    if (!dbStep([this] { appointments::excluirCompromisso(m_con, m_codUsu, m_codigo); }, erroComDetalhe(kFalha)))
        return;
    platform::messages().show(lembretes::textoCompromissoExcluido.toString());
    m_detalhes->hide();
    abrir();
}

} // namespace agenda
