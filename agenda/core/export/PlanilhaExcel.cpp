/*
 * Writes a data set to an .xlsx workbook through libxlsxwriter in constant-memory mode, one row
 * per record under a bold title row, and picks default folders and unused file names for exports.
 * escreverPlanilha resolves the requested columns to positions in the data set, checks the sheet
 * limits, creates the workbook and its formats, then passes each value to escreverValor, which
 * chooses the cell type and returns the width the value needs. Escrita carries the workbook, sheet
 * and formats through those calls and turns every library error into ExportError. Column widths
 * are set only after all rows, and any failure closes the workbook and deletes the partial file.
 */
#include "PlanilhaExcel.h"

#include "agenda/core/data/DataSet.h"
#include "agenda/core/data/GridModel.h"
#include "platform/BrFormat.h"
#include "platform/Money.h"
#include "platform/Services.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace agenda::exportacao {

namespace {

// Day zero of the spreadsheet date serial: days are counted from here, so 1900-01-01 is 2, and a
// time of day is the fraction after it.
const QDate kDiaZero(1899, 12, 30);
// Column widths are clamped to this range after the 2-character padding is added.
constexpr int kLarguraMin = 4;
constexpr int kLarguraMax = 80;
// Rows between two progress calls: often enough for a smooth bar, rarely
// enough to cost nothing next to the writing.
constexpr int kPassoProgresso = 250;

QString textoErro(lxw_error e)
{
    // The library's own text for the error code, read as UTF-8.
    return QString::fromUtf8(lxw_strerror(e));
}

// A title made safe as a sheet name: at most 31 characters, none of []:*?/\,
// not starting or ending with an apostrophe.
QString nomeDaAba(const QString& titulo)
{
    QString nome;
    for (QChar c : titulo) {
        // Each forbidden character and each control character becomes a space, which simplified()
        // then collapses and trims.
        if (QStringLiteral("[]:*?/\\").contains(c) || c.unicode() < 32)
            nome += QLatin1Char(' ');
        else
            nome += c;
    }
    nome = nome.simplified();
    while (nome.startsWith(QLatin1Char('\'')))
        nome.remove(0, 1);
    if (nome.size() > 31)
        nome.truncate(nome.at(30).isHighSurrogate() ? 30 : 31);
    // Cutting can leave an apostrophe or a space at the end again, so these are stripped after the
    // truncation.
    while (nome.endsWith(QLatin1Char('\'')) || nome.endsWith(QLatin1Char(' ')))
        nome.chop(1);
    // A title made only of forbidden characters falls back to a fixed name.
    return nome.isEmpty() ? QStringLiteral("Planilha1") : nome;
}

// Cuts a text longer than a cell holds, keeping whole characters, and marks the cut.
QString cortado(const QString& texto)
{
    if (texto.size() <= kMaxTexto)
        return texto;
    // Room is left for the mark so the result is exactly kMaxTexto long: 32767 minus 1 gives 32766
    // characters of text.
    int n = kMaxTexto - int(kMarcaCorte.size());
    // When the cut would split a surrogate pair, its high half goes too and the result is one
    // shorter.
    if (texto.at(n - 1).isHighSurrogate())
        --n;
    return texto.left(n) + kMarcaCorte;
}

// The width a text needs: its longest line.
int larguraTexto(const QString& texto)
{
    int maior = 0;
    int atual = 0;
    for (QChar c : texto) {
        if (c == QLatin1Char('\n')) {
            maior = std::max(maior, atual);
            atual = 0;
        } else {
            ++atual;
        }
        // Wider than the clamp cannot matter, so long texts stop being scanned here.
        if (atual > kLarguraMax)
            return kLarguraMax;
    }
    return std::max(maior, atual);
}

// State shared by every cell written: the workbook, its one sheet, the formats created once in
// escreverPlanilha, and a byte buffer whose capacity is reused from cell to cell.
struct Escrita
{
    lxw_workbook* livro = nullptr;
    lxw_worksheet* aba = nullptr;
    lxw_format* fTitulo = nullptr;
    lxw_format* fData = nullptr;
    lxw_format* fDataHora = nullptr;
    lxw_format* fHora = nullptr;
    lxw_format* fMoeda = nullptr;
    QByteArray utf8; // reused for every text cell

