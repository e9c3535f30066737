#include "PgEngine.h"

#include "ConnectionPrivate.h"

#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QTimeZone>
#include <QUrl>
#include <QUrlQuery>
#include <QUuid>

#include <libpq-fe.h>

#include <cstdlib>

namespace data::pg {

namespace {

// Object ids of the server's built-in types, compared with PQftype in decode to choose the
// QVariant kind; a column of any other type comes back as text.
constexpr Oid kBool = 16, kBytea = 17, kInt8 = 20, kInt2 = 21, kInt4 = 23, kFloat4 = 700, kFloat8 = 701,
              kNumeric = 1700;

// Doubles each double quote and wraps the name in double quotes, so a schema named my"s becomes
// "my""s" and can go into SET search_path or CREATE SCHEMA as one identifier.
QString quoteIdent(const QString& name)
{
    QString q = name;
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

// The same for a string literal with single quotes; setupSession uses it for the time zone name.
QString quoteLiteral(const QString& v)
{
    QString q = v;
    q.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + q + QLatin1Char('\'');
}

} // namespace

// ---------------------------------------------------------------- address

bool isAddress(const QString& text)
{
    // Only the scheme is checked, ignoring case and surrounding spaces; the rest is parsed by
    // parseAddress.
    const QString t = text.trimmed();
    return t.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive)
        || t.startsWith(QLatin1String("postgres://"), Qt::CaseInsensitive);
}

Address parseAddress(const QString& text)
{
    const QString t = text.trimmed();
    const qsizetype scheme = t.indexOf(QLatin1String("://"));
    if (!isAddress(t) || scheme < 0)
        throw DbError(QStringLiteral("O endereço %1 não é de um servidor PostgreSQL.").arg(t));
    // Plus three skips the "://" itself.
    QString rest = t.mid(scheme + 3);
    QString query;
    if (const qsizetype q = rest.indexOf(QLatin1Char('?')); q >= 0) {
        query = rest.mid(q + 1);
        rest = rest.left(q);
    }
    QString authority = rest, path;
    if (const qsizetype s = rest.indexOf(QLatin1Char('/')); s >= 0) {
        authority = rest.left(s);
        path = rest.mid(s + 1);
    }
    Address a;
    // The last '@' separates the user, so the host part never holds one.
    if (const qsizetype at = authority.lastIndexOf(QLatin1Char('@')); at >= 0) {
        const QString user = authority.left(at);
        authority = authority.mid(at + 1);
        // A colon in the user part means user:password, refused so that a password is never stored
        // inside the address.
        if (user.contains(QLatin1Char(':')))
            throw DbError(QStringLiteral("O endereço do servidor não pode conter a senha (ela ficaria gravada sem "
                                         "cifra). Retire a senha do endereço: a agenda a pede uma vez e a guarda "
                                         "cifrada."));
        if (!user.isEmpty())
            a.user = QUrl::fromPercentEncoding(user.toUtf8());
    }
    // host[:port]; an IPv6 address between brackets.
    QString host = authority;
    // A bracketed IPv6 host such as [::1]:5432 gives host ::1 and port 5432; only a ':' right
    // after ']' is read as a port.
    if (host.startsWith(QLatin1Char('['))) {
        const qsizetype close = host.indexOf(QLatin1Char(']'));
        const QString port = host.mid(close + 1);
        host = host.mid(1, close - 1);
        if (port.startsWith(QLatin1Char(':')))
            a.port = port.mid(1).toInt();
    } else if (const qsizetype colon = host.lastIndexOf(QLatin1Char(':')); colon >= 0) {
        bool ok = false;
        a.port = host.mid(colon + 1).toInt(&ok);
        if (!ok || a.port <= 0 || a.port > 65535)
            throw DbError(QStringLiteral("Porta inválida no endereço do servidor: %1").arg(t));
        host = host.left(colon);
    }
    // Percent-decoding lets a socket directory be written encoded, as display writes it: %2Ftmp
    // becomes /tmp.
    a.host = QUrl::fromPercentEncoding(host.toUtf8());
    if (!path.isEmpty())
        a.database = QUrl::fromPercentEncoding(path.toUtf8());
    // Each query item is read fully decoded; a password item is refused like one in the user part,
    // and an unknown key throws, so a misspelt option is never ignored.
    const QUrlQuery items(query);
    for (const auto& [key, valueRaw] : items.queryItems(QUrl::FullyDecoded)) {
        const QString value = valueRaw;
        if (key == QLatin1String("user"))
            a.user = value;
        else if (key == QLatin1String("host"))
            a.host = value;
        else if (key == QLatin1String("port"))
            a.port = value.toInt();
        else if (key == QLatin1String("dbname"))
            a.database = value;
        else if (key == QLatin1String("schema"))
            a.schema = value;
        else if (key == QLatin1String("sslmode"))
            a.sslmode = value;
        else if (key == QLatin1String("password"))
            throw DbError(QStringLiteral("O endereço do servidor não pode conter a senha (ela ficaria gravada sem "
                                         "cifra). Retire a senha do endereço: a agenda a pede uma vez e a guarda "
                                         "cifrada."));
        else
            throw DbError(QStringLiteral("Opção desconhecida \"%1\" no endereço do servidor %2.").arg(key, t));
    }
    if (a.host.isEmpty())
        a.host = QStringLiteral("localhost");
    return a;
}

// Rebuilds an address without any password; a host starting with '/' is percent-encoded so that
// parseAddress, which splits on '/', reads the same socket directory back. The user always goes as
// a query item, which parseAddress accepts.
QString Address::display() const
{
    QString h = host;
    if (h.startsWith(QLatin1Char('/')))
        h = QString::fromLatin1(QUrl::toPercentEncoding(h));
    QString s = QStringLiteral("postgresql://%1:%2/%3?user=%4").arg(h, QString::number(port), database, user);
    if (!schema.isEmpty())
        s += QStringLiteral("&schema=") + schema;
    if (!sslmode.isEmpty())
        s += QStringLiteral("&sslmode=") + sslmode;
    return s;
}

QString lostConnectionText(const QString& detail)
{
    // libpq repeats its text once per attempt it made: each line once, on one line.
    QStringList lines;
    // Trims every line, drops the empty ones and the repeats, and joins the rest with spaces:
    // "x\nx\ny" becomes "x y".
    for (const QString& line : detail.split(QLatin1Char('\n')))
        if (!line.trimmed().isEmpty())
            lines << line.trimmed();
    lines.removeDuplicates();
    return QStringLiteral("A conexão com o servidor do banco de dados foi perdida; o que estava sendo gravado não "
                          "foi gravado. Verifique se o servidor está ligado e a rede funcionando, e tente "
                          "novamente.\r\rDetalhe: %1")
        .arg(lines.join(QLatin1Char(' ')));
}

// ---------------------------------------------------------------- results and values

Result::~Result()
{
    // A Result may hold no PGresult; only a held one is cleared.
    if (m_r)
        PQclear(m_r);
}

// Moving frees the result already held before taking the other's, and leaves the source empty so
// its destructor clears nothing; moving into itself changes nothing.
Result& Result::operator=(Result&& o) noexcept
{
    if (this != &o) {
        if (m_r)
            PQclear(m_r);
        m_r = o.m_r;
        o.m_r = nullptr;
    }
    return *this;
}

// A Result holding nothing reports zero rows and zero columns.
int Result::rows() const
{
    return m_r ? PQntuples(m_r) : 0;
}

int Result::columns() const
{
    return m_r ? PQnfields(m_r) : 0;
}

// Unlike rows and columns, these readers need a held result and a row and column within rows() and
// columns().
bool Result::isNull(int row, int col) const
{
    return PQgetisnull(m_r, row, col) != 0;
}

QByteArray Result::bytes(int row, int col) const
{
    return QByteArray(PQgetvalue(m_r, row, col), PQgetlength(m_r, row, col));
}

QString Result::text(int row, int col) const
{
    return QString::fromUtf8(PQgetvalue(m_r, row, col), PQgetlength(m_r, row, col));
}

// PQcmdTuples gives the affected-row count as text and an empty string for statements that report
// none, which toLongLong reads as 0.
qint64 Result::changes() const
{
    return m_r ? QByteArray(PQcmdTuples(m_r)).toLongLong() : 0;
}

// Parameters go as text: an invalid or null QVariant becomes nullopt, which run sends as SQL NULL.
// Booleans become "1" or "0", every integer type goes through toLongLong, and doubles are written
// with 17 significant digits so the value round-trips exactly. Bytes use the bytea hex form, so
// {0x01, 0xAB} becomes \x01ab; anything else is its string in UTF-8.
Value encode(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    switch (v.userType()) {
    case QMetaType::Bool:
        return QByteArray(v.toBool() ? "1" : "0");
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return QByteArray::number(v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return QByteArray::number(v.toDouble(), 'g', 17);
    case QMetaType::QByteArray:
        return QByteArray("\\x") + v.toByteArray().toHex();
    default:
        return v.toString().toUtf8();
    }
}

// Reads a text-format result. Booleans come back as integers 1 or 0. A numeric with no '.', 'e',
// 'E' or 'N' (as in NaN) is read as an integer, otherwise as a double: "12" gives 12, "12.50"
// gives 12.5. Bytea is unescaped by libpq and copied before its buffer is freed with PQfreemem.
QVariant decode(const Result& r, int row, int col)
{
    if (r.isNull(row, col))
        return {};
    const char* p = PQgetvalue(r.get(), row, col);
    switch (PQftype(r.get(), col)) {
    case kInt2:
    case kInt4:
    case kInt8:
        return qlonglong(std::strtoll(p, nullptr, 10));
    case kBool:
        return qlonglong(p[0] == 't' ? 1 : 0);
    case kFloat4:
    case kFloat8:
        return std::strtod(p, nullptr);
    case kNumeric:
        if (!std::strpbrk(p, ".eEN"))
            return qlonglong(std::strtoll(p, nullptr, 10));
        return std::strtod(p, nullptr);
    case kBytea: {
        size_t n = 0;
        unsigned char* raw = PQunescapeBytea(reinterpret_cast<const unsigned char*>(p), &n);
        const QByteArray b(reinterpret_cast<const char*>(raw), qsizetype(n));
        PQfreemem(raw);
        return b;
    }
    default:
        return QString::fromUtf8(p, PQgetlength(r.get(), row, col));
    }
}

// ---------------------------------------------------------------- engine

Engine::Engine(const Address& address, const Connection::Options& options)
    : m_address(address)
    , m_options(options)
{
    // Qt registers connections by name, so each engine gets a unique one, removed again in every
    // failure path and in the destructor.
    m_connName = QStringLiteral("tarvo-pg-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_connName);
    // isValid is false when the QPSQL plugin cannot be loaded; the handle is reset before
    // removeDatabase so that no QSqlDatabase still refers to the name being removed.
    if (!m_db.isValid()) {
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connName);
        throw DbError(QStringLiteral("O suporte a servidores PostgreSQL (o driver QPSQL do Qt) não está instalado "
                                     "neste computador."));
    }
    m_db.setHostName(address.host);
    m_db.setPort(address.port);
    m_db.setDatabaseName(address.database);
    m_db.setUserName(address.user);
    // The first connection from a computer may have no password; none is then set.
    if (!options.serverPassword.isEmpty())
        m_db.setPassword(options.serverPassword);
    // connect_timeout bounds the wait for an unreachable server to five seconds; QPSQL takes its
    // options joined by ';'.
    QStringList opts { QStringLiteral("connect_timeout=5"), QStringLiteral("application_name=TarvoAgenda") };
    if (!address.sslmode.isEmpty())
        opts << QStringLiteral("sslmode=") + address.sslmode;
    m_db.setConnectOptions(opts.join(QLatin1Char(';')));
    if (!m_db.open()) {
        const QString err = m_db.lastError().text();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connName);
        // A password problem is recognised by the error's text, in English or Portuguese; either
        // way PasswordRequired is thrown, and only the message tells an asked password from a
        // refused one.
        const bool password = err.contains(QLatin1String("password"), Qt::CaseInsensitive)
            || err.contains(QLatin1String("senha"), Qt::CaseInsensitive);
        // The first connection of a computer has no password yet: the server asks for one, it refused none.
        const QString text = password && options.serverPassword.isEmpty()
            ? QStringLiteral("O servidor %1 pede a senha do usuário %2.\r\rDetalhe: %3")
                  .arg(address.display(), address.user, err.trimmed())
            : password ? QStringLiteral("O servidor %1 recusou a senha do usuário %2.\r\rDetalhe: %3")
                             .arg(address.display(), address.user, err.trimmed())
                       : QStringLiteral("Não foi possível conectar ao servidor do banco de dados %1.\r\rDetalhe: %2")
                             .arg(address.display(), err.trimmed());
        if (password)
            throw PasswordRequired(text);
        throw DbError(text);
    }
    // QPSQL hands out the libpq connection inside a QVariant; its type name is checked under both
    // spellings before the cast, so no other type is reinterpreted.
    const QVariant hv = m_db.driver()->handle();
    if (hv.isValid() && (qstrcmp(hv.typeName(), "PGconn*") == 0 || qstrcmp(hv.typeName(), "pg_conn*") == 0))
        m_conn = *static_cast<pg_conn* const*>(hv.constData());
    if (!m_conn) {
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connName);
        throw DbError(QStringLiteral("O driver de banco de dados não expõe a conexão PostgreSQL."));
    }
    // setupSession can throw through fail; the Qt connection is then removed before the error goes
    // on.
    try {
        setupSession();
    } catch (...) {
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connName);
        throw;
    }
}

