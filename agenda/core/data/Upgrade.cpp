#include "Upgrade.h"

#include "DataSet.h"
#include "Schema.h"

namespace data {

QStringList Upgrade::columnStatements()
{
    return { QStringLiteral("ALTER TABLE REG_EMAIL ADD COLUMN PORTA INTEGER NULL"),
        QStringLiteral("ALTER TABLE SENHAS ADD COLUMN PERM_REC BIT"),
        QStringLiteral("ALTER TABLE FONES ALTER COLUMN FONE_PAIS VARCHAR(50)"),
        QStringLiteral("ALTER TABLE FONES ALTER COLUMN FONE_CONJ VARCHAR(50)"),
        QStringLiteral("ALTER TABLE REG_EMAIL ALTER COLUMN SENHA_ID VARCHAR(255)"),
        // Site logins and passwords are stored enciphered, longer than typed.
        QStringLiteral("ALTER TABLE SITES ALTER COLUMN LOGIN VARCHAR(255)"),
        QStringLiteral("ALTER TABLE SITES ALTER COLUMN SENHA VARCHAR(255)") };
}

namespace {

// The test of each step: whether the statement opens.
bool opens(Connection& connection, const QString& sql)
{
    DataSet probe(connection);
    probe.setSql(sql);
    try {
        probe.open();
        probe.close();
        return true;
    } catch (const DbError&) {
        return false;
    }
}

} // namespace

Upgrade::Result Upgrade::run(Connection& connection)
{
    Result r;
    // Step 1: the receivables table.
    if (opens(connection, QStringLiteral("SELECT * FROM RECEBER"))) {
        r.messages << receberOkMessage();
    } else {
        try {
            connection.execute(Schema::receberStatement());
            r.changed = true;
        } catch (const DbError& e) {
            r.messages << receberErrorPrefix() + e.text();
            return r;
        }
    }
    // Step 2: the port column stands for all four changes.
    if (opens(connection, QStringLiteral("SELECT PORTA FROM REG_EMAIL"))) {
        // Nothing to say; make sure the indexes and the marker follow.
        try {
            Schema::ensureCurrent(connection);
            if (Schema::schemaVersion(connection) == QLatin1String("3.5") && connection.fileVersion() < 35)
                connection.setFileVersion(35);
        } catch (const DbError&) {
        }
        return r;
    }
    for (const QString& sql : columnStatements()) {
        try {
            connection.execute(sql);
            r.changed = true;
        } catch (const DbError& e) {
            // Those before stay applied; those after are not run.
            r.errorText = e.text();
            return r;
        }
    }
    try {
        Schema::ensureCurrent(connection);
        connection.setFileVersion(35);
    } catch (const DbError& e) {
        r.errorText = e.text();
        return r;
    }
    r.messages << doneMessage();
    return r;
}

} // namespace data