    void verificar(lxw_error e)
    {
        // Any error from the library becomes an ExportError with the user text, which
        // escreverPlanilha catches to close and delete the file.
        if (e != LXW_NO_ERROR)
            throw ExportError(QStringLiteral("Falha ao gravar a planilha: %1").arg(textoErro(e)).toStdString());
    }

    void texto(lxw_row_t r, lxw_col_t c, const QString& t, lxw_format* f = nullptr)
    {
        // Texts over the cell limit are cut first; the bytes live in the member while the call
        // reads them.
        utf8 = cortado(t).toUtf8();
        verificar(worksheet_write_string(aba, r, c, utf8.constData(), f));
    }
};

// Writes one value; returns the width it needs.
int escreverValor(Escrita& e, lxw_row_t r, lxw_col_t c, const QVariant& v)
{
    // Invalid and NULL values write nothing, leaving the cell empty and its width 0.
    if (!v.isValid() || v.isNull())
        return 0;
    const int t = v.userType();
    // Money is a registered type, not a built-in one, so it is tested before the switch; its width
    // is that of its Brazilian money text.
    if (t == qMetaTypeId<platform::Money>()) {
        const platform::Money m = v.value<platform::Money>();
        e.verificar(worksheet_write_number(e.aba, r, c, m.toDouble(), e.fMoeda));
        return int(br::money(m).size());
    }
    switch (t) {
    case QMetaType::QDateTime:
    case QMetaType::QDate: {
        // A plain date becomes a date at midnight, so it takes the date-only branch below.
        const QDateTime dt = t == QMetaType::QDate ? QDateTime(v.toDate(), QTime(0, 0)) : v.toDateTime();
        if (!dt.isValid())
            return 0;
        const double dia = double(kDiaZero.daysTo(dt.date()));
        const double hora = double(dt.time().msecsSinceStartOfDay()) / 86400000.0;
        // A date-time on day zero stands for a time of day alone: 12:00 is written as 0.5 with the
        // time format.
        if (dt.date() == kDiaZero) {
            e.verificar(worksheet_write_number(e.aba, r, c, hora, e.fHora));
            return 5;
        }
        // Midnight means no time part, so only the whole day number is written; otherwise the day
        // plus the fraction, e.g. 2.5 for noon on 1900-01-01.
        if (dt.time() == QTime(0, 0)) {
            e.verificar(worksheet_write_number(e.aba, r, c, dia, e.fData));
            return 10;
        }
        e.verificar(worksheet_write_number(e.aba, r, c, dia + hora, e.fDataHora));
        return 16;
    }
    case QMetaType::QTime: {
        const double hora = double(v.toTime().msecsSinceStartOfDay()) / 86400000.0;
        e.verificar(worksheet_write_number(e.aba, r, c, hora, e.fHora));
        return 5;
    }
    case QMetaType::Bool:
        e.verificar(worksheet_write_boolean(e.aba, r, c, v.toBool() ? 1 : 0, nullptr));
        return 5;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Long:
    case QMetaType::ULong: {
        // Integers are written as doubles, while the width counts the digits of the exact integer.
        const double n = v.toDouble();
        e.verificar(worksheet_write_number(e.aba, r, c, n, nullptr));
        return int(QString::number(v.toLongLong()).size());
    }
    case QMetaType::Double:
    case QMetaType::Float: {
        const double n = v.toDouble();
        // Infinities and NaN have no cell form and are left empty.
        if (!std::isfinite(n))
            return 0;
        e.verificar(worksheet_write_number(e.aba, r, c, n, nullptr));
        return int(QString::number(n, 'g', 15).size());
    }
    case QMetaType::QByteArray:
        return 0; // pictures and other binary columns have no cell form
    // Everything else is written as text, which keeps leading zeros and never becomes a formula;
    // an empty text leaves the cell empty.
    default: {
        const QString s = v.toString();
        if (s.isEmpty())
            return 0;
        e.texto(r, c, s);
        return larguraTexto(s);
    }
    }
}

} // namespace

