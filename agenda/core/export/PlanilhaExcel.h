#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <stdexcept>

namespace data {
class DataSet;
class GridModel;
} // namespace data

namespace agenda::exportacao {

// Lists of the agenda go to a real ".xlsx" workbook that the desktop's
// spreadsheet program then opens; nothing is driven remotely.
//
// Windows call the one-call entry of export/ui/ExportarPlanilha.h; this file is
// the window-free writer that it uses, tested on its own.

// One column of the sheet: a field of the data set and its title. An empty
// field is a column with a title and no values; an empty title shows the
// field's name.
struct Coluna
{
    QString campo;
    QString titulo;
};

// The columns a grid shows, with its titles.
QList<Coluna> colunasDaGrade(const data::GridModel& grade);

// Called while writing with the rows written so far and the total; a few
// hundred times per export at most, and once with done == total at the end.
using Progresso = std::function<void(int done, int total)>;

// A failure to write the workbook. what() is a Portuguese text for the user.
class ExportError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The rows a sheet holds at most (the title row included).
constexpr int kMaxLinhas = 1048576;
// The characters a cell holds at most; longer texts are cut and end in kMarcaCorte.
constexpr int kMaxTexto = 32767;
inline const QString kMarcaCorte = QStringLiteral("…");

// Writes the visible rows of `ds` (its filter and order applied) to a new
// workbook at `arquivo`: row 1 the titles, then one row per record. Cells:
//  - numbers and money as numbers (money keeps its four decimals, shown "#,##0.00");
//  - dates as date cells shown "dd/mm/yyyy" ("dd/mm/yyyy hh:mm" with a time,
//    "hh:mm" for a time of day alone);
//  - yes/no as true/false cells;
//  - texts as texts, so CPF, CEP and telephones keep their leading zeros and a
//    text beginning with "=" is never a formula; NULL as an empty cell.
// Column widths follow the longest text of each column. `titulo` becomes the
// workbook's title and, cut to the limits of a sheet name, the sheet's name.
// No columns: every field of the data set, titled by name.
// Returns the number of data rows written. Throws ExportError (the unfinished
// file removed); the data set's current row is left where it was.
int escreverPlanilha(const QString& arquivo, const data::DataSet& ds, const QList<Coluna>& colunas,
    const QString& titulo, const Progresso& progresso = {});

// A new file name for an export titled `titulo`: the title made safe for a
// file name, the date and time, ".xlsx", in `pasta` (default: the user's
// documents folder, or the temporary folder when there is none), numbered when
// the name is taken.
QString arquivoUnico(const QString& titulo, const QString& pasta = {});
QString pastaPadrao();

} // namespace agenda::exportacao
