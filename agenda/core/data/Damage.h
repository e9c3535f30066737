#pragma once

#include <QString>

namespace data {

// The refusal of a damaged database file, pointing to the restore of a
// backup; `detail` says what the engine found.
QString damagedDatabaseText(const QString& path, const QString& detail);

} // namespace data
