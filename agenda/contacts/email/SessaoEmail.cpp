#include "SessaoEmail.h"

#include <QRegularExpression>

#include <curl/curl.h>

#include <mutex>

namespace email {

namespace {

void iniciarCurl()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// "host" or "host:port" as typed into a server box.
struct HostPorta
{
    QString host;
    int porta = 0;
};

HostPorta separar(const QString& texto)
{
    HostPorta hp;
    QString t = texto.trimmed();
    // A scheme typed by habit ("smtp://...") is dropped; the port decides TLS.
    const int esquema = t.indexOf(QLatin1String("://"));
    if (esquema >= 0)
        t = t.mid(esquema + 3);
    t = t.section(QLatin1Char('/'), 0, 0);
    const int dois = t.lastIndexOf(QLatin1Char(':'));
    if (dois > 0 && t.count(QLatin1Char(':')) == 1) {
        bool ok = false;
        const int p = t.mid(dois + 1).toInt(&ok);
        if (ok && p > 0 && p < 65536) {
            hp.porta = p;
            t = t.left(dois);
        }
    }
    hp.host = t;
    return hp;
}

size_t descartar(char*, size_t size, size_t nmemb, void*)
{
    return size * nmemb;
}

} // namespace

struct SessaoEmail::Private
{
    Conta conta;
    Limites limites;
    const std::atomic<bool>* parar = nullptr;
    CURL* pop = nullptr;
    CURL* smtp = nullptr;
    char erro[CURL_ERROR_SIZE] = {};
    // The server's last reply line and the verb of the last command sent
    // (only the verb: the login lines carry the password).
    QByteArray resposta; // the first refusal (4xx or 5xx) of the transfer
    QByteArray verbo;
    QByteArray verboRecusado; // the command it refused
    // The message being uploaded.
    QByteArray corpo;
    qsizetype lido = 0;
    QByteArray urlSmtp;
    // The login mechanisms of the SMTP server's last EHLO reply ("LOGIN", "PLAIN"...).
    QList<QByteArray> mecanismos;
    QByteArray usuario;
    QByteArray senha;

    static int depurar(CURL*, curl_infotype tipo, char* dados, size_t n, void* eu)
    {
        auto* p = static_cast<Private*>(eu);
        if (tipo == CURLINFO_HEADER_IN) {
            for (QByteArray l : QByteArray(dados, qsizetype(n)).split('\n')) {
                l = l.trimmed();
                // "250-AUTH LOGIN PLAIN" (or the older "250-AUTH=LOGIN") of the EHLO reply.
                if (l.size() > 9 && l.startsWith("250") && l.mid(4, 4).toUpper() == "AUTH"
                    && (l.at(8) == ' ' || l.at(8) == '='))
                    p->mecanismos = l.mid(9).toUpper().simplified().split(' ');
            }
            QByteArray linha(dados, qsizetype(n));
            linha = linha.trimmed();
            const int ultima = int(linha.lastIndexOf('\n'));
            if (ultima >= 0)
                linha = linha.mid(ultima + 1).trimmed();
            // The first refusal is what counts: closing after it adds other replies.
            if (!linha.isEmpty() && p->resposta.isEmpty()) {
                bool ok = false;
                if (linha.left(3).toInt(&ok) >= 400 && ok) {
                    p->resposta = linha;
                    p->verboRecusado = p->verbo;
                }
            }
        } else if (tipo == CURLINFO_HEADER_OUT) {
            static const QList<QByteArray> verbos = { "EHLO", "HELO", "STARTTLS", "AUTH", "MAIL", "RCPT", "DATA",
                "QUIT", "NOOP", "USER", "PASS", "CAPA", "STLS", "RSET" };
            QByteArray v = QByteArray(dados, qsizetype(n)).trimmed();
            const qsizetype espaco = v.indexOf(' ');
            if (espaco >= 0)
                v.truncate(espaco);
            v = v.toUpper();
            // Continuation lines of a login are base64, never a verb: they are not kept.
            p->verbo = verbos.contains(v) ? v : QByteArray();
        }
        return 0;
    }