QList<Coluna> colunasDaGrade(const data::GridModel& grade)
{
    QList<Coluna> out;
    for (const auto& c : grade.columns())
        out << Coluna { c.field, c.title };
    return out;
}

int escreverPlanilha(const QString& arquivo, const data::DataSet& ds, const QList<Coluna>& pedidas,
    const QString& titulo, const Progresso& progresso)
{
    if (!ds.isOpen())
        throw ExportError("Falha. Não houve comunicação com a Tabela de Dados para Exportação");

    QList<Coluna> colunas = pedidas;
    // With no requested columns, every field is exported, each titled by its field name.
    if (colunas.isEmpty()) {
        for (const QString& f : ds.fieldNames())
            colunas << Coluna { f, QString() };
    }
    // Positions in the data set; -1 for a column without values.
    std::vector<int> pos;
    const QStringList campos = ds.fieldNames();
    for (const Coluna& c : colunas) {
        int p = -1;
        if (!c.campo.isEmpty()) {
            // An exact match is tried first, then a case-insensitive one, so "nome" still finds
            // "NOME".
            p = int(campos.indexOf(c.campo));
            if (p < 0) {
                for (int i = 0; i < campos.size(); ++i) {
                    if (campos[i].compare(c.campo, Qt::CaseInsensitive) == 0) {
                        p = i;
                        break;
                    }
                }
            }
            // An unknown field stops the export before any file exists.
            if (p < 0)
                throw ExportError(
                    QStringLiteral("A coluna %1 não existe nos dados a exportar.").arg(c.campo).toStdString());
        }
        pos.push_back(p);
    }

    const int total = ds.recordCount();
    // The title row takes one row of the sheet, so 1048575 records is the most that fits.
    if (total + 1 > kMaxLinhas)
        throw ExportError(QStringLiteral("São %1 linhas; uma planilha comporta no máximo %2.")
                              .arg(total)
                              .arg(kMaxLinhas - 1)
                              .toStdString());
    if (colunas.size() > LXW_COL_MAX)
        throw ExportError("Colunas demais para uma planilha.");

    // Temporary files of the constant-memory writer go beside the workbook's
    // temporary folder, removed at the end whatever happens.
    QTemporaryDir temporaria;
    // The encoded path is kept in a local because the options point into its bytes until the
    // workbook closes.
    const QByteArray dirTemp = QFile::encodeName(temporaria.path());
    lxw_workbook_options opcoes {};
    opcoes.constant_memory = LXW_TRUE;
    // When the temporary folder cannot be made, null leaves the choice to the library.
    opcoes.tmpdir = temporaria.isValid() ? const_cast<char*>(dirTemp.constData()) : nullptr;
    opcoes.use_zip64 = LXW_FALSE;

    const QByteArray nomeArquivo = QFile::encodeName(arquivo);
    Escrita e;
    e.livro = workbook_new_opt(nomeArquivo.constData(), &opcoes);
    if (!e.livro)
        throw ExportError(QStringLiteral("Não foi possível criar a planilha %1.").arg(arquivo).toStdString());

    // Tracks whether workbook_close has run, so the handlers below never close the workbook twice.
    bool fechado = false;
    try {
        const QByteArray nomeAba = nomeDaAba(titulo).toUtf8();
        e.aba = workbook_add_worksheet(e.livro, nomeAba.constData());
        // If the library rejects the name, the sheet gets the library's default name instead of
        // failing.
        if (!e.aba)
            e.aba = workbook_add_worksheet(e.livro, nullptr);
        if (!e.aba)
            throw ExportError("Não foi possível criar a folha da planilha.");

        e.fTitulo = workbook_add_format(e.livro);
        format_set_bold(e.fTitulo);
        e.fData = workbook_add_format(e.livro);
        format_set_num_format(e.fData, "dd/mm/yyyy");
        e.fDataHora = workbook_add_format(e.livro);
        format_set_num_format(e.fDataHora, "dd/mm/yyyy hh:mm");
        e.fHora = workbook_add_format(e.livro);
        format_set_num_format(e.fHora, "hh:mm");
        e.fMoeda = workbook_add_format(e.livro);
        format_set_num_format(e.fMoeda, "#,##0.00");

        const QByteArray tituloUtf8 = titulo.toUtf8();
        lxw_doc_properties props {};
        props.title = const_cast<char*>(tituloUtf8.constData());
        e.verificar(workbook_set_properties(e.livro, &props));

        std::vector<int> largura(size_t(colunas.size()), 0);
        for (int c = 0; c < colunas.size(); ++c) {
            const QString t = colunas[c].titulo.isEmpty() ? colunas[c].campo : colunas[c].titulo;
            e.texto(0, lxw_col_t(c), t, e.fTitulo);
            largura[size_t(c)] = larguraTexto(t);
        }

        // The bar starts at 0 before the first row, even for an empty data set.
        if (progresso)
            progresso(0, total);
        for (int r = 0; r < total; ++r) {
            for (int c = 0; c < colunas.size(); ++c) {
                // Columns with no field keep their title and leave every cell below it empty.
                const int p = pos[size_t(c)];
                if (p < 0)
                    continue;
                const int w = escreverValor(e, lxw_row_t(r + 1), lxw_col_t(c), ds.valueAt(r, p));
                if (w > largura[size_t(c)])
                    largura[size_t(c)] = w;
            }
            // Progress every 250 rows, skipping the last row, because the final call comes only
            // after the file is closed.
            if (progresso && (r + 1) % kPassoProgresso == 0 && r + 1 < total)
                progresso(r + 1, total);
        }

        for (int c = 0; c < colunas.size(); ++c) {
            // Two characters of padding, then clamped: a date of width 10 becomes 12, and an empty
            // column still gets 4.
            const double w = std::clamp(largura[size_t(c)] + 2, kLarguraMin, kLarguraMax);
            e.verificar(worksheet_set_column(e.aba, lxw_col_t(c), lxw_col_t(c), w, nullptr));
        }

        // The close writes the file; its error is checked only after fechado is set, so a failed
        // close is not closed again.
        const lxw_error fim = workbook_close(e.livro);
        fechado = true;
        e.verificar(fim);
        if (progresso)
            progresso(total, total);
    } catch (const ExportError&) {
        if (!fechado)
            workbook_close(e.livro);
        // A half-written file is removed before the error goes on.
        QFile::remove(arquivo);
        throw;
    } catch (const std::exception& ex) {
        if (!fechado)
            workbook_close(e.livro);
        QFile::remove(arquivo);
        throw ExportError(
            QStringLiteral("Falha ao gravar a planilha: %1").arg(QString::fromUtf8(ex.what())).toStdString());
    }
    return total;
}