Engine::~Engine()
{
    // A transaction still open is rolled back explicitly while the connection is up, before the Qt
    // connection is closed.
    if (m_conn && m_depth > 0 && PQstatus(m_conn) == CONNECTION_OK)
        PQclear(PQexec(m_conn, "ROLLBACK"));
    m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connName);
}

void Engine::setupSession()
{
    // The session's time zone follows the system's zone id, UTC when the system gives none.
    QString tz = QString::fromUtf8(QTimeZone::systemTimeZoneId());
    if (tz.isEmpty())
        tz = QStringLiteral("UTC");
    // lock_timeout makes a blocked statement fail after busyTimeoutMs instead of waiting forever;
    // DateStyle ISO and extra_float_digits 3 make dates and floats come back as ISO text and with
    // full precision. All settings travel in one PQexec.
    QString sql = QStringLiteral("SET client_min_messages = warning; SET lock_timeout = '%1ms'; SET DateStyle = ISO; "
                                 "SET extra_float_digits = 3; SET TimeZone = %2;")
                      .arg(m_options.busyTimeoutMs)
                      .arg(quoteLiteral(tz));
    // With a schema in the address, unqualified names and current_schema() refer to that schema.
    if (!m_address.schema.isEmpty())
        sql += QStringLiteral(" SET search_path = %1;").arg(quoteIdent(m_address.schema));
    Result r(PQexec(m_conn, sql.toUtf8().constData()));
    // A failure is taken as an unknown zone name: the settings run again without the TimeZone one,
    // and only a second failure is reported.
    if (PQresultStatus(r.get()) != PGRES_COMMAND_OK) {
        // An unknown time zone name is no reason to refuse the server.
        sql.replace(QRegularExpression(QStringLiteral("SET TimeZone = '[^']*';")), QString());
        Result again(PQexec(m_conn, sql.toUtf8().constData()));
        if (PQresultStatus(again.get()) != PGRES_COMMAND_OK)
            fail(again, 0);
    }
}

