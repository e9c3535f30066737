#include "VerificacaoBanco.h"

#include "agenda/core/data/Connection.h"
#include "agenda/core/data/Damage.h"

#include <QThread>

#include <memory>

#include <sqlite3.h>

namespace agenda::startup {

bool VerificacaoBanco::emSegundoPlano(qint64 size)
{
    // Files no larger than kLargestCheckedFile are checked at opening; only larger ones come here.
    return size > data::Connection::kLargestCheckedFile;
}

QString VerificacaoBanco::verificar(const QString& filePath, const std::atomic<bool>& parar, int pausaMs)
{
    try {
        data::Connection::Options options;
        options.checkIntegrity = false;
        data::Connection con(filePath, options);
        // The schema table first: the others are found through it.
        QStringList tabelas { QStringLiteral("sqlite_schema") };
        tabelas += con.tableNames();
        for (const QString& tabela : std::as_const(tabelas)) {
            // The stop flag is read before each table, so a stop waits at most for the current
            // table's check and pause.
            if (parar)
                return {};
            QString nome = tabela;
            // Double quotes in a name are doubled so it stays one quoted identifier: a"b becomes
            // "a""b".
            nome.replace(QLatin1Char('"'), QLatin1String("\"\""));
            const QByteArray sql = QStringLiteral("PRAGMA quick_check(\"%1\")").arg(nome).toUtf8();
            sqlite3_stmt* st = nullptr;
            QString achado;
            if (sqlite3_prepare_v2(con.handle(), sql.constData(), -1, &st, nullptr) != SQLITE_OK) {
                achado = QStringLiteral("a tabela %1 não pôde ser examinada.").arg(tabela);
            } else {
                const int rc = sqlite3_step(st);
                // Only the first result row is read: 'ok' means the table is sound, any other text
                // is the engine's finding.
                if (rc == SQLITE_ROW) {
                    const QString r = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
                    if (r != QLatin1String("ok"))
                        achado = tabela + QStringLiteral(": ") + r;
                } else {
                    achado = QStringLiteral("a tabela %1 não pôde ser lida.").arg(tabela);
                }
            }
            // Reached on every path, also when prepare failed and st is still null.
            sqlite3_finalize(st);
            if (!achado.isEmpty())
                return data::damagedDatabaseText(filePath, achado);
            QThread::msleep(static_cast<unsigned long>(pausaMs));
        }
        return {};
    } catch (const data::DamagedDatabase& e) {
        return e.text();
    } catch (const data::DbError& e) {
        // Unreadable now (a network folder gone): not a finding about the file.
        Q_UNUSED(e);
        return {};
    }
}

VerificacaoBanco::VerificacaoBanco(const QString& filePath, QObject* parent)
    : QObject(parent)
    , m_filePath(filePath)
{
}

VerificacaoBanco::~VerificacaoBanco()
{
    m_parar = true;
    if (m_thread) {
        m_thread->wait();
        delete m_thread;
    }
}

void VerificacaoBanco::iniciar()
{
    // A second call while a thread exists does nothing; the result lives in a shared string that
    // both lambdas hold, so it is still there when finished is handled.
    if (m_thread)
        return;
    auto resultado = std::make_shared<QString>();
    m_thread = QThread::create([this, resultado] { *resultado = verificar(m_filePath, m_parar); });
    connect(m_thread, &QThread::finished, this, [this, resultado] {
        if (!m_parar)
            emit concluida(*resultado);
    });
    m_thread->start(QThread::LowPriority);
}

} // namespace agenda::startup
