/*
 * Shows ledger rows as a read-only grid over a data set, with six fixed columns and per-cell
 * colour and underline. The constructor declares each column's field, caption, width, alignment
 * and display mask. data() answers the foreground and font roles itself and passes every other
 * role to data::GridModel.
 */
#include "GradeFinanceiro.h"

#include <QFont>

namespace agenda {

GradeFinanceiro::GradeFinanceiro(data::DataSet& dataSet, QObject* parent)
    : data::GridModel(dataSet, parent)
{
    setReadOnly(true);
    const Qt::Alignment direita = Qt::AlignRight | Qt::AlignVCenter;
    setColumns({
        { QStringLiteral("CATEGORIA"), QStringLiteral("CATEGORIA"), 130, Qt::AlignLeft | Qt::AlignVCenter, {} },
        { QStringLiteral("DESCRICAO"), QStringLiteral("DESCRIÇÃO"), 250, Qt::AlignLeft | Qt::AlignVCenter, {} },
        { QStringLiteral("DESPESAS"), QStringLiteral("DESPESAS"), 95, direita, QStringLiteral("#,##0.00") },
        { QStringLiteral("RECEITAS"), QStringLiteral("RECEITAS"), 95, direita, QStringLiteral("#,##0.00") },
        { QStringLiteral("DIA"), QStringLiteral("DIA"), 36, Qt::AlignHCenter | Qt::AlignVCenter, {} },
        { QStringLiteral("ESPECIE"), QStringLiteral("ESPECIE"), 120, Qt::AlignLeft | Qt::AlignVCenter, {} },
    });
}

bool GradeFinanceiro::ocorrido(int row) const
{
    // Reads OCORRIDO from the data set for that row; only the exact text "S" counts as occurred.
    return dataSet().valueAt(row, QStringLiteral("OCORRIDO")).toString() == QLatin1String("S");
}

QVariant GradeFinanceiro::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    // The colour depends only on the column: red for expenses, blue for income, black for every
    // other column.
    if (role == Qt::ForegroundRole) {
        const QString campo = columns().value(index.column()).field;
        if (campo == QLatin1String("DESPESAS"))
            return QColor(Qt::red);
        if (campo == QLatin1String("RECEITAS"))
            return QColor(Qt::blue);
        return QColor(Qt::black);
    }
    if (role == Qt::FontRole) {
        QFont f;
        // Every cell of an occurred row is underlined, and the rest of the font is left at its
        // defaults.
        f.setUnderline(ocorrido(index.row()));
        return f;
    }
    return data::GridModel::data(index, role);
}

} // namespace agenda
