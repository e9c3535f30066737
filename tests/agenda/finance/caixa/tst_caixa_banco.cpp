/*
 * Tests the cash book (CAIXA table) through CaixaDb against an agenda database that init builds
 * before each test and cleanup discards after it. Entries are written with lancar and read back
 * per day, and each day's balance leaves out barter (Permuta) rows. incluirSaldoAnterior carries
 * the balance of the latest earlier day into a day as a single row marked SLD_ANT, adding it,
 * updating it, or reporting no movement or a zero balance. Other cases check that this row
 * survives edits, is shared between two connections and is not doubled by a concurrent carry, and
 * the report and entry-form rules are checked last.
 */
#include "agenda/core/data/Transaction.h"
#include "agenda/finance/caixa/CaixaDb.h"
#include "agenda/finance/caixa/RegrasCaixa.h"
#include "agenda/finance/caixa/reports/RelatorioCaixa.h"
#include "agenda/finance/emitente/EmitenteDb.h"

#include "support/AgendaFixture.h"

#include <QTest>

using agenda::LancamentoCaixa;
using agenda::SaldoAnteriorResultado;
using platform::Money;
namespace CaixaDb = agenda::CaixaDb;

namespace {

const QDate kDia1(2026, 3, 6);
const QDate kDia2(2026, 3, 9);
const QDate kDia3(2026, 3, 10);

// Builds an entry for the given day from an amount in cents; type C is a credit and D a debit, the
// kind defaults to cash, and the operator code is 1.
LancamentoCaixa mov(
    const QDate& dia, const char* descr, qint64 centavos, const char* tipo, const char* especie = "Dinheiro")
{
    LancamentoCaixa l;
    l.data = dia;
    l.descricao = QString::fromUtf8(descr);
    l.valor = Money::fromCents(centavos);
    l.tipo = QString::fromLatin1(tipo);
    l.especie = QString::fromUtf8(especie);
    l.codOper = 1;
    return l;
}

} // namespace

class TstCaixaBanco : public QObject
{
    Q_OBJECT
private slots:
    // A new fixture per test keeps the entries of one test out of the next.
    void init() { m_fx = std::make_unique<testkit::AgendaFixture>(); }
    void cleanup() { m_fx.reset(); }
    void totaisSemPermuta();
    void tresDiasComSaldoAnterior();
    void saldoParaDiaPassado();
    void alterarMantemOrigem();
    void saldoZeroENenhumMovimento();
    void doisUsuariosUmSaldo();
    void carregandoAoMesmoTempo();
    void lancarNaTransacaoDoChamador();
    void relatorio_data();
    void relatorio();
    void regras_data();
    void regras();

private:
    data::Connection& con() { return *m_fx->connection; }
    std::unique_ptr<testkit::AgendaFixture> m_fx;
};

void TstCaixaBanco::totaisSemPermuta()
{
    CaixaDb::lancar(con(), mov(kDia1, "VENDA", 10000, "C"));
    CaixaDb::lancar(con(), mov(kDia1, "TROCA", 5000, "C", "Permuta"));
    CaixaDb::lancar(con(), mov(kDia1, "CAFE", 3000, "D"));
    // Barter is left out of the totals: a 100,00 credit minus a 30,00 debit gives 70,00, while the
    // 50,00 Permuta row is still listed by doDia.
    const agenda::TotaisCaixa t = CaixaDb::totaisDoDia(con(), kDia1);
    QCOMPARE(t.creditos, Money::fromCents(10000));
    QCOMPARE(t.debitos, Money::fromCents(3000));
    QCOMPARE(t.saldo(), Money::fromCents(7000));
    QCOMPARE(CaixaDb::doDia(con(), kDia1).size(), 3);
    // A day with no entries gives a zero Money balance.
    QCOMPARE(CaixaDb::totaisDoDia(con(), kDia2).saldo(), Money());
}

