#pragma once

#include <QWidget>

#include <memory>

class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableView;

namespace agenda {
class AgendaShell;
}
namespace data {
class DataSet;
class GridModel;
} // namespace data

namespace sites {

// "Cadastro de Sites": the user's web site bookmarks, the prefix search, new
// and delete, opening a site in the browser, the site window, and the logins
// and passwords shown only on request. For a user whose preference protects
// them, they are shown only after the user's own password; that permission
// and the shown values last while the panel stays open for the same user.
class Panel_SitesCadastros : public QWidget
{
    Q_OBJECT
public:
    explicit Panel_SitesCadastros(agenda::AgendaShell& desk, QWidget* parent = nullptr);
    ~Panel_SitesCadastros() override;

    // The sites icon: lists the user's sites and puts the focus in the search box.
    void abrir();
    // The user changed: nothing of the previous user's stays shown or allowed.
    void resetar();

    data::DataSet& lista() { return *m_lista; }
    bool revelado() const { return m_revelado; }

    // Handlers.
    void img_novoClick();
    void img_excluirClick();
    void mnuAcessarClick();
    void mnuExportarClick();
    void DBGrid1DblClick();
    void BTN_MOSTRARClick();
    void BTN_OKClick();

protected:
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void pesquisar(const QString& texto);
    void atualizarRotulos();
    void aplicarColunas();
    void revelar();
    void ocultar();
    void reabrir(int manterCodigo);
    void editarSite(bool novo);

    agenda::AgendaShell& m_desk;
    std::unique_ptr<data::DataSet> m_lista; // ADO_SITES
    data::GridModel* m_modelo;
    QTableView* m_grade;
    QLineEdit* m_pesquisa;
    QLabel* m_posicao;
    QLabel* m_total;
    QPushButton* m_mostrar;
    QFrame* m_protecao;
    QLineEdit* m_senhaUsuario;
    QMenu* m_menu;
    bool m_revelado = false;
    bool m_autorizado = false; // the user's password was given in this opening
    bool m_colunasProntas = false;
};

} // namespace sites