// Runs before every exec and run. Inside a transaction a dropped connection cannot be reopened,
// since the server undid the transaction; the depth stays for commit or rollback to clear. Between
// transactions PQreset reconnects, and because prepared statements belong to the session, their
// map is cleared and the settings applied again.
void Engine::checkConnection()
{
    if (PQstatus(m_conn) == CONNECTION_OK && !m_lost)
        return;
    if (m_depth > 0)
        throw DbError(lostConnectionText(QStringLiteral("a transação em andamento foi desfeita pelo servidor.")));
    // Between transactions the session can be opened again.
    PQreset(m_conn);
    if (PQstatus(m_conn) != CONNECTION_OK)
        throw DbError(lostConnectionText(QString::fromUtf8(PQerrorMessage(m_conn))));
    m_lost = false;
    m_prepared.clear();
    setupSession();
}

// Always throws. A closed connection gives the lost-connection text, and inside a transaction
// m_lost records that the transaction is gone. m_missedSchema is set for an undefined table
// (42P01) or column (42703). A lock timeout (55P03) or deadlock (40P01) reports the wait with one
// decimal and a comma: 2500 ms gives "2,5 s".
void Engine::fail(const Result& r, qint64 waitedMs)
{
    const QString message = r.get() ? QString::fromUtf8(PQresultErrorMessage(r.get())).trimmed()
                                    : QString::fromUtf8(PQerrorMessage(m_conn)).trimmed();
    if (PQstatus(m_conn) != CONNECTION_OK) {
        if (m_depth > 0)
            m_lost = true;
        throw DbError(lostConnectionText(message));
    }
    const QByteArray state = r.get() ? QByteArray(PQresultErrorField(r.get(), PG_DIAG_SQLSTATE)) : QByteArray();
    m_missedSchema = state == "42P01" || state == "42703";
    if (state == "55P03" || state == "40P01")
        throw DbError(
            QStringLiteral("O banco de dados está em uso por outra cópia do programa e continuou bloqueado "
                           "por %1 s. Tente novamente. (%2)")
                .arg(QString::number(double(waitedMs) / 1000.0, 'f', 1).replace(QLatin1Char('.'), QLatin1Char(',')))
                .arg(message));
    throw DbError(message);
}

