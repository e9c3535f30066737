// Switching the ledger's month: the list of the month and its three balances
// read through the data component (what the panel does, every cell read as
// text as its grid shows them), beside the same
// statements, recorded from the component, prepared once and run on the plain
// SQLite C API over the same file (every column of the list read); and the
// balances alone, beside one grouped statement. Runs interleaved, in rotating
// order, and prints medians.
#include "agenda/core/data/Connection.h"
#include "agenda/core/data/DataSet.h"
#include "agenda/core/data/Schema.h"
#include "agenda/core/data/SqliteSupport.h"
#include "agenda/core/data/StatementLog.h"
#include "agenda/core/data/Transaction.h"
#include "agenda/finance/ledger/FinanceiroDb.h"
#include "bench/support/Replay.h"
#include "bench/support/Timing.h"
#include "platform/Services.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextStream>

#include <sqlite3.h>

#include <algorithm>
#include <ctime>
#include <functional>
#include <random>
#include <vector>

namespace {

QTextStream out(stdout);

void check(int rc, sqlite3* db, const char* what)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        out << "SQLite error in " << what << ": " << sqlite3_errmsg(db) << "\n";
        out.flush();
        std::exit(1);
    }
}

using bench::median;

int argValue(const QStringList& args, const QString& name, int fallback)
{
    const int i = int(args.indexOf(name));
    return i >= 0 && i + 1 < args.size() ? args.at(i + 1).toInt() : fallback;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int rows = argValue(args, QStringLiteral("--rows"), 40000);
    const int rounds = argValue(args, QStringLiteral("--rounds"), 15);
    platform::ScriptedServices services;

    QTemporaryDir dir;
    data::Schema::create(dir.path());
    auto con = std::make_unique<data::Connection>(dir.path());

    // Ten years of one user's entries, spread evenly over the days.
    const QDate inicio(2017, 1, 1);
    const int dias = int(inicio.daysTo(QDate(2026, 12, 31))) + 1;
    {
        QRandomGenerator rng(42);
        data::Transaction tx(*con);
        for (int i = 0; i < rows; ++i) {
            finance::Lancamento l;
            l.descricao = QStringLiteral("LANÇAMENTO %1").arg(i);
            l.tipo = rng.bounded(3) == 0 ? finance::Tipo::Receita : finance::Tipo::Despesa;
            l.categoria = QStringLiteral("CATEGORIA %1").arg(rng.bounded(12));
            l.especie = QStringLiteral("ESPÉCIE %1").arg(rng.bounded(4));
            l.valor = platform::Money::fromCents(qint64(rng.bounded(500000)) - 1000);
            l.data = inicio.addDays(qint64(i) * dias / rows);
            finance::incluirLancamento(*con, 1, l, QDate(2026, 6, 15));
        }
        tx.commit();
    }

    // The statement the balances run, as the engine sees it, and its plan.
    const finance::Visao exemplo { 1, finance::nomeDoMes(3), QStringLiteral("2021"), std::nullopt };
    const QString somas = QStringLiteral("SELECT OCORRIDO, SUM(RECEITAS), SUM(DESPESAS) FROM FINANCEIRO WHERE "
                                         "MES=?1 AND ANO=?2 AND COD_USU=?3 GROUP BY OCORRIDO");
    sqlite3* plain = nullptr;
    check(sqlite3_open_v2(con->filePath().toUtf8().constData(), &plain, SQLITE_OPEN_READWRITE, nullptr), plain, "open");
    data::detail::registerDialect(plain);
    {
        sqlite3_stmt* plan = nullptr;
        const QByteArray q = ("EXPLAIN QUERY PLAN " + somas).toUtf8();
        check(sqlite3_prepare_v2(plain, q.constData(), -1, &plan, nullptr), plain, "plan");
        out << "plan of the month's sums:";
        while (sqlite3_step(plan) == SQLITE_ROW)
            out << " [" << reinterpret_cast<const char*>(sqlite3_column_text(plan, 3)) << "]";
        out << "\n";
        sqlite3_finalize(plan);
    }
    sqlite3_stmt* st = nullptr;
    const QByteArray somasUtf8 = somas.toUtf8();
    check(sqlite3_prepare_v2(plain, somasUtf8.constData(), -1, &st, nullptr), plain, "prepare");

    // The months visited: every month of the ten years, in a fixed shuffled order.
    std::vector<std::pair<QString, QString>> meses;
    for (int ano = 2017; ano <= 2026; ++ano)
        for (int m = 1; m <= 12; ++m)
            meses.emplace_back(finance::nomeDoMes(m), QString::number(ano));
    std::shuffle(meses.begin(), meses.end(), std::mt19937(7));

    data::DataSet lista(*con);
    qint64 controleNosso = 0;
    qint64 controlePlano = 0;
    qint64 linhasLidas = 0;
    qint64 celulas = 0;
    auto nosso = [&] {
        for (const auto& [mes, ano] : meses) {
            const finance::Visao v { 1, mes, ano, std::nullopt };
            lista.close();
            lista.setSql(finance::sqlDaVisao(v));
            const data::Params params = finance::parametrosDaVisao(v);
            for (auto it = params.cbegin(); it != params.cend(); ++it)
                lista.setParam(it.key(), it.value());
            lista.open();
            // Every cell as the panel's grid shows it: the engine alone reads
            // every column too.
            const QStringList nomes = lista.fieldNames();
            for (lista.first(); !lista.eof(); lista.next())
                for (const QString& nome : nomes)
                    celulas += lista.asString(nome).size();
            const finance::Saldos s = finance::calculaSaldos(*con, v);
            controleNosso += s.saldo().raw();
            linhasLidas += lista.recordCount();
        }
    };
    qint64 controleSaldos = 0;
    auto soSaldos = [&] {
        for (const auto& [mes, ano] : meses)
            controleSaldos += finance::calculaSaldos(*con, finance::Visao { 1, mes, ano, std::nullopt }).saldo().raw();
    };
    auto plano = [&] {
        for (const auto& [mes, ano] : meses) {
            const QByteArray m = mes.toUtf8();
            const QByteArray a = ano.toUtf8();
            sqlite3_reset(st);
            sqlite3_bind_text(st, 1, m.constData(), int(m.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 2, a.constData(), int(a.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int(st, 3, 1);
            qint64 rec = 0;
            qint64 desp = 0;
            while (sqlite3_step(st) == SQLITE_ROW) {
                rec += sqlite3_column_int64(st, 1);
                desp += sqlite3_column_int64(st, 2);
            }
            controlePlano += rec - desp;
        }
    };

    // The statements the month switches ran, once each, for the engine alone.
    QStringList gravadas;
    {
        data::StatementLog log(*con);
        const qint64 antes = controleNosso;
        nosso();
        controleNosso = antes;
        linhasLidas = 0;
        gravadas = log.queries();
    }
    const bench::Replay replay(plain, gravadas);
    qint64 linhasMotor = 0;
    auto motor = [&] { linhasMotor += replay.run(); };

    std::vector<double> tNosso;
    std::vector<double> tSaldos;
    std::vector<double> tPlano;
    std::vector<double> tMotor;
    const std::function<void()> corridas[] = { nosso, soSaldos, plano, motor };
    std::vector<double>* tempos[] = { &tNosso, &tSaldos, &tPlano, &tMotor };
    for (int r = 0; r < rounds; ++r) {
        // Rotate which goes first, so that none always meets a warmer cache.
        for (int k = 0; k < 4; ++k) {
            const int i = (r + k) % 4;
            const double t0 = bench::threadCpuMs();
            corridas[i]();
            tempos[i]->push_back(bench::threadCpuMs() - t0);
        }
    }
    sqlite3_finalize(st);
    sqlite3_close_v2(plain); // closes once the replayed statements are finalized

    const double n = double(meses.size());
    out << rows << " entries of one user over ten years, " << meses.size() << " month switches per run, " << rounds
        << " runs each, interleaved\n";
    out << QStringLiteral("%1 %2\n").arg(QStringLiteral("what"), -62).arg(QStringLiteral("median CPU ms/switch"));
    out << QStringLiteral("%1 %2\n")
               .arg(QStringLiteral("ledger: month list + balances (data component)"), -62)
               .arg(median(tNosso) / n, 0, 'f', 3);
    out << QStringLiteral("%1 %2\n")
               .arg(QStringLiteral("the same statements on the plain C API, prepared once"), -62)
               .arg(median(tMotor) / n, 0, 'f', 3);
    out << QStringLiteral("%1 %2\n")
               .arg(QStringLiteral("ledger: balances only (data component, one grouped statement)"), -62)
               .arg(median(tSaldos) / n, 0, 'f', 3);
    out << QStringLiteral("%1 %2\n")
               .arg(QStringLiteral("plain SQLite: the month's sums, one prepared statement"), -62)
               .arg(median(tPlano) / n, 0, 'f', 3);
    // Both ways sum the same balances; the list read every entry once per run.
    out << "check: balances " << controleNosso << " / " << controlePlano << ", rows listed " << linhasLidas << " / "
        << qint64(rows) * rounds << ", rows read by the engine alone " << linhasMotor / std::max(1, rounds)
        << ", text read " << celulas << "\n";
    out << "list and balances: " << QString::number(median(tNosso) / std::max(0.001, median(tMotor)), 'f', 2)
        << "x the same statements on the C API\n";
    return controleNosso == controlePlano && controleSaldos == controlePlano && linhasLidas == qint64(rows) * rounds
        ? 0
        : 1;
}