    static int progresso(void* eu, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
    {
        auto* p = static_cast<Private*>(eu);
        return p->parar && p->parar->load() ? 1 : 0;
    }

    static size_t ler(char* buffer, size_t size, size_t nitems, void* eu)
    {
        auto* p = static_cast<Private*>(eu);
        const qsizetype resta = p->corpo.size() - p->lido;
        const qsizetype n = qMin<qsizetype>(resta, qsizetype(size * nitems));
        if (n > 0)
            memcpy(buffer, p->corpo.constData() + p->lido, size_t(n));
        p->lido += n;
        return size_t(n);
    }

    void comuns(CURL* h)
    {
        curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(h, CURLOPT_ERRORBUFFER, erro);
        curl_easy_setopt(h, CURLOPT_VERBOSE, 1L);
        curl_easy_setopt(h, CURLOPT_DEBUGFUNCTION, &Private::depurar);
        curl_easy_setopt(h, CURLOPT_DEBUGDATA, this);
        curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &Private::progresso);
        curl_easy_setopt(h, CURLOPT_XFERINFODATA, this);
        curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &descartar);
        curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, long(qMax(1, limites.conexaoMs)));
        curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, long(qMax(1, limites.inatividadeS)));
        curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
        if (!limites.certificados.isEmpty())
            curl_easy_setopt(h, CURLOPT_CAINFO, limites.certificados.toLocal8Bit().constData());
    }

    // The reply text as the user should read it: without the reply code and
    // the enhanced status code.
    QString textoResposta() const
    {
        QString t = QString::fromUtf8(resposta);
        static const QRegularExpression codigo(QStringLiteral("^[0-9]{3}[ -]?"));
        static const QRegularExpression estendido(QStringLiteral("^[245]\\.[0-9]{1,3}\\.[0-9]{1,3}\\s+"));
        t.remove(codigo);
        t.remove(estendido);
        return t.trimmed();
    }

    int codigoResposta() const
    {
        bool ok = false;
        const int c = resposta.left(3).toInt(&ok);
        return ok ? c : 0;
    }

    Falha falha(CURLcode rc, bool pop3) const
    {
        Falha f;
        switch (rc) {
        case CURLE_OK:
            return f;
        case CURLE_USE_SSL_FAILED:
            // A login was due and the server offered no STARTTLS/STLS (or
            // refused it): libcurl stopped before the user name left.
            f.classe = Classe::Outra;
            f.texto = QStringLiteral("O servidor não oferece conexão segura (TLS): a senha não foi enviada. Confira "
                                     "a porta indicada pelo provedor (por exemplo ")
                + (pop3 ? QStringLiteral("servidor:995") : QStringLiteral("465 ou 587")) + QStringLiteral(").");
            return f;
        case CURLE_LOGIN_DENIED:
            f.classe = Classe::Autorizacao;
            f.texto = textoResposta();
            return f;
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
        case CURLE_COULDNT_CONNECT:
        case CURLE_OPERATION_TIMEDOUT:
        case CURLE_GOT_NOTHING:
            f.classe = Classe::Conexao;
            f.texto = erro[0] ? QString::fromLocal8Bit(erro) : QString::fromUtf8(curl_easy_strerror(rc));
            return f;
        default:
            break;
        }
        const int codigo = codigoResposta();
        if (codigo >= 400) {
            f.texto = textoResposta();
            f.classe = classePorTexto(f.texto);
            // Today's servers word a refused recipient in many ways; what
            // marks it is a permanent refusal of that recipient's RCPT.
            if (f.classe == Classe::Outra && verboRecusado == "RCPT" && codigo >= 500)
                f.classe = Classe::Recusado;
            if (f.texto.isEmpty())
                f.texto = QString::fromUtf8(resposta);
            return f;
        }
        f.classe = (rc == CURLE_RECV_ERROR || rc == CURLE_SEND_ERROR) ? Classe::Conexao : Classe::Outra;
        f.texto = erro[0] ? QString::fromLocal8Bit(erro) : QString::fromUtf8(curl_easy_strerror(rc));
        return f;
    }

    Falha executar(CURL* h)
    {
        if (parar && parar->load())
            return { Classe::Outra, QStringLiteral("Envio interrompido.") };
        erro[0] = 0;
        resposta.clear();
        verbo.clear();
        verboRecusado.clear();
        return falha(curl_easy_perform(h), h == pop);
    }
};

SessaoEmail::SessaoEmail(const Conta& conta, const Limites& limites, const std::atomic<bool>* parar)
    : d(new Private)
{
    iniciarCurl();
    d->conta = conta;
    d->limites = limites;
    d->parar = parar;
    d->usuario = conta.usuario.trimmed().toUtf8();
    d->senha = conta.senha.toUtf8();
}

SessaoEmail::~SessaoEmail()
{
    fechar();
    // The password does not stay in freed memory.
    d->senha.fill('\0');
    d->conta.senha.fill(QLatin1Char('\0'));
    delete d;
}

