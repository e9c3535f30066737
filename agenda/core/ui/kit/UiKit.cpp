#include "UiKit.h"

#include "platform/Services.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCursor>
#include <QPushButton>

namespace agenda {

void showDbFailure(
    const data::DbError& error, const QString& failureText, const QString& title, const data::FieldLabels& labels)
{
    if (const auto* conflict = dynamic_cast<const data::ConflictError*>(&error)) {
        platform::messages().warning(labels.isEmpty() ? conflict->text() : conflict->textWith(labels), title);
        return;
    }
    if (dynamic_cast<const data::RowDeleted*>(&error)) {
        platform::messages().warning(error.text(), title);
        return;
    }
    platform::messages().warning(failureText + QStringLiteral("\r\rDetalhe do erro: ") + error.text(), title);
}

bool dbStep(const std::function<void()>& step, const QString& failureText, const QString& title,
    const data::FieldLabels& labels)
{
    try {
        step();
        return true;
    } catch (const data::DbError& e) {
        showDbFailure(e, failureText, title, labels);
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

QList<QPushButton*> botoesNavegacao(QBoxLayout* barra, QWidget* pai, std::function<int()> atual,
    std::function<int()> total, std::function<void(int)> mostrar)
{
    const std::pair<const char*, const char*> passos[]
        = { { "|<", "BTN_PRIMEIRO" }, { "<", "BTN_ANTERIOR" }, { ">", "BTN_PROXIMO" }, { ">|", "BTN_ULTIMO" } };
    QList<QPushButton*> botoes;
    for (const auto& [texto, nome] : passos) {
        auto* b = new QPushButton(QString::fromLatin1(texto), pai);
        b->setObjectName(QString::fromLatin1(nome));
        b->setAutoDefault(false);
        barra->addWidget(b);
        botoes << b;
    }
    QObject::connect(botoes[0], &QPushButton::clicked, pai, [mostrar] { mostrar(0); });
    QObject::connect(botoes[1], &QPushButton::clicked, pai, [mostrar, atual] { mostrar(atual() - 1); });
    QObject::connect(botoes[2], &QPushButton::clicked, pai, [mostrar, atual] { mostrar(atual() + 1); });
    QObject::connect(botoes[3], &QPushButton::clicked, pai, [mostrar, total] { mostrar(total() - 1); });
    return botoes;
}

} // namespace agenda
