#pragma once

#include <QString>
#include <QStringList>

struct sqlite3;

namespace data {

class Connection;

// Records the statements a file connection runs while it lives, as the engine
// ran them with their values in place (sqlite3_expanded_sql): for the
// benchmarks, which run the same statements on the engine alone, and for the
// check of every list's query plan. One log at a time per connection; a
// server connection records nothing.
class StatementLog
{
public:
    explicit StatementLog(Connection& connection);
    ~StatementLog();
    StatementLog(const StatementLog&) = delete;
    StatementLog& operator=(const StatementLog&) = delete;

    // Every statement run so far, in order (a statement stepped again after a
    // reset counts again).
    const QStringList& statements() const { return m_statements; }
    // Those that read rows (SELECT and WITH), each once, in order of first run.
    QStringList queries() const;
    void clear() { m_statements.clear(); }

private:
    static int traced(unsigned type, void* self, void* statement, void* sql);
    sqlite3* m_handle = nullptr;
    QStringList m_statements;
};

} // namespace data