// No parameters and no result kept; both a command and a row-returning status count as success.
void Engine::exec(const QString& sql)
{
    checkConnection();
    QElapsedTimer t;
    t.start();
    Result r(PQexec(m_conn, sql.toUtf8().constData()));
    const ExecStatusType s = PQresultStatus(r.get());
    if (s != PGRES_COMMAND_OK && s != PGRES_TUPLES_OK)
        fail(r, t.elapsed());
}

// values bind to $1, $2... in order, with nullopt sent as a null pointer, that is NULL. keep asks
// for a prepared statement cached by its SQL text, used only outside transactions.
Result Engine::run(const QString& sql, const std::vector<Value>& values, bool keep)
{
    checkConnection();
    // Both flags describe only the statement of this call.
    m_missedSchema = false;
    m_replanned = false;
    std::vector<const char*> ptrs(values.size());
    std::vector<int> lengths(values.size());
    for (size_t i = 0; i < values.size(); ++i) {
        ptrs[i] = values[i] ? values[i]->constData() : nullptr;
        lengths[i] = values[i] ? int(values[i]->size()) : 0;
    }
    const QByteArray text = sql.toUtf8();
    QElapsedTimer t;
    t.start();
    if (m_depth > 0) {
        // Inside a transaction a failing statement must not spoil it (the
        // server would refuse everything after it): the statement runs inside
        // a savepoint, sent with it in one trip.
        PQenterPipelineMode(m_conn);
        PQsendQueryParams(m_conn, "SAVEPOINT jet_stmt", 0, nullptr, nullptr, nullptr, nullptr, 0);
        PQsendQueryParams(
            m_conn, text.constData(), int(values.size()), nullptr, ptrs.data(), lengths.data(), nullptr, 0);
        PQsendQueryParams(m_conn, "RELEASE SAVEPOINT jet_stmt", 0, nullptr, nullptr, nullptr, nullptr, 0);
        PQpipelineSync(m_conn);
        Result results[3];
        for (Result& out : results) {
            // Each query's results end with a null from PQgetResult; the last non-null one is kept
            // for that query.
            while (PGresult* r = PQgetResult(m_conn))
                out = Result(r);
            if (PQstatus(m_conn) != CONNECTION_OK)
                break;
        }
        // The synchronisation point.
        for (int empty = 0; PQstatus(m_conn) == CONNECTION_OK && empty < 4;) {
            PGresult* r = PQgetResult(m_conn);
            if (!r) {
                ++empty;
                continue;
            }
            const bool sync = PQresultStatus(r) == PGRES_PIPELINE_SYNC;
            PQclear(r);
            if (sync)
                break;
        }
        PQexitPipelineMode(m_conn);
        // Only the statement's own status decides. After a failed statement the pipeline skipped
        // the RELEASE, so the savepoint still exists: rolling back to it and releasing it keeps
        // the transaction usable before the error is thrown.
        const ExecStatusType s = PQresultStatus(results[1].get());
        if (s != PGRES_COMMAND_OK && s != PGRES_TUPLES_OK) {
            if (PQstatus(m_conn) == CONNECTION_OK)
                PQclear(PQexec(m_conn, "ROLLBACK TO SAVEPOINT jet_stmt; RELEASE SAVEPOINT jet_stmt"));
            fail(results[1], t.elapsed());
        }
        return std::move(results[1]);
    }
    Result r;
    if (!keep) {
        r = Result(PQexecParams(
            m_conn, text.constData(), int(values.size()), nullptr, ptrs.data(), lengths.data(), nullptr, 0));
    } else {
        QByteArray name = m_prepared.value(sql);
        if (name.isEmpty()) {
            // At 256 cached statements all are deallocated and the map cleared; numbering goes on,
            // so a name is never reused in the session: the 257th distinct text becomes jet_257.
            if (m_prepared.size() >= 256) {
                exec(QStringLiteral("DEALLOCATE ALL"));
                m_prepared.clear();
            }
            name = "jet_" + QByteArray::number(++m_nextStatement);
            Result p(PQprepare(m_conn, name.constData(), text.constData(), 0, nullptr));
            if (PQresultStatus(p.get()) != PGRES_COMMAND_OK)
                fail(p, 0);
            m_prepared.insert(sql, name);
        }
        r = Result(
            PQexecPrepared(m_conn, name.constData(), int(values.size()), ptrs.data(), lengths.data(), nullptr, 0));
        // Another copy changed the table's columns since the statement was
        // prepared (the upgrade adds some): the server refuses to run the old
        // plan with another shape of result. Prepared again, it runs once more.
        if (PQresultStatus(r.get()) == PGRES_FATAL_ERROR && PQstatus(m_conn) == CONNECTION_OK
            && qstrcmp(PQresultErrorField(r.get(), PG_DIAG_SQLSTATE), "0A000") == 0) {
            // SQLSTATE 0A000 here means the plan no longer matches the table; the statement is
            // deallocated, prepared again under the same name and run once more, and m_replanned
            // tells the caller. If preparing fails, the text leaves the cache.
            Result d(PQexec(m_conn, ("DEALLOCATE " + name).constData()));
            Result p(PQprepare(m_conn, name.constData(), text.constData(), 0, nullptr));
            if (PQresultStatus(p.get()) != PGRES_COMMAND_OK) {
                m_prepared.remove(sql);
                fail(p, 0);
            }
            m_replanned = true;
            r = Result(
                PQexecPrepared(m_conn, name.constData(), int(values.size()), ptrs.data(), lengths.data(), nullptr, 0));
        }
    }
    const ExecStatusType s = PQresultStatus(r.get());
    if (s != PGRES_COMMAND_OK && s != PGRES_TUPLES_OK)
        fail(r, t.elapsed());
    return r;
}

