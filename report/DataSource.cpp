/*
 * Implements the field lookup shared by every DataSource, and the in-memory TableDataSource, whose
 * rows are lists aligned column by column with its field list. Its cursor starts at -1, so value
 * gives an invalid QVariant until moveToRow succeeds.
 */
#include "report/DataSource.h"

namespace report {

int DataSource::fieldIndex(const QString& field) const
{
    // A linear search where the first match wins, so names differing only in case resolve to the
    // earlier one.
    const QStringList names = fieldNames();
    for (int i = 0; i < names.size(); ++i) {
        if (names.at(i).compare(field, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

TableDataSource::TableDataSource(QString name, QStringList fields)
    : m_name(std::move(name))
    , m_fields(std::move(fields))
{
}

void TableDataSource::addRow(const QVariantList& values)
{
    // With fields A, B and C, the values {1} are stored as {1, null, null} and {1, 2, 3, 4} as {1,
    // 2, 3}.
    QVariantList row = values.mid(0, m_fields.size());
    while (row.size() < m_fields.size())
        row.append(QVariant());
    m_rows.append(row);
}

void TableDataSource::setValue(int row, const QString& field, const QVariant& value)
{
    const int column = fieldIndex(field);
    // An unknown field or a row outside the stored ones is ignored without any report.
    if (row < 0 || row >= m_rows.size() || column < 0)
        return;
    m_rows[row][column] = value;
}

bool TableDataSource::moveToRow(int row)
{
    // An out-of-range row leaves the current row unchanged.
    if (row < 0 || row >= m_rows.size())
        return false;
    m_current = row;
    return true;
}

QVariant TableDataSource::value(const QString& field) const
{
    const int column = fieldIndex(field);
    // After clear, or before any moveToRow, the cursor is -1 and this returns an invalid value.
    if (column < 0 || m_current < 0 || m_current >= m_rows.size())
        return {};
    return m_rows.at(m_current).at(column);
}

} // namespace report