Falha SessaoEmail::entrarPop3()
{
    if (d->pop) {
        curl_easy_cleanup(d->pop);
        d->pop = nullptr;
    }
    const HostPorta hp = separar(d->conta.pop3);
    if (hp.host.isEmpty())
        return {};
    const int porta = hp.porta ? hp.porta : 110;
    const QByteArray url = (porta == 995 ? QByteArray("pop3s://") : QByteArray("pop3://")) + hp.host.toUtf8() + ":"
        + QByteArray::number(porta) + "/";
    d->pop = curl_easy_init();
    d->comuns(d->pop);
    curl_easy_setopt(d->pop, CURLOPT_URL, url.constData());
    // POP3 always logs in: on the plain port STLS is required, never
    // skipped, so a server that does not offer it (or a path that strips the
    // offer) never sees the password in the clear.
    if (porta != 995)
        curl_easy_setopt(d->pop, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
    curl_easy_setopt(d->pop, CURLOPT_USERNAME, d->usuario.constData());
    curl_easy_setopt(d->pop, CURLOPT_PASSWORD, d->senha.constData());
    // A command without a listing: the login is the point, and the
    // connection stays open in the handle until the end of the send.
    curl_easy_setopt(d->pop, CURLOPT_CUSTOMREQUEST, "NOOP");
    curl_easy_setopt(d->pop, CURLOPT_NOBODY, 1L);
    return d->executar(d->pop);
}

Falha SessaoEmail::conectarSmtp()
{
    if (d->smtp) {
        curl_easy_cleanup(d->smtp);
        d->smtp = nullptr;
    }
    const HostPorta hp = separar(d->conta.smtp);
    const int porta = d->conta.porta > 0 ? d->conta.porta : (hp.porta ? hp.porta : 25);
    d->urlSmtp = (porta == 465 ? QByteArray("smtps://") : QByteArray("smtp://")) + hp.host.toUtf8() + ":"
        + QByteArray::number(porta);
    d->smtp = curl_easy_init();
    d->comuns(d->smtp);
    curl_easy_setopt(d->smtp, CURLOPT_URL, d->urlSmtp.constData());
    // With a login STARTTLS is required, as for POP3; without one nothing
    // secret goes out, so a server without TLS is still used and TLS is
    // taken only when offered.
    if (porta != 465)
        curl_easy_setopt(d->smtp, CURLOPT_USE_SSL, long(d->conta.autentica ? CURLUSESSL_ALL : CURLUSESSL_TRY));
    if (d->conta.autentica) {
        curl_easy_setopt(d->smtp, CURLOPT_USERNAME, d->usuario.constData());
        curl_easy_setopt(d->smtp, CURLOPT_PASSWORD, d->senha.constData());
        // The login is AUTH LOGIN; another mechanism only for a server that does not offer it.
        curl_easy_setopt(d->smtp, CURLOPT_LOGIN_OPTIONS, "AUTH=LOGIN");
    }
    // Greeting, EHLO, STARTTLS and login happen on connecting; NOOP makes the
    // connection without sending anything, and the messages reuse it.
    curl_easy_setopt(d->smtp, CURLOPT_CUSTOMREQUEST, "NOOP");
    d->mecanismos.clear();
    const Falha f = d->executar(d->smtp);
    if (f.ok() || !d->conta.autentica || d->mecanismos.isEmpty() || d->mecanismos.contains("LOGIN"))
        return f;
    // The server's EHLO (over TLS) offered no LOGIN, so nothing was sent: a new connection
    // logs in with PLAIN when offered, else with the best mechanism libcurl knows.
    curl_easy_setopt(d->smtp, CURLOPT_LOGIN_OPTIONS, d->mecanismos.contains("PLAIN") ? "AUTH=PLAIN" : "AUTH=*");
    curl_easy_setopt(d->smtp, CURLOPT_FRESH_CONNECT, 1L);
    const Falha outra = d->executar(d->smtp);
    curl_easy_setopt(d->smtp, CURLOPT_FRESH_CONNECT, 0L);
    return outra;
}

Falha SessaoEmail::enviar(const QString& destinatario, const QByteArray& mime)
{
    if (!d->smtp) {
        const Falha f = conectarSmtp();
        if (!f.ok())
            return f;
    }
    const QByteArray de = "<" + umaLinha(d->conta.email).trimmed().toUtf8() + ">";
    const QByteArray para = "<" + umaLinha(destinatario).trimmed().toUtf8() + ">";
    curl_slist* rcpt = curl_slist_append(nullptr, para.constData());
    d->corpo = mime;
    d->lido = 0;
    curl_easy_setopt(d->smtp, CURLOPT_CUSTOMREQUEST, nullptr);
    curl_easy_setopt(d->smtp, CURLOPT_MAIL_FROM, de.constData());
    curl_easy_setopt(d->smtp, CURLOPT_MAIL_RCPT, rcpt);
    curl_easy_setopt(d->smtp, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(d->smtp, CURLOPT_READFUNCTION, &Private::ler);
    curl_easy_setopt(d->smtp, CURLOPT_READDATA, d);
    const Falha f = d->executar(d->smtp);
    curl_easy_setopt(d->smtp, CURLOPT_MAIL_RCPT, nullptr);
    curl_easy_setopt(d->smtp, CURLOPT_UPLOAD, 0L);
    curl_slist_free_all(rcpt);
    d->corpo.clear();
    return f;
}

void SessaoEmail::fechar()
{
    if (d->smtp) {
        curl_easy_cleanup(d->smtp);
        d->smtp = nullptr;
    }
    if (d->pop) {
        curl_easy_cleanup(d->pop);
        d->pop = nullptr;
    }
}

} // namespace email
