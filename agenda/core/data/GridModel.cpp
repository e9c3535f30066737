/*
 * Presents a DataSet to Qt's item views as a flat table: rows are the data set's records, and
 * columns are either those given to setColumns or, when none are given, every field, with numeric
 * ones right-aligned. Display text comes from formatValue, which applies a column's format with a
 * dot for thousands and a comma for decimals, while the edit role hands out the raw value. The
 * data set's reset, row-change and scroll signals become model resets, dataChanged and
 * currentRowChanged. Editing a cell moves the data set to that row, edits, sets the field and
 * posts, cancelling and keeping the error text if the data set throws.
 */
#include "GridModel.h"

#include "platform/BrFormat.h"

#include <QSize>

#include <cmath>

namespace data {

GridModel::GridModel(DataSet& dataSet, QObject* parent)
    : QAbstractTableModel(parent)
    , m_ds(dataSet)
{
    // aboutToReset and rowsReset bracket one model reset, and m_resetting stops a repeated
    // aboutToReset from nesting beginResetModel.
    connect(&m_ds, &DataSet::aboutToReset, this, [this] {
        if (!m_resetting) {
            m_resetting = true;
            beginResetModel();
        }
    });
    connect(&m_ds, &DataSet::rowsReset, this, [this] {
        if (m_resetting) {
            m_resetting = false;
            endResetModel();
        } else {
            beginResetModel();
            endResetModel();
        }
    });
    connect(&m_ds, &DataSet::rowChanged, this, [this](int row) {
        // Row changes that arrive during a reset are ignored, since views reread every row when it
        // ends.
        if (m_resetting || row < 0 || row >= rowCount())
            return;
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    });
    connect(&m_ds, &DataSet::afterScroll, this, [this] { emit currentRowChanged(m_ds.recNo()); });
}

void GridModel::setColumns(const QList<Column>& columns)
{
    // A full reset is used because the column count, headers and formats can all change at once.
    beginResetModel();
    m_columns = columns;
    endResetModel();
}

QList<GridModel::Column> GridModel::columns() const
{
    return m_columns;
}

QList<GridModel::Column> GridModel::effectiveColumns() const
{
    if (!m_columns.isEmpty())
        return m_columns;
    QList<Column> all;
    if (!m_ds.isOpen())
        return all;
    for (const QString& f : m_ds.fieldNames()) {
        Column c;
        c.field = f;
        const ColumnKind k = m_ds.fieldKind(f);
        // Integer, float, money, byte and small-integer fields align right; every other kind keeps
        // the Column default of left.
        if (k == ColumnKind::Integer || k == ColumnKind::Float || k == ColumnKind::Money || k == ColumnKind::Byte
            || k == ColumnKind::SmallInt)
            c.alignment = Qt::AlignRight | Qt::AlignVCenter;
        all << c;
    }
    return all;
}

void GridModel::setRowColors(RowColors colors)
{
    m_colors = std::move(colors);
    // Every cell is refreshed, but only for the two colour roles.
    if (rowCount() > 0)
        emit dataChanged(
            index(0, 0), index(rowCount() - 1, columnCount() - 1), { Qt::ForegroundRole, Qt::BackgroundRole });
}

void GridModel::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
}

int GridModel::rowCount(const QModelIndex& parent) const
{
    // A closed data set shows no rows, and a valid parent never has child rows in a flat table.
    if (parent.isValid() || !m_ds.isOpen())
        return 0;
    return m_ds.recordCount();
}

int GridModel::columnCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    if (!m_columns.isEmpty())
        return int(m_columns.size());
    return m_ds.isOpen() ? int(m_ds.fieldNames().size()) : 0;
}

namespace {

// Splits a pattern into a literal prefix, a number part and a suffix. The number part starts at
// the first '#' or '0' and ends after the last '#', '0', ',' or '.' seen after that, so a '.'
// before any placeholder stays in the prefix. Traced: "R$ #,##0.00" with 1234.5 gives prefix "R$
// ", one required whole digit, grouping and two decimals; the digits "1234.50" become "1.234" and
// "50", and the result is "R$ 1.234,50". With -1234.5 the sign goes before the prefix.
QString formatNumber(double v, const QString& pattern)
{
    // Literal text around the number part ("R$ #,##0.00").
    qsizetype start = -1, end = -1;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        if (c == QLatin1Char('#') || c == QLatin1Char('0')
            || ((c == QLatin1Char(',') || c == QLatin1Char('.')) && start >= 0)) {
            if (start < 0)
                start = i;
            end = i + 1;
        }
    }
    // A pattern with no placeholder is shown as it is, whatever the value.
    if (start < 0)
        return pattern;
    const QString prefix = pattern.left(start);
    const QString suffix = pattern.mid(end);
    const QString num = pattern.mid(start, end - start);
    const qsizetype dot = num.indexOf(QLatin1Char('.'));
    const QString intPart = dot < 0 ? num : num.left(dot);
    const QString fracPart = dot < 0 ? QString() : num.mid(dot + 1);
    const bool grouping = intPart.contains(QLatin1Char(','));
    const int minInt = int(intPart.count(QLatin1Char('0')));
    // Both '0' and '#' after the point count as places to round to; only the '0' places are kept
    // when they are zero.
    const int decimals = int(fracPart.count(QLatin1Char('0')) + fracPart.count(QLatin1Char('#')));
    const bool neg = v < 0;
    QString digits = QString::number(std::fabs(v), 'f', decimals);
    QString ip = dot < 0 && decimals == 0 ? digits : digits.section(QLatin1Char('.'), 0, 0);
    QString fp = decimals > 0 ? digits.section(QLatin1Char('.'), 1, 1) : QString();
    // Optional decimals ("#") drop trailing zeros.
    const int required = int(fracPart.count(QLatin1Char('0')));
    // With "0.##", 1.5 rounds to "1.50" and then drops to "1,5"; with "0.00" it stays "1,50".
    while (fp.size() > required && fp.endsWith(QLatin1Char('0')))
        fp.chop(1);
    // Each '0' before the point pads the whole part: "#000" shows 7 as "007".
    while (ip.size() < minInt)
        ip.prepend(QLatin1Char('0'));
    // With no '0' in the whole part, a lone zero is hidden: "#.##" shows 0.5 as ",5".
    if (minInt == 0 && ip == QLatin1String("0"))
        ip.clear();
    if (grouping) {
        // Dots are inserted every three digits from the right: "1234567" becomes "1.234.567".
        for (qsizetype i = ip.size() - 3; i > 0; i -= 3)
            ip.insert(i, QLatin1Char('.'));
    }
    QString out = ip;
    if (!fp.isEmpty())
        out += QLatin1Char(',') + fp;
    // When nothing is left, as for 0 with "#", "0" is still shown.
    if (out.isEmpty())
        out = QStringLiteral("0");
    return (neg ? QStringLiteral("-") : QString()) + prefix + out + suffix;
}

} // namespace

