#pragma once

#include "Connection.h"

#include <QVariantMap>

namespace data {

// Inserts one row whose columns are known only at run time (rows of an older
// file, copied column by column): `insertInto` is the statement's head as the
// table's owner writes it ("INSERT INTO FONES"), so the statement that writes a
// table stays in its owner's file; every column (column -> value) is checked
// against the table and bound as a parameter. A column the table lacks is
// refused with a data::DbError naming it, before anything is written.
// Returns the new row's number.
qint64 insertColumns(Connection& connection, const QString& insertInto, const QVariantMap& columns);

} // namespace data
