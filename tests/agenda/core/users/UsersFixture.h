#pragma once

// A fresh agenda database in a temporary folder, with helpers to put users,
// contacts and appointments in it. Shared by the users logic and window tests.

#include "agenda/core/PasswordHash.h"
#include "agenda/core/data/Connection.h"
#include "agenda/core/data/Schema.h"
#include "support/TestServer.h"

#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace fixture {

struct User
{
    int code = 1;
    QString name;
    QString level = QStringLiteral("Administrador");
    QString password = QStringLiteral("abc");
    QString tipo = QStringLiteral("SEMPRE");
    bool primario = false;
};

class UsersDb
{
public:
    UsersDb()
    {
        QVERIFY2(m_dir.isValid(), "no temporary folder");
        m_location = testkit::agendaLocation(m_dir.path());
        data::Schema::create(m_location);
        m_connection = std::make_unique<data::Connection>(m_location);
    }

    data::Connection& connection() { return *m_connection; }
    QString folder() const { return m_dir.path(); }

    void addUser(const User& u)
    {
        m_connection->execute(
            QStringLiteral("INSERT INTO SENHAS (COD_USU, USUARIO, SENHA_AG, NIVEL, TIPO, PRIMARIO, BLOQ_LOGIN, "
                           "MOSTRAR_INI, TEMPO_PERS, ALERTA, AVISAR_ANIV, DIAS_ANTES) "
                           "VALUES (:COD, :NOME, :SENHA, :NIVEL, :TIPO, :PRIM, 1, 1, 10, '', 0, 0)"),
            { { QStringLiteral("COD"), u.code }, { QStringLiteral("NOME"), u.name },
                { QStringLiteral("SENHA"), agenda::password::hash(u.password) }, { QStringLiteral("NIVEL"), u.level },
                { QStringLiteral("TIPO"), u.tipo }, { QStringLiteral("PRIM"), u.primario } });
    }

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
    QTemporaryDir m_dir;
    QString m_location;
    std::unique_ptr<data::Connection> m_connection;
};

} // namespace fixture
