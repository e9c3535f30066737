#pragma once

#include "agenda/contacts/email/EmailDb.h"

#include <QDialog>
#include <QList>

#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace agenda {
class AgendaShell;
class BusyCursor;
} // namespace agenda

namespace email {

class EnvioEmail;
struct ResultadoEnvio;

// "Configurando Conta de E-mail para envio Via Tarvo": the current user's
// outgoing accounts, with a test send through the account shown.
class TForm_Contaemail : public QDialog
{
    Q_OBJECT
public:
    explicit TForm_Contaemail(agenda::AgendaShell& desk, QWidget* parent = nullptr);
    ~TForm_Contaemail() override;

    // Shows the window modally (after loading the accounts).
    void executar();
    // Loads the user's accounts; the first becomes current.
    void FormShow();

    void BTN_PRIMEIROClick();
    void BTN_ANTERIORClick();
    void BTN_PROXIMOClick();
    void BTN_ULTIMOClick();
    void BTN_CRIARClick();
    void BTN_SALVARClick();
    void BTN_CANCELARClick();
    void BTN_EXCLUIRClick();
    void BTN_ENVIAR_EMAILClick();

    bool enviando() const;

signals:
    // The test send ended (its message shown).
    void testeConcluido();

protected:
    void reject() override;

private:
    enum class Modo { Navegando, Editando, Nova };
    void montar();
    void mostrar();
    void habilitarCaixas(bool on);
    void ajustarBotoes();
    void entrarEdicao();
    void escolherProvedor(QComboBox* lista, QLineEdit* caixa, const QString& tipo);
    Conta contaDasCaixas() const;
    void testeTerminou(const ResultadoEnvio& r);

    agenda::AgendaShell& m_desk;
    QList<ContaLida> m_contas;
    int m_pos = -1;
    Modo m_modo = Modo::Navegando;
    bool m_carregando = false;
    EnvioEmail* m_envio = nullptr;
    std::unique_ptr<agenda::BusyCursor> m_espera; // while a test send runs

    QLineEdit* m_pop3 = nullptr;
    QLineEdit* m_smtp = nullptr;
    QLineEdit* m_usuario = nullptr;
    QLineEdit* m_senha = nullptr;
    QLineEdit* m_email = nullptr;
    QLineEdit* m_enviadoPor = nullptr;
    QLineEdit* m_porta = nullptr;
    QPlainTextEdit* m_assinatura = nullptr;
    QCheckBox* m_autentica = nullptr;
    QComboBox* m_provPop3 = nullptr;
    QComboBox* m_provSmtp = nullptr;
    QLabel* m_posicao = nullptr;
    QPushButton* m_primeiro = nullptr;
    QPushButton* m_anterior = nullptr;
    QPushButton* m_proximo = nullptr;
    QPushButton* m_ultimo = nullptr;
    QPushButton* m_criar = nullptr;
    QPushButton* m_salvar = nullptr;
    QPushButton* m_cancelar = nullptr;
    QPushButton* m_excluir = nullptr;
    QPushButton* m_testar = nullptr;
};

} // namespace email
