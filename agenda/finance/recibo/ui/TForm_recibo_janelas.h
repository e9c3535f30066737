#pragma once

#include "agenda/finance/recibo/ReciboDb.h"

#include <QDialog>

#include <functional>

class QLineEdit;
class QTableWidget;

namespace data {
class Connection;
}

namespace agenda {

// "SALVANDO RECIBO DE PAGAMENTOS": asks the title; its SALVAR hands the title
// to the receipt window, which closes this window once the receipt is saved.
class TForm_recibo_salvar : public QDialog
{
    Q_OBJECT
public:
    TForm_recibo_salvar(
        const QString& tituloProposto, std::function<bool(const QString&)> salvar, QWidget* parent = nullptr);
    void BTN_SALVAR_TITULOClick();

private:
    QLineEdit* m_titulo = nullptr;
    std::function<bool(const QString&)> m_salvar;
};

// "LOCALIZANDO RECIBOS GRAVADOS": the saved receipts by title prefix; a
// double click picks one and closes the window.
class TForm_recibo_localizar : public QDialog
{
    Q_OBJECT
public:
    explicit TForm_recibo_localizar(data::Connection& con, QWidget* parent = nullptr);
    // Lists the receipts whose title begins with the typed text.
    void ED_BUSCAChange();
    // Picks the receipt of the row (as a double click on it).
    void DBGrid1DblClick(int linha);

    const QList<Recibo>& lista() const { return m_lista; }
    std::optional<Recibo> escolhido() const { return m_escolhido; }

private:
    data::Connection& m_con;
    QLineEdit* m_busca = nullptr;
    QTableWidget* m_grade = nullptr;
    QList<Recibo> m_lista;
    std::optional<Recibo> m_escolhido;
};

} // namespace agenda
