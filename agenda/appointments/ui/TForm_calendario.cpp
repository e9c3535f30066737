/*
 * Shows a dialog of twelve month calendars in three rows of four, starting at a chosen first
 * month, each titled with its month name and year and with today's date marked. setData moves all
 * twelve pages together from that first month. The year combo is filled on the first show only,
 * and "Ir Para" lays out January to December of the chosen year.
 */
#include "TForm_calendario.h"

#include "platform/BrFormat.h"
#include "platform/Services.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTextCharFormat>
#include <QVBoxLayout>

namespace agenda {

TForm_calendario::TForm_calendario(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TForm_calendario"));
    setWindowTitle(QStringLiteral("CALENDÁRIO TARVO AGENDA 3.0"));
    auto* layout = new QVBoxLayout(this);
    auto* grade = new QWidget(this);
    grade->setObjectName(QStringLiteral("MonthCalendar1"));
    auto* meses = new QGridLayout(grade);
    meses->setSpacing(6);
    meses->setContentsMargins(0, 0, 0, 0);
    const QLocale ptBr(QLocale::Portuguese, QLocale::Brazil);
    for (int i = 0; i < 12; ++i) {
        auto* caixa = new QWidget(grade);
        auto* v = new QVBoxLayout(caixa);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(2);
        auto* titulo = new QLabel(caixa);
        titulo->setAlignment(Qt::AlignCenter);
        QFont f = titulo->font();
        f.setBold(true);
        titulo->setFont(f);
        auto* mes = new QCalendarWidget(caixa);
        mes->setObjectName(QStringLiteral("Mes%1").arg(i + 1));
        mes->setLocale(ptBr);
        mes->setNavigationBarVisible(false);
        mes->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
        mes->setHorizontalHeaderFormat(QCalendarWidget::SingleLetterDayNames);
        mes->setFixedSize(200, 140);
        // Nothing is chosen here; only today stands out.
        mes->setSelectionMode(QCalendarWidget::NoSelection);
        QTextCharFormat hoje;
        hoje.setBackground(QColor(0x2f, 0x80, 0xc8));
        hoje.setForeground(Qt::white);
        hoje.setFontWeight(QFont::Bold);
        // Today is read once, when the dialog is built.
        mes->setDateTextFormat(platform::clock().today(), hoje);
        v->addWidget(titulo);
        v->addWidget(mes);
        // Month i goes to row i / 4, column i % 4: i = 5 lands in row 1, column 1.
        meses->addWidget(caixa, i / 4, i % 4);
        m_meses << mes;
        m_titulos << titulo;
    }
    layout->addWidget(grade);

    auto* pe = new QHBoxLayout;
    pe->addStretch();
    pe->addWidget(new QLabel(QStringLiteral("Calendário para o Ano:"), this));
    m_ano = new QComboBox(this);
    m_ano->setObjectName(QStringLiteral("CMB_ANO"));
    pe->addWidget(m_ano);
    m_ir = new QPushButton(QStringLiteral("Ir Para"), this);
    m_ir->setObjectName(QStringLiteral("BTN_IR"));
    pe->addWidget(m_ir);
    layout->addLayout(pe);
    connect(m_ir, &QPushButton::clicked, this, &TForm_calendario::BTN_IRClick);

    // Opens on January of the current year, the year FormShow selects in the combo.
    setData(QDate(platform::clock().today().year(), 1, 1));
}

void TForm_calendario::setData(const QDate& data)
{
    // Only the year and month are kept; a date in November shows November through October of the
    // next year.
    m_data = QDate(data.year(), data.month(), 1);
    for (int i = 0; i < m_meses.size(); ++i) {
        const QDate mes = m_data.addMonths(i);
        m_meses[i]->setCurrentPage(mes.year(), mes.month());
        QString nome = br::monthName(mes.month());
        // Only the first letter is raised; the rest stays as br::monthName gives it.
        nome[0] = nome[0].toUpper();
        m_titulos[i]->setText(nome + u' ' + QString::number(mes.year()));
    }
}

void TForm_calendario::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // FormShow runs on the first show only, so showing the dialog again keeps the year the user
    // chose.
    if (!m_preenchido)
        FormShow();
}

void TForm_calendario::FormShow()
{
    // Set first, so a show during filling does not fill again.
    m_preenchido = true;
    m_ano->clear();
    for (int ano = primeiroAno; ano <= ultimoAno; ++ano)
        m_ano->addItem(QString::number(ano));
    const int atual = platform::clock().today().year();
    // Year primeiroAno + k sits at index k; the clamp makes a clock outside 1900..2099 select the
    // first or last year.
    m_ano->setCurrentIndex(std::clamp(atual, primeiroAno, ultimoAno) - primeiroAno);
}

void TForm_calendario::BTN_IRClick()
{
    bool ok = false;
    // Before the combo is filled its text is empty, toInt fails and the calendars stay as they
    // are.
    const int ano = m_ano->currentText().toInt(&ok);
    if (!ok)
        return;
    // Every month is laid out again for the chosen year.
    setData(QDate(ano, 1, 1));
}

} // namespace agenda
