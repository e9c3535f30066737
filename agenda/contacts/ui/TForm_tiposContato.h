#pragma once

#include <QDialog>

#include <functional>

class QLineEdit;
class QPushButton;
class QTableWidget;
class QTableWidgetItem;

namespace agenda {
class AgendaShell;
}

namespace contacts {

class ListaContatos;

// The user's extra contact types (GRUPOS_CONTATO): renamed by typing in the
// grid, added with "&Novo"/"&Gravar", deleted with "&Excluir" together with
// the user's contacts of that type.
class TForm_tiposContato : public QDialog
{
    Q_OBJECT
public:
    TForm_tiposContato(agenda::AgendaShell& shell, ListaContatos& lista, QWidget* parent = nullptr);

    // Opened from the contact window: its contents are saved before a type is deleted.
    void setSalvarContato(std::function<void()> salvar) { m_salvarContato = std::move(salvar); }
    // Shows the window modally (through the same runner as the contact window).
    void executar();

    void carregar();
    void BTN_NOVOClick();
    void BTN_EXCLUIRClick();

private:
    void gridEditado(QTableWidgetItem* item);

    agenda::AgendaShell& m_shell;
    ListaContatos& m_lista;
    std::function<void()> m_salvarContato;
    QTableWidget* m_grid = nullptr;
    QLineEdit* m_nome = nullptr;
    QPushButton* m_novo = nullptr;
    QPushButton* m_excluir = nullptr;
    bool m_carregando = false;
};

} // namespace contacts
