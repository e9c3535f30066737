#pragma once

#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <QTemporaryDir>

#include <memory>

// Real mail servers on 127.0.0.1 for the e-mail tests, started and stopped by
// the tests: Debian's aiosmtpd through servidor_smtp.py, Debian's dovecot as
// a POP3 server with a password file (run as "nobody" when the tests run as
// root, as dovecot refuses to run its login processes as root), both offering
// TLS unless told not to, and a port that accepts connections and never
// answers.
namespace testemail {

// A port free on 127.0.0.1 now.
int portaLivre();

// One self-signed certificate for 127.0.0.1 per test process, made with
// openssl on first use and presented by every server that offers TLS; the
// sends trust it through Limites::certificados (in the windows, the
// EmailCertificados setting).
struct CertificadoTeste
{
    QString certificado; // PEM
    QString chave; // PEM, without a passphrase
    QString erro; // empty when both files exist
};
const CertificadoTeste& certificadoTeste();

// How a test server offers TLS. The send never logs in without TLS, so a
// server that asks for a login needs it; Nenhum is for the refusal tests.
enum class Tls {
    Starttls, // STARTTLS (SMTP) or STLS (POP3) on the plain port
    Nenhum,
    Implicito, // TLS from the first byte (SMTP on 465)
};

struct OpcoesSmtp
{
    // (Every member has an initializer, so designated initializers may leave any out.)
    QString usuario {}; // empty: no login asked
    QString senha {};
    Tls tls = Tls::Starttls;
    QStringList recusar {}; // "endereco=mx" or "endereco=caixa"
    QStringList semMecanismo {}; // login mechanisms not offered ("LOGIN", "PLAIN")
    int porta = 0; // 0: any free port
};

class ServidorSmtp
{
public:
    explicit ServidorSmtp(const OpcoesSmtp& opcoes);
    ~ServidorSmtp();
    bool pronto() const { return m_pronto; }
    QString erro() const { return m_erro; }
    int porta() const { return m_porta; }
    // The self-signed certificate (for 127.0.0.1) the server presents.
    QString certificado() const;
    // The EHLO and AUTH commands the server received, in order, as
    // "EHLO tls|claro" and "AUTH <mechanism> tls|claro": whether a login was
    // ever attempted, and over what.
    QStringList comandos() const;

    struct Recebida
    {
        QJsonObject envelope; // de, para, porta_cliente, tls, autenticado
        QJsonObject mensagem; // as Python's e-mail parser reads it (ler_mensagem.py)
    };
    QList<Recebida> recebidas() const;

private:
    QTemporaryDir m_dir;
    QProcess m_proc;
    int m_porta = 0;
    bool m_pronto = false;
    QString m_erro;
};

class ServidorPop3
{
public:
    // Tls::Starttls offers STLS on the plain port; Tls::Nenhum offers no TLS.
    ServidorPop3(const QString& usuario, const QString& senha, Tls tls = Tls::Starttls);
    ~ServidorPop3();
    bool pronto() const { return m_pronto; }
    QString erro() const { return m_erro; }
    int porta() const { return m_porta; }
    // How many logins the server accepted (all of them, and those over TLS),
    // how many it refused, and how many connections ended without any login
    // attempt, from its log.
    int logins() const;
    int loginsTls() const;
    int recusas() const;
    int semTentativa() const;

private:
    QString log() const;
    QTemporaryDir m_dir;
    QProcess m_proc;
    int m_porta = 0;
    bool m_pronto = false;
    QString m_erro;
};

// Accepts connections (the kernel completes them) and never says anything.
class ServidorMudo
{
public:
    ServidorMudo();
    int porta() const { return int(m_servidor.serverPort()); }

private:
    QTcpServer m_servidor;
};

} // namespace testemail
