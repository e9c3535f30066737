/*
 * Installs a trace callback on the connection's handle at construction and removes it at
 * destruction. Each statement run in between is kept with its bound values expanded. queries()
 * then filters the record to distinct row-reading statements.
 */
#include "StatementLog.h"

#include "Connection.h"

#include <sqlite3.h>

namespace data {

StatementLog::StatementLog(Connection& connection)
    : m_handle(connection.handle())
{
    if (m_handle)
        sqlite3_trace_v2(m_handle, SQLITE_TRACE_STMT, &StatementLog::traced, this);
}

StatementLog::~StatementLog()
{
    if (m_handle)
        sqlite3_trace_v2(m_handle, 0, nullptr, nullptr);
}

int StatementLog::traced(unsigned type, void* self, void* statement, void* sql)
{
    if (type != SQLITE_TRACE_STMT)
        return 0;
    // A trigger's statements arrive as "-- comment"; only the caller's own count.
    const char* text = static_cast<const char*>(sql);
    if (text && text[0] == '-' && text[1] == '-')
        return 0;
    // The expanded text must be released with sqlite3_free. When expansion gives null, the raw SQL
    // is kept instead.
    char* expanded = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(statement));
    static_cast<StatementLog*>(self)->m_statements << QString::fromUtf8(expanded ? expanded : text);
    sqlite3_free(expanded);
    return 0;
}

QStringList StatementLog::queries() const
{
    QStringList out;
    for (const QString& s : m_statements) {
        // Only the first six characters, upper-cased, are tested. Duplicates are dropped by exact
        // text, so one query run with different values appears once per value set.
        const QString head = s.trimmed().left(6).toUpper();
        if ((head.startsWith(QLatin1String("SELECT")) || head.startsWith(QLatin1String("WITH"))) && !out.contains(s))
            out << s;
    }
    return out;
}

} // namespace data
