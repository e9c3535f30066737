/*
 * Converts an Access (Jet or ACE) file into a fresh SQLite file through mdbtools. pareceJet sniffs
 * the file header. copiarJetParaSqlite opens the Jet file and reads its table catalog, then goes
 * through a fixed list of table names: it recreates each one in SQLite with column types from
 * tipoSql and copies its rows, turning money text into integers with dinheiro and quoting names
 * with aspas. The whole copy runs in one SQLite transaction that is committed only after the last
 * table, and a guard object closes both handles on every return.
 */
#include "BancoJet.h"

#include <QFile>

#include <mdbtools.h>
#include <sqlite3.h>

#include <vector>

namespace agenda::importar {

namespace {

// Maps an mdbtools column type to the type name written in CREATE TABLE. Whole-number kinds become
// LONG, real kinds become DOUBLE, and any type not listed falls back to TEXT.
const char* tipoSql(int tipo)
{
    switch (tipo) {
    case MDB_BOOL:
        return "BIT";
    case MDB_MONEY:
        return "CURRENCY";
    case MDB_DATETIME:
        return "DATETIME";
    case MDB_BYTE:
    case MDB_INT:
    case MDB_LONGINT:
        return "LONG";
    case MDB_FLOAT:
    case MDB_DOUBLE:
    case MDB_NUMERIC:
        return "DOUBLE";
    case MDB_MEMO:
        return "MEMO";
    default:
        return "TEXT";
    }
}

// "1234.5" or "-0.25" as ten-thousandths, without passing through floating point.
qint64 dinheiro(const QByteArray& texto)
{
    QByteArray t = texto.trimmed();
    // The sign is stripped first so the integer part is parsed without it; otherwise "-0.25" would
    // parse as -0 and lose its sign once multiplied by 10000.
    const bool negativo = t.startsWith('-');
    if (negativo)
        t.remove(0, 1);
    const int ponto = t.indexOf('.');
    const QByteArray inteiro = ponto < 0 ? t : t.left(ponto);
    QByteArray fracao = ponto < 0 ? QByteArray() : t.mid(ponto + 1);
    // Pads the fraction and then cuts it to exactly four digits, so extra digits are dropped, not
    // rounded. "1234.5" gives "1234" and "5000", so 12345000. "-0.25" gives 2500, negated to
    // -2500. "1.23456" keeps "2345".
    fracao = (fracao + "0000").left(4);
    const qint64 v = inteiro.toLongLong() * 10000 + fracao.toLongLong();
    return negativo ? -v : v;
}

// Wraps a name in double quotes and doubles any quote inside it, so a"b becomes "a""b". Names with
// spaces, such as "Outro Fone", stay a single SQL identifier.
QString aspas(const QString& nome)
{
    return QLatin1Char('"') + QString(nome).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

} // namespace

bool pareceJet(const QString& arquivo)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // Reads up to 20 bytes; the 15 bytes from offset 4 hold the format name. A shorter file gives
    // a shorter slice that matches neither name, so it is not taken for Jet.
    const QByteArray cabeca = f.read(20);
    return cabeca.mid(4, 15) == "Standard Jet DB" || cabeca.mid(4, 15) == "Standard ACE DB";
}

bool copiarJetParaSqlite(const QString& jet, const QString& destino, QString* erro)
{
    // Stores the reason when the caller asked for one and yields false, so each failure path is a
    // single return.
    const auto falhar = [erro](const QString& motivo) {
        if (erro)
            *erro = motivo;
        return false;
    };
    MdbHandle* mdb = mdb_open(QFile::encodeName(jet).constData(), MDB_NOFLAGS);
    if (!mdb)
        return falhar(QStringLiteral("O arquivo não pôde ser lido como banco de dados Jet."));
    // Declared only after mdb_open succeeded, so m is never null. The destructor closes both
    // handles on every return, the early failures below included. s stays null until sqlite3_open
    // sets it.
    struct Fecha
    {
        MdbHandle* m;
        sqlite3* s = nullptr;
        ~Fecha()
        {
            mdb_close(m);
            sqlite3_close(s);
        }
    } fecha { mdb };
    // Makes mdbtools render date columns as year-month-day hour:minute:second text, which the
    // binding below passes on unchanged as text.
    mdb_set_date_fmt(mdb, "%Y-%m-%d %H:%M:%S");
    // The catalog must be loaded before any table can be looked up by name.
    if (!mdb_read_catalog(mdb, MDB_TABLE))
        return falhar(QStringLiteral("O catálogo de tabelas do banco de dados Jet não pôde ser lido."));
    // Removes any earlier file at the destination, so sqlite3_open creates an empty database and
    // CREATE TABLE cannot collide with a table left from an earlier copy.
    QFile::remove(destino);
    if (sqlite3_open(QFile::encodeName(destino).constData(), &fecha.s) != SQLITE_OK)
        return falhar(QString::fromUtf8(sqlite3_errmsg(fecha.s)));
    // A single transaction covers every table and insert. Any failure returns before COMMIT, so
    // nothing from the failed run is ever committed.
    sqlite3_exec(fecha.s, "BEGIN", nullptr, nullptr, nullptr);

    for (const char* nomeTabela :
        { "SENHAS", "FONES", "COMPROMISSO", "GRUPOS_CONTATO", "FINANCEIRO", "SITES", "REG_EMAIL" }) {
        QByteArray nome(nomeTabela);
        MdbTableDef* t = mdb_read_table_by_name(mdb, nome.data(), MDB_TABLE);
        // A table missing from the Jet file is skipped, and the copy then has no table of that
        // name.
        if (!t)
            continue;
        // The columns must be read and the row cursor rewound before binding and fetching.
        mdb_read_columns(t);
        mdb_rewind_table(t);
        const int n = static_cast<int>(t->num_cols);
        QStringList colunas, marcas;
        std::vector<int> tipos(n);
        for (int i = 0; i < n; ++i) {
            auto* c = static_cast<MdbColumn*>(g_ptr_array_index(t->columns, i));
            // Types are kept per column so each fetched value can be bound according to its kind.
            tipos[i] = c->col_type;
            colunas.append(aspas(QString::fromUtf8(c->name)) + QLatin1Char(' ') + QLatin1String(tipoSql(c->col_type)));
            marcas.append(QStringLiteral("?"));
        }
        const QByteArray criar = QStringLiteral("CREATE TABLE %1 (%2)")
                                     .arg(aspas(QString::fromLatin1(nome)), colunas.join(QStringLiteral(", ")))
                                     .toUtf8();
        char* msg = nullptr;
        if (sqlite3_exec(fecha.s, criar.constData(), nullptr, nullptr, &msg) != SQLITE_OK) {
            const QString motivo = QString::fromUtf8(msg);
            sqlite3_free(msg);
            mdb_free_tabledef(t);
            return falhar(motivo);
        }
        // One MDB_BIND_SIZE buffer per column. mdb_bind_column numbers columns from 1, and each
        // fetch fills the buffer and writes the value's length into tamanhos.
        std::vector<std::vector<char>> valores(n, std::vector<char>(MDB_BIND_SIZE));
        std::vector<int> tamanhos(n, 0);
        for (int i = 0; i < n; ++i)
            mdb_bind_column(t, i + 1, valores[i].data(), &tamanhos[i]);
        const QByteArray inserir = QStringLiteral("INSERT INTO %1 VALUES (%2)")
                                       .arg(aspas(QString::fromLatin1(nome)), marcas.join(QStringLiteral(", ")))
                                       .toUtf8();
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(fecha.s, inserir.constData(), -1, &st, nullptr);
        while (mdb_fetch_row(t)) {
            // reset reuses the prepared insert for each row. Every placeholder is bound again
            // below, so no value carries over from the previous row.
            sqlite3_reset(st);
            for (int i = 0; i < n; ++i) {
                const QByteArray v(valores[i].data(), tamanhos[i]);
                // Yes/no columns always bind 0 or 1, even when empty. Any other empty value
                // becomes NULL, money binds as ten-thousandths, and the rest bind as text.
                // SQLITE_TRANSIENT makes SQLite copy the text, because v is destroyed at the end
                // of the iteration.
                if (tipos[i] == MDB_BOOL)
                    sqlite3_bind_int(st, i + 1, v == "1" ? 1 : 0);
                else if (v.isEmpty())
                    sqlite3_bind_null(st, i + 1);
                else if (tipos[i] == MDB_MONEY)
                    sqlite3_bind_int64(st, i + 1, dinheiro(v));
                else
                    sqlite3_bind_text(st, i + 1, v.constData(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
            }
            // A failed insert ends the whole copy. The statement and table definition are freed
            // here because the guard only closes the two handles.
            if (sqlite3_step(st) != SQLITE_DONE) {
                const QString motivo = QString::fromUtf8(sqlite3_errmsg(fecha.s));
                sqlite3_finalize(st);
                mdb_free_tabledef(t);
                return falhar(motivo);
            }
        }
        sqlite3_finalize(st);
        mdb_free_tabledef(t);
    }
    // The copy counts as done only when the commit succeeds.
    if (sqlite3_exec(fecha.s, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        return falhar(QString::fromUtf8(sqlite3_errmsg(fecha.s)));
    return true;
}

} // namespace agenda::importar