void Engine::begin()
{
    // The advisory lock is keyed on a hash of a fixed prefix and the current schema, so agendas in
    // different schemas do not block each other; being transaction-scoped, it is released by
    // COMMIT or ROLLBACK.
    if (m_depth == 0) {
        exec(QStringLiteral("BEGIN"));
        // As the file engine's BEGIN IMMEDIATE: one writing transaction of the
        // agenda at a time, so that reading the largest number and inserting
        // the next one cannot interleave with another copy.
        QElapsedTimer t;
        t.start();
        Result r(PQexec(m_conn, "SELECT pg_advisory_xact_lock(hashtext('tarvo-agenda:' || current_schema()))"));
        // If the lock is not obtained, the transaction is rolled back and fail throws, so the
        // depth stays at zero.
        if (PQresultStatus(r.get()) != PGRES_TUPLES_OK) {
            if (PQstatus(m_conn) == CONNECTION_OK)
                PQclear(PQexec(m_conn, "ROLLBACK"));
            fail(r, t.elapsed());
        }
    } else {
        // Nested levels are savepoints named by the depth before the increment: the second begin
        // makes jet_tx_1.
        exec(QStringLiteral("SAVEPOINT jet_tx_%1").arg(m_depth));
    }
    ++m_depth;
}

void Engine::commit()
{
    if (m_depth == 0)
        throw DbError(QStringLiteral("Não há transação aberta para confirmar."));
    // The server already undid the transaction, so every level is dropped at once.
    if (m_lost) {
        m_depth = 0;
        m_lost = false;
        throw DbError(lostConnectionText(QStringLiteral("a transação foi desfeita; nada dela foi gravado.")));
    }
    try {
        // Depth one commits; deeper levels release jet_tx_ of depth minus one, the name begin gave
        // at that level.
        if (m_depth == 1)
            exec(QStringLiteral("COMMIT"));
        else
            exec(QStringLiteral("RELEASE SAVEPOINT jet_tx_%1").arg(m_depth - 1));
    } catch (...) {
        // A failed COMMIT ends the transaction either way, and a lost connection ends every level;
        // a failed RELEASE otherwise keeps the depth.
        if (m_depth == 1 || PQstatus(m_conn) != CONNECTION_OK)
            m_depth = 0;
        throw;
    }
    --m_depth;
}

