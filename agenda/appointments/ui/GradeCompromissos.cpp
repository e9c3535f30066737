/*
 * Gives the appointment grid its row colours and fonts from each row's CUMPRIDO field: the
 * row-colour hook picks black or navy for the text, data() adds a struck-through font for done
 * rows, and the delegate paints the selected row light yellow while keeping that text colour.
 */
#include "GradeCompromissos.h"

#include <QFont>

namespace agenda {

GradeCompromissos::GradeCompromissos(data::DataSet& dataSet, QObject* parent)
    : data::GridModel(dataSet, parent)
{
    setReadOnly(true);
    setRowColors([](const data::DataSet& ds, int row, QColor& fg, QColor&) {
        // Only the exact text "S" counts as done; "N", "PEND", null or any other value gets the
        // open colour.
        fg = ds.valueAt(row, QStringLiteral("CUMPRIDO")).toString() == QLatin1String("S") ? corCumprido() : corAberto();
    });
}

bool GradeCompromissos::cumprido(int row) const
{
    return dataSet().valueAt(row, QStringLiteral("CUMPRIDO")).toString() == QLatin1String("S");
}

QVariant GradeCompromissos::data(const QModelIndex& index, int role) const
{
    // Only the font role changes; every other role comes from the base model.
    if (role == Qt::FontRole && index.isValid() && cumprido(index.row())) {
        QFont f;
        f.setStrikeOut(true);
        return f;
    }
    return data::GridModel::data(index, role);
}

void DelegadoCompromissos::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    if (option->state & QStyle::State_Selected) {
        // The row's own foreground from the row-colour hook; black when the model gives none.
        const QColor texto = index.data(Qt::ForegroundRole).value<QColor>();
        for (auto group : { QPalette::Active, QPalette::Inactive }) {
            option->palette.setColor(group, QPalette::Highlight, GradeCompromissos::corSelecionado());
            option->palette.setColor(group, QPalette::HighlightedText, texto.isValid() ? texto : QColor(Qt::black));
        }
        option->backgroundBrush = GradeCompromissos::corSelecionado();
    }
}

} // namespace agenda
