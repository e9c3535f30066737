#pragma once

#include "agenda/appointments/reminders/LembretesDb.h"

#include <QWidget>

#include <functional>

class QLabel;
class QPlainTextEdit;
class QTableWidget;

namespace data {
class Connection;
}

namespace agenda {

// The pending list "Seus compromissos não cumpridos" (a desk panel) and, over
// it, the read-only details "COMPROMISSOS EM PENDÊNCIA" of one row, where the
// appointment is done or deleted. Pending appointments are never edited.
class TPanel_pendencias : public QWidget
{
    Q_OBJECT
public:
    TPanel_pendencias(data::Connection& con, const int& codUsu, QWidget* parent = nullptr);

    // Re-reads the list; false when the database failed (shown).
    bool abrir();
    const QList<lembretes::Pendencia>& pendencias() const { return m_lista; }
    QWidget* detalhes() const { return m_detalhes; }

    // Forgets the rows and hides the details (another user logged in).
    void limpar();

    void DBGrid_pendDblClick(int linha);
    void BTN_CUMPRIR_PENDClick();
    void BTN_EXCLUIR_PENDClick();

    // The notice "Há compromissos pendentes !!" is hidden by a done pending row.
    std::function<void()> ocultarAviso;
    // The close button.
    std::function<void()> aoFechar;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    data::Connection& m_con;
    const int& m_codUsu;
    QList<lembretes::Pendencia> m_lista;
    QTableWidget* m_grade = nullptr;
    QWidget* m_detalhes = nullptr;
    QLabel* m_titulo = nullptr;
    QPlainTextEdit* m_detalhe = nullptr;
    QLabel* m_tipo = nullptr;
    QLabel* m_desde = nullptr;
    qint64 m_codigo = 0;
};

} // namespace agenda
