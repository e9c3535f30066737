#pragma once

#include "Connection.h"
#include "platform/Money.h"

#include <QDateTime>
#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>

namespace data {

// A data set over a table or a query, with the rows held by the program
// (a static cursor): navigation, typed column access by name, append/edit/
// post/cancel/delete of the current row, locate, a filter expression in the
// Jet filter syntax switched on and off over the open rows, ordering, and
// computed display columns. Failures throw DbError; the current row and the
// state stay as they were before the failing call.
class DataSet : public QObject
{
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Edit, Insert };

    struct LocateOptions
    {
        bool caseInsensitive = true;
        bool partialKey = false; // text values match as prefixes
    };

    explicit DataSet(Connection& connection, QObject* parent = nullptr);
    ~DataSet() override;

    Connection& connection() const;

    // Source. A table by name, or a query (SELECT of the Jet dialect, with
    // named parameters ":NAME"). Changing the source of an open data set closes it.
    void setTableName(const QString& table);
    void setSql(const QString& jetSql);
    QString sql() const;
    void setParam(const QString& name, const QVariant& value);
    void clearParams();

    void open();
    void close();
    bool isOpen() const;
    // Runs the query again, keeping the current row when it still exists.
    void requery();

    // Navigation over the visible rows (the filter applied).
    void first();
    void last();
    void next();
    void prior();
    bool eof() const;
    bool bof() const;
    bool isEmpty() const;
    int recordCount() const;
    int recNo() const; // 0-based, -1 when empty
    void setRecNo(int row);

    // Columns.
    QStringList fieldNames() const;
    bool hasField(const QString& field) const;
    QVariant value(const QString& field) const; // invalid/null QVariant for NULL
    QVariant valueAt(int row, const QString& field) const;
    // By position in fieldNames(), for results that repeat a name (joins).
    QVariant valueAt(int row, int column) const;
    bool isNull(const QString& field) const;
    // NULL reads as "". Dates read "dd/mm/yyyy" (a time on day zero as
    // "hh:mm:ss", a date with a time as both), numbers and money with a
    // decimal comma and no grouping, yes/no as "True"/"False".
    QString asString(const QString& field) const;
    int asInteger(const QString& field) const;
    double asFloat(const QString& field) const;
    platform::Money asMoney(const QString& field) const;
    QDateTime asDateTime(const QString& field) const;
    QDate asDate(const QString& field) const;
    QTime asTime(const QString& field) const;
    bool asBoolean(const QString& field) const;

    // Writes into the row being edited or inserted.
    void setValue(const QString& field, const QVariant& value);
    void setValue(const QString& field, platform::Money value) { setValue(field, QVariant::fromValue(value)); }
    void setNull(const QString& field);

    // Editing. post() writes the row (insert or update) and reads back the
    // auto-number of an inserted row into its key column.
    void append();
    void edit();
    void post();
    void cancel();
    void remove();
    State state() const;

    // fields: names separated by ";" ("COD_USU;USUARIO").
    bool locate(const QString& fields, const QVariantList& values, LocateOptions options);
    bool locate(const QString& fields, const QVariantList& values) { return locate(fields, values, LocateOptions {}); }

    // Filter over the open rows, in the filter syntax ("DATAMAR=#13/12/2026# AND COD_USU='1'").
    void setFilter(const QString& expression);
    QString filter() const;
    void setFiltered(bool on);
    bool filtered() const;

    // Ordering of the open rows: "COL1, COL2 DESC".
    void setSort(const QString& columns);
    QString sort() const;

    // A computed display column, evaluated on the current row when read
    // (valueAt() makes the row being read current for the computation).
    void addCalculatedField(const QString& name, std::function<QVariant(const DataSet&)> compute);

    // The type, size (text(n)) and writability of a column.
    ColumnKind fieldKind(const QString& field) const;
    int fieldSize(const QString& field) const;
    bool isReadOnly(const QString& field) const;
    // Whether rows can be written back (a table, or a query over one table).
    bool isUpdatable() const;
    // The bytes the open rows occupy in memory.
    qint64 memoryBytes() const;

signals:
    // Sent just before rowsReset's change, so that item models can bracket it.
    void aboutToReset();
    void afterOpen();
    void afterClose();
    void afterInsert();
    void afterEdit();
    void afterPost();
    void afterCancel();
    void afterDelete();
    void afterScroll();
    // Rows were added, removed, re-ordered or filtered: views must reset.
    void rowsReset();
    // One row's values changed.
    void rowChanged(int row);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace data
