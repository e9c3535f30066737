#pragma once

#include "agenda/contacts/email/PesquisaContatos.h"

#include <QWidget>

#include <functional>
#include <memory>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;
class QTextEdit;

namespace agenda {
class AgendaShell;
class BusyCursor;
} // namespace agenda

namespace email {

class EnvioEmail;
struct ResultadoEnvio;

// "Envio Básico de E-mail": one text, optionally one attachment, to a list of
// recipients through one of the user's accounts, one message each; the log
// of sent addresses; the search over the contacts; the hand-over to the
// desktop's mail program.
class Panel_envioEmail : public QWidget
{
    Q_OBJECT
public:
    Panel_envioEmail(agenda::AgendaShell& desk, QWidget* parent);
    ~Panel_envioEmail() override;

    // Opening the panel: fills "DE" with the user's accounts.
    void abrir();
    // Another user logged in: subject, recipients and text are cleared.
    void limparParaOutroUsuario();

    // The recipient list, as the contact list and the birthdays fill it.
    void limparDestinatarios();
    void adicionarDestinatario(const QString& email);
    void acrescentarTexto(const QString& linhas);

    // The account window, opened by "Crie sua conta..." and by the options menu.
    void setAbrirContas(std::function<void()> abrir) { m_abrirContas = std::move(abrir); }

    void abrirContasClick(); // "Crie sua conta para envio de e-mail via Tarvo"
    void Image25Click(); // send via the agenda
    void Image26Click(); // hand over to the mail program
    void CCOClick();
    void LimparClick();
    void AssinaturaClick();
    void AbrirTextoClick();
    void SalvarTextoClick();
    void AnexoClick();
    void EnviadosClick();
    void ExcluirEnviadoClick();
    void ExcluirTodosClick();
    void PesquisarPorChange();
    void PesquisarClick();
    void UsarClick();
    void DescartarClick();

    bool enviando() const;

signals:
    // A send ended (its messages shown, its rows logged).
    void envioConcluido();

private:
    QPushButton* imagem(const char* nome, const QString& texto, void (Panel_envioEmail::*clique)());
    void envioTerminou(const ResultadoEnvio& r);
    void fimDoEnvio();
    void removerDigitado();
    void registrar(const QStringList& enderecos);
    void mostrarEnviados();

    agenda::AgendaShell& m_desk;
    EnvioEmail* m_envio;
    std::unique_ptr<agenda::BusyCursor> m_espera; // while a send runs
    std::function<void()> m_abrirContas;
    bool m_digitado = false; // the typed address is the only recipient of this send
    int m_codUsuEnvio = 0; // the sender, even if another user logs in meanwhile
    QString m_assuntoEnvio;
    QString m_anexoEnvio;
    QStringList m_destinosEnvio;
    QList<ContatoEncontrado> m_encontrados;
    QList<qint64> m_idsEnviados;

    QComboBox* m_de = nullptr;
    QComboBox* m_para = nullptr;
    QLineEdit* m_assunto = nullptr;
    QTextEdit* m_conteudo = nullptr;
    QLineEdit* m_anexar = nullptr;
    QProgressBar* m_progresso = nullptr;
    QComboBox* m_pesquisarPor = nullptr;
    QLineEdit* m_contenha = nullptr;
    QWidget* m_datas = nullptr;
    QLineEdit* m_dataDe = nullptr;
    QLineEdit* m_dataAte = nullptr;
    QFrame* m_selecionados = nullptr;
    QLabel* m_quantos = nullptr;
    QTableWidget* m_gradeContatos = nullptr;
    QFrame* m_enviados = nullptr;
    QTableWidget* m_gradeEnviados = nullptr;
};

} // namespace email
