/*
 * Builds and runs one parameterised INSERT from a column-to-value map, after checking every column
 * against the table, and returns the new row's id. Columns follow the map's key order and are
 * bound as :P0, :P1 and so on: FONE and NOME into "INSERT INTO FONES" run "INSERT INTO FONES
 * (FONE, NOME) VALUES (:P0, :P1)".
 */
#include "InsertColumns.h"

#include <QRegularExpression>
#include <QStringList>

namespace data {

qint64 insertColumns(Connection& connection, const QString& insertInto, const QVariantMap& columns)
{
    // Only a bare word-character table name is accepted in the head, so that name is exactly what
    // hasColumn checks.
    static const QRegularExpression head(
        QStringLiteral("^\\s*INSERT\\s+INTO\\s+(\\w+)\\s*$"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = head.match(insertInto);
    if (!m.hasMatch())
        throw DbError(QStringLiteral("Comando de inclusão inválido: ") + insertInto);
    const QString table = m.captured(1);
    QStringList names;
    QStringList marks;
    Params params;
    int i = 0;
    for (auto it = columns.cbegin(); it != columns.cend(); ++it, ++i) {
        if (!connection.hasColumn(table, it.key()))
            throw DbError(QStringLiteral("A tabela %1 não tem a coluna %2.").arg(table, it.key()));
        names << it.key();
        marks << QStringLiteral(":P%1").arg(i);
        params.insert(QStringLiteral("P%1").arg(i), it.value());
    }
    connection.execute(insertInto.trimmed() + QStringLiteral(" (") + names.join(QStringLiteral(", "))
            + QStringLiteral(") VALUES (") + marks.join(QStringLiteral(", ")) + QLatin1Char(')'),
        params);
    return connection.lastInsertId();
}

} // namespace data