QString GridModel::formatValue(const QVariant& v, const QString& format)
{
    if (!v.isValid() || v.isNull())
        return {};
    const int t = v.userType();
    // Money is a custom type, so it is tested before the switch on built-in types; without a
    // format it formats itself.
    if (t == qMetaTypeId<platform::Money>()) {
        const platform::Money m = v.value<platform::Money>();
        if (format.isEmpty())
            return m.format();
        return formatNumber(m.toDouble(), format);
    }
    switch (t) {
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        if (!format.isEmpty())
            return br::formatDateTime(format, dt);
        // The date 1899-12-30 marks a time without a date, the day parseDateLiteral and
        // isoText(QTime) use, so only the time is shown; midnight on any other day shows only the
        // date.
        if (dt.date() == QDate(1899, 12, 30))
            return br::shortTime(dt.time());
        if (dt.time() == QTime(0, 0))
            return br::fullDate(dt.date());
        return br::formatDateTime(QStringLiteral("dd/mm/yyyy hh:nn"), dt);
    }
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double:
        if (!format.isEmpty())
            return formatNumber(v.toDouble(), format);
        if (t == QMetaType::Double) {
            // Fifteen significant digits hide binary noise, so 0.1 + 0.2 shows as "0,3", and the
            // point becomes a comma.
            QString s = QString::number(v.toDouble(), 'g', 15);
            s.replace(QLatin1Char('.'), QLatin1Char(','));
            return s;
        }
        return v.toString();
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("Sim") : QStringLiteral("Não");
    default:
        return v.toString();
    }
}

QString GridModel::displayText(int row, int column) const
{
    const QList<Column> cols = effectiveColumns();
    if (column < 0 || column >= cols.size() || row < 0 || row >= rowCount())
        return {};
    return formatValue(m_ds.valueAt(row, cols[column].field), cols[column].format);
}

QVariant GridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    const QList<Column> cols = effectiveColumns();
    const Column& col = cols[index.column()];
    switch (role) {
    case Qt::DisplayRole:
        return displayText(index.row(), index.column());
    case Qt::EditRole:
        // Editors get the raw value, not the formatted text.
        return m_ds.valueAt(index.row(), col.field);
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(col.alignment);
    case Qt::ForegroundRole:
    case Qt::BackgroundRole: {
        if (!m_colors)
            return {};
        QColor fg, bg;
        // The callback fills both colours for the row, so each of the two roles calls it once and
        // keeps its own colour.
        m_colors(m_ds, index.row(), fg, bg);
        const QColor& c = role == Qt::ForegroundRole ? fg : bg;
        return c.isValid() ? QVariant(c) : QVariant();
    }
    default:
        return {};
    }
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal) {
        // Row headers number rows from 1.
        if (role == Qt::DisplayRole && section >= 0 && section < rowCount())
            return section + 1;
        return {};
    }
    const QList<Column> cols = effectiveColumns();
    if (section < 0 || section >= cols.size())
        return {};
    const Column& col = cols[section];
    switch (role) {
    case Qt::DisplayRole:
        return col.title.isEmpty() ? col.field : col.title;
    case Qt::SizeHintRole:
        // A width becomes a size hint with a fixed height of 20; a zero width gives no hint.
        return col.width > 0 ? QVariant(QSize(col.width, 20)) : QVariant();
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(col.alignment);
    default:
        return {};
    }
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    // A cell is editable only when the model is not read-only, the data set accepts updates, and
    // the column names a field that exists and is not read-only.
    if (!m_readOnly && m_ds.isUpdatable()) {
        const QList<Column> cols = effectiveColumns();
        if (index.column() < cols.size() && m_ds.hasField(cols[index.column()].field)
            && !m_ds.isReadOnly(cols[index.column()].field))
            f |= Qt::ItemIsEditable;
    }
    return f;
}

bool GridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // Checking flags here refuses writes the view would not offer, such as writes to read-only
    // fields.
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    const QList<Column> cols = effectiveColumns();
    try {
        // The data set edits its current row, so it is moved to the cell's row first.
        m_ds.setRecNo(index.row());
        m_ds.edit();
        m_ds.setValue(cols[index.column()].field, value);
        m_ds.post();
        m_lastError.clear();
        return true;
    } catch (const DbError& e) {
        // The edit is cancelled so the data set is not left in edit state, and lastError keeps the
        // message; a success clears it.
        m_lastError = e.text();
        m_ds.cancel();
        return false;
    }
}

} // namespace data