void TstCaixaBanco::tresDiasComSaldoAnterior()
{
    // Day 1 ends at 70,00 (the barter does not count).
    CaixaDb::lancar(con(), mov(kDia1, "VENDA", 10000, "C"));
    CaixaDb::lancar(con(), mov(kDia1, "TROCA", 5000, "C", "Permuta"));
    CaixaDb::lancar(con(), mov(kDia1, "CAFE", 3000, "D"));
    // Day 2: the carried 70,00, then a debit of 90,00: ends at -20,00.
    auto r = CaixaDb::incluirSaldoAnterior(con(), kDia2, 1);
    // The third argument is the operator code stored on the carried row; the result reports the
    // day the balance came from and its amount.
    QCOMPARE(r.acao, SaldoAnteriorResultado::Acao::Incluido);
    QCOMPARE(r.diaAnterior, kDia1);
    QCOMPARE(r.saldo, Money::fromCents(7000));
    CaixaDb::lancar(con(), mov(kDia2, "ALUGUEL", 9000, "D", "Cheque"));
    QCOMPARE(CaixaDb::totaisDoDia(con(), kDia2).saldo(), Money::fromCents(-2000));
    // Day 3 carries the negative balance as a credit row of -20,00.
    r = CaixaDb::incluirSaldoAnterior(con(), kDia3, 2);
    QCOMPARE(r.acao, SaldoAnteriorResultado::Acao::Incluido);
    const auto dia3 = CaixaDb::doDia(con(), kDia3);
    QCOMPARE(dia3.size(), 1);
    // A negative balance is still carried as a credit with a negative amount, in cash, with the
    // source day written as dd/MM/yy in the description.
    QCOMPARE(dia3[0].valor, Money::fromCents(-2000));
    QCOMPARE(dia3[0].tipo, QStringLiteral("C"));
    QCOMPARE(dia3[0].especie, QStringLiteral("Dinheiro"));
    QCOMPARE(dia3[0].docOrig, QStringLiteral("SLD_ANT"));
    QCOMPARE(dia3[0].codOper, 2);
    QCOMPARE(dia3[0].descricao, QStringLiteral("****** SALDO ANTERIOR ( DIA: 09/03/26 ) ******"));
    CaixaDb::lancar(con(), mov(kDia3, "VENDA", 5000, "C", "Cartão"));
    // Day 3: the carried -20,00 plus a 50,00 card sale gives 30,00.
    QCOMPARE(CaixaDb::totaisDoDia(con(), kDia3).saldo(), Money::fromCents(3000));
    // A late credit on day 2, carried again: one carried row with the new value.
    CaixaDb::lancar(con(), mov(kDia2, "ACERTO", 2500, "C"));
    // Day 2 now ends at 70,00 - 90,00 + 25,00 = 5,00; carrying again updates the existing row to
    // that value instead of adding one, and day 3 becomes 5,00 + 50,00 = 55,00.
    r = CaixaDb::incluirSaldoAnterior(con(), kDia3, 1);
    QCOMPARE(r.acao, SaldoAnteriorResultado::Acao::Atualizado);
    QCOMPARE(r.saldo, Money::fromCents(500));
    const auto depois = CaixaDb::doDia(con(), kDia3);
    QCOMPARE(depois.size(), 2);
    QCOMPARE(depois[0].valor, Money::fromCents(500));
    QCOMPARE(CaixaDb::totaisDoDia(con(), kDia3).saldo(), Money::fromCents(5500));
}

void TstCaixaBanco::saldoParaDiaPassado()
{
    // Carrying into day 2 while day 3 already has movements takes day 1, the
    // latest day before day 2, not day 2 itself or day 3.
    CaixaDb::lancar(con(), mov(kDia1, "VENDA", 4000, "C"));
    CaixaDb::lancar(con(), mov(kDia2, "VENDA", 1000, "C"));
    CaixaDb::lancar(con(), mov(kDia3, "VENDA", 777, "C"));
    // The source is the latest day with entries before the target, so day 3's 7,77 is ignored; day
    // 2 ends at 40,00 carried plus 10,00.
    const auto r = CaixaDb::incluirSaldoAnterior(con(), kDia2, 1);
    QCOMPARE(r.diaAnterior, kDia1);
    QCOMPARE(r.saldo, Money::fromCents(4000));
    QCOMPARE(CaixaDb::totaisDoDia(con(), kDia2).saldo(), Money::fromCents(5000));
}

