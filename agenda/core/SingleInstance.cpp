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
    const QByteArray user = qgetenv("USER").isEmpty() ? qgetenv("USERNAME") : qgetenv("USER");
    const QByteArray key = QCryptographicHash::hash(user + '\n' + caption.toUtf8(), QCryptographicHash::Sha1).toHex();
    return QStringLiteral("tarvo-agenda-") + QString::fromLatin1(key.left(16));
}

bool SingleInstance::isRunning(const QString& caption)
{
    QLocalSocket socket;
    socket.connectToServer(serverName(caption));
    const bool found = socket.waitForConnected(500);
    socket.abort();
    return found;
}

bool SingleInstance::listen(const QString& caption)
{
    if (m_server) {
        m_server->close();
        delete m_server;
    }
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    const QString name = serverName(caption);
    if (!m_server->listen(name)) {
        // A stale socket file of a copy that crashed.
        QLocalServer::removeServer(name);
        if (!m_server->listen(name))
            return false;
    }
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* s = m_server->nextPendingConnection()) {
            s->disconnectFromServer();
            s->deleteLater();
        }
        emit contacted();
    });
    return true;
}

} // namespace agenda
