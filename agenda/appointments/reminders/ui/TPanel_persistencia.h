#pragma once

#include "agenda/appointments/reminders/LembretesDb.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QTableWidget;

namespace agenda {

// Panel_persistencia: the overdue appointments the persistence check found.
// A small window over the desk, so the editor it opens stays in sight; a
// double click opens the appointment, the close button hides the panel.
class TPanel_persistencia : public QWidget
{
    Q_OBJECT
public:
    // `desk`: the window it is placed beside (it covers neither the desk's editor nor its buttons).
    explicit TPanel_persistencia(QWidget* desk, QWidget* parent = nullptr);

    void mostrar(const QList<lembretes::CompromissoAtrasado>& atrasados);
    // Forgets the rows (another user logged in).
    void limpar();
    const QList<lembretes::CompromissoAtrasado>& atrasados() const { return m_atrasados; }
    QTableWidget* grade() const { return m_grade; }

    // The user's double click on a row.
    void DBGrid_persDblClick(int linha);

    std::function<void(const lembretes::CompromissoAtrasado&)> aoAbrir;

private:
    void posicionar();

    QPointer<QWidget> m_desk;
    QTableWidget* m_grade = nullptr;
    QList<lembretes::CompromissoAtrasado> m_atrasados;
};

} // namespace agenda
