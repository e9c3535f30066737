#pragma once

#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTableView;

namespace data {
class GridModel;
}

namespace agenda {
class AgendaShell;
}

namespace contacts {

class ListaContatos;
class TForm_contato;

// The desk's contact list: type filter, search by a chosen column, the row
// count, and the contact window on double click or Enter.
class Panel_contatos : public QWidget
{
    Q_OBJECT
public:
    Panel_contatos(agenda::AgendaShell& shell, ListaContatos& lista, QWidget* parent = nullptr);
    ~Panel_contatos() override;

    TForm_contato& contato() { return *m_form; }

    // Shown by the contacts icon.
    void abrir();
    // After a user change: the list shows everything the new user sees.
    void resetar();

    // Reapplies the type choice and the search.
    void filtrar();
    void atualizarTotal();
    int total() const;
    QString colunaPesquisa() const { return m_colunaPesquisa; }

    void BTN_NOVOClick();
    void DBGrid1DblClick();
    void BTN_REFRESHClick();
    void BTN_RELATORIOClick();
    void marcarCompromissoClick();
    void enviarEmailClick();
    void acessarSiteClick();
    void exportarResumidoClick();
    void exportarTodosClick();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void tipoEscolhido();
    void outrosEscolhido();
    void pesquisar();
    void campoPesquisaEscolhido(int index);
    void trocarColuna(int posicao);
    void aplicarFiltro(const QString& filtro);
    void semFiltro();

    agenda::AgendaShell& m_shell;
    ListaContatos& m_lista;
    TForm_contato* m_form = nullptr;
    data::GridModel* m_model = nullptr;
    QString m_colunaPesquisa = QStringLiteral("Nomeag");

    QRadioButton* m_todos = nullptr;
    QRadioButton* m_pessoal = nullptr;
    QRadioButton* m_clientes = nullptr;
    QRadioButton* m_comercial = nullptr;
    QRadioButton* m_outros = nullptr;
    QComboBox* m_tiposOutros = nullptr;
    QComboBox* m_campo = nullptr;
    QLineEdit* m_pesquisa = nullptr;
    QRadioButton* m_iniciais = nullptr;
    QRadioButton* m_qualquer = nullptr;
    QTableView* m_grid = nullptr;
    QLabel* m_total = nullptr;
    QSpinBox* m_coluna = nullptr;
    QMenu* m_menu = nullptr;
};

} // namespace contacts
