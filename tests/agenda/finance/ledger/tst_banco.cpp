/*
 * Checks the ledger's database functions, each test on a fresh database: instalment series,
 * balances, bills due, the entry menu operations, clearing a view, the category and species lists,
 * and the summary and detailed queries. The Banco helper writes raw FINANCEIRO rows with chosen
 * null amounts and OCORRIDO flags, so a test holds exactly the rows the function reads. Several
 * tests also add rows of another user, month or year to show that they are left out.
 */
#include "support/AgendaFixture.h"

#include "agenda/core/data/DataSet.h"
#include "agenda/finance/ledger/FinanceiroDb.h"

#include <QTest>

#include <sqlite3.h>

using namespace finance;
using platform::Money;

namespace {

// Fixed "today" handed to the functions that split past from future, so results never depend on
// the clock.
const QDate kHoje(2026, 3, 10);

// A fresh database of its own.
struct Banco
{
    testkit::AgendaFixture f;
    // Alias of the fixture's connection; it is declared after f so it binds to an already built
    // member.
    std::unique_ptr<data::Connection>& con = f.connection;

    // One row as another program version or the import may have left it.
    qint64 linha(int usu, const QDate& data, std::optional<qint64> despCent, std::optional<qint64> recCent,
        const QString& oc, const QString& especie = QStringLiteral("DINHEIRO"),
        const QString& categoria = QStringLiteral("CASA"), const QString& descricao = QStringLiteral("X"))
    {
        // An absent side is bound as a null QVariant, not as zero, which the balance and bill
        // tests rely on; DIA, MES and ANO come from the date through the ledger's own text
        // helpers.
        con->execute(QStringLiteral("INSERT INTO FINANCEIRO (DATA, DIA, MES, ANO, CATEGORIA, DESCRICAO, DESPESAS, "
                                    "RECEITAS, OCORRIDO, ESPECIE, COD_USU) VALUES (:D, :DIA, :MES, :ANO, :C, :DE, "
                                    ":DESP, :REC, :OC, :E, :U)"),
            { { "D", data }, { "DIA", diaTexto(data) }, { "MES", nomeDoMes(data.month()) }, { "ANO", anoTexto(data) },
                { "C", categoria }, { "DE", descricao },
                { "DESP", despCent ? QVariant::fromValue(Money::fromCents(*despCent)) : QVariant() },
                { "REC", recCent ? QVariant::fromValue(Money::fromCents(*recCent)) : QVariant() }, { "OC", oc },
                { "E", especie }, { "U", usu } });
        // The menu tests use this id to address the row.
        return con->lastInsertId();
    }
    // Counts every row in the table, whatever the user or month.
    int contar() { return con->scalar(QStringLiteral("SELECT COUNT(*) FROM FINANCEIRO")).toInt(); }
};

// The March 2026 view of one user, optionally restricted to a day.
Visao marco(int usu = 1, std::optional<QDate> dia = std::nullopt)
{
    return Visao { usu, nomeDoMes(3), QStringLiteral("2026"), dia };
}

} // namespace

class TstBanco : public QObject
{
    Q_OBJECT
private slots:
    void parcelasGravadas();
    void serieInteiraOuNada();
    void saldos_data();
    void saldos();
    void contasAPagar_data();
    void contasAPagar();
    void operacoesDoMenu();
    void zerarRespeitaARestricao();
    void listas();
    void consultaResumida_data();
    void consultaResumida();
    void consultaDetalhadaPorDia();
};

void TstBanco::parcelasGravadas()
{
    Banco b;
    Lancamento l;
    l.descricao = QStringLiteral("SOFÁ");
    l.categoria = QStringLiteral("CASA");
    l.especie = QStringLiteral("CARTÃO");
    l.valor = Money::fromCents(150000);
    l.data = QDate(2026, 1, 31);
    l.parcelas = 3;
    // Three instalments from 31/01 give 31/01, 28/02 and 31/03; the first two are on or before
    // kHoje (10/03/2026) and are stored as occurred, the third as forecast.
    const QList<qint64> ids = incluirLancamento(*b.con, 2, l, kHoje);
    QCOMPARE(ids.size(), 3);
    const QStringList datas = { "31/01/2026", "28/02/2026", "31/03/2026" };
    const QStringList meses = { "JANEIRO", "FEVEREIRO", QStringLiteral("MARçO") };
    for (int k = 0; k < 3; ++k) {
        const auto r = lerLancamento(*b.con, ids.at(k));
        QVERIFY(r);
        QCOMPARE(r->data.toString(QStringLiteral("dd/MM/yyyy")), datas.at(k));
        QCOMPARE(r->descricao, QStringLiteral("SOFÁ  %1/3").arg(k + 1));
        // Each instalment carries the full amount, not a third of it.
        QCOMPARE(r->despesas.value_or(Money()).raw(), Money::fromCents(150000).raw());
        QVERIFY(!r->receitas);
        QCOMPARE(r->codUsu, 2);
        QCOMPARE(r->ocorrido, k < 2 ? QStringLiteral("S") : QStringLiteral("N"));
    }
    // MES and ANO are what the month view selects on.
    QCOMPARE(b.con
                 ->scalar(QStringLiteral("SELECT COUNT(*) FROM FINANCEIRO WHERE MES=:M AND ANO='2026'"),
                     { { "M", meses.at(1) } })
                 .toInt(),
        1);
}

