/*
 * Builds a benchmark office inside an existing SQLite file: users, then contacts, then
 * appointments, all inserted in one transaction through prepared statements that are rebound and
 * reset for each row. The indexes of the three filled tables are read from sqlite_master and
 * dropped before the inserts, then recreated from their saved SQL before COMMIT, and ANALYZE runs
 * last. `check` and `exec` end the process on any SQLite error, so `fillOffice` returns only on
 * success. A fixed seed makes the same counts give the same rows on every run.
 */
#include "OfficeDb.h"

#include "agenda/core/data/SqliteSupport.h"

#include <sqlite3.h>

#include <QDate>
#include <QRandomGenerator>
#include <QStringList>
#include <QTime>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace bench {

void check(int rc, sqlite3* db, const char* what)
{
    // SQLITE_DONE and SQLITE_ROW count as success, so the result of a step can be passed straight
    // in.
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "SQLite error in %s: %s\n", what, sqlite3_errmsg(db));
        std::exit(1);
    }
}

void exec(sqlite3* db, const char* sql)
{
    char* err = nullptr;
    // The message SQLite writes to `err` is printed together with the statement that failed.
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        std::fprintf(stderr, "SQLite error: %s in %s\n", err, sql);
        std::exit(1);
    }
}

namespace {

const char* const kFirst[] = { "Ana", "Bruno", "Carla", "Davi", "Eva", "Fábio", "Gil", "Helena", "Ígor", "Joana",
    "João", "Luís", "Marta", "Nuno", "Otávio", "Paula", "Quitéria", "Rui", "Sônia", "Tião" };
const char* const kLast[]
    = { "Silva", "Souza", "Pereira", "Álvares", "Lima", "Rocha", "Nunes", "Dias", "Gonçalves", "Araújo" };
const char* const kCity[] = { "São Paulo", "Recife", "Curitiba", "Natal", "Belém", "Goiânia", "Santos", "Campinas" };
const char* const kUf[] = { "SP", "PE", "PR", "RN", "PA", "GO", "SP", "SP" };
const char* const kTipo[] = { "Pessoal", "Clientes", "Comercial", "Amigos" };
const char* const kTipoComp[] = { "LEMBRETE", "REUNIÃO", "PAGAMENTO", "EVENTO", "VISITA", "CONSULTA" };

} // namespace