void TstCaixaBanco::alterarMantemOrigem()
{
    CaixaDb::lancar(con(), mov(kDia1, "VENDA", 4000, "C"));
    CaixaDb::incluirSaldoAnterior(con(), kDia2, 1);
    LancamentoCaixa saldo = CaixaDb::doDia(con(), kDia2).at(0);
    const LancamentoCaixa saldoLido = saldo;
    // A user changes the carried row's amount and moves it to day 3; it stays
    // a carried balance (left out of the report, updated by the next carry).
    saldo.valor = Money::fromCents(4100);
    saldo.data = kDia3;
    saldo.docOrig = QStringLiteral("L");
    saldo.codOper = 2;
    // alterar takes the row as first read and the edited copy; the source mark stays SLD_ANT
    // although L was asked for, while the new day and operator are kept.
    CaixaDb::alterar(con(), saldoLido, saldo);
    const auto lido = CaixaDb::porSeq(con(), saldo.seq);
    QVERIFY(lido);
    QCOMPARE(lido->docOrig, QStringLiteral("SLD_ANT"));
    QCOMPARE(lido->data, kDia3);
    QCOMPARE(lido->codOper, 2);
    // The moved row is now day 3's carried row, so the next carry updates it.
    const auto r = CaixaDb::incluirSaldoAnterior(con(), kDia3, 1);
    QCOMPARE(r.acao, SaldoAnteriorResultado::Acao::Atualizado);
    QCOMPARE(CaixaDb::doDia(con(), kDia3).size(), 1);
    // A carried row is never moved onto a day that has one already.
    CaixaDb::incluirSaldoAnterior(con(), kDia2, 1);
    LancamentoCaixa doDia2 = CaixaDb::doDia(con(), kDia2).at(0);
    const LancamentoCaixa doDia2Lido = doDia2;
    doDia2.data = kDia3;
    // Moving day 2's carried row onto day 3, which already has one, throws DbError and the row
    // keeps its day.
    QVERIFY_THROWS_EXCEPTION(data::DbError, CaixaDb::alterar(con(), doDia2Lido, doDia2));
    QCOMPARE(CaixaDb::porSeq(con(), doDia2.seq)->data, kDia2);
    // A row deleted meanwhile by another user: the change says so.
    CaixaDb::excluir(con(), saldo.seq);
    // The row was deleted after it was read, so alterar with the old read copy throws RowDeleted.
    QVERIFY_THROWS_EXCEPTION(data::RowDeleted, CaixaDb::alterar(con(), saldoLido, saldo));
}

void TstCaixaBanco::saldoZeroENenhumMovimento()
{
    // With no earlier entries there is nothing to carry; a day that ends at zero is not carried
    // either and adds no row.
    QCOMPARE(CaixaDb::incluirSaldoAnterior(con(), kDia2, 1).acao, SaldoAnteriorResultado::Acao::SemMovimento);
    CaixaDb::lancar(con(), mov(kDia1, "VENDA", 4000, "C"));
    CaixaDb::lancar(con(), mov(kDia1, "COMPRA", 4000, "D"));
    QCOMPARE(CaixaDb::incluirSaldoAnterior(con(), kDia2, 1).acao, SaldoAnteriorResultado::Acao::SaldoZero);
    QVERIFY(CaixaDb::doDia(con(), kDia2).isEmpty());
}

void TstCaixaBanco::doisUsuariosUmSaldo()
{
    CaixaDb::lancar(con(), mov(kDia1, "VENDA", 4000, "C"));
    auto outra = m_fx->secondConnection();
    // Another copy carried first, inside its own transaction; this copy's
    // carry finds that row and updates it instead of adding a second one.
    {
        // The other connection commits its carry before this copy runs, so this copy finds that
        // row.
        data::Transaction tx(*outra);
        CaixaDb::incluirSaldoAnterior(*outra, kDia2, 2);
        tx.commit();
    }
    const auto r = CaixaDb::incluirSaldoAnterior(con(), kDia2, 1);
    QCOMPARE(r.acao, SaldoAnteriorResultado::Acao::Atualizado);
    // Exactly one carried row exists for day 2 after both carries.
    QCOMPARE(con()
                 .scalar(QStringLiteral("SELECT COUNT(*) FROM CAIXA WHERE DT_CAIXA=:D AND DOC_ORIG='SLD_ANT'"),
                     { { QStringLiteral("D"), kDia2 } })
                 .toInt(),
        1);
}

