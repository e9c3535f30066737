#pragma once

#include "DataSet.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QList>

#include <functional>

namespace data {

// A grid's view of a data set: the visible rows (filter and order applied),
// with the columns, titles, widths, alignment and display formats a window
// gives, and colours per row. Editing a cell edits and posts the row.
class GridModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    struct Column
    {
        QString field;
        QString title; // empty: the field name
        int width = 0; // pixels; 0: the view decides
        Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
        // Display format in the notation of platform/BrFormat.h for dates
        // ("dd/mm/yy", "hh:mm") and "#,##0.00", "#000", "R$ #,##0.00" for
        // numbers. Empty: by the column's type (dates "dd/mm/yyyy", times
        // "hh:mm", money "#,##0.00").
        QString format;
    };

    // Fills the colours of one row; leave a colour invalid for the default.
    using RowColors = std::function<void(const DataSet& dataSet, int row, QColor& foreground, QColor& background)>;

    explicit GridModel(DataSet& dataSet, QObject* parent = nullptr);

    DataSet& dataSet() const { return m_ds; }
    // No columns: every field of the data set, titled by name.
    void setColumns(const QList<Column>& columns);
    QList<Column> columns() const;
    void setRowColors(RowColors colors);
    void setReadOnly(bool readOnly);

    // The text a cell shows.
    QString displayText(int row, int column) const;
    // Formats one value as a column shows it.
    static QString formatValue(const QVariant& value, const QString& format);
    QString lastError() const { return m_lastError; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

signals:
    // The data set's current row moved (to select it in the view).
    void currentRowChanged(int row);

private:
    QList<Column> effectiveColumns() const;

    DataSet& m_ds;
    QList<Column> m_columns;
    RowColors m_colors;
    bool m_readOnly = false;
    bool m_resetting = false;
    QString m_lastError;
};

} // namespace data