void TstBanco::serieInteiraOuNada()
{
    Banco b;
    // The engine refuses the second instalment: the first must not stay behind.
    char* err = nullptr;
    // The trigger aborts only the insert whose description ends in 2/3, so the first instalment is
    // already written when the failure comes.
    QCOMPARE(sqlite3_exec(b.con->handle(),
                 "CREATE TRIGGER falha BEFORE INSERT ON FINANCEIRO WHEN NEW.DESCRICAO LIKE '%2/3' "
                 "BEGIN SELECT RAISE(ABORT, 'disco cheio'); END",
                 nullptr, nullptr, &err),
        SQLITE_OK);
    Lancamento l;
    l.descricao = QStringLiteral("TV");
    l.categoria = QStringLiteral("CASA");
    l.especie = QStringLiteral("DINHEIRO");
    l.valor = Money::fromUnits(10);
    l.data = kHoje;
    l.parcelas = 3;
    QVERIFY_THROWS_EXCEPTION(data::DbError, incluirLancamento(*b.con, 1, l, kHoje));
    // No part of the series may stay, and no transaction may be left open for the next statement.
    QCOMPARE(b.contar(), 0);
    QVERIFY(!b.con->inTransaction());
}

void TstBanco::saldos_data()
{
    // Rows as "desp|rec|oc" in cents ("-" for empty), all in March 2026 of user 1 on the 10th
    // unless a fourth field gives the day.
    QTest::addColumn<QStringList>("linhas");
    QTest::addColumn<bool>("restringir"); // to 10/03/2026
    QTest::addColumn<QString>("esperado"); // rec desp prevRec prevDesp ocRec ocDesp saldo saldoOc

    // Worked row "forecast only": incomes 500, expenses 1000, both N, so saldo is 500 - 1000 =
    // -500 and the occurred balance is 0.
    QTest::newRow("empty month") << QStringList() << false << "0 0 0 0 0 0 0 0";
    QTest::newRow("forecast only: occurred balance 0")
        << QStringList { "1000|-|N", "-|500|N" } << false << "500 1000 500 1000 0 0 -500 0";
    // Incomes -300 (S) and 1000 (N) give 700; expenses 2000 (S) and 700 (N) give 2700; saldo is
    // -2000 and the occurred balance is -300 - 2000 = -2300.
    QTest::newRow("mixed with a negative amount") << QStringList { "2000|-|S", "-|-300|S", "-|1000|N", "700|-|N" }
                                                  << false << "700 2700 1000 700 -300 2000 -2000 -2300";
    QTest::newRow("negative general balance of 20")
        << QStringList { "3000|-|S", "-|1000|S" } << false << "1000 3000 0 0 1000 3000 -2000 -2000";
    // An empty flag is neither forecast nor occurred: the 100 expense is in the totals and in
    // saldo (-50) but in neither split.
    QTest::newRow("unknown OCORRIDO counts only in the general balance")
        << QStringList { "100|-|", "-|50|S" } << false << "50 100 0 0 50 0 -50 50";
    // Restricted to 10/03, the 900 expense on the 11th drops out: expenses 100, income 40, saldo
    // -60.
    QTest::newRow("day restriction") << QStringList { "100|-|S|10", "900|-|S|11", "-|40|N|10" } << true
                                     << "40 100 40 0 0 100 -60 -100";
}