void TstCaixaBanco::carregandoAoMesmoTempo()
{
    CaixaDb::lancar(con(), mov(kDia1, "VENDA", 4000, "C"));
    data::Connection::Options rapido;
    // A 50 ms busy timeout makes the second connection fail quickly while the first holds its
    // write transaction, instead of waiting.
    rapido.busyTimeoutMs = 50;
    data::Connection outra(m_fx->folder(), rapido);
    {
        // This copy is in the middle of its carry, not yet committed ...
        data::Transaction tx(con());
        QCOMPARE(CaixaDb::incluirSaldoAnterior(con(), kDia2, 1).acao, SaldoAnteriorResultado::Acao::Incluido);
        // ... so the other copy cannot read "no carried row yet" and add its own.
        QVERIFY_THROWS_EXCEPTION(data::DbError, CaixaDb::incluirSaldoAnterior(outra, kDia2, 2));
        tx.commit();
    }
    // After the commit the other copy finds the row and updates it.
    QCOMPARE(CaixaDb::incluirSaldoAnterior(outra, kDia2, 2).acao, SaldoAnteriorResultado::Acao::Atualizado);
    QCOMPARE(CaixaDb::doDia(con(), kDia2).size(), 1);
}

void TstCaixaBanco::lancarNaTransacaoDoChamador()
{
    {
        // lancar joins the caller's transaction; the Transaction is destroyed without commit, so
        // the entry is rolled back.
        data::Transaction tx(con());
        CaixaDb::lancar(con(), mov(kDia1, "RECEBIMENTO", 1234, "C"));
        // Left without commit: the settlement failed, the cash row goes too.
    }
    QVERIFY(CaixaDb::doDia(con(), kDia1).isEmpty());
    LancamentoCaixa longa = mov(kDia1, "", 100, "C");
    longa.descricao = QString(120, QLatin1Char('X'));
    // A 120-character description is cut to 100 characters on save, and the saved source mark is
    // L.
    CaixaDb::lancar(con(), longa);
    QCOMPARE(CaixaDb::doDia(con(), kDia1).at(0).descricao.size(), 100);
    QCOMPARE(CaixaDb::doDia(con(), kDia1).at(0).docOrig, QStringLiteral("L"));
}

void TstCaixaBanco::relatorio_data()
{
    QTest::addColumn<QDate>("de");
    QTest::addColumn<QDate>("ate");
    QTest::addColumn<QString>("especie");
    QTest::addColumn<int>("linhas");
    QTest::addColumn<qint64>("creditos");
    QTest::addColumn<qint64>("debitos");
    QTest::addColumn<bool>("saldo");
    // Day 2 prints two rows, a 25,00 credit and a 90,00 cheque debit, with its carried row left
    // out. Across all three days six rows print and Permuta counts here: credits 100 + 50 + 25 +
    // 30 = 205,00, debits 30 + 90 = 120,00. The balance shows on the single-day rows and not on
    // ranges.
    QTest::newRow("um dia") << kDia2 << kDia2 << "Todas" << 2 << qint64(2500) << qint64(9000) << true;
    QTest::newRow("período") << kDia1 << kDia3 << "Todas" << 6 << qint64(20500) << qint64(12000) << false;
    QTest::newRow("cheque") << kDia1 << kDia3 << "Cheque" << 1 << qint64(0) << qint64(9000) << false;
    // An empty kind with no entries in range still prepares a one-page report with zero totals.
    QTest::newRow("nada") << QDate(2025, 1, 1) << QDate(2025, 1, 1) << "" << 0 << qint64(0) << qint64(0) << true;
}

