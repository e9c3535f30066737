#pragma once

#include <QString>
#include <QVariant>

namespace report {

// How report items show values, with Brazilian separators.
//
// Number masks follow the classic FormatFloat notation: "0" a digit always
// shown, "#" a digit shown when significant, "," (in the integer part)
// thousands grouping, "." the decimal point, text in quotes or any other
// character kept as is, up to three sections "positive;negative;zero".
// So "R$ #,##0.00" shows 1234.5 as "R$ 1.234,50", "#,##.00" shows 0.5 as
// ",50", "#0000" shows 7 as "0007".
//
// Date and time masks follow the classic FormatDateTime notation (see
// br::formatDateTime): "DD/MM/YY", "HH:MM" (minutes after hours), "DDD" the
// short weekday name ("seg"), "dddd" the long one.
//
// Without a mask: dates "dd/mm/yyyy", times "hh:mm:ss", date-times with a
// time "dd/mm/yyyy hh:mm:ss", numbers with a comma for decimals and no
// grouping, booleans "True"/"False".
namespace format {

QString number(double value, const QString& mask);
QString display(const QVariant& value, const QString& mask = {});

// Dates and times stored as text (ISO "yyyy-MM-dd[ HH:mm:ss]", or the
// Brazilian "dd/mm/yyyy") become QDate, QTime or QDateTime; anything else is
// returned unchanged.
QVariant normalized(const QVariant& value);

} // namespace format
} // namespace report