void fillOffice(const QString& file, int users, int contacts, int appointments)
{
    sqlite3* db = nullptr;
    check(sqlite3_open(file.toUtf8().constData(), &db), db, "open");
    // Registered on this connection before any insert or index rebuild runs on it.
    data::detail::registerDialect(db);
    // A negative cache_size is in KiB, so this gives 64 MiB of page cache for the bulk load.
    exec(db, "PRAGMA cache_size=-65536");
    // Drops, inserts and index rebuilds all happen in this one transaction, which is committed at
    // the end.
    exec(db, "BEGIN");
    // Indexes are rebuilt after the rows are in: much faster.
    std::vector<QByteArray> indexSql;
    {
        sqlite3_stmt* st = nullptr;
        // `sql IS NOT NULL` skips the indexes SQLite makes for itself, which cannot be dropped or
        // recreated from text.
        sqlite3_prepare_v2(db,
            "SELECT name, sql FROM sqlite_master WHERE type='index' AND sql IS NOT NULL AND tbl_name IN "
            "('FONES','COMPROMISSO','SENHAS')",
            -1, &st, nullptr);
        std::vector<QByteArray> names;
        while (sqlite3_step(st) == SQLITE_ROW) {
            // Column 1 is the CREATE text, replayed after the inserts; column 0 is the name used
            // to drop the index.
            indexSql.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
            names.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        }
        sqlite3_finalize(st);
        // The drops run only after the statement reading sqlite_master is finalized, so the schema
        // does not change while that statement is still being stepped.
        for (const QByteArray& n : names)
            exec(db, ("DROP INDEX \"" + n + "\"").constData());
    }
    // SQLITE_TRANSIENT makes SQLite copy the bytes, because most arguments are temporaries
    // destroyed right after the call.
    auto text = [](sqlite3_stmt* st, int i, const QByteArray& v) {
        sqlite3_bind_text(st, i, v.constData(), int(v.size()), SQLITE_TRANSIENT);
    };
    {
        sqlite3_stmt* st = nullptr;
        // Password, level and time are the same constants for every user; only the code, the name
        // and the primary flag vary.
        sqlite3_prepare_v2(db,
            "INSERT INTO SENHAS (COD_USU, USUARIO, SENHA_AG, PRIMARIO, NIVEL, TEMPO_PERS) VALUES (?1, ?2, 'x', ?3, "
            "'Usuário', 5)",
            -1, &st, nullptr);
        for (int u = 1; u <= users; ++u) {
            sqlite3_bind_int(st, 1, u);
            text(st, 2, QByteArray("Usuário ") + QByteArray::number(u));
            // Binds 1 for user 1 and 0 for every other user.
            sqlite3_bind_int(st, 3, u == 1);
            check(sqlite3_step(st), db, "users");
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
    }
    // A fixed seed makes contacts and appointments identical on every run with the same counts.
    QRandomGenerator rng(12345);
    {
        sqlite3_stmt* st = nullptr;
        check(
            sqlite3_prepare_v2(db,
                "INSERT INTO FONES (NOMEAG, ENDERECO, BAIRRO, CIDADE, UF, CEP, DATANASC, DIANASC, MESNASC, DOCUMENTO, "
                "FONE1, FONE2, FONE3, EMAIL, SITE, TIPO, TRABALHO, CARGO, CPF_CNPJ, RG_INSC, COD_USU, COMPART, "
                "COMPART_POR, EST_CIVIL, MAE, PAI, CONJ, FONE_PAIS, RENDA, PROFISSAO, OBS, AT) VALUES "
                "(?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11,?12,?13,?14,?15,?16,?17,?18,?19,?20,?21,?22,?23,?24,?25,?26,?27,?"
                "28,?29,?30,?31,?32)",
                -1, &st, nullptr),
            db, "prepare contacts");
        for (int i = 0; i < contacts; ++i) {
            // Round robin over users 1..users: with 20 users, i=0 goes to 1, i=19 to 20 and i=20
            // back to 1.
            const int user = 1 + i % users;
            const QByteArray name
                = QByteArray(kFirst[rng.bounded(20)]) + " " + kLast[rng.bounded(10)] + " " + QByteArray::number(i);
            // One index picks both the city and its kUf entry, so the two arrays, 8 entries each,
            // stay paired.
            const int city = int(rng.bounded(8));
            // Up to 24999 days after 1940-01-01, which puts births between 1940 and about
            // mid-2008.
            const QDate birth = QDate(1940, 1, 1).addDays(rng.bounded(25000));
            text(st, 1, name);
            text(st, 2, "Rua " + QByteArray(kLast[rng.bounded(10)]) + ", " + QByteArray::number(rng.bounded(2000)));
            text(st, 3, "Centro");
            text(st, 4, kCity[city]);
            text(st, 5, kUf[city]);
            text(st, 6, QByteArray::number(10000 + rng.bounded(89999)) + "-000");
            // Dates are stored as text with a zero time. DIANASC and MESNASC are two-digit strings
            // taken from the same date, so 1975-03-09 gives "09" and "03".
            text(st, 7, birth.toString("yyyy-MM-dd 00:00:00").toUtf8());
            text(st, 8, birth.toString("dd").toUtf8());
            text(st, 9, birth.toString("MM").toUtf8());
            text(st, 10, QByteArray::number(rng.bounded(100000000)));
            // FONE1 is always filled, FONE2 only on every third contact (i % 3 == 0), and FONE3 is
            // always null.
            text(st, 11, "(81) 9" + QByteArray::number(10000000 + rng.bounded(89999999)));
            if (i % 3 == 0)
                text(st, 12, "(81) 3" + QByteArray::number(1000000 + rng.bounded(8999999)));
            else
                sqlite3_bind_null(st, 12);
            sqlite3_bind_null(st, 13);
            text(st, 14, "contato" + QByteArray::number(i) + "@exemplo.com.br");
            sqlite3_bind_null(st, 15);
            text(st, 16, kTipo[rng.bounded(4)]);
            text(st, 17, "Empresa " + QByteArray::number(rng.bounded(500)));
            text(st, 18, "Analista");
            // 10000000000 plus up to 899999998 always gives an 11-digit number.
            text(st, 19, QByteArray::number(10000000000LL + rng.bounded(899999999)));
            sqlite3_bind_null(st, 20);
            sqlite3_bind_int(st, 21, user);
            // Every hundredth contact is marked 'S'. With 20000 contacts that makes 200, which a
            // list asking COMPART='S' shows to every user.
            text(st, 22, i % 100 == 0 ? "S" : "N");
            sqlite3_bind_int(st, 23, user);
            text(st, 24, "Solteiro");
            text(st, 25, "Maria " + QByteArray(kLast[rng.bounded(10)]));
            sqlite3_bind_null(st, 26);
            sqlite3_bind_null(st, 27);
            sqlite3_bind_null(st, 28);
            // For example, a draw of 123456 stores 12345600, which is 1234.56 in these units.
            sqlite3_bind_int64(st, 29, qint64(rng.bounded(1000000)) * 100); // ten-thousandths
            text(st, 30, "Profissional");
            // Only every tenth contact gets the long OBS text; all the others are null.
            if (i % 10 == 0)
                text(st, 31, "Observação sobre o contato, com algumas linhas de texto livre para ocupar espaço.");
            else
                sqlite3_bind_null(st, 31);
            sqlite3_bind_null(st, 32);
            check(sqlite3_step(st), db, "contacts");
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
    }
    {
        sqlite3_stmt* st = nullptr;
        check(
            sqlite3_prepare_v2(db,
                "INSERT INTO COMPROMISSO (CODIGO, TITULO, DETALHE, DATAMAR, HORAMAR, DURACAO, ITEM, CUMPRIDO, REPLICA, "
                "COD_USU, "
                "DESBLOQ, TIPO, ENVIO_EMAIL, MES) VALUES (?1,?2,?3,?4,?5,'1899-12-30 00:30:00',0,?6,'N',?7,0,?8,0,?9)",
                -1, &st, nullptr),
            db, "prepare appointments");
        const QDate start(2020, 1, 1);
        for (int i = 0; i < appointments; ++i) {
            const int user = 1 + i % users;
            // Up to 3649 days after 2020-01-01, which spreads dates over 2020 through late 2029.
            const QDate d = start.addDays(rng.bounded(3650));
            // Hours run from 7 to 18 and minutes are 0, 15, 30 or 45, so every appointment starts
            // on a quarter hour.
            const QTime t(7 + int(rng.bounded(12)), int(rng.bounded(4)) * 15);
            // CODIGO is the loop index and starts at 0.
            sqlite3_bind_int(st, 1, i);
            text(st, 2, "Compromisso " + QByteArray::number(i));
            if (i % 4 == 0)
                text(st, 3, "Detalhes do compromisso");
            else
                sqlite3_bind_null(st, 3);
            text(st, 4, d.toString("yyyy-MM-dd 00:00:00").toUtf8());
            text(st, 5, "1899-12-30 " + t.toString("HH:mm:ss").toUtf8());
            // Dates before 2026-12-01 are stored as 'S' and later ones as 'N', so only the later
            // appointments are open.
            text(st, 6, d < QDate(2026, 12, 1) ? "S" : "N");
            sqlite3_bind_int(st, 7, user);
            text(st, 8, kTipoComp[rng.bounded(6)]);
            // MES is the month's three-letter key and the year, so 2027-03-15 gives "mar/2027";
            // `month()-1` maps months 1..12 to 0..11.
            text(st, 9,
                (QStringLiteral("%1/%2")
                        .arg(QStringList { "jan", "fev", "mar", "abr", "mai", "jun", "jul", "ago", "set", "out", "nov",
                            "dez" }[d.month() - 1])
                        .arg(d.year()))
                    .toUtf8());
            check(sqlite3_step(st), db, "appointments");
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
    }
    // The saved CREATE statements recreate each dropped index over the filled tables, still inside
    // the transaction.
    for (const QByteArray& s : indexSql)
        exec(db, s.constData());
    exec(db, "COMMIT");
    // Runs after COMMIT so the planner's statistics describe the full tables.
    exec(db, "ANALYZE");
    sqlite3_close(db);
}

} // namespace bench
