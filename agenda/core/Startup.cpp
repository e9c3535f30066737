/*
 * Holds the start-up decisions that need no window: reading the start settings, choosing the
 * database file or server, opening a server with a kept or asked password, preparing a per-user
 * data folder, the daily damage-check mark, and the texts shown along the way. readStartSettings
 * yields the folder that chooseDatabase takes. When a chosen server cannot be reached,
 * serverFallback redoes the choice without a folder, keeping the server's error in the message.
 */
#include "Startup.h"
#include "agenda/core/Settings.h"

#include "agenda/core/data/Connection.h"
#include "agenda/core/secrets/Secrets.h"
#include "platform/Services.h"
#include "platform/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace agenda::startup {

namespace {
const QString kDbFile = QStringLiteral("TV_AGENDA.MDB");
}

QString settingsFailureText(const QString& error)
{
    return QStringLiteral("Houve Falha na identificação do caminho do banco de dados. Falha: ") + error;
}

QString restoreOfferText()
{
    return QStringLiteral("Deseja restaurar agora uma cópia de segurança (BackupTarvo.zip) no lugar deste banco de "
                          "dados?\r\rO banco de dados danificado será guardado como TV_AGENDA_ANTIGO.MDB.");
}

QString startFailureText(const QString& error)
{
    return QStringLiteral("Houve falha na abertura do banco de dados de compromissos.Falha: ") + error;
}

StartSettings readStartSettings(platform::SettingsStore& settings)
{
    StartSettings s;
    try {
        const QString usuDia = cfg::kUsuDia.read(settings).trimmed();
        if (!usuDia.isEmpty()) {
            bool ok = false;
            const int code = usuDia.toInt(&ok);
            // One byte, as the users table keeps it.
            s.rememberedUser = (ok && code >= 0 && code <= 255) ? code : 1;
        } else {
            s.rememberedUser = 1;
            // An empty or missing value is written back as empty, so the value exists in the
            // settings afterwards.
            cfg::kUsuDia.write(settings, QString());
        }
        s.databaseFolder = cfg::kPastaBanco.read(settings).trimmed();
    } catch (const std::exception& e) {
        s.error = settingsFailureText(QString::fromUtf8(e.what()));
    }
    return s;
}

QString integrityCheckMark(const QString& filePath, const QDate& today)
{
    // The mark is the ISO day, a bar, and the absolute file path, for example
    // "YYYY-MM-DD|/path/TV_AGENDA.MDB".
    return today.toString(Qt::ISODate) + QLatin1Char('|') + QFileInfo(filePath).absoluteFilePath();
}

bool integrityCheckDue(const QString& lastCheck, const QString& filePath, const QDate& today)
{
    // An invalid day always asks for a check. Otherwise a new day or another file makes the marks
    // differ.
    return !today.isValid() || lastCheck != integrityCheckMark(filePath, today);
}

namespace {

QString networkMissingText(const QString& where)
{
    return QStringLiteral("Sua Tarvo Agenda Foi configurado para funcionar em REDE e a Base de Dados  "
                          "TV_AGENDA.MDB  não foi encontrada no servidor abaixo:\r\r")
        + where + QStringLiteral("\r\r")
        + QStringLiteral("Possivelmente o Micro Servidor não está ligado. Click com o Botão Direito no icone dela "
                         "Próximo ao Relógio do Windows e escolha CONECTAR-SE COM O SERVIDOR.")
        + QStringLiteral("\r\r") + QStringLiteral("No momento, a agenda funcionará fora da Rede.");
}

} // namespace

DatabaseChoice serverFallback(const QString& address, const QString& error, const QString& programFolder)
{
    // Redoing the choice with no folder considers only the program folder's file. A missing local
    // file stays fatal, and its message is kept.
    DatabaseChoice c = chooseDatabase(QString(), programFolder);
    if (c.fatal)
        return c;
    c.networkFallback = true;
    c.message = networkMissingText(address) + QStringLiteral("\r\rDetalhe: ") + errorDetail(error);
    return c;
}

QString errorDetail(const QString& engineText)
{
    const QString mark = QStringLiteral("Detalhe: ");
    // The last occurrence is used: "falha. Detalhe: host down" gives "host down". A text without
    // the mark is returned whole.
    const qsizetype at = engineText.lastIndexOf(mark);
    return at < 0 ? engineText : engineText.mid(at + mark.size());
}

std::unique_ptr<data::Connection> openServer(const QString& address, data::Connection::Options options,
    platform::SettingsStore& settings, const std::function<QString(const QString&)>& ask)
{
    // A kept password that cannot be read or deciphered is skipped, and the password already in
    // options is used.
    try {
        const QString kept = cfg::kSenhaServidor.read(settings);
        if (!kept.isEmpty())
            options.serverPassword = secrets::decifrarLocal(kept);
    } catch (const std::exception&) {
        // No usable password kept (another office key, unreadable settings): the server says whether it needs one.
    }
    // Attempt 0 uses the kept or given password, and each refusal asks once more. Three typed
    // passwords at most are tried: the refusal at attempt 3 is rethrown instead of asked.
    for (int attempt = 0;; ++attempt) {
        try {
            auto connection = std::make_unique<data::Connection>(address, options);
            // Only a typed password (attempt above 0) is written, so a kept one is not rewritten
            // at every start; a failed write is ignored.
            if (attempt > 0) {
                try {
                    cfg::kSenhaServidor.write(settings, secrets::cifrarLocal(options.serverPassword));
                } catch (const std::exception&) {
                    // Not kept: it is asked again at the next start.
                }
            }
            return connection;
        } catch (const data::PasswordRequired& e) {
            // Asked once per refusal; giving up ends in the refusal itself.
            if (attempt >= 3 || !ask)
                throw;
            const QString typed = ask(e.text());
            // An empty answer means the user gave up, and the refusal is rethrown.
            if (typed.isEmpty())
                throw;
            options.serverPassword = typed;
        }
    }
}

