/*
 * Builds a test's agenda: the program folder is pointed at the temporary directory, the schema is
 * created at the location, users are inserted and the scripted clock is set.
 */
#include "AgendaFixture.h"

#include "TestServer.h"
#include "agenda/core/data/Schema.h"
#include "platform/ProgramFolder.h"

namespace testkit {

AgendaFixture::AgendaFixture(const QStringList& users, const QDateTime& now)
{
    platform::setProgramFolder(dir.path());
    location = testkit::agendaLocation(dir.path());
    data::Schema::create(location);
    connection = std::make_unique<data::Connection>(location);
    // Codes are the list index plus one: with the default list, ANA is 1 and BRUNO is 2.
    for (int i = 0; i < users.size(); ++i)
        connection->execute(QStringLiteral("INSERT INTO SENHAS (COD_USU, USUARIO, TIPO) VALUES (:C, :U, 'SEMPRE')"),
            { { QStringLiteral("C"), i + 1 }, { QStringLiteral("U"), users.at(i) } });
    services.clock.set(now);
}

AgendaFixture::~AgendaFixture()
{
    connection.reset();
    platform::setProgramFolder(QString());
}

std::unique_ptr<data::Connection> AgendaFixture::secondConnection() const
{
    return std::make_unique<data::Connection>(location);
}

} // namespace testkit
