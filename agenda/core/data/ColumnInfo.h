#pragma once

#include <QList>
#include <QString>
#include <QStringView>

namespace data {

// The column types of the schema, read back from a column's declared type.
enum class ColumnKind {
    Unknown, // an expression: values keep the type they were stored with
    Text, // text(n)
    Memo,
    Integer, // long
    SmallInt,
    Byte,
    Float, // double / single
    Money, // currency: stored as INTEGER ten-thousandths
    DateTime, // stored as ISO text "YYYY-MM-DD HH:MM:SS"
    Bool, // yes/no: stored as 0 or 1
    Blob
};

// size: the n of text(n), 0 otherwise.
ColumnKind kindFromDeclType(QStringView declType, int* size = nullptr);

struct ColumnInfo
{
    QString name;
    QString declType;
    ColumnKind kind = ColumnKind::Unknown;
    int size = 0;
    bool notNull = false;
    bool primaryKey = false;
    bool autoNumber = false; // filled by the database on insert
};

struct TableInfo
{
    QString name;
    QList<ColumnInfo> columns;
    QString autoNumberColumn; // empty when the table has none
    int indexOf(const QString& column) const; // case-insensitive; -1 when absent
};

} // namespace data