DatabaseChoice chooseDatabase(const QString& configuredFolder, const QString& programFolder)
{
    DatabaseChoice c;
    // A server address skips every file check: folder and filePath both hold it trimmed, and
    // openServer later tells whether it can be reached.
    if (data::Connection::isServerAddress(configuredFolder)) {
        c.folder = configuredFolder.trimmed();
        c.filePath = c.folder;
        c.server = true;
        return c;
    }
    // A configured folder without the file sets the network fall-back and goes on to the local
    // file. That message is replaced by the fatal one when the local file is missing too.
    if (!configuredFolder.isEmpty()) {
        const QString networkFile = QDir(QDir::fromNativeSeparators(configuredFolder)).filePath(kDbFile);
        if (QFileInfo::exists(networkFile)) {
            c.folder = configuredFolder;
            c.filePath = networkFile;
            return c;
        }
        c.message = networkMissingText(configuredFolder);
        c.networkFallback = true;
    }
    const QString localFile = QDir(programFolder).filePath(kDbFile);
    if (!QFileInfo::exists(localFile)) {
        c.fatal = true;
        c.message = QStringLiteral("ERRO!\r\rA Agenda não conseguiu encontrar o arquivo TV_AGENDA.MDB na pasta de "
                                   "instalação. Por favor, se alguém excluiu esse arquivo ou renomeou, você terá que "
                                   "instalar novamente a agenda ou somente o arquivo");
        return c;
    }
    // folder stays empty, which marks the run as local.
    c.filePath = localFile;
    return c;
}

DataFolderSetup prepareDataFolder(const QString& programFolder, const QString& dataFolder)
{
    DataFolderSetup r;
    const QDir program(programFolder);
    const QDir data(dataFolder);
    // Nothing is done when the data folder is the program folder or already has a database, so an
    // existing agenda is never overwritten. Both message and error then stay empty.
    if (program.absolutePath() == data.absolutePath() || data.exists(kDbFile))
        return r;
    const QString failure = QStringLiteral("A Agenda não conseguiu preparar a pasta de dados\r\r%1\r\r%2");
    if (!QDir().mkpath(data.absolutePath())) {
        r.error = failure.arg(QDir::toNativeSeparators(data.absolutePath()),
            QStringLiteral("Verifique se a sua pasta pessoal tem espaço e permite gravar."));
        return r;
    }
    // Owner-only: the database holds every user's agenda of this computer.
    QFile::setPermissions(
        data.absolutePath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // The subfolders' results are not checked; only the database copy decides success.
    data.mkpath(QStringLiteral("Documentos"));
    data.mkpath(QStringLiteral("exportados"));
    const QString model = program.filePath(kDbFile);
    const QString target = data.filePath(kDbFile);
    // Copied under another name first, so a copy cut short is never taken
    // for the database at the next start.
    const QString partial = target + QStringLiteral(".novo");
    // A leftover partial copy from an interrupted start is removed first, because QFile::copy does
    // not overwrite an existing file.
    QFile::remove(partial);
    // The chain stops at the first failing step, so the rename happens only after a complete copy.
    if (!QFile::exists(model) || !QFile::copy(model, partial) || !QFile::rename(partial, target)) {
        QFile::remove(partial);
        r.error = failure.arg(QDir::toNativeSeparators(data.absolutePath()),
            QStringLiteral("O banco de dados vazio (TV_AGENDA.MDB) não foi encontrado na pasta do programa ou não "
                           "pôde ser copiado. Instale a agenda novamente."));
        return r;
    }
    // The database file itself gets only the owner's read and write.
    QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    r.message = QStringLiteral("Bem-vindo à Tarvo Agenda!\r\rComo a pasta do programa não permite gravar, a sua "
                               "agenda foi criada na sua pasta de dados:\r")
        + QDir::toNativeSeparators(data.absolutePath())
        + QStringLiteral("\r\rSe o seu escritório já usa uma agenda compartilhada, escolha depois no menu Opções "
                         "\"Configurar a agenda em Rede\" e indique o banco de dados do escritório.");
    return r;
}

bool todayHasOpenAppointments(data::Connection& connection, int userCode)
{
    // Counts this user's appointments for today whose CUMPRIDO is neither 'PEND' nor 'S'. A NULL
    // CUMPRIDO fails both comparisons in SQL and is not counted. Today comes from the platform
    // clock.
    const QVariant n
        = connection.scalar(QStringLiteral("SELECT COUNT(*) FROM COMPROMISSO WHERE DATAMAR=:HOJE AND COD_USU=:USU "
                                           "AND CUMPRIDO<>'PEND' AND CUMPRIDO<>'S'"),
            { { QStringLiteral("HOJE"), platform::clock().today() }, { QStringLiteral("USU"), userCode } });
    return n.toInt() > 0;
}

} // namespace agenda::startup
