#pragma once

#include "report/DataSource.h"

namespace data {
class DataSet;
}

namespace print {

// Hands an open data set of the agenda to a report under the name its
// expressions use ("ADO_REL_COMP"). Date-time columns come as dates when they
// hold midnight and as times when they hold the zero day, the way the columns
// DATAMAR and HORAMAR are meant, so that report masks format them directly.
class FonteDataSet : public report::DataSource
{
public:
    FonteDataSet(QString nome, data::DataSet& dataSet)
        : m_nome(std::move(nome))
        , m_ds(dataSet)
    {
    }

    QString name() const override { return m_nome; }
    QStringList fieldNames() const override;
    int rowCount() const override;
    bool moveToRow(int row) override;
    QVariant value(const QString& field) const override;

private:
    QString m_nome;
    data::DataSet& m_ds;
};

} // namespace print
