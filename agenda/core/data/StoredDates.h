#pragma once

#include <QDateTime>

namespace data::jet {

// Dates and times as stored ("yyyy-mm-dd hh:mm:ss" text): wall-clock values,
// not instants.

// The date and time of stored ISO text ("yyyy-mm-dd[ hh:mm[:ss]]") without
// the local-time conversion a QDateTime costs; false when the text is not one.
bool parseIsoText(const char* utf8, qsizetype size, QDate& date, QTime& time);

// A stored date and time as a QDateTime: local time, or without a zone where
// the local clock skipped that moment (its date and time stay as written).
QDateTime wallClock(const QDate& date, const QTime& time);

} // namespace data::jet
