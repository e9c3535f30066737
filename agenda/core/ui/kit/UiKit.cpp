#include "UiKit.h"

#include "platform/Services.h"

#include <QApplication>
#include <QCursor>

namespace agenda {

void showDbFailure(const data::DbError& error, const QString& failureText, const QString& title)
{
    platform::messages().warning(failureText + QStringLiteral("\r\rDetalhe do erro: ") + error.text(), title);
}

bool dbStep(const std::function<void()>& step, const QString& failureText, const QString& title)
{
    try {
        step();
        return true;
    } catch (const data::DbError& e) {
        showDbFailure(e, failureText, title);
        return false;
    }
}

BusyCursor::BusyCursor()
{
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

BusyCursor::~BusyCursor()
{
    QApplication::restoreOverrideCursor();
}

void cursorNormal()
{
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

UpperLineEdit::UpperLineEdit(QWidget* parent)
    : QLineEdit(parent)
{
    connect(this, &QLineEdit::textChanged, this, [this](const QString& t) {
        const QString upper = t.toUpper();
        if (upper == t)
            return;
        const int caret = cursorPosition();
        setText(upper);
        setCursorPosition(caret);
    });
}

void limitToColumn(QLineEdit* edit, data::Connection& connection, const QString& table, const QString& column)
{
    const data::TableInfo* info = connection.tableInfo(table);
    if (!info)
        return;
    for (const data::ColumnInfo& c : info->columns)
        if (c.name.compare(column, Qt::CaseInsensitive) == 0 && c.size > 0)
            edit->setMaxLength(c.size);
}

} // namespace agenda