void TstCaixaBanco::relatorio()
{
    QFETCH(QDate, de);
    QFETCH(QDate, ate);
    QFETCH(QString, especie);
    QFETCH(int, linhas);
    QFETCH(qint64, creditos);
    QFETCH(qint64, debitos);
    QFETCH(bool, saldo);
    CaixaDb::lancar(con(), mov(kDia1, "VENDA", 10000, "C"));
    CaixaDb::lancar(con(), mov(kDia1, "TROCA", 5000, "C", "Permuta"));
    CaixaDb::lancar(con(), mov(kDia1, "CAFE", 3000, "D"));
    // Day 2 carries 70,00 and day 3 carries 5,00; neither appears in the report.
    CaixaDb::incluirSaldoAnterior(con(), kDia2, 1);
    CaixaDb::lancar(con(), mov(kDia2, "ALUGUEL", 9000, "D", "Cheque"));
    CaixaDb::lancar(con(), mov(kDia2, "ACERTO", 2500, "C"));
    CaixaDb::incluirSaldoAnterior(con(), kDia3, 1);
    CaixaDb::lancar(con(), mov(kDia3, "VENDA", 3000, "C", "Cartão"));
    agenda::Emitente e;
    e.nomeFantasia = QStringLiteral("LOJA BOA");
    // The trade name saved here is printed in the company label.
    agenda::EmitenteDb::gravar(con(), std::nullopt, e);

    agenda::RelatorioCaixa rel;
    // preparar fills the lines for the range and kind, and also takes the user name and a
    // reference day.
    report::Report& r = rel.preparar(con(), { de, ate, especie }, QStringLiteral("ANA"), kDia3);
    QCOMPARE(rel.linhas().rowCount(), linhas);
    QCOMPARE(rel.totalCreditos(), Money::fromCents(creditos));
    QCOMPARE(rel.totalDebitos(), Money::fromCents(debitos));
    QCOMPARE(rel.mostraSaldo(), saldo);
    QCOMPARE(r.find<report::Label>(QStringLiteral("QRLbl_empresa"))->caption(), QStringLiteral("LOJA BOA"));
    QCOMPARE(
        r.find<report::Label>(QStringLiteral("QRLbl_saldo"))->caption(), Money::fromCents(creditos - debitos).format());
    // Carried balances are never printed; credits come first.
    auto& fonte = const_cast<report::TableDataSource&>(rel.linhas());
    QString ultimoTipo = QStringLiteral("C");
    for (int i = 0; i < fonte.rowCount(); ++i) {
        QVERIFY(fonte.moveToRow(i));
        QVERIFY(fonte.value(QStringLiteral("DOC_ORIG")).toString() != QLatin1String("SLD_ANT"));
        const QString tipo = fonte.value(QStringLiteral("TIPO")).toString();
        // Rows are ordered by TIPO, so C rows come before D rows.
        QVERIFY(tipo >= ultimoTipo);
        ultimoTipo = tipo;
    }
    r.prepare();
    QVERIFY2(r.errors().isEmpty(), qPrintable(r.errors().join(QLatin1Char('\n'))));
    QCOMPARE(r.pageCount(), 1);
    if (linhas > 0 && especie != QLatin1String("Cheque"))
        QCOMPARE(r.find<report::ExpressionItem>(QStringLiteral("QRExpr_subtotal"))->value().isValid(), true);
}

void TstCaixaBanco::regras_data()
{
    QTest::addColumn<QString>("descricao");
    QTest::addColumn<qint64>("centavos");
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<int>("falta");
    using F = agenda::RegrasCaixa::Falta;
    // verificar reports the first missing item in the order description, value, type: a blank
    // description wins even when value and type are also missing, and a negative value passes the
    // value check.
    QTest::newRow("completo") << "VENDA" << qint64(100) << "C" << int(F::Nada);
    QTest::newRow("sem descrição") << "  " << qint64(100) << "C" << int(F::Descricao);
    QTest::newRow("descrição antes do valor") << "" << qint64(0) << "" << int(F::Descricao);
    QTest::newRow("valor zero") << "VENDA" << qint64(0) << "" << int(F::ValorZero);
    QTest::newRow("sem tipo") << "VENDA" << qint64(-100) << " " << int(F::Tipo);
}

void TstCaixaBanco::regras()
{
    QFETCH(QString, descricao);
    QFETCH(qint64, centavos);
    QFETCH(QString, tipo);
    QFETCH(int, falta);
    QCOMPARE(int(agenda::RegrasCaixa::verificar(descricao, Money::fromCents(centavos), tipo)), falta);
    // tipoParaEdicao trims the type and maps anything other than C to D.
    QCOMPARE(agenda::RegrasCaixa::tipoParaEdicao(QStringLiteral(" C ")), QStringLiteral("C"));
    QCOMPARE(agenda::RegrasCaixa::tipoParaEdicao(QStringLiteral("X")), QStringLiteral("D"));
    // dataPorExtenso writes the date in long Portuguese form, starting with the weekday.
    QCOMPARE(agenda::RegrasCaixa::dataPorExtenso(kDia3), QStringLiteral("terça-feira, 10 de março de 2026"));
}

QTEST_MAIN(TstCaixaBanco)
#include "tst_caixa_banco.moc"