void TstBanco::saldos()
{
    QFETCH(QStringList, linhas);
    QFETCH(bool, restringir);
    QFETCH(QString, esperado);
    Banco b;
    // "-" becomes an empty optional, written as NULL; any other field is a count of cents.
    auto cent
        = [](const QString& s) { return s == "-" ? std::optional<qint64>() : std::optional<qint64>(s.toLongLong()); };
    for (const QString& l : linhas) {
        const QStringList f = l.split(u'|');
        // Without a fourth field the day is the 10th.
        const QDate d(2026, 3, f.size() > 3 ? f.at(3).toInt() : 10);
        b.linha(1, d, cent(f.at(0)), cent(f.at(1)), f.at(2));
    }
    // Rows of another user, month or year never count.
    b.linha(2, kHoje, 999, std::nullopt, "S");
    b.linha(1, QDate(2026, 4, 10), 999, std::nullopt, "S");
    b.linha(1, QDate(2025, 3, 10), 999, std::nullopt, "S");
    const Saldos s = calculaSaldos(*b.con, marco(1, restringir ? std::optional<QDate>(kHoje) : std::nullopt));
    const QStringList e = esperado.split(u' ');
    const Money valores[] = { s.receitas, s.despesas, s.receitasPrevistas, s.despesasPrevistas, s.receitasOcorridas,
        s.despesasOcorridas, s.saldo(), s.saldoOcorrido() };
    // The eight values are compared through raw() in the order of the esperado column.
    for (int i = 0; i < 8; ++i)
        QCOMPARE(valores[i].raw(), Money::fromCents(e.at(i).toLongLong()).raw());
}

void TstBanco::contasAPagar_data()
{
    QTest::addColumn<int>("usu");
    QTest::addColumn<QDate>("data");
    QTest::addColumn<qint64>("despesa"); // cents; -1 for an income
    QTest::addColumn<QString>("oc");
    QTest::addColumn<int>("contas");
    // Only this row counts: an unpaid expense above zero, belonging to user 1 and dated kHoje.
    QTest::newRow("unpaid expense today") << 1 << kHoje << qint64(5000) << "N" << 1;
    QTest::newRow("already paid") << 1 << kHoje << qint64(5000) << "S" << 0;
    QTest::newRow("tomorrow") << 1 << kHoje.addDays(1) << qint64(5000) << "N" << 0;
    QTest::newRow("another user's") << 2 << kHoje << qint64(5000) << "N" << 0;
    QTest::newRow("an income") << 1 << kHoje << qint64(-1) << "N" << 0;
    QTest::newRow("zero expense") << 1 << kHoje << qint64(0) << "N" << 0;
}

void TstBanco::contasAPagar()
{
    QFETCH(int, usu);
    QFETCH(QDate, data);
    QFETCH(qint64, despesa);
    QFETCH(QString, oc);
    QFETCH(int, contas);
    Banco b;
    // A negative despesa stands for an income row of 100 cents.
    if (despesa < 0)
        b.linha(usu, data, std::nullopt, 100, oc);
    else
        b.linha(usu, data, despesa, std::nullopt, oc);
    // The count is always taken for user 1 on kHoje, so the usu and data columns move the row in
    // or out of range.
    QCOMPARE(finance::contasAPagar(*b.con, 1, kHoje), contas);
}

void TstBanco::operacoesDoMenu()
{
    Banco b;
    const qint64 id = b.linha(1, kHoje, 2500, std::nullopt, "N");
    // Moving to income and back keeps the amount; moving a side that is empty changes nothing.
    QVERIFY(trocar(*b.con, id, Troca::ParaReceita));
    // The expense side is already empty, so a second move returns false.
    QVERIFY(!trocar(*b.con, id, Troca::ParaReceita));
    auto r = lerLancamento(*b.con, id);
    QVERIFY(!r->despesas);
    QCOMPARE(r->receitas.value_or(Money()).raw(), Money::fromCents(2500).raw());
    QVERIFY(trocar(*b.con, id, Troca::ParaDespesa));
    r = lerLancamento(*b.con, id);
    QCOMPARE(r->despesas.value_or(Money()).raw(), Money::fromCents(2500).raw());
    QVERIFY(!r->receitas);

    // Marking as occurred also sets the new date, moving the row to April.
    marcarOcorrido(*b.con, id, QDate(2026, 4, 2));
    r = lerLancamento(*b.con, id);
    QCOMPARE(r->ocorrido, QStringLiteral("S"));
    QCOMPARE(r->data, QDate(2026, 4, 2));
    QCOMPARE(b.con->scalar(QStringLiteral("SELECT MES & '|' & DIA & '|' & ANO FROM FINANCEIRO")).toString(),
        QStringLiteral("ABRIL|02|2026"));
    // Turns the row back into a forecast (N).
    tornarPrevisao(*b.con, id);
    QCOMPARE(lerLancamento(*b.con, id)->ocorrido, QStringLiteral("N"));

    // An edit rewrites the fields and keeps OCORRIDO.
    Lancamento l;
    l.descricao = QStringLiteral("SALÁRIO");
    l.tipo = Tipo::Receita;
    l.categoria = QStringLiteral("TRABALHO");
    l.especie = QStringLiteral("PIX");
    // A negative amount of -1 cent is stored as given on the income side.
    l.valor = Money::fromCents(-1);
    l.data = QDate(2026, 3, 5);
    l.parcelas = 12; // an edit writes one row whatever was chosen
    // The edit gets the row as read plus the new entry; it stays one row even with 12 instalments
    // chosen.
    regravarLancamento(*b.con, *lerLancamento(*b.con, id), l);
    r = lerLancamento(*b.con, id);
    QCOMPARE(r->descricao, QStringLiteral("SALÁRIO"));
    QVERIFY(!r->despesas);
    QCOMPARE(r->receitas.value_or(Money()).raw(), Money::fromCents(-1).raw());
    QCOMPARE(r->ocorrido, QStringLiteral("N"));
    QCOMPARE(b.contar(), 1);
    excluirLancamento(*b.con, id);
    QCOMPARE(b.contar(), 0);
}

