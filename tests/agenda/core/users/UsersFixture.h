#pragma once

// The kit's fixture with helpers to put users, contacts and appointments in
// it. Shared by the users logic and window tests.

#include "support/AgendaFixture.h"
#include "support/Usuarios.h"

#include <QTest>

namespace fixture {

using User = testkit::User;

// The kit's fixture without users; the users' tests add theirs with rights and passwords.
class UsersDb
{
public:
    data::Connection& connection() { return *m_fixture.connection; }
    QString folder() const { return m_fixture.folder(); }

    void addUser(const User& u) { testkit::addUser(*m_connection, u); }

    // Two contacts, one contact group and one appointment owned by the user.
    void addOwnedRows(int code)
    {
        const data::Params p { { QStringLiteral("COD"), code } };
        m_connection->execute(QStringLiteral("INSERT INTO FONES (NOMEAG, COD_USU) VALUES ('CONTATO A', :COD)"), p);
        m_connection->execute(QStringLiteral("INSERT INTO FONES (NOMEAG, COD_USU) VALUES ('CONTATO B', :COD)"), p);
        m_connection->execute(QStringLiteral("INSERT INTO GRUPOS_CONTATO (GRUPO, COD_USU) VALUES ('AMIGOS', :COD)"), p);
        m_connection->execute(
            QStringLiteral("INSERT INTO COMPROMISSO (TITULO, COD_USU, CUMPRIDO) VALUES ('REUNIÃO', :COD, 'NAO')"), p);
    }

    int count(const QString& table, int code)
    {
        return m_connection
            ->scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table + QStringLiteral(" WHERE COD_USU=:COD"),
                { { QStringLiteral("COD"), code } })
            .toInt();
    }

    int users() { return m_connection->scalar(QStringLiteral("SELECT COUNT(*) FROM SENHAS")).toInt(); }

    QVariant column(int code, const QString& column)
    {
        return m_connection->scalar(
            QStringLiteral("SELECT ") + column + QStringLiteral(" FROM SENHAS WHERE COD_USU=:COD"),
            { { QStringLiteral("COD"), code } });
    }

private:
    testkit::AgendaFixture m_fixture { QStringList() };
    std::unique_ptr<data::Connection>& m_connection = m_fixture.connection;
};

} // namespace fixture
