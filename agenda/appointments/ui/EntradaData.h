#pragma once

#include <QDate>
#include <QLineEdit>

#include <optional>

class QCalendarWidget;

namespace agenda {

// A date typed as "dd/mm/yy" in a masked field, or picked from a calendar
// that drops down from the field's button. Typing and picking are told apart:
// only a pick is reported by datePicked.
class EntradaData : public QLineEdit
{
    Q_OBJECT
public:
    explicit EntradaData(QWidget* parent = nullptr);

    // The date typed, read with the two-digit year near the reference year; nullopt when empty or not a date.
    std::optional<QDate> data(int anoReferencia) const;
    void setData(const QDate& data);
    bool vazia() const;
    void limpar();
    // Opens the drop-down calendar (on the typed date, or today).
    void abrirCalendario(const QDate& hoje);
    QCalendarWidget* calendario() const { return m_calendario; }

signals:
    void datePicked(const QDate& date);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QCalendarWidget* m_calendario = nullptr;
};

} // namespace agenda
