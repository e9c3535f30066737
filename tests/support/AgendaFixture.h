#pragma once

#include "agenda/core/data/Connection.h"
#include "platform/Services.h"

#include <QDateTime>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace testkit {

// A program folder of its own with an empty agenda database, some users, the
// scripted services (messages, clock, settings, sound, shell, dialogs) and one
// connection. Users are numbered from 1 in the order given, lock mode "SEMPRE".
struct AgendaFixture
{
    explicit AgendaFixture(const QStringList& users = { QStringLiteral("ANA"), QStringLiteral("BRUNO") },
        const QDateTime& now = QDateTime(QDate(2026, 3, 10), QTime(9, 30)));
    ~AgendaFixture();
    AgendaFixture(const AgendaFixture&) = delete;
    AgendaFixture& operator=(const AgendaFixture&) = delete;

    QString folder() const { return dir.path(); }
    // Where the agenda is: the folder's file, or a schema of its own on the
    // PostgreSQL test server on the server run (see TestServer.h).
    QString location;
    // A second connection to the same database, as another copy of the program has.
    std::unique_ptr<data::Connection> secondConnection() const;

    QTemporaryDir dir;
    platform::ScriptedServices services;
    std::unique_ptr<data::Connection> connection;
};

} // namespace testkit
