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
// root, as dovecot refuses to run its login processes as root), and a port
// that accepts connections and never answers.
namespace testemail {

// A port free on 127.0.0.1 now.
int portaLivre();

struct OpcoesSmtp
{
    QString usuario; // empty: no login asked
    QString senha;
    bool starttls = false; // offers STARTTLS with the test certificate
    QStringList recusar; // "endereco=mx" or "endereco=caixa"
    int porta = 0; // 0: any free port
    bool tlsImplicito = false; // with starttls: TLS from the first byte instead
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
    ServidorPop3(const QString& usuario, const QString& senha);
    ~ServidorPop3();
    bool pronto() const { return m_pronto; }
    QString erro() const { return m_erro; }
    int porta() const { return m_porta; }
    // How many logins the server accepted, and how many it refused, from its log.
    int logins() const;
    int recusas() const;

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
