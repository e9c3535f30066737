/*
 * Adapts an agenda data set to the report data-source interface. It answers with empty results
 * while the set is closed, and turns date-time values into plain dates or plain times.
 */
#include "FonteDataSet.h"

#include "agenda/core/data/DataSet.h"

#include <QDateTime>

namespace print {

QStringList FonteDataSet::fieldNames() const
{
    return m_ds.isOpen() ? m_ds.fieldNames() : QStringList();
}

int FonteDataSet::rowCount() const
{
    return m_ds.isOpen() ? m_ds.recordCount() : 0;
}

bool FonteDataSet::moveToRow(int row)
{
    // A closed set has 0 rows, so every move is refused. Rows are zero-based: with 3 records, only
    // rows 0 to 2 succeed.
    if (row < 0 || row >= rowCount())
        return false;
    m_ds.setRecNo(row);
    return true;
}

QVariant FonteDataSet::value(const QString& field) const
{
    if (!m_ds.isOpen() || !m_ds.hasField(field))
        return {};
    const QVariant v = m_ds.value(field);
    if (v.userType() == QMetaType::QDateTime) {
        const QDateTime dt = v.toDateTime();
        // The zero-day test comes first. A value of 1899-12-30 14:30 returns the time 14:30, and
        // 1899-12-30 00:00 also returns a time, not a date. Any other date at 00:00 returns the
        // date alone.
        if (dt.date() == QDate(1899, 12, 30))
            return dt.time();
        if (dt.time() == QTime(0, 0))
            return dt.date();
    }
    return v;
}

} // namespace print
