#pragma once

#include <QString>
#include <QStringList>

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace bench {

// Statements recorded from the data component (data::StatementLog), run again
// on the engine alone: each prepared once, every column of every row read on
// each run, the integers and reals as numbers and the texts into QString as
// any Qt program holds them. The fair baseline of a list.
class Replay
{
public:
    Replay(sqlite3* db, const QStringList& statements)
    {
        for (const QString& q : statements) {
            sqlite3_stmt* st = nullptr;
            if (sqlite3_prepare_v2(db, q.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK) {
                std::fprintf(stderr, "SQLite error preparing %s: %s\n", qPrintable(q), sqlite3_errmsg(db));
                std::exit(1);
            }
            m_statements.push_back(st);
        }
    }
    ~Replay()
    {
        for (sqlite3_stmt* st : m_statements)
            sqlite3_finalize(st);
    }
    Replay(const Replay&) = delete;
    Replay& operator=(const Replay&) = delete;

    // Runs every statement; the rows read.
    qint64 run() const
    {
        qint64 rows = 0;
        for (sqlite3_stmt* st : m_statements) {
            sqlite3_reset(st);
            const int n = sqlite3_column_count(st);
            while (sqlite3_step(st) == SQLITE_ROW) {
                for (int j = 0; j < n; ++j) {
                    switch (sqlite3_column_type(st, j)) {
                    case SQLITE_INTEGER:
                        m_sink += sqlite3_column_int64(st, j);
                        break;
                    case SQLITE_FLOAT:
                        m_sink += qint64(sqlite3_column_double(st, j));
                        break;
                    case SQLITE_TEXT:
                        m_sink += QString::fromUtf8(
                            reinterpret_cast<const char*>(sqlite3_column_text(st, j)), sqlite3_column_bytes(st, j))
                                      .size();
                        break;
                    default:
                        break;
                    }
                }
                ++rows;
            }
        }
        return rows;
    }
    size_t count() const { return m_statements.size(); }

private:
    std::vector<sqlite3_stmt*> m_statements;
    mutable qint64 m_sink = 0;
};

} // namespace bench
