/*
 * Starts real mail servers as child processes for the e-mail tests and stops them again.
 * ServidorSmtp runs a Python script on a port, with a temporary mailbox folder and a command log.
 * ServidorPop3 writes a password file and a configuration into its temporary folder and runs
 * dovecot in the foreground, as "nobody" when the tests run as root. Both wait until the server is
 * ready before setting pronto, and leave a reason in erro otherwise; when TLS is asked for, both
 * use the one certificate certificadoTeste makes. Results are read back from files: the SMTP
 * server's .json envelopes, .eml messages and command log, and the dovecot log the POP3 counters
 * search.
 */
#include "ServidoresTeste.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTest>

#include <unistd.h>

namespace testemail {

namespace {

QString pastaTestes()
{
    // EMAIL_TESTES_DIR is set at build time and holds the folder of the Python scripts.
    return QStringLiteral(EMAIL_TESTES_DIR);
}

// Waits at most 30 s. It returns false on a timeout, a crash or a nonzero exit; saida is filled
// whenever the process ends in time, even with a nonzero exit.
bool rodar(const QString& programa, const QStringList& args, QString* saida = nullptr)
{
    QProcess p;
    p.start(programa, args);
    if (!p.waitForFinished(30000))
        return false;
    if (saida)
        *saida = QString::fromUtf8(p.readAllStandardOutput());
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// Waits until something listens on the port.
bool esperarPorta(int porta, QProcess& proc)
{
    QElapsedTimer t;
    t.start();
    // Tries to connect for up to 15 s, taking at most 200 ms per attempt plus a 100 ms pause
    // between attempts. It gives up at once when the child has exited, so a failed start does not
    // cost the full 15 s.
    while (t.elapsed() < 15000) {
        if (proc.state() == QProcess::NotRunning)
            return false;
        QTcpSocket s;
        s.connectToHost(QStringLiteral("127.0.0.1"), quint16(porta));
        if (s.waitForConnected(200))
            return true;
        // qWait keeps the event loop running between attempts.
        QTest::qWait(100);
    }
    return false;
}

} // namespace

int portaLivre()
{
    // Port 0 lets the system choose. The port is released when s is destroyed on return, and
    // serverPort gives 0 if listen failed.
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    return int(s.serverPort());
}

const CertificadoTeste& certificadoTeste()
{
    // Made once: a key per server would cost a second or so each.
    static QTemporaryDir pasta;
    // The lambda runs once, on the first call. Callers must check erro, which is set when the
    // temporary folder is invalid or openssl fails.
    static const CertificadoTeste c = [] {
        CertificadoTeste r;
        r.certificado = pasta.filePath(QStringLiteral("certificado.pem"));
        r.chave = pasta.filePath(QStringLiteral("chave.pem"));
        if (!pasta.isValid()
            || !rodar(QStringLiteral("openssl"),
                { QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
                    QStringLiteral("-nodes"), QStringLiteral("-keyout"), r.chave, QStringLiteral("-out"), r.certificado,
                    QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                    QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"),
                    QStringLiteral("subjectAltName=IP:127.0.0.1") }))
            r.erro = QStringLiteral("openssl could not make the test certificate");
        return r;
    }();
    return c;
}

ServidorSmtp::ServidorSmtp(const OpcoesSmtp& o)
{
    // An option port of 0 means a free port chosen now.
    m_porta = o.porta ? o.porta : portaLivre();
    // The mailbox folder must exist before the script is given its path.
    QDir(m_dir.path()).mkpath(QStringLiteral("caixa"));
    QStringList args { pastaTestes() + QStringLiteral("/servidor_smtp.py"), QStringLiteral("--porta"),
        QString::number(m_porta), QStringLiteral("--pasta"), m_dir.filePath(QStringLiteral("caixa")),
        QStringLiteral("--comandos"), m_dir.filePath(QStringLiteral("comandos.log")) };
    // The login options are passed only when a user is given; otherwise no login is asked.
    if (!o.usuario.isEmpty())
        args << QStringLiteral("--usuario") << o.usuario << QStringLiteral("--senha") << o.senha;
    if (o.tls != Tls::Nenhum) {
        const CertificadoTeste& c = certificadoTeste();
        // A certificate failure returns before any process starts, leaving m_pronto false.
        if (!c.erro.isEmpty()) {
            m_erro = c.erro;
            return;
        }
        args << QStringLiteral("--certificado") << c.certificado << QStringLiteral("--chave") << c.chave;
        if (o.tls == Tls::Implicito)
            args << QStringLiteral("--tls-implicito");
    }
    for (const QString& r : o.recusar)
        args << QStringLiteral("--recusar") << r;
    for (const QString& m : o.semMecanismo)
        args << QStringLiteral("--sem-mecanismo") << m;
    // The child's stderr goes to the test output.
    m_proc.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_proc.start(QStringLiteral("/usr/bin/python3"), args);
    m_pronto = esperarPorta(m_porta, m_proc);
    if (!m_pronto)
        m_erro = QStringLiteral("the SMTP server did not start (python3-aiosmtpd installed?)");
}

ServidorSmtp::~ServidorSmtp()
{
    // Closes the child's stdin, waits 5 s for it to end, then kills it and waits 2 s more.
    m_proc.closeWriteChannel();
    if (!m_proc.waitForFinished(5000)) {
        m_proc.kill();
        m_proc.waitForFinished(2000);
    }
}

QString ServidorSmtp::certificado() const
{
    return certificadoTeste().certificado;
}

QStringList ServidorSmtp::comandos() const
{
    QFile f(m_dir.filePath(QStringLiteral("comandos.log")));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // One entry per line, with blank lines dropped; a missing log gives an empty list.
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QList<ServidorSmtp::Recebida> ServidorSmtp::recebidas() const
{
    QList<Recebida> out;
    const QDir caixa(m_dir.filePath(QStringLiteral("caixa")));
    // Sorted by name. Each x.json envelope pairs with the x.eml message beside it.
    for (const QString& nome : caixa.entryList({ QStringLiteral("*.json") }, QDir::Files, QDir::Name)) {
        Recebida r;
        QFile f(caixa.filePath(nome));
        if (f.open(QIODevice::ReadOnly))
            r.envelope = QJsonDocument::fromJson(f.readAll()).object();
        QString json;
        QString eml = caixa.filePath(nome);
        eml.replace(QLatin1String(".json"), QLatin1String(".eml"));
        // When ler_mensagem.py fails, mensagem stays an empty object but the envelope is still
        // returned.
        if (rodar(
                QStringLiteral("/usr/bin/python3"), { pastaTestes() + QStringLiteral("/ler_mensagem.py"), eml }, &json))
            r.mensagem = QJsonDocument::fromJson(json.toUtf8()).object();
        out << r;
    }
    return out;
}

ServidorPop3::ServidorPop3(const QString& usuario, const QString& senha, Tls tls)
{
    m_porta = portaLivre();
    const QString base = m_dir.path();
    QDir(base).mkpath(QStringLiteral("run"));
    QDir(base).mkpath(QStringLiteral("state"));
    QDir(base).mkpath(QStringLiteral("home"));
    {
        // Writes a line such as "ana:{PLAIN}x" for user ana with password x, read through passdb
        // with scheme=PLAIN.
        QFile f(base + QStringLiteral("/passwd"));
        f.open(QIODevice::WriteOnly);
        f.write((usuario + QStringLiteral(":{PLAIN}") + senha + QLatin1Char('\n')).toUtf8());
    }
    // The certificate is copied into the server's folder, which is handed
    // over below with everything in it: as root dovecot reads it as "nobody".
    QString ssl = QStringLiteral("ssl = no\n");
    if (tls != Tls::Nenhum) {
        const CertificadoTeste& c = certificadoTeste();
        // Stops at the first failure. erro keeps the certificate's own error when there is one,
        // and a copy message otherwise.
        if (!c.erro.isEmpty() || !QFile::copy(c.certificado, base + QStringLiteral("/certificado.pem"))
            || !QFile::copy(c.chave, base + QStringLiteral("/chave.pem"))) {
            m_erro = c.erro.isEmpty() ? QStringLiteral("the test certificate could not be copied") : c.erro;
            return;
        }
        // Not "required": plain logins stay allowed, so it is the client that
        // must refuse to log in without TLS.
        ssl = QStringLiteral("ssl = yes\nssl_cert = <%1/certificado.pem\nssl_key = <%1/chave.pem\n").arg(base);
    }
    // Decides both which account dovecot runs as and whether the folder is handed over to it.
    const bool root = geteuid() == 0;
    // Dovecot will not run its login processes as root: as root the whole
    // server runs as "nobody", otherwise as the user running the tests.
    QString usuarioSistema, grupoSistema, uid, gid;
    if (root) {
        // The output of id ends with a newline, which is why every value is trimmed below.
        rodar(QStringLiteral("id"), { QStringLiteral("-u"), QStringLiteral("nobody") }, &uid);
        rodar(QStringLiteral("id"), { QStringLiteral("-g"), QStringLiteral("nobody") }, &gid);
        rodar(QStringLiteral("id"), { QStringLiteral("-gn"), QStringLiteral("nobody") }, &grupoSistema);
        usuarioSistema = QStringLiteral("nobody");
    } else {
        rodar(QStringLiteral("id"), { QStringLiteral("-u") }, &uid);
        rodar(QStringLiteral("id"), { QStringLiteral("-g") }, &gid);
        rodar(QStringLiteral("id"), { QStringLiteral("-un") }, &usuarioSistema);
        rodar(QStringLiteral("id"), { QStringLiteral("-gn") }, &grupoSistema);
    }
    // %1 is the base folder, %2 and %3 the user and group names, %4 and %5 their numeric ids, and
    // %6 the port. The ssl part is appended after the substitution, with its paths already filled
    // in.
    const QString conf
        = QStringLiteral(
              "base_dir = %1/run\nstate_dir = %1/state\nlog_path = %1/dovecot.log\ninfo_log_path = %1/dovecot.log\n"
              "protocols = pop3\nlisten = 127.0.0.1\ndisable_plaintext_auth = no\n"
              "auth_mechanisms = plain login\nauth_verbose = yes\n"
              "default_internal_user = %2\ndefault_internal_group = %3\ndefault_login_user = %2\n"
              "passdb {\n  driver = passwd-file\n  args = scheme=PLAIN username_format=%u %1/passwd\n}\n"
              "userdb {\n  driver = static\n  args = uid=%4 gid=%5 home=%1/home/%u\n}\n"
              "mail_location = maildir:~/Maildir\npop3_uidl_format = %08Xu%08Xv\n"
              "service pop3-login {\n  chroot =\n  inet_listener pop3 {\n    port = %6\n  }\n"
              "  inet_listener pop3s {\n    port = 0\n  }\n}\n"
              "service anvil {\n  chroot =\n}\nservice imap-login {\n  chroot =\n}\n")
              .arg(base, usuarioSistema.trimmed(), grupoSistema.trimmed(), uid.trimmed(), gid.trimmed(),
                  QString::number(m_porta))
        + ssl;
    {
        QFile f(base + QStringLiteral("/dovecot.conf"));
        f.open(QIODevice::WriteOnly);
        f.write(conf.toUtf8());
    }
    m_proc.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    if (root) {
        // As root, the folder is opened to others and given to nobody, and setpriv then starts
        // dovecot with nobody's uid and gid and no supplementary groups.
        QFile::setPermissions(
            base, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
        rodar(QStringLiteral("chown"),
            { QStringLiteral("-R"), QStringLiteral("nobody:") + grupoSistema.trimmed(), base });
        m_proc.start(QStringLiteral("setpriv"),
            { QStringLiteral("--reuid=") + uid.trimmed(), QStringLiteral("--regid=") + gid.trimmed(),
                QStringLiteral("--clear-groups"), QStringLiteral("/usr/sbin/dovecot"), QStringLiteral("-F"),
                QStringLiteral("-c"), base + QStringLiteral("/dovecot.conf") });
    } else {
        // -F keeps dovecot in the foreground, so m_proc is the server itself and terminate reaches
        // it.
        m_proc.start(QStringLiteral("/usr/sbin/dovecot"),
            { QStringLiteral("-F"), QStringLiteral("-c"), base + QStringLiteral("/dovecot.conf") });
    }
    // Not a probe connection: dovecot would log it as one more connection
    // without a login. It binds its listeners before it says it starts up.
    QElapsedTimer t;
    t.start();
    // Rereads the log every 50 ms for up to 15 s, and stops early if the process exits.
    while (
        t.elapsed() < 15000 && m_proc.state() != QProcess::NotRunning && !log().contains(QLatin1String(" starting up")))
        QTest::qWait(50);
    // Checked again after the loop, which can also end by timeout or by the process exiting.
    m_pronto = m_proc.state() != QProcess::NotRunning && log().contains(QLatin1String(" starting up"));
    if (!m_pronto)
        m_erro = QStringLiteral("dovecot did not start (dovecot-pop3d installed?): ") + log();
}

ServidorPop3::~ServidorPop3()
{
    // Asks dovecot to stop, waits 5 s, then kills it and waits 2 s more.
    m_proc.terminate();
    if (!m_proc.waitForFinished(5000)) {
        m_proc.kill();
        m_proc.waitForFinished(2000);
    }
    // As root, ownership of the folder goes back to root once the server has stopped.
    if (geteuid() == 0)
        rodar(QStringLiteral("chown"), { QStringLiteral("-R"), QStringLiteral("root:"), m_dir.path() });
}

QString ServidorPop3::log() const
{
    // Reread from the file at every call, so the counters always see the whole log up to now.
    QFile f(m_dir.path() + QStringLiteral("/dovecot.log"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

int ServidorPop3::logins() const
{
    // Counts every occurrence in the whole log.
    return int(log().count(QLatin1String("pop3-login: Info: Login: ")));
}

int ServidorPop3::loginsTls() const
{
    // dovecot ends a login line with ", TLS" and the session when it was secured.
    static const QRegularExpression tls(QStringLiteral("pop3-login: Info: Login: .*, TLS[,:]"));
    // "." does not match a newline here, so each match lies within one login line.
    return int(log().count(tls));
}

int ServidorPop3::recusas() const
{
    return int(log().count(QLatin1String("auth failed")));
}

int ServidorPop3::semTentativa() const
{
    return int(log().count(QLatin1String("(no auth attempts")));
}

ServidorMudo::ServidorMudo()
{
    m_servidor.listen(QHostAddress::LocalHost, 0);
    // Connections wait in the queue, never accepted, never greeted.
    m_servidor.pauseAccepting();
}

} // namespace testemail