void TstBanco::zerarRespeitaARestricao()
{
    Banco b;
    b.linha(1, kHoje, 100, std::nullopt, "S");
    b.linha(1, kHoje.addDays(1), 100, std::nullopt, "S");
    b.linha(2, kHoje, 100, std::nullopt, "S");
    b.linha(1, QDate(2026, 4, 1), 100, std::nullopt, "S");
    // Restricted to kHoje, only user 1's row on the 10th goes; the unrestricted March view then
    // takes the 11th, leaving the other user's row and the April row.
    QCOMPARE(zerarVisao(*b.con, marco(1, kHoje)), 1);
    QCOMPARE(zerarVisao(*b.con, marco(1)), 1);
    QCOMPARE(b.contar(), 2);
}

void TstBanco::listas()
{
    Banco b;
    incluirNaLista(*b.con, Lista::Categoria, QStringLiteral("Casa"));
    incluirNaLista(*b.con, Lista::Categoria, QStringLiteral("Lazer"));
    incluirNaLista(*b.con, Lista::Especie, QStringLiteral("Cartão"));
    // Names come back as typed.
    QCOMPARE(nomesDaLista(*b.con, Lista::Categoria), QStringList({ "Casa", "Lazer" }));
    // Two categories give MAX(NUMERO) 2.
    QCOMPARE(b.con->scalar(QStringLiteral("SELECT MAX(NUMERO) FROM TIPODESP")).toInt(), 2);
    // Lookup ignores case ("CASA" finds "Casa"), but the category and species lists stay apart.
    QVERIFY(existeNaLista(*b.con, Lista::Categoria, QStringLiteral("CASA")));
    QVERIFY(existeNaLista(*b.con, Lista::Especie, QStringLiteral("CARTÃO")));
    QVERIFY(!existeNaLista(*b.con, Lista::Especie, QStringLiteral("Casa")));
    // A name is bound, never spliced into the statement.
    const QString estranho = QStringLiteral("O'Hara\"; DROP TABLE TIPOESP; --");
    incluirNaLista(*b.con, Lista::Especie, estranho);
    QVERIFY(existeNaLista(*b.con, Lista::Especie, estranho));
    renomearNaLista(*b.con, Lista::Categoria, QStringLiteral("Casa"), QStringLiteral("Moradia"));
    // An entry that uses Cartão and Lazer, written before Lazer is removed.
    b.linha(1, kHoje, 1, std::nullopt, "S", QStringLiteral("Cartão"), QStringLiteral("Lazer"));
    excluirDaLista(*b.con, Lista::Categoria, QStringLiteral("Lazer"));
    QCOMPARE(nomesDaLista(*b.con, Lista::Categoria), QStringList({ "Moradia" }));
    QCOMPARE(b.contar(), 1); // entries keep the deleted name
    // Species names are limited to 50 characters.
    QCOMPARE(tamanhoDoNome(*b.con, Lista::Especie), 50);
    // The sequence number stays within a byte.
    b.con->execute(QStringLiteral("UPDATE TIPODESP SET NUMERO=255"));
    incluirNaLista(*b.con, Lista::Categoria, QStringLiteral("Outra"));
    QCOMPARE(b.con->scalar(QStringLiteral("SELECT MAX(NUMERO) FROM TIPODESP")).toInt(), 255);
}

