/*
 * A date field masked as three two-digit groups, with a trailing arrow that drops down a calendar
 * popup. Picking a day writes it into the field and emits datePicked. data() parses the text back,
 * passing a reference year to the parser. While the field is empty, focus and mouse release move
 * the cursor to its start.
 */
#include "EntradaData.h"

#include "agenda/appointments/RegrasCompromisso.h"
#include "platform/BrFormat.h"
#include "platform/Services.h"

#include <QAction>
#include <QCalendarWidget>
#include <QLocale>
#include <QStyle>
#include <QTimer>

namespace agenda {

EntradaData::EntradaData(QWidget* parent)
    : QLineEdit(parent)
{
    setInputMask(QStringLiteral("99/99/99;_"));
    m_calendario = new QCalendarWidget(this);
    m_calendario->setObjectName(QStringLiteral("CalendarioData"));
    // As a popup window, the calendar closes when the user clicks elsewhere.
    m_calendario->setWindowFlags(Qt::Popup);
    m_calendario->setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    m_calendario->setGridVisible(true);
    m_calendario->hide();
    connect(m_calendario, &QCalendarWidget::clicked, this, [this](const QDate& d) {
        m_calendario->hide();
        setData(d);
        emit datePicked(d);
    });
    QAction* abrir = addAction(style()->standardIcon(QStyle::SP_ArrowDown), QLineEdit::TrailingPosition);
    abrir->setObjectName(QStringLiteral("AbrirCalendario"));
    abrir->setToolTip(QStringLiteral("Calendário"));
    connect(abrir, &QAction::triggered, this, [this] { abrirCalendario(platform::clock().today()); });
}

std::optional<QDate> EntradaData::data(int anoReferencia) const
{
    if (vazia())
        return std::nullopt;
    auto d = br::parseDate(text(), anoReferencia);
    // Text that parses to an impossible day also yields nullopt, so callers only receive valid
    // dates.
    if (!d || !d->isValid())
        return std::nullopt;
    return d;
}

void EntradaData::setData(const QDate& d)
{
    // An invalid date empties the field.
    setText(d.isValid() ? br::shortDate(d) : QString());
}

bool EntradaData::vazia() const
{
    return appointments::textoDeMascaraVazio(text());
}

void EntradaData::limpar()
{
    clear();
}

// An empty masked field is typed from its first position, wherever it was clicked.
void EntradaData::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    // Deferred with a zero-delay timer, so it runs after the cursor placement that follows the
    // focusing click.
    if (vazia())
        QTimer::singleShot(0, this, [this] { setCursorPosition(0); });
}

void EntradaData::mouseReleaseEvent(QMouseEvent* event)
{
    QLineEdit::mouseReleaseEvent(event);
    if (vazia())
        setCursorPosition(0);
}

void EntradaData::abrirCalendario(const QDate& hoje)
{
    const auto typed = data(hoje.year());
    // The calendar opens on the typed date, or on today when the field holds no readable date.
    m_calendario->setSelectedDate(typed ? *typed : hoje);
    // Positioned just below the field in screen coordinates, since the popup is a top-level
    // window.
    m_calendario->move(mapToGlobal(QPoint(0, height())));
    m_calendario->show();
    m_calendario->setFocus();
}

} // namespace agenda
