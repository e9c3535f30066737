/*
 * Detects and contacts another running copy through a named local socket. serverName derives the
 * name from the user and the caption. isRunning and bringForward only connect as clients, and
 * bringForward also writes a short request. listen makes this copy the server and emits contacted
 * when a client's data holds that request. listen may be called again for a new caption; it closes
 * the previous server first.
 */
#include "SingleInstance.h"

#include <QCryptographicHash>
#include <QLocalServer>
#include <QLocalSocket>

namespace agenda {

SingleInstance::SingleInstance(QObject* parent)
    : QObject(parent)
{
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::serverName(const QString& caption)
{
    // USER is tried first and USERNAME otherwise, so different users of one machine get different
    // names.
    const QByteArray user = qgetenv("USER").isEmpty() ? qgetenv("USERNAME") : qgetenv("USER");
    // Hashing keeps the name short and free of path characters. Only the first 16 hex characters
    // of the SHA-1 are kept, after the fixed prefix.
    const QByteArray key = QCryptographicHash::hash(user + '\n' + caption.toUtf8(), QCryptographicHash::Sha1).toHex();
    return QStringLiteral("tarvo-agenda-") + QString::fromLatin1(key.left(16));
}

QString SingleInstance::secondCopyQuestion(bool notificationArea)
{
    if (notificationArea)
        return QStringLiteral(
            "A Tarvo Agenda já está aberta, veja seu ícone logo abaixo, próximo ao Relógio do Windows, "
            "na barra de tarefas. Click no ícone dela e pronto.\rMas caso você não esteja vendo, "
            "deseja assim abrir outra cópia da agenda para uso?");
    return QStringLiteral(
        "A Tarvo Agenda já está aberta, veja o botão dela na barra de tarefas. Click no botão dela e "
        "pronto.\rMas caso você não esteja vendo, deseja assim abrir outra cópia da agenda para uso?");
}

bool SingleInstance::isRunning(const QString& caption)
{
    QLocalSocket socket;
    socket.connectToServer(serverName(caption));
    // The running copy has half a second to answer. A name with no listener, or a stale socket
    // file, fails to connect and counts as no copy.
    const bool found = socket.waitForConnected(500);
    // abort drops the connection at once without sending anything, so the running copy receives no
    // request.
    socket.abort();
    return found;
}

namespace {

// What a second copy writes when its user chose the running copy over a new one.
constexpr char kBringForward[] = "show\n";

} // namespace

bool SingleInstance::bringForward(const QString& caption)
{
    QLocalSocket socket;
    socket.connectToServer(serverName(caption));
    if (!socket.waitForConnected(500))
        return false;
    socket.write(kBringForward);
    // Success only means the bytes were written within the time; it does not wait for the running
    // copy to act on them.
    const bool sent = socket.waitForBytesWritten(500);
    socket.disconnectFromServer();
    // The disconnect may already be complete; the wait is made only when it is not.
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(500);
    return sent;
}

bool SingleInstance::listen(const QString& caption)
{
    // Re-listening drops the old server, so a changed caption frees the old name.
    if (m_server) {
        m_server->close();
        delete m_server;
        m_server = nullptr;
    }
    const QString name = serverName(caption);
    // A copy that answers keeps the name: a copy the user chose to open besides it must not
    // make it unreachable (listening with access options replaces the socket file silently).
    QLocalSocket probe;
    probe.connectToServer(name);
    // When another copy answers under this name, that copy keeps it, and this one returns false
    // without listening.
    if (probe.waitForConnected(500)) {
        probe.abort();
        return false;
    }
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(name)) {
        // A stale socket file of a copy that crashed.
        QLocalServer::removeServer(name);
        // A second refusal returns false.
        if (!m_server->listen(name))
            return false;
    }
    // Pending connections are taken in a loop, because several may wait behind one signal. Each
    // socket deletes itself once it disconnects.
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* s = m_server->nextPendingConnection()) {
            connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
            connect(s, &QLocalSocket::readyRead, this, [this, s] {
                // The request is searched without its newline, so it counts with or without the
                // line end. Any other data is ignored and the socket stays open.
                if (!s->readAll().contains(QByteArrayView(kBringForward).chopped(1)))
                    return;
                // Closing this side ends the exchange; the disconnected signal then deletes the
                // socket.
                s->disconnectFromServer();
                emit contacted();
            });
        }
    });
    return true;
}

} // namespace agenda
