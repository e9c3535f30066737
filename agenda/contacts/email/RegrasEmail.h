#pragma once

#include "agenda/contacts/email/TextosEmail.h"
#include "platform/Setting.h"

#include <QString>
#include <QStringList>

// E-mail rules: account checks, preset providers, message texts and the
// classes of send failures. No SQL, no windows.
namespace email {

// One outgoing account (a row of REG_EMAIL), the password in the clear only in memory.
struct Conta
{
    qint64 id = 0; // the row's identity (0: not saved yet)
    int codUsu = 0;
    QString pop3; // POP3_ID: empty skips the incoming-server login
    QString smtp; // SMTP_ID
    QString usuario; // USUARIO_ID
    QString senha; // SENHA_ID
    QString email; // NOME_EMAIL
    QString enviadoPor; // ENVIADOPOR
    QString assinatura; // ASSINATURA
    bool autentica = false; // AUTENTICA
    int porta = 0; // PORTA; 0 when empty
};

// How long a send may wait. The connection phase covers the name lookup, the
// TCP connection, the TLS handshake and the server's greeting and login,
// which the original measure (a bare connection) did not; hence more than
// the two seconds it allowed.
inline const platform::Setting<int> kEmailConexaoMs { "EmailConexaoMs", 15000 };
// A transfer that moves nothing for this long is abandoned.
inline const platform::Setting<int> kEmailInatividadeS { "EmailInatividadeS", 60 };
// Extra certificate authorities (a PEM file) for offices with a private mail server.
inline const platform::Setting<QString> kEmailCertificados { "EmailCertificados", QString() };

// The preset host of a provider ("UOL" ...) and kind ("POP3" or "SMTP"); empty for unknown ones.
QString TipoConfig(const QString& provedor, const QString& tipo);
// The providers offered by the lists "De alguns provedores".
QStringList provedoresOferecidos();

// An account row as typed: all of POP3, SMTP, login, password and address filled.
bool contaCompleta(const Conta& conta);

// The address checks of the windows: "@" and "." present.
bool temArroba(const QString& endereco);
bool temPonto(const QString& endereco);
// A header value on one line: carriage returns and line feeds removed, so no
// typed text can ever add a header.
QString umaLinha(const QString& texto);

// The body of a panel message: the text, an empty line, 63 underscores and the trailer line.
QStringList corpoComRodape(const QString& texto);

// The "mailto:" link of the hand-over to the desktop's mail program, the
// recipients joined with ";" and the subject percent-encoded.
QString linkMailto(const QStringList& destinatarios, const QString& assunto);

// Whether the months of two dates typed "dd/mm..." differ (characters 4 and 5).
bool mesesDiferentes(const QString& de, const QString& ate);

// ---- Send failures

enum class Classe {
    Nenhuma,
    Conexao, // the server cannot be reached or does not answer in time
    Autorizacao, // login or password refused
    Recusado, // one recipient refused; the others go on
    Outra, // any other failure: shown with its text
};

// The class of a failure from the server's reply text (blanks around it removed).
Classe classePorTexto(const QString& texto);

// Where a send stopped.
enum class Etapa {
    Concluido,
    Pop3, // the incoming-server login before sending
    Smtp, // the outgoing server's connection and login
    Mensagem, // building the message (the attachment cannot be read)
    Envio, // sending one message
    Interrompido, // the window went away
};

struct ResultadoEnvio
{
    Etapa etapa = Etapa::Concluido;
    Classe classe = Classe::Nenhuma;
    QString texto; // the failure's text
    QString paradoEm; // the recipient where a send failure stopped everything
    QStringList enviados;
    QStringList recusados;
    bool ok() const { return etapa == Etapa::Concluido; }
};

// ---- Texts built from values (the fixed ones are in TextosEmail.h)

// The panel's message for a failure that stopped the send; empty when there is none.
QString textoFalhaPainel(const ResultadoEnvio& r);
// The account window's message in test mode; empty when there is none.
QString textoFalhaTeste(const ResultadoEnvio& r);
// The refused list after a send: "a@b.com;c@d.com;".
QString textoRecusados(const QStringList& recusados);

// The checks of a test or notice send before any connection: the message
// for an empty recipient, an empty port or an address without "@" or "."; empty when it may go.
QString checarTeste(const QString& destinatario, int porta);

} // namespace email
