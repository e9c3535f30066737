#pragma once

#include <QDialog>

#include <memory>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace data {
class DataSet;
}

namespace agenda {

class AgendaShell;
struct CurrentUser;

// The user window. Its maintenance face keeps the table of users (opened for
// administrators only; the caller checks the level); its personal face lets
// every user choose his alert sound and birthday notice. The rules live in
// Users.h; this class shows the rows, collects input and forwards it.
class TForm_cadsenha : public QDialog
{
    Q_OBJECT
public:
    enum class Face { Maintenance, Personal };

    // `user` is the logged-in user, whose row and settings the window may change.
    TForm_cadsenha(AgendaShell& shell, CurrentUser& user, Face face, QWidget* parent = nullptr);
    ~TForm_cadsenha() override;

    // Menu "Criar ou Alterar Usuários" (and the first run): shows the maintenance
    // face modally. Returns true when the user chose to leave without any user
    // registered; the main window then hides itself to the notification area.
    static bool abrirCadastro(AgendaShell& shell, CurrentUser& user);
    // Menu "Configurar Detalhes Pessoais": shows the personal face modally.
    static void abrirAjustesPessoais(AgendaShell& shell, CurrentUser& user);

    Face face() const { return m_face; }
    // Set before closing when the window is closed to configure network use:
    // the no-users question is then skipped.
    void setClosingForNetwork(bool on) { m_closingForNetwork = on; }
    // The window was left with no user registered, after the user confirmed it.
    bool leftWithoutUsers() const { return m_leftWithoutUsers; }
    bool editing() const;

public slots:
    void reject() override; // every way of closing passes here

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildMaintenance();
    void buildPersonal();
    void FormShow();
    void mostrarRegistro();
    void atualizarBotoes();
    void habilitarCampos(bool on);
    void entrarEdicao();
    void mostrarRepeticao(bool on);
    void focar(int field);

    void BTN_NOVOClick();
    void BTN_SALVARClick();
    void BTN_CANCELARClick();
    void BTN_EXCLUIRClick();
    void navegar(int where);
    void DBE_USUARIOEdited(const QString& text);
    void DBCK_PRIMARIOClick(bool checked);
    void ED_REPETEExit();

    void RB_AVISARClick();
    void BTN_TESTARClick();
    void BTN_CONFIRMARClick();
    void BTN_CANCELARCONFIGClick();

    AgendaShell& m_shell;
    CurrentUser& m_user;
    Face m_face;
    std::unique_ptr<data::DataSet> m_ds;
    bool m_shown = false;
    bool m_loading = false;
    bool m_firstUser = false;
    bool m_closingForNetwork = false;
    bool m_leftWithoutUsers = false;
    QString m_lastRepeatWarning;

    // Maintenance face.
    QFrame* Panel_cadastro = nullptr;
    QLabel* img_fundo = nullptr;
    QLineEdit* DBE_USUARIO = nullptr;
    QLineEdit* DBE_SENHA = nullptr;
    QLabel* LBL_REPETE = nullptr;
    QLineEdit* ED_REPETE = nullptr;
    QComboBox* DBC_NIVEL = nullptr;
    QCheckBox* DBCK_PRIMARIO = nullptr;
    QButtonGroup* m_tipo = nullptr;
    QRadioButton* RB_INICIAL = nullptr;
    QRadioButton* RB_SEMPRE = nullptr;
    QCheckBox* DBCK_BLOQ_LOGIN = nullptr;
    QCheckBox* DBCK_MOSTRAR_INI = nullptr;
    QCheckBox* DBCK_PERM_FOLHA = nullptr;
    QCheckBox* DBCK_PERM_CAIXA = nullptr;
    QCheckBox* DBCK_PERM_ORCA = nullptr;
    QCheckBox* DBCK_PERM_REC = nullptr;
    QPushButton* BTN_NOVO = nullptr;
    QPushButton* BTN_SALVAR = nullptr;
    QPushButton* BTN_EXCLUIR = nullptr;
    QPushButton* BTN_CANCELAR = nullptr;
    QWidget* DBNavigator1 = nullptr;
    QToolButton* m_nav[4] = {};
    QPushButton* BTN_DICAS = nullptr;
    QFrame* Panel_dicas = nullptr;

    // Personal face.
    QFrame* PaneL_Config = nullptr;
    QLabel* LBL_USUARIO_CONFIG = nullptr;
    QComboBox* CMB_ALERTA = nullptr;
    QPushButton* BTN_TESTAR = nullptr;
    QRadioButton* RB_AVISAR_SIM = nullptr;
    QRadioButton* RB_AVISAR_NAO = nullptr;
    QLabel* LBL_ANTECIPAR = nullptr;
    QComboBox* CMB_DIAS = nullptr;
    QLabel* LBL_DIAS = nullptr;
    QPushButton* BTN_CONFIRMAR = nullptr;
    QPushButton* BTN_CANCELARCONFIG = nullptr;
};

} // namespace agenda
