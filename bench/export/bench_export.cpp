// Measures the spreadsheet export of a large contact list (every column of
// FONES, as "Exportar para o Excel Todos os Contatos" writes it) beside
// libxlsxwriter writing the very same cells on its own, taken out of the data
// set beforehand. Runs alternate between the two; medians are printed.
#include "agenda/core/data/Connection.h"
#include "agenda/core/data/DataSet.h"
#include "agenda/core/data/Schema.h"
#include "agenda/core/data/Transaction.h"
#include "agenda/core/export/PlanilhaExcel.h"
#include "bench/support/Timing.h"
#include "platform/Money.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>

#include <xlsxwriter.h>

#include <algorithm>
#include <chrono>
#include <variant>
#include <vector>

namespace {

using bench::median;
using bench::nowMs;

QTextStream out(stdout);

// Inserts the contact rows for user 1, all committed together at the end. Values cycle with i: the
// city is i % 6, birth dates repeat every 20000 days from 1950-01-01, and income is i * 12345 raw
// money units. Only every fifth row (i % 5 == 0) gets an OBS text; the others leave it null, so
// the export meets empty cells too.
void fill(data::Connection& con, int contatos)
{
    data::Transaction t(con);
    const QStringList cidades { "São Paulo", "Campinas", "Belo Horizonte", "Curitiba", "Recife", "Porto Alegre" };
    for (int i = 0; i < contatos; ++i) {
        con.execute(QStringLiteral("INSERT INTO FONES (NOMEAG, ENDERECO, BAIRRO, CIDADE, UF, CEP, DATANASC, FONE1, "
                                   "FONE2, EMAIL, CPF_CNPJ, COD_USU, COMPART, RENDA, OBS) VALUES (:N, :E, :B, :C, "
                                   "'SP', :CEP, :D, :F1, :F2, :M, :CPF, 1, 'N', :R, :O)"),
            { { QStringLiteral("N"), QStringLiteral("CONTATO NÚMERO %1 DA SILVA").arg(i) },
                { QStringLiteral("E"), QStringLiteral("Rua das Palmeiras, %1").arg(i % 997) },
                { QStringLiteral("B"), QStringLiteral("Centro") }, { QStringLiteral("C"), cidades[i % cidades.size()] },
                { QStringLiteral("CEP"), QStringLiteral("0%1-100").arg(1000 + i % 9000) },
                { QStringLiteral("D"), QDateTime(QDate(1950, 1, 1).addDays(i % 20000), QTime(0, 0)) },
                { QStringLiteral("F1"), QStringLiteral("(011) 3%1").arg(i % 10000000, 7, 10, QLatin1Char('0')) },
                { QStringLiteral("F2"), QStringLiteral("(011) 9%1").arg(i % 100000000, 8, 10, QLatin1Char('0')) },
                { QStringLiteral("M"), QStringLiteral("contato%1@exemplo.com.br").arg(i) },
                { QStringLiteral("CPF"), QStringLiteral("0%1.345.678-90").arg(i % 100, 2, 10, QLatin1Char('0')) },
                { QStringLiteral("R"), QVariant::fromValue(platform::Money::fromRaw(qint64(i) * 12345)) },
                { QStringLiteral("O"),
                    i % 5 ? QVariant() : QVariant(QStringLiteral("cliente antigo, ligar à tarde")) } });
    }
    t.commit();
}

// The cells as the export writes them, taken out beforehand so that the
// baseline measures the writing alone.
using Cell = std::variant<std::monostate, double, QByteArray, bool>;
// The cells are kept flat, row after row, with kindOf running parallel to cells. Cell i belongs to
// sheet row i / columns + 1, because row 0 holds the titles, and to column i % columns.
struct Prepared
{
    std::vector<QByteArray> titles;
    std::vector<Cell> cells; // row after row
    std::vector<lxw_format*> kinds; // filled per workbook
    std::vector<int> kindOf; // 0 none, 1 date, 2 money
};

Prepared prepare(const data::DataSet& ds)
{
    Prepared p;
    const QStringList campos = ds.fieldNames();
    for (const QString& c : campos)
        p.titles.push_back(c.toUtf8());
    // Day 0 of the spreadsheet date serials. For example, 1950-01-01 is 18264 days later, and the
    // time of day is dropped.
    const QDate zero(1899, 12, 30);
    for (int r = 0; r < ds.recordCount(); ++r) {
        for (int c = 0; c < campos.size(); ++c) {
            const QVariant v = ds.valueAt(r, c);
            int kind = 0;
            // Tested before the type checks, because a null value still carries its type and would
            // otherwise be written as 0 or an empty string.
            if (!v.isValid() || v.isNull()) {
                p.cells.emplace_back(std::monostate {});
            } else if (v.userType() == qMetaTypeId<platform::Money>()) {
                p.cells.emplace_back(v.value<platform::Money>().toDouble());
                kind = 2;
            } else if (v.userType() == QMetaType::QDateTime) {
                p.cells.emplace_back(double(zero.daysTo(v.toDateTime().date())));
                kind = 1;
            } else if (v.userType() == QMetaType::Bool) {
                p.cells.emplace_back(v.toBool());
            } else if (v.userType() == QMetaType::QString) {
                p.cells.emplace_back(v.toString().toUtf8());
            } else {
                p.cells.emplace_back(v.toDouble());
            }
            p.kindOf.push_back(kind);
        }
    }
    return p;
}

// Writes the prepared cells with libxlsxwriter directly, using the same bold titles and the same
// date and money formats. In constant_memory mode, rows go straight to temporary files in tmp and
// must be written in ascending row order, which the row-major walk over cells keeps. The dir byte
// array must outlive workbook_close, so it lives for the whole function.
void writeAlone(const QString& file, const Prepared& p, const QString& tmp)
{
    const QByteArray name = QFile::encodeName(file);
    const QByteArray dir = QFile::encodeName(tmp);
    lxw_workbook_options o {};
    o.constant_memory = LXW_TRUE;
    o.tmpdir = const_cast<char*>(dir.constData());
    lxw_workbook* wb = workbook_new_opt(name.constData(), &o);
    lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
    lxw_format* bold = workbook_add_format(wb);
    format_set_bold(bold);
    lxw_format* date = workbook_add_format(wb);
    format_set_num_format(date, "dd/mm/yyyy");
    lxw_format* money = workbook_add_format(wb);
    format_set_num_format(money, "#,##0.00");
    const lxw_col_t cols = lxw_col_t(p.titles.size());
    for (lxw_col_t c = 0; c < cols; ++c)
        worksheet_write_string(ws, 0, c, p.titles[c].constData(), bold);
    for (size_t i = 0; i < p.cells.size(); ++i) {
        // With 20 columns, cell 45 lands on row 45 / 20 + 1 = 3, column 45 % 20 = 5.
        const lxw_row_t r = lxw_row_t(i / cols + 1);
        const lxw_col_t c = lxw_col_t(i % cols);
        const Cell& cell = p.cells[i];
        // Only numbers take the date or money format. A monostate cell matches none of the
        // branches below, so nothing is written and the cell stays blank.
        lxw_format* f = p.kindOf[i] == 1 ? date : p.kindOf[i] == 2 ? money : nullptr;
        if (const double* d = std::get_if<double>(&cell))
            worksheet_write_number(ws, r, c, *d, f);
        else if (const QByteArray* s = std::get_if<QByteArray>(&cell))
            worksheet_write_string(ws, r, c, s->constData(), nullptr);
        else if (const bool* b = std::get_if<bool>(&cell))
            worksheet_write_boolean(ws, r, c, *b, nullptr);
    }
    for (lxw_col_t c = 0; c < cols; ++c)
        worksheet_set_column(ws, c, c, 12, nullptr);
    // Any error from the library ends the process with status 1 before timings are printed.
    if (workbook_close(wb) != LXW_NO_ERROR) {
        out << "libxlsxwriter failed\n";
        out.flush();
        std::exit(1);
    }
}

} // namespace