void Engine::rollback()
{
    if (m_depth == 0)
        throw DbError(QStringLiteral("Não há transação aberta para desfazer."));
    // Nothing to undo then: the depth is cleared without error.
    if (m_lost || PQstatus(m_conn) != CONNECTION_OK) {
        // The server undid the whole transaction when the connection dropped.
        m_depth = 0;
        m_lost = false;
        return;
    }
    // A nested rollback undoes to the savepoint of its level and releases it, leaving the outer
    // transaction going; an error from exec leaves the depth unchanged.
    if (m_depth == 1)
        exec(QStringLiteral("ROLLBACK"));
    else
        exec(QStringLiteral("ROLLBACK TO SAVEPOINT jet_tx_%1; RELEASE SAVEPOINT jet_tx_%1").arg(m_depth - 1));
    --m_depth;
}

namespace {

// The last column is the version print of schemaCookie(), read in the same trip.
const char kSchemaPrint[] = "SELECT count(*)::text || ':' || coalesce(sum(xmin::text::bigint), 0)::text FROM pg_class "
                            "WHERE relnamespace = (SELECT oid FROM pg_namespace WHERE nspname = current_schema())";
// Lists every live column of ordinary and partitioned tables in the current schema, skipping
// tables whose names begin with jet_ (the underscore escaped in LIKE). Ordering by table oid, then
// column number, keeps each table's columns together, as loadSchema needs.
const char kSchemaQuery[]
    = "SELECT c.oid, c.relname, a.attnum, a.attname, t.typname, a.atttypmod, a.attnotnull, "
      "a.attidentity, (SELECT count(*)::text || ':' || coalesce(sum(xmin::text::bigint), 0)::text "
      "FROM pg_class WHERE relnamespace = (SELECT oid FROM pg_namespace WHERE nspname = "
      "current_schema())) "
      "FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
      "JOIN pg_attribute a ON a.attrelid = c.oid AND a.attnum > 0 AND NOT a.attisdropped "
      "JOIN pg_type t ON t.oid = a.atttypid "
      "WHERE c.relkind IN ('r', 'p') AND n.nspname = current_schema() "
      "AND c.relname NOT LIKE 'jet\\_%' ORDER BY c.oid, a.attnum";

// The type as the file engine declares it, so that both read the same kinds.
QString declaredType(const QString& typname, int typmod)
{
    // Maps server types back to the file engine's declarations. varchar's typmod includes a
    // four-byte header, so varchar(50) has typmod 54 and gives VARCHAR(50); no length, typmod -1,
    // gives VARCHAR. int4 and int8 both read as INTEGER, and an unknown type is its name in upper
    // case.
    if (typname == QLatin1String("jet_currency"))
        return QStringLiteral("CURRENCY");
    if (typname == QLatin1String("jet_byte"))
        return QStringLiteral("TINYINT");
    if (typname == QLatin1String("jet_bit") || typname == QLatin1String("bool"))
        return QStringLiteral("BIT");
    if (typname == QLatin1String("jet_datetime"))
        return QStringLiteral("DATETIME");
    if (typname == QLatin1String("jet_guid"))
        return QStringLiteral("GUID");
    if (typname == QLatin1String("varchar") || typname == QLatin1String("bpchar"))
        return typmod > 4 ? QStringLiteral("VARCHAR(%1)").arg(typmod - 4) : QStringLiteral("VARCHAR");
    if (typname == QLatin1String("text"))
        return QStringLiteral("LONGTEXT");
    if (typname == QLatin1String("int2"))
        return QStringLiteral("SMALLINT");
    if (typname == QLatin1String("int4") || typname == QLatin1String("int8"))
        return QStringLiteral("INTEGER");
    if (typname == QLatin1String("float4"))
        return QStringLiteral("REAL");
    if (typname == QLatin1String("float8"))
        return QStringLiteral("DOUBLE");
    if (typname == QLatin1String("numeric"))
        return QStringLiteral("DECIMAL");
    if (typname == QLatin1String("bytea"))
        return QStringLiteral("BLOB");
    return typname.toUpper();
}

} // namespace

