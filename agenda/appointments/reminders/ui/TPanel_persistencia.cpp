/*
 * Floating tool window that lists the overdue appointments it is given, in a four-column grid.
 * mostrar copies the list into m_atrasados and refills the grid. The window is placed beside the
 * desk only when it was hidden, so a visible window the user moved stays where it is, and it is
 * raised on every call. A double click hands the chosen row to aoAbrir, and the close button hides
 * the window. m_desk is a QPointer, so a destroyed desk leaves it null and placing does nothing.
 */
#include "TPanel_persistencia.h"

#include "platform/BrFormat.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>

namespace agenda {

TPanel_persistencia::TPanel_persistencia(QWidget* desk, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint)
    , m_desk(desk)
{
    setObjectName(QStringLiteral("Panel_persistencia"));
    setWindowTitle(QStringLiteral("SISTEMA DE PERSISTÊNCIA"));
    // The size is fixed, so the placement in posicionar can test each spot against one known size.
    setFixedSize(560, 300);
    setStyleSheet(QStringLiteral("QWidget#Panel_persistencia{background:#fff4d6}"));

    auto* titulo = new QLabel(QStringLiteral("SISTEMA DE PERSISTÊNCIA"), this);
    titulo->setObjectName(QStringLiteral("LBL_TIT_PERS"));
    titulo->setGeometry(10, 6, 540, 22);
    QFont f = titulo->font();
    f.setBold(true);
    f.setPixelSize(15);
    titulo->setFont(f);
    titulo->setStyleSheet(QStringLiteral("color:#9a1b00"));
    auto* texto = new QLabel(QStringLiteral("Dê 2 clicks em cada compromisso ao lado e decida em Cumprir, por em "
                                            "Pendência ou Excluir esses compromisso... Caso contrário você será "
                                            "reavisado sempre."),
        this);
    texto->setObjectName(QStringLiteral("LBL_TEXTO_PERS"));
    texto->setWordWrap(true);
    texto->setGeometry(10, 30, 540, 36);

    m_grade = new QTableWidget(0, 4, this);
    m_grade->setObjectName(QStringLiteral("DBGrid_pers"));
    m_grade->setGeometry(10, 70, 540, 186);
    m_grade->setHorizontalHeaderLabels(
        { QStringLiteral("DATA"), QStringLiteral("HORA"), QStringLiteral("TITULO/ASSUNTO"), QStringLiteral("TIPO") });
    m_grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grade->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grade->verticalHeader()->hide();
    m_grade->setColumnWidth(0, 70);
    m_grade->setColumnWidth(1, 50);
    m_grade->setColumnWidth(2, 290);
    m_grade->horizontalHeader()->setStretchLastSection(true);
    connect(m_grade, &QTableWidget::cellDoubleClicked, this, [this](int linha, int) { DBGrid_persDblClick(linha); });

    auto* fechar = new QPushButton(QStringLiteral("Fechar"), this);
    fechar->setObjectName(QStringLiteral("BTN_FECHAR_PERS"));
    fechar->setGeometry(450, 264, 100, 28);
    // Hiding keeps the rows and the window; the next mostrar fills the rows again and shows it.
    connect(fechar, &QPushButton::clicked, this, &QWidget::hide);
}

void TPanel_persistencia::mostrar(const QList<lembretes::CompromissoAtrasado>& atrasados)
{
    m_atrasados = atrasados;
    // setRowCount also drops rows left over from a longer earlier list before the new items are
    // set.
    m_grade->setRowCount(int(atrasados.size()));
    for (int i = 0; i < atrasados.size(); ++i) {
        const auto& c = atrasados.at(i);
        const QStringList celulas = { br::shortDate(c.data), br::shortTime(c.hora), c.titulo, c.tipo };
        for (int col = 0; col < celulas.size(); ++col)
            m_grade->setItem(i, col, new QTableWidgetItem(celulas.at(col)));
    }
    // Placement runs only when the window was hidden, so a window the user moved is not moved
    // back.
    if (isHidden()) {
        posicionar();
        show();
    }
    raise();
}

void TPanel_persistencia::limpar()
{
    m_atrasados.clear();
    m_grade->setRowCount(0);
}

// Beside the desk where the screen has room (right, left, below, above), so the
// editor it opens and the editor's buttons stay in sight; over the desk's lower
// left corner only when no side has room.
void TPanel_persistencia::posicionar()
{
    if (!m_desk)
        return;
    const QRect d = m_desk->frameGeometry();
    const QScreen* tela = m_desk->screen() ? m_desk->screen() : QGuiApplication::primaryScreen();
    const QRect area = tela ? tela->availableGeometry() : QRect();
    // The frame may not be known before the first show, so the client size is the least size used
    // for the tests.
    const QSize t = frameGeometry().size().expandedTo(size());
    // E.g. a desk frame spanning x 100..899 and y 100..699 and a 560x300 window: the right spot is
    // (907,140), taken only when the screen area holds the rectangle from (907,140) of that size.
    const QPoint lugares[] = { { d.right() + 8, d.top() + 40 }, { d.left() - t.width() - 8, d.top() + 40 },
        { d.left() + 20, d.bottom() + 8 }, { d.left() + 20, d.top() - t.height() - 8 } };
    for (const QPoint& p : lugares)
        if (area.contains(QRect(p, t))) {
            move(p);
            return;
        }
    // The last resort covers the desk's lower left: 20 pixels in from its left edge, with its
    // bottom 40 pixels above the desk's bottom.
    move(d.left() + 20, d.bottom() - t.height() - 40);
}

void TPanel_persistencia::DBGrid_persDblClick(int linha)
{
    // Under a modal window the list only closes: the editor it would open is behind that window.
    if (linha < 0 || linha >= m_atrasados.size() || QApplication::activeModalWidget())
        return;
    // Without a callback the double click does nothing.
    if (aoAbrir)
        aoAbrir(m_atrasados.at(linha));
}

} // namespace agenda