// Builds a file of synthetic contacts, prepares its cells once, then times the program's export
// against the plain writer in alternating runs.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int contatos = 100000;
    int runs = 5;
    QString folder;
    const QStringList args = app.arguments();
    // Arguments are read in flag/value pairs. A flag left without a value at the end is ignored,
    // and an unknown flag also skips the word after it.
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--contacts"))
            contatos = args[i + 1].toInt();
        else if (args[i] == QLatin1String("--runs"))
            runs = std::max(1, args[i + 1].toInt());
        else if (args[i] == QLatin1String("--folder"))
            folder = args[i + 1];
    }
    // The X's are replaced by a unique name. The directory and everything in it are removed when
    // tmp goes out of scope at the end of main.
    QTemporaryDir tmp(folder.isEmpty() ? QDir::tempPath() + QStringLiteral("/bench_export-XXXXXX")
                                       : folder + QStringLiteral("/bench_export-XXXXXX"));
    data::Schema::create(tmp.path());
    data::Connection con(tmp.path());
    out << "Filling " << contatos << " contacts...\n";
    out.flush();
    fill(con, contatos);
    data::DataSet ds(con);
    // Every filled contact belongs to user 1, so this selects all of them.
    ds.setSql(QStringLiteral("SELECT * FROM FONES WHERE COD_USU=1"));
    ds.open();
    // Done once, outside the timed loop, so the baseline pays nothing for reading the data set.
    const Prepared prepared = prepare(ds);
    const int rows = ds.recordCount();
    const int cols = int(ds.fieldNames().size());

    std::vector<double> ours, alone;
    qint64 bytesOurs = 0, bytesAlone = 0;
    // The export always runs before the plain writer within a run. Each file's size is taken
    // before it is deleted, so only the sizes from the last run are printed.
    for (int i = 0; i < runs; ++i) {
        const QString a = tmp.filePath(QStringLiteral("ours%1.xlsx").arg(i));
        const QString b = tmp.filePath(QStringLiteral("alone%1.xlsx").arg(i));
        double t0 = nowMs();
        agenda::exportacao::escreverPlanilha(a, ds, {}, QStringLiteral("LISTA COMPLETA DE CONTATOS"));
        ours.push_back(nowMs() - t0);
        t0 = nowMs();
        writeAlone(b, prepared, tmp.path());
        alone.push_back(nowMs() - t0);
        bytesOurs = QFileInfo(a).size();
        bytesAlone = QFileInfo(b).size();
        QFile::remove(a);
        QFile::remove(b);
    }
    const double mo = median(ours), ma = median(alone);
    out << rows << " rows x " << cols << " columns, " << runs << " interleaved runs, medians\n";
    out << QStringLiteral("%1 %2 %3 %4\n")
               .arg(QStringLiteral("writer"), -34)
               .arg(QStringLiteral("ms"), 10)
               .arg(QStringLiteral("rows/s"), 12)
               .arg(QStringLiteral("bytes"), 12);
    // Throughput is rows divided by the median in seconds. For example, 100000 rows in 2500 ms
    // gives 40000 rows/s.
    out << QStringLiteral("%1 %2 %3 %4\n")
               .arg(QStringLiteral("export (data set -> .xlsx)"), -34)
               .arg(mo, 10, 'f', 0)
               .arg(rows / (mo / 1000.0), 12, 'f', 0)
               .arg(bytesOurs, 12);
    out << QStringLiteral("%1 %2 %3 %4\n")
               .arg(QStringLiteral("libxlsxwriter alone, same cells"), -34)
               .arg(ma, 10, 'f', 0)
               .arg(rows / (ma / 1000.0), 12, 'f', 0)
               .arg(bytesAlone, 12);
    // A ratio above 1 means the export took longer than the library writing the same cells alone.
    out << QStringLiteral("export / alone: %1x\n").arg(mo / ma, 0, 'f', 2);
    return 0;
}
