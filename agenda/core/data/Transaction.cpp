/*
 * Returns the column's largest value plus one, read with MAX under the connection's open
 * transaction; it refuses to run outside one.
 */
#include "Transaction.h"

namespace data {

qint64 proximoNumero(
    Connection& connection, const QString& table, const QString& column, const QString& condition, const Params& params)
{
    if (!connection.inTransaction())
        throw DbError(QStringLiteral("A numeração de %1 precisa de uma transação aberta.").arg(table));
    QString sql = QStringLiteral("SELECT MAX(%1) FROM %2").arg(column, table);
    if (!condition.isEmpty())
        sql += QStringLiteral(" WHERE ") + condition;
    const QVariant largest = connection.scalar(sql, params);
    // A NULL MAX (no rows match) starts the sequence at 1; MAX 41 gives 42.
    return (largest.isNull() ? 0 : largest.toLongLong()) + 1;
}

} // namespace data
