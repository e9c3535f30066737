#pragma once

#include <QString>
#include <QStringList>

namespace assets {

// Writes every delivered picture and sound below `programFolder`, creating
// the subfolders. Returns the relative paths written; on failure returns
// false and names the file in `error`.
bool generateAll(const QString& programFolder, QStringList* written, QString* error);

} // namespace assets
