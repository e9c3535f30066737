#pragma once

#include "agenda/core/export/PlanilhaExcel.h"

#include <QDialog>

class QLabel;
class QProgressBar;

namespace data {
class DataSet;
class GridModel;
} // namespace data

namespace agenda {

class AgendaShell;

// Sends a list to a new spreadsheet: the rows of the data set as it stands
// (filter and order applied), written to a new ".xlsx" file in the user's
// documents folder and opened with the desktop's spreadsheet program. The
// progress window runs meanwhile. Returns true when the workbook was written.
//
//     // the columns of a grid (its fields and titles):
//     agenda::exportarPlanilha(m_main, *m_gradeModel, QStringLiteral("Finanças - Tarvo Agenda Devo"));
//     // chosen columns; an empty title shows the field's name:
//     agenda::exportarPlanilha(m_main, *ADO_FINANCE, QStringLiteral("Finanças - Tarvo Agenda Devo"),
//         { { QStringLiteral("CATEGORIA"), {} }, { QStringLiteral("DESCRICAO"), QStringLiteral("DESCRIÇÃO") } });
//     // every column of a query, titled by field name:
//     agenda::exportarPlanilha(m_main, consulta, titulo);
bool exportarPlanilha(
    AgendaShell& desk, const data::DataSet& ds, const QString& titulo, const QList<exportacao::Coluna>& colunas = {});
bool exportarPlanilha(AgendaShell& desk, const data::GridModel& grade, const QString& titulo);

// The progress window: "Exportação de Dados para o Excel", "Exportando..." and
// a bar up to the number of rows. It repaints on every step it is given,
// without taking the user's clicks meanwhile.
class TForm_exportando : public QDialog
{
    Q_OBJECT
public:
    explicit TForm_exportando(QWidget* parent = nullptr);
    void passo(int feitas, int total);

private:
    QLabel* m_texto;
    QProgressBar* m_barra;
};

} // namespace agenda
