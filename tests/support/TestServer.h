#pragma once

// Tests registered with BOTH_ENGINES run twice: on the file engine, and as
// NAME_pg on the PostgreSQL server that scripts/test.sh starts for the run
// (its address in TARVO_TEST_PG). Header-only, so that logic tests that link
// only the data component can use it.

#include <QString>
#include <QUuid>
#include <QtGlobal>

#include <stdexcept>

namespace testkit {

// Whether this run is the server run of a BOTH_ENGINES test.
inline bool onServer()
{
    return qEnvironmentVariable("TARVO_TEST_ENGINE") == QLatin1String("pg");
}

inline QString testServer()
{
    return qEnvironmentVariable("TARVO_TEST_PG");
}

// Where a test's agenda lives: the folder on the file engine, a schema of its
// own on the test server.
inline QString agendaLocation(const QString& folder)
{
    if (!onServer())
        return folder;
    const QString base = testServer();
    if (base.isEmpty())
        throw std::runtime_error("TARVO_TEST_PG is not set");
    const QString schema = QStringLiteral("t_") + QUuid::createUuid().toString(QUuid::Id128).left(20);
    return base + (base.contains(QLatin1Char('?')) ? QLatin1Char('&') : QLatin1Char('?')) + QStringLiteral("schema=")
        + schema;
}

} // namespace testkit

// In initTestCase() of a BOTH_ENGINES test: the server run skips when no server was given.
#define TARVO_SERVER_OR_SKIP()                                                                                         \
    do {                                                                                                               \
        if (testkit::onServer() && testkit::testServer().isEmpty())                                                    \
            QSKIP("no PostgreSQL test server: TARVO_TEST_PG is not set (scripts/test.sh starts one)");                 \
    } while (0)
