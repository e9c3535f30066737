#pragma once

#include <QDate>
#include <QString>
#include <QTextStream>

namespace bench {

// The appointment panel's day click, month view and pending count on a
// PostgreSQL server: the office of `folder` is copied into a schema of its own
// at `address`, then each step runs through the data component beside plain
// libpq running the same statements prepared once and reading every cell,
// interleaved, medians. Prints a table to out.
void benchServer(const QString& folder, const QString& address, int user, const QDate& day, int reps, QTextStream& out);

} // namespace bench