void TstBanco::consultaResumida_data()
{
    QTest::addColumn<int>("g");
    QTest::addColumn<bool>("despesas");
    QTest::addColumn<bool>("ocorrido");
    QTest::addColumn<QString>("esperado"); // "rotulo=centavos" joined by ";"
    // CARTÃO adds 1000 + 2000 forecast; the occurred DINHEIRO rows are left out.
    QTest::newRow("species forecast") << int(Agrupamento::Especie) << true << false << "CARTÃO=3000;CHEQUE=500";
    QTest::newRow("species occurred") << int(Agrupamento::Especie) << true << true << "DINHEIRO=1200";
    // CASA is 200 only: the -70 row and user 2's 777 row are not counted.
    QTest::newRow("category occurred") << int(Agrupamento::Categoria) << true << true << "CASA=200;MERCADO=1000";
    // Forecast expenses on the 20th add up to 2000 + 500 = 2500; days are labelled with two
    // digits.
    QTest::newRow("day forecast") << int(Agrupamento::Dia) << true << false << "05=1000;20=2500";
    QTest::newRow("incomes by species") << int(Agrupamento::Especie) << false << true << "PIX=9000";
}

void TstBanco::consultaResumida()
{
    QFETCH(int, g);
    QFETCH(bool, despesas);
    QFETCH(bool, ocorrido);
    QFETCH(QString, esperado);
    Banco b;
    // Expenses in three species, two of them only forecast.
    b.linha(1, QDate(2026, 3, 5), 1000, std::nullopt, "N", "CARTÃO", "MERCADO");
    b.linha(1, QDate(2026, 3, 20), 2000, std::nullopt, "N", "CARTÃO", "CASA");
    b.linha(1, QDate(2026, 3, 20), 500, std::nullopt, "N", "CHEQUE", "CASA");
    b.linha(1, QDate(2026, 3, 2), 1000, std::nullopt, "S", "DINHEIRO", "MERCADO");
    b.linha(1, QDate(2026, 3, 3), 200, std::nullopt, "S", "DINHEIRO", "CASA");
    b.linha(1, QDate(2026, 3, 3), -70, std::nullopt, "S", "DINHEIRO", "CASA"); // only amounts above 0 count
    b.linha(1, QDate(2026, 3, 1), std::nullopt, 9000, "S", "PIX", "SALÁRIO");
    b.linha(2, QDate(2026, 3, 1), 777, std::nullopt, "S", "DINHEIRO", "CASA");
    // User 1, March 2026, expenses or incomes, occurred or forecast.
    FiltroConsulta f { 1, nomeDoMes(3), QStringLiteral("2026"), despesas ? Tipo::Despesa : Tipo::Receita, ocorrido };
    QStringList obtido;
    for (const LinhaConsulta& l : finance::consultaResumida(*b.con, Agrupamento(g), f))
        obtido << QStringLiteral("%1=%2").arg(l.rotulo).arg(l.valor.raw() / 100);
    QCOMPARE(obtido.join(u';'), esperado);
}

void TstBanco::consultaDetalhadaPorDia()
{
    Banco b;
    b.linha(1, QDate(2026, 3, 5), 1000, std::nullopt, "N", "CARTÃO", "MERCADO", "FEIRA");
    b.linha(1, QDate(2026, 3, 5), 300, std::nullopt, "N", "CARTÃO", "MERCADO", "PADARIA");
    b.linha(1, QDate(2026, 3, 15), 999, std::nullopt, "N", "CARTÃO", "MERCADO", "OUTRO DIA");
    FiltroConsulta f { 1, nomeDoMes(3), QStringLiteral("2026"), Tipo::Despesa, false };
    // The chosen day "5" matches rows stored on the 5th; the row on the 15th is left out.
    const auto linhas = consultaDetalhada(*b.con, Agrupamento::Dia, QStringLiteral("5"), f);
    QCOMPARE(linhas.size(), 2);
    QCOMPARE(linhas.at(0).rotulo, QStringLiteral("FEIRA"));
    QCOMPARE(linhas.at(1).valor.raw(), Money::fromCents(300).raw());
    // A value with a quote is a value, not SQL.
    QVERIFY(consultaDetalhada(*b.con, Agrupamento::Especie, QStringLiteral("' OR 1=1 --"), f).isEmpty());
}

QTEST_GUILESS_MAIN(TstBanco)
#include "tst_banco.moc"
