#pragma once

#include "Money.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

#include <optional>

// Brazilian-Portuguese formatting, in one place for the whole system.
// Patterns use the classic desktop-organiser notation:
//   d dd ddd dddd   day, two-digit day, short weekday, long weekday
//   m mm mmm mmmm   month (minutes right after h/hh), short and long month name
//   yy yyyy         year
//   h hh n nn s ss  hour, minute, second ("mm" after "hh" is minutes too)
//   '...' "..."     literal text
// Month and weekday names come from fixed tables, never from the locale
// database, whose abbreviations differ ("mar." instead of "mar").
namespace br {

QString monthName(int month); // "janeiro" .. "dezembro"
QString monthShortName(int month); // "jan" .. "dez"
QString weekdayName(int dayOfWeek); // Qt numbering: 1 = Monday .. 7 = Sunday; "segunda-feira" .. "domingo"
QString weekdayShortName(int dayOfWeek); // "seg" .. "dom"

QString formatDateTime(const QString& pattern, const QDateTime& value);
QString formatDate(const QString& pattern, const QDate& value);
QString formatTime(const QString& pattern, const QTime& value);

// The formats the whole system shows.
inline QString shortDate(const QDate& d)
{
    return formatDate(QStringLiteral("dd/mm/yy"), d);
}
inline QString fullDate(const QDate& d)
{
    return formatDate(QStringLiteral("dd/mm/yyyy"), d);
}
inline QString shortTime(const QTime& t)
{
    return formatTime(QStringLiteral("hh:mm"), t);
}
// "domingo, 13 de dezembro de 2026"
inline QString longDate(const QDate& d)
{
    return formatDate(QStringLiteral("dddd, dd' de 'mmmm' de 'yyyy"), d);
}
// "dez/2026": the month key of appointments.
inline QString monthKey(const QDate& d)
{
    return formatDate(QStringLiteral("mmm/yyyy"), d);
}
inline QString money(platform::Money m)
{
    return m.format();
}

// Reads "dd/mm/yy", "dd/mm/yyyy", "d/m/yy" (also with "-" or "."). Two-digit
// years fall within fifty years either side of the reference year.
std::optional<QDate> parseDate(const QString& text, int referenceYear = QDate::currentDate().year());
// Reads "hh:mm" or "hh:mm:ss".
std::optional<QTime> parseTime(const QString& text);

} // namespace br