int Engine::schemaCookie()
{
    // The tables' catalogue rows change with every change of a table, a
    // column or an index: their count and versions say whether to read again.
    Result r = run(QString::fromLatin1(kSchemaPrint));
    // An empty result gives an empty print; any change of print bumps the cookie, masked to 30
    // bits, so 0x3fffffff wraps to 0.
    const QString print = r.rows() ? r.text(0, 0) : QString();
    if (print != m_schemaPrint) {
        m_schemaPrint = print;
        m_cookie = (m_cookie + 1) & 0x3fffffff;
    }
    return m_cookie;
}

// The print in column 8 is compared as in schemaCookie, so loading also moves the cookie. Rows are
// grouped by table name; flush stores the finished table when the name changes and once after the
// loop, and an empty schema stores nothing.
void Engine::loadSchema(SchemaCache& fresh)
{
    Result r = run(QString::fromLatin1(kSchemaQuery));
    m_tableByOid.clear();
    if (r.rows() > 0 && r.text(0, 8) != m_schemaPrint) {
        m_schemaPrint = r.text(0, 8);
        m_cookie = (m_cookie + 1) & 0x3fffffff;
    }
    QString current;
    TableInfo info;
    auto flush = [&]() {
        if (current.isEmpty())
            return;
        fresh.order << current;
        fresh.names.insert(foldedName(current), current);
        fresh.tables.insert(foldedName(current), info);
    };
    for (int i = 0; i < r.rows(); ++i) {
        const QString table = r.text(i, 1);
        if (table != current) {
            flush();
            current = table;
            info = TableInfo();
            info.name = table;
            m_tableByOid.insert(unsigned(r.text(i, 0).toUInt()), table);
        }
        ColumnInfo c;
        c.name = r.text(i, 3);
        // The hidden row number stays out of the columns the rest of the program sees.
        if (c.name == QLatin1String(kRowIdColumn))
            continue;
        c.declType = declaredType(r.text(i, 4), r.text(i, 5).toInt());
        c.notNull = r.text(i, 6) == QLatin1String("t");
        // An identity column is the counter and is taken as the primary key.
        c.autoNumber = !r.text(i, 7).isEmpty();
        c.primaryKey = c.autoNumber;
        c.kind = kindFromDeclType(c.declType, &c.size);
        if (c.autoNumber)
            info.autoNumberColumn = c.name;
        if (c.kind == ColumnKind::Money)
            fresh.money.insert(foldedName(c.name));
        fresh.names.insert(foldedName(c.name), c.name);
        info.columns << c;
    }
    flush();
}

void Engine::createSupport()
{
    // The schema of the address is created first, since the support statements go into it.
    if (!m_address.schema.isEmpty())
        exec(QStringLiteral("CREATE SCHEMA IF NOT EXISTS %1").arg(quoteIdent(m_address.schema)));
    for (const QString& sql : supportStatements())
        exec(sql);
}

bool Engine::hasAgendaTables()
{
    // A table named jet_versao in the current schema marks it as holding an agenda.
    Result r = run(QStringLiteral("SELECT count(*) FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
                                  "WHERE n.nspname = current_schema() AND c.relname = 'jet_versao'"));
    return r.rows() && r.text(0, 0).toInt() > 0;
}

} // namespace data::pg