QString pastaPadrao()
{
    const QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QFileInfo info(docs);
    // The documents folder is used only when it exists and is writable; otherwise the temporary
    // folder.
    if (!docs.isEmpty() && info.isDir() && info.isWritable())
        return docs;
    return QDir::tempPath();
}

QString arquivoUnico(const QString& titulo, const QString& pasta)
{
    QString base;
    for (QChar c : titulo) {
        // Characters that file names cannot hold, and control characters, become spaces.
        if (QStringLiteral("<>:\"/\\|?*").contains(c) || c.unicode() < 32)
            base += QLatin1Char(' ');
        else
            base += c;
    }
    base = base.simplified();
    // Trailing dots are dropped, since a name ending in a dot is not kept as written on the
    // desktop's file system.
    while (base.endsWith(QLatin1Char('.')))
        base.chop(1);
    if (base.size() > 80)
        base.truncate(80);
    if (base.isEmpty())
        base = QStringLiteral("Planilha");
    // The time uses "h" and "m" instead of colons, which file names cannot hold.
    base += QLatin1Char(' ') + platform::clock().now().toString(QStringLiteral("yyyy-MM-dd HH'h'mm'm'ss"));

    const QDir dir(pasta.isEmpty() ? pastaPadrao() : pasta);
    QString nome = dir.filePath(base + QStringLiteral(".xlsx"));
    // Taken names are numbered from 2: "Base (2).xlsx", then "Base (3).xlsx".
    for (int n = 2; QFileInfo::exists(nome); ++n)
        nome = dir.filePath(QStringLiteral("%1 (%2).xlsx").arg(base).arg(n));
    return nome;
}

} // namespace agenda::exportacao
