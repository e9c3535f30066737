#pragma once

#include "agenda/core/data/GridModel.h"

namespace agenda {

// The ledger's grid: expenses in red, incomes in blue, entries that have
// occurred underlined.
class GradeFinanceiro : public data::GridModel
{
    Q_OBJECT
public:
    explicit GradeFinanceiro(data::DataSet& dataSet, QObject* parent = nullptr);
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool ocorrido(int row) const;
};

} // namespace agenda
