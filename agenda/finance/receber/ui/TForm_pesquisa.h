#pragma once

#include "agenda/finance/receber/ReceberDb.h"

#include <QDialog>

#include <optional>

class QLineEdit;
class QRadioButton;
class QTableWidget;

namespace agenda {

class AgendaShell;

// "PESQUISAR CONTATO PARA USO NO CONTAS A RECEBER": a prefix search over the
// user's contacts and those shared by anyone.
class TForm_pesquisa : public QDialog
{
    Q_OBJECT
public:
    explicit TForm_pesquisa(AgendaShell& desk, QWidget* parent = nullptr);

    void pesquisar();
    void BTN_TODOSClick();
    // Double click or Enter on a row: that contact is chosen and the window closes.
    void escolher(int linha);
    std::optional<ContatoReceber> escolhido() const { return m_escolhido; }
    const QList<ContatoReceber>& lista() const { return m_lista; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void mostrar(const QList<ContatoReceber>& lista);

    AgendaShell& m_desk;
    QRadioButton* m_nome = nullptr;
    QRadioButton* m_cidade = nullptr;
    QLineEdit* m_texto = nullptr;
    QTableWidget* m_grade = nullptr;
    QList<ContatoReceber> m_lista;
    std::optional<ContatoReceber> m_escolhido;
};

} // namespace agenda
