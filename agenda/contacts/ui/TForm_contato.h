#pragma once

#include <QDialog>
#include <QList>

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableView;
class QToolButton;

namespace data {
class DataSet;
class GridModel;
} // namespace data

namespace agenda {
class AgendaShell;
}

namespace contacts {

class ListaContatos;

// The contact record window. It has no data set of its own for the contact:
// it reads and writes the current row of the desk's contact list, so a saved
// or deleted contact shows in the list at once. Created once and reused.
class TForm_contato : public QDialog
{
    Q_OBJECT
public:
    // What the contact list panel does around the window.
    struct Lista
    {
        std::function<void()> limparPesquisa; // empties the search box
        std::function<void()> filtrar; // reapplies the panel's filter
        std::function<void()> aposFechar; // total, focus in the search box
    };

    TForm_contato(agenda::AgendaShell& shell, ListaContatos& lista, QWidget* parent = nullptr);
    ~TForm_contato() override;

    void setLista(Lista lista) { m_lista = std::move(lista); }

    // "&NOVO" of the list, and double click / Enter on a list row.
    void abrirNovo();
    void abrirAtual();
    void prepararNovo();
    void prepararAtual();

    void BTN_SALVARClick();
    void BTN_FECHARClick();
    void exclui_contato();
    void Check_compartMouseUp();
    void BTN_ADDANEXOClick();
    void GRID_ANEXOSDblClick();
    void ExcluirAnexoClick();
    void IMG_HORAClick();
    void IMG_MAISGRUPOSClick();
    void F10ContasReceber();
    // Box checks on leaving; false when refused (the focus goes back).
    bool EDT_DIAExit();
    bool EDT_MESExit();
    bool EDT_EMAILExit(QLineEdit* box);
    bool EDT_SITEExit();
    bool EDT_CPFExit();
    void EDT_CPFEnter();

    void montarTipos();
    bool novoContato() const { return m_novo; }
    bool salvarHabilitado() const;
    data::DataSet& anexos() { return *m_anexos; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void reject() override;

private:
    void build();
    QLineEdit* edit(const char* name, int maxLength);
    void limparControles();
    void carregarDaLinha();
    void preencherAniversario();
    void abrirAnexos();
    void mostrarModal();
    void alterado();
    bool tratarTecla(QObject* watched, QKeyEvent* key);
    void focarProximo(QWidget* atual);
    bool fechar(); // the close steps; false when the user stays
    int codigoMostrado() const;
    void tamanhoMaximo(QLineEdit* box, const QString& coluna, int limite);

    agenda::AgendaShell& m_shell;
    ListaContatos& m_listaContatos;
    Lista m_lista;
    std::unique_ptr<data::DataSet> m_anexos;
    data::GridModel* m_anexosModel = nullptr;
    QList<qint64> m_anexosIncluidos; // attachments added while the contact is new

    bool m_novo = false;
    bool m_atualizarLista = false;
    bool m_carregando = false;
    bool m_fechando = false;
    int m_compartPor = 0;

    QLabel* m_codigo = nullptr;
    QLineEdit* m_nome = nullptr;
    QComboBox* m_estCivil = nullptr;
    QComboBox* m_tipo = nullptr;
    QLineEdit* m_dia = nullptr;
    QLineEdit* m_mes = nullptr;
    QLineEdit* m_ano = nullptr;
    QLineEdit* m_profissao = nullptr;
    QLineEdit* m_trabalho = nullptr;
    QLineEdit* m_cargo = nullptr;
    QLineEdit* m_endereco = nullptr;
    QLineEdit* m_bairro = nullptr;
    QLineEdit* m_cidade = nullptr;
    QLineEdit* m_uf = nullptr;
    QLineEdit* m_cep = nullptr;
    QLineEdit* m_cpf = nullptr;
    QLineEdit* m_rg = nullptr;
    QLineEdit* m_titulo = nullptr;
    QLineEdit* m_documento = nullptr;
    QLineEdit* m_renda = nullptr;
    QLineEdit* m_fone1 = nullptr;
    QLineEdit* m_fone2 = nullptr;
    QLineEdit* m_fone3 = nullptr;
    QLineEdit* m_fone4 = nullptr;
    QLineEdit* m_email = nullptr;
    QLineEdit* m_email2 = nullptr;
    QLineEdit* m_site = nullptr;
    QLineEdit* m_mae = nullptr;
    QLineEdit* m_pai = nullptr;
    QLineEdit* m_fonePais = nullptr;
    QLineEdit* m_conj = nullptr;
    QLineEdit* m_foneConj = nullptr;
    QLineEdit* m_refCom = nullptr;
    QLineEdit* m_foneRefCom = nullptr;
    QLineEdit* m_refPes = nullptr;
    QLineEdit* m_foneRefPes = nullptr;
    QCheckBox* m_compart = nullptr;
    QTabWidget* m_abas = nullptr;
    QPlainTextEdit* m_obs = nullptr;
    QPlainTextEdit* m_obs2 = nullptr;
    QToolButton* m_hora = nullptr;
    QTableView* m_gridAnexos = nullptr;
    QPushButton* m_salvar = nullptr;
    QPushButton* m_fechar = nullptr;

    QList<QWidget*> m_cadeia; // the Enter chain
    QList<QWidget*> m_escSalva; // boxes where Esc saves
};

} // namespace contacts
