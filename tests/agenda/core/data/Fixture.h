#pragma once

#include "agenda/core/data/Connection.h"
#include "agenda/core/data/Schema.h"

#include <QTemporaryDir>

#include <memory>

// A temporary program folder with an empty database, optionally filled with
// the small fixture the statement corpus runs over.
class DbFixture
{
public:
    explicit DbFixture(data::Schema::Version version = data::Schema::Version::V35, bool fill = true);
    // The folder of the file, or the server's address on the server run (see TestServer.h).
    QString folder() const { return m_location; }
    QString file() const;
    data::Connection& conn() { return *m_conn; }
    // Opens a second connection to the same file.
    std::unique_ptr<data::Connection> another(int busyTimeoutMs = 5000) const;
    // Rows of a table, for "nothing else changed" checks.
    int count(const QString& table);

private:
    QTemporaryDir m_dir;
    QString m_location;
    std::unique_ptr<data::Connection> m_conn;
};

// Fills the fixture rows (users 1-3, contacts, appointments, cash book, ...).
void fillFixture(data::Connection& c);
