#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

namespace report {

// The small interface through which a program hands one of its data sets to a
// report. The report engine walks it from the first to the last row; it never
// writes. Field names are compared without regard to case.
class DataSource
{
public:
    virtual ~DataSource() = default;

    // The name the report's expressions use as a prefix, "ADO_REL_FONE" in
    // "ADO_REL_FONE.TIPO". May be empty; an unprefixed field then still works.
    virtual QString name() const = 0;
    virtual QStringList fieldNames() const = 0;
    virtual int rowCount() const = 0;
    // Makes row (from 0) the current one; false when out of range.
    virtual bool moveToRow(int row) = 0;
    // The value of a field in the current row; an invalid QVariant when the
    // field does not exist. Dates, times and date-times come as QDate, QTime and
    // QDateTime; money as double, qlonglong or platform::Money; text as QString.
    virtual QVariant value(const QString& field) const = 0;

    // Index of a field by name (case-insensitive), -1 when absent.
    int fieldIndex(const QString& field) const;
    bool hasField(const QString& field) const { return fieldIndex(field) >= 0; }
};

// A data source held in memory: handy for tests, labels made in code and for
// callers that copy a query result once.
class TableDataSource : public DataSource
{
public:
    TableDataSource() = default;
    TableDataSource(QString name, QStringList fields);

    void setName(const QString& name) { m_name = name; }
    void setFields(const QStringList& fields) { m_fields = fields; }
    // Appends a row; missing trailing values are null, extra values are dropped.
    void addRow(const QVariantList& values);
    void clear()
    {
        m_rows.clear();
        m_current = -1;
    }
    // Changes one value of a row (from 0); ignored when out of range.
    void setValue(int row, const QString& field, const QVariant& value);

    QString name() const override { return m_name; }
    QStringList fieldNames() const override { return m_fields; }
    int rowCount() const override { return int(m_rows.size()); }
    bool moveToRow(int row) override;
    QVariant value(const QString& field) const override;
    int currentRow() const { return m_current; }

private:
    QString m_name;
    QStringList m_fields;
    QVector<QVariantList> m_rows;
    int m_current = -1;
};

} // namespace report
