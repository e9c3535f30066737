/*
 * Keeps the network folder setting in one form and reconnects the shared connection to the
 * database it names. reconectar reads "BD", then takes one of two paths. A server address is
 * opened through startup::openServer, whose working password is reused to switch the live
 * connection. A folder must hold the database file, which the connection then switches to. Only a
 * success writes the folder into CurrentUser and clears its fall-back flag; each failure returns
 * just a message.
 */
#include "Rede.h"

#include "CurrentUser.h"
#include "Settings.h"
#include "Startup.h"
#include "agenda/core/data/Connection.h"
#include "platform/Services.h"

#include <QDir>
#include <QFileInfo>

namespace agenda::rede {

QString normalizarPasta(const QString& typed)
{
    QString p = typed.trimmed();
    // An empty value stays empty (individual use), and a server address gets no separator
    // appended.
    if (p.isEmpty() || data::Connection::isServerAddress(p))
        return p;
    // Either separator counts as already present, so a folder typed with a final slash or
    // backslash is kept, while one without gets the native separator.
    if (!p.endsWith(QLatin1Char('/')) && !p.endsWith(QLatin1Char('\\')))
        p += QDir::separator();
    return p;
}

QString pastaDoArquivo(const QString& filePath)
{
    // absolutePath drops the file name; native separators are applied before normalizarPasta
    // appends the final one.
    return normalizarPasta(QDir::toNativeSeparators(QFileInfo(filePath).absolutePath()));
}

QString sucessoTexto()
{
    return QStringLiteral("Sua agenda acaba de ser integrada à REDE.\r\rBons Trabalhos!");
}

Reconexao reconectar(
    data::Connection& connection, CurrentUser& user, const std::function<QString(const QString&)>& perguntarSenha)
{
    Reconexao r;
    QString pasta;
    try {
        pasta = cfg::kPastaBanco.read().trimmed();
    } catch (const platform::SettingsError& e) {
        r.mensagem = QStringLiteral("Houve Falha na identificação do caminho do banco de dados no Registro do "
                                    "Windows. Falha: ")
            + QString::fromUtf8(e.what());
        return r;
    }
    if (data::Connection::isServerAddress(pasta)) {
        // A database server: reached with the password kept enciphered, asked once when missing.
        try {
            // Starting from the current connection's options means only the server password can
            // change.
            data::Connection::Options options = connection.options();
            // The probe is a separate connection used to find a password that works, asked through
            // perguntarSenha when none is kept. It is released at the end of this block, after the
            // shared connection has switched with that password.
            const auto probe = startup::openServer(pasta, options, platform::settings(), perguntarSenha);
            options.serverPassword = probe->options().serverPassword;
            connection.switchTo(pasta, options);
        } catch (const data::DbError& e) {
            r.mensagem = QStringLiteral("Não foi possível ainda conectar ao servidor do banco de dados.\r\rVerifique "
                                        "se o servidor está ligado e se o endereço e a senha estão corretos.\r\r"
                                        "Servidor que a agenda tá procurando:\r")
                + pasta + QStringLiteral("\r\rDetalhe: ") + startup::errorDetail(e.text());
            return r;
        }
        user.databaseFolder = pasta;
        user.networkFallback = false;
        r.conectado = true;
        r.mensagem = sucessoTexto();
        return r;
    }
    // The folder's native separators are turned into '/' for QDir, and the file name comes from
    // the connection class.
    const QString arquivo = QDir(QDir::fromNativeSeparators(pasta)).filePath(data::Connection::fileName());
    // An empty "BD" is refused outright, so no lookup of the file relative to the working folder
    // is attempted.
    if (pasta.isEmpty() || !QFileInfo::exists(arquivo)) {
        r.mensagem = QStringLiteral("Não foi possível ainda detectar a base de dados [ TV_AGENDA.MDB ] no "
                                    "servidor.\r\rVerifique se o Micro servidor está ligado ou se o arquivo existe no "
                                    "caminho que foi especificado para encontrar o arquivo no servidor.\r\rCaminho "
                                    "que a agenda tá procurando e não encontrou:\r")
            + pasta;
        return r;
    }
    try {
        connection.switchTo(arquivo);
    } catch (const data::DbError& e) {
        // The local file stays open: the agenda keeps working in fall-back.
        r.mensagem = QStringLiteral("Não foi possível conectar-se ao banco de dados do servidor; a agenda continua "
                                    "usando o banco de dados deste micro.\r\rDetalhe: ")
            + e.text();
        return r;
    }
    // The same success steps as the server path: the run's folder is recorded and the fall-back
    // ends.
    user.databaseFolder = pasta;
    user.networkFallback = false;
    r.conectado = true;
    r.mensagem = sucessoTexto();
    return r;
}

} // namespace agenda::rede
