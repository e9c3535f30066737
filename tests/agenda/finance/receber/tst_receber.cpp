/*
 * Qt Test cases for the receivables rules and database layer: due-date series, parsing of the
 * instalment count, writing a sale's instalments, and settlements with discount, interest and
 * short payments and their remainders. Further cases cover undoing a settlement, the cash-book row
 * a settlement writes, lists and totals per contact and per month, contact search, and the printed
 * booklet and lists. Each test gets a fresh AgendaFixture from init, which cleanup destroys, so no
 * rows carry over from one test to the next. Contacts are inserted straight into FONES by the
 * contato helper. Most tests then write a sale with gravarParcelas and read its codes back through
 * doContato before settling with baixar.
 */
#include "agenda/core/data/DataSet.h"
#include "agenda/finance/caixa/CaixaDb.h"
#include "agenda/finance/receber/ReceberDb.h"
#include "agenda/finance/receber/RegrasReceber.h"
#include "agenda/finance/receber/reports/RelatorioReceber.h"

#include "report/DisplayFormat.h"
#include "support/AgendaFixture.h"

#include <QFileInfo>
#include <QPdfWriter>
#include <QSqlQuery>
#include <QTest>

using agenda::Parcela;
using platform::Money;
namespace ReceberDb = agenda::ReceberDb;
namespace Regras = agenda::RegrasReceber;

// The fixture's clock reads 10/03/2026.
namespace {
// Passed as the "today" of every rule and query, so results agree with the fixture's own clock.
const QDate kHoje(2026, 3, 10);

// A sale of user 1 to the contact, in that many instalments from the first due date.
agenda::NovaVenda venda(int contato, const QString& descricao, qint64 centavos, int parcelas, const QDate& vencimento)
{
    // meio and pedido keep their defaults, so gravarParcelas chooses the order itself.
    agenda::NovaVenda v;
    v.contato = contato;
    v.usuario = 1;
    v.descricao = descricao;
    v.valor = Money::fromCents(centavos);
    v.parcelas = parcelas;
    v.primeiroVencimento = vencimento;
    return v;
}
} // namespace

// Each slot ending in _data feeds rows to the slot of the same name without the suffix, and QFETCH
// reads the row's columns.
class TstReceber : public QObject
{
    Q_OBJECT
private slots:
    void init();
    // Destroying the fixture here closes its database before the next test's init builds a new
    // one.
    void cleanup() { m_fx.reset(); }
    void vencimentos_data();
    void vencimentos();
    void quantidade_data();
    void quantidade();
    void gravarParcelas();
    void pedidoDigitadoEQuantidadeRecusada();
    void baixas_data();
    void baixas();
    void retirarBaixa();
    void baixaNumaTransacao();
    void baixaDeParcelaJaPaga();
    void descricaoCaixaCortada();
    void numeroResto_data();
    void numeroResto();
    void dataPagamento_data();
    void dataPagamento();
    void listasETotais();
    void listaGeral();
    void pesquisaContatos();
    void carneEmPdf();
    void listasImpressas_data();
    void listasImpressas();

private:
    // Returns the key of the new FONES row. compartilhado is stored as 'S' or 'N' in COMPART,
    // which decides whether other users' searches see it.
    int contato(const QString& nome, int usuario, const QString& cidade = {}, bool compartilhado = false);
    std::unique_ptr<testkit::AgendaFixture> m_fx;
};

void TstReceber::init()
{
    m_fx = std::make_unique<testkit::AgendaFixture>();
}

int TstReceber::contato(const QString& nome, int usuario, const QString& cidade, bool compartilhado)
{
    // The values are bound parameters, so names holding '%' or quotes are stored as they stand.
    m_fx->connection->execute(
        QStringLiteral("INSERT INTO FONES (NOMEAG, CIDADE, COD_USU, COMPART) VALUES (:N, :C, :U, :S)"),
        { { QStringLiteral("N"), nome }, { QStringLiteral("C"), cidade }, { QStringLiteral("U"), usuario },
            { QStringLiteral("S"), compartilhado ? QStringLiteral("S") : QStringLiteral("N") } });
    return int(m_fx->connection->lastInsertId());
}

void TstReceber::vencimentos_data()
{
    QTest::addColumn<QDate>("primeiro");
    QTest::addColumn<int>("n");
    QTest::addColumn<QList<QDate>>("esperadas");
    // A due date that does not exist in a shorter month moves to that month's last day, but later
    // dates go back to the first date's day: 31/01 gives 29/02 and then 31/03. Each date is
    // therefore counted from the first one, not from the previous one.
    QTest::newRow("31/01 ano bissexto") << QDate(2024, 1, 31) << 3
                                        << QList<QDate> { QDate(2024, 1, 31), QDate(2024, 2, 29), QDate(2024, 3, 31) };
    QTest::newRow("31/01 ano comum") << QDate(2026, 1, 31) << 3
                                     << QList<QDate> { QDate(2026, 1, 31), QDate(2026, 2, 28), QDate(2026, 3, 31) };
    QTest::newRow("30/01") << QDate(2026, 1, 30) << 3
                           << QList<QDate> { QDate(2026, 1, 30), QDate(2026, 2, 28), QDate(2026, 3, 30) };
    QTest::newRow("31/03 passa por abril")
        << QDate(2026, 3, 31) << 3 << QList<QDate> { QDate(2026, 3, 31), QDate(2026, 4, 30), QDate(2026, 5, 31) };
    // An empty expected list means the series is checked point by point in vencimentos.
    QTest::newRow("29/02 no ano seguinte comum") << QDate(2024, 2, 29) << 13 << QList<QDate> {};
    // The rule puts the 12th instalment in April of the next year.
    QTest::newRow("12 de 15/05") << QDate(2026, 5, 15) << 12 << QList<QDate> {};
}

void TstReceber::vencimentos()
{
    QFETCH(QDate, primeiro);
    QFETCH(int, n);
    QFETCH(QList<QDate>, esperadas);
    const QList<QDate> datas = Regras::vencimentos(primeiro, n);
    QCOMPARE(datas.size(), n);
    if (!esperadas.isEmpty()) {
        QCOMPARE(datas, esperadas);
        return;
    }
    // Twelve dates from 15/05/2026 go through December (index 7) into January 2027 (index 8) and
    // end in April 2027.
    if (primeiro == QDate(2026, 5, 15)) {
        QCOMPARE(datas.last(), QDate(2027, 4, 15));
        QCOMPARE(datas.at(7), QDate(2026, 12, 15));
        QCOMPARE(datas.at(8), QDate(2027, 1, 15));
    } else {
        // From 29/02/2024 the 13th date falls in 2025, a common year, and moves to 28/02. The
        // second date is 29/03 and keeps day 29.
        QCOMPARE(datas.at(12), QDate(2025, 2, 28));
        QCOMPARE(datas.at(1), QDate(2024, 3, 29));
    }
}

void TstReceber::quantidade_data()
{
    QTest::addColumn<QString>("texto");
    // Accepted counts run from 1 to 24, with surrounding spaces ignored. Zero, negatives, 25,
    // words and fractions give no value, and value_or turns that into 0.
    QTest::addColumn<int>("esperado"); // 0: refused
    QTest::newRow("1") << "1" << 1;
    QTest::newRow("24") << "24" << 24;
    QTest::newRow("com espaços") << " 3 " << 3;
    QTest::newRow("zero") << "0" << 0;
    QTest::newRow("negativo") << "-2" << 0;
    QTest::newRow("25") << "25" << 0;
    QTest::newRow("texto") << "três" << 0;
    QTest::newRow("fração") << "2,5" << 0;
}

void TstReceber::quantidade()
{
    QFETCH(QString, texto);
    QFETCH(int, esperado);
    QCOMPARE(Regras::quantidadeParcelas(texto).value_or(0), esperado);
}

void TstReceber::gravarParcelas()
{
    auto& con = *m_fx->connection;
    const int c = contato(QStringLiteral("JOSE"), 1);
    agenda::NovaVenda v;
    v.contato = c;
    v.usuario = 1;
    v.descricao = QStringLiteral("GELADEIRA");
    // The amount is per instalment: each of the three rows below carries the full 10000 cents.
    v.valor = Money::fromCents(10000);
    v.meio = QStringLiteral("Crediário");
    v.parcelas = 3;
    v.primeiroVencimento = QDate(2024, 1, 31);
    // An empty table gives order "1".
    QCOMPARE(ReceberDb::gravarParcelas(con, v), QStringLiteral("1"));
    const QList<Parcela> l = ReceberDb::doContato(con, c, 1, Regras::Filtro::TodaMovimentacao, kHoje);
    QCOMPARE(l.size(), 3);
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(l.at(i).numero, QString::number(i + 1));
        QCOMPARE(l.at(i).valor, Money::fromCents(10000));
        QCOMPARE(l.at(i).pedido, QStringLiteral("1"));
        QCOMPARE(l.at(i).meio, QStringLiteral("Crediário"));
        QVERIFY(!l.at(i).paga());
        QVERIFY(!l.at(i).recebido);
    }
    // The second due date after 31/01/2024 is moved to 29/02, because 2024 is a leap year.
    QCOMPARE(l.at(1).vencimento, QDate(2024, 2, 29));
    // The next sale without a typed order takes the largest key + 1.
    v.parcelas = 2;
    // The first sale wrote three rows, so the largest key is 3 and the new order is "4".
    QCOMPARE(ReceberDb::gravarParcelas(con, v), QStringLiteral("4"));
    // Another user's list does not show them.
    QVERIFY(ReceberDb::doContato(con, c, 2, Regras::Filtro::TodaMovimentacao, kHoje).isEmpty());
}

void TstReceber::pedidoDigitadoEQuantidadeRecusada()
{
    auto& con = *m_fx->connection;
    agenda::NovaVenda v = venda(contato(QStringLiteral("JOSE"), 1), QStringLiteral("TV"), 5000, 2, kHoje);
    // The typed order is stored trimmed of its spaces.
    v.pedido = QStringLiteral(" PED-7 ");
    QCOMPARE(ReceberDb::gravarParcelas(con, v), QStringLiteral("PED-7"));
    // Counts outside 1 to 24 throw DbError and write nothing, so the table keeps the two rows of
    // the first sale.
    for (int n : { 0, -1, 25 }) {
        v.parcelas = n;
        QVERIFY_THROWS_EXCEPTION(data::DbError, ReceberDb::gravarParcelas(con, v));
    }
    QCOMPARE(con.scalar(QStringLiteral("SELECT COUNT(*) FROM RECEBER")).toInt(), 2);
}

void TstReceber::baixas_data()
{
    QTest::addColumn<QString>("numero");
    QTest::addColumn<qint64>("valor");
    QTest::addColumn<qint64>("desconto");
    QTest::addColumn<qint64>("juros");
    QTest::addColumn<qint64>("pago");
    QTest::addColumn<qint64>("resto");
    QTest::addColumn<QString>("numeroResto");
    // Remainder equals value minus discount plus interest minus amount paid, never below zero. For
    // example, 10000 + 500 - 8000 leaves 2500, numbered 3A, and paying 2000 of that 3A leaves 500,
    // numbered 3AA. An overpayment of 12000 against 10000 leaves nothing.
    QTest::newRow("integral") << "3" << qint64(10000) << qint64(0) << qint64(0) << qint64(10000) << qint64(0) << "";
    QTest::newRow("desconto 10") << "3" << qint64(10000) << qint64(1000) << qint64(0) << qint64(9000) << qint64(0)
                                 << "";
    QTest::newRow("juros 5, pago curto") << "3" << qint64(10000) << qint64(0) << qint64(500) << qint64(8000)
                                         << qint64(2500) << "3A";
    QTest::newRow("3A curto de novo") << "3A" << qint64(2500) << qint64(0) << qint64(0) << qint64(2000) << qint64(500)
                                      << "3AA";
    // Exact in cents: 30 - 10 = 20 leaves no remainder and no rounding.
    QTest::newRow("0,30 - 0,10 pago 0,20")
        << "1" << qint64(30) << qint64(10) << qint64(0) << qint64(20) << qint64(0) << "";
    QTest::newRow("pago a mais") << "2" << qint64(10000) << qint64(0) << qint64(0) << qint64(12000) << qint64(0) << "";
}

void TstReceber::baixas()
{
    QFETCH(QString, numero);
    QFETCH(qint64, valor);
    QFETCH(qint64, desconto);
    QFETCH(qint64, juros);
    QFETCH(qint64, pago);
    QFETCH(qint64, resto);
    QFETCH(QString, numeroResto);
    auto& con = *m_fx->connection;
    const int c = contato(QStringLiteral("MARIA"), 1);
    Parcela p;
    p.contato = c;
    p.usuario = 1;
    p.descricao = QStringLiteral("VENDA");
    p.valor = Money::fromCents(valor);
    p.numero = numero;
    p.vencimento = QDate(2026, 3, 1);
    p.meio = QStringLiteral("Dinheiro");
    p.pedido = QStringLiteral("55");
    // Written as a settlement finds it: through a remainder for "3A".
    const qint64 cod = ReceberDb::gravarResto(con, p, numero, p.valor, p.vencimento, 1);
    // gravarResto writes its own "Resto do pagto da Parcela" description, checked at the end, so
    // the starting row gets a plain description back.
    con.execute(
        QStringLiteral("UPDATE RECEBER SET DESCR_REC='VENDA' WHERE AUTOCOD_REC=:C"), { { QStringLiteral("C"), cod } });

    QCOMPARE(Regras::aPagar(p.valor, Money::fromCents(desconto), Money::fromCents(juros)),
        Money::fromCents(valor - desconto + juros));
    const Money falta
        = Regras::falta(p.valor, Money::fromCents(desconto), Money::fromCents(juros), Money::fromCents(pago));
    QCOMPARE(falta, Money::fromCents(resto));

    agenda::Baixa b;
    b.codigo = cod;
    b.desconto = Money::fromCents(desconto);
    b.juros = Money::fromCents(juros);
    b.pago = Money::fromCents(pago);
    b.dataPagamento = QDate(2026, 3, 5);
    b.hoje = kHoje;
    b.operador = 1;
    b.nomeContato = QStringLiteral("MARIA");
    // Writes the settlement to the instalment and a credit row to the cash book.
    ReceberDb::baixar(con, b);

    const Parcela lida = *ReceberDb::porCodigo(con, cod);
    QCOMPARE(lida.desconto, Money::fromCents(desconto));
    QCOMPARE(lida.juros, Money::fromCents(juros));
    QCOMPARE(lida.recebido.value_or(Money::fromCents(-1)), Money::fromCents(pago));
    QCOMPARE(lida.pagamento, QDate(2026, 3, 5));
    // The cash row carries the day of the operation, not the date paid.
    const QList<agenda::LancamentoCaixa> caixa = agenda::CaixaDb::doDia(con, kHoje);
    QCOMPARE(caixa.size(), 1);
    QCOMPARE(caixa.at(0).valor, Money::fromCents(pago));
    QCOMPARE(caixa.at(0).tipo, QStringLiteral("C"));
    QCOMPARE(caixa.at(0).especie, QStringLiteral("Dinheiro"));
    // The cash row's description is built from the instalment number, the order and the contact
    // name given in the settlement.
    QCOMPARE(caixa.at(0).docOrig, QStringLiteral("L"));
    QCOMPARE(caixa.at(0).codOper, 1);
    QCOMPARE(caixa.at(0).descricao, QStringLiteral("Pagto da Parc.:") + numero + QStringLiteral(" Ped.: 55 MARIA"));

    // A remainder number is expected exactly when something is still owed.
    QCOMPARE(falta.isZero(), numeroResto.isEmpty());
    if (falta.isZero())
        return;
    const auto n = Regras::numeroResto(lida.numero);
    QVERIFY(n);
    QCOMPARE(*n, numeroResto);
    // The caller creates the remainder: baixar does not, since the query below then finds exactly
    // one open row, and the settled one no longer counts as open.
    ReceberDb::gravarResto(con, lida, *n, falta, QDate(2026, 4, 1), 1);
    const QList<Parcela> abertas = ReceberDb::abertasDoPedido(con, c, 1, QStringLiteral("55"));
    QCOMPARE(abertas.size(), 1);
    QCOMPARE(abertas.at(0).numero, numeroResto);
    QCOMPARE(abertas.at(0).valor, Money::fromCents(resto));
    QCOMPARE(abertas.at(0).vencimento, QDate(2026, 4, 1));
    QCOMPARE(abertas.at(0).meio, QStringLiteral("Dinheiro"));
    QCOMPARE(abertas.at(0).descricao, QStringLiteral("Resto do pagto da Parcela: ") + numero);
}

void TstReceber::retirarBaixa()
{
    auto& con = *m_fx->connection;
    const agenda::NovaVenda v = venda(contato(QStringLiteral("JOSE"), 1), QStringLiteral("TV"), 10000, 1, kHoje);
    ReceberDb::gravarParcelas(con, v);
    const qint64 cod = ReceberDb::doContato(con, v.contato, 1, Regras::Filtro::TodaMovimentacao, kHoje).at(0).codigo;
    agenda::Baixa b;
    b.codigo = cod;
    // A discount of 10,50 plus a payment of 89,50 settles the 100,00 in full.
    b.desconto = Money::fromCents(1050);
    b.pago = Money::fromCents(8950);
    b.dataPagamento = kHoje;
    b.hoje = kHoje;
    b.operador = 1;
    ReceberDb::baixar(con, b);
    // Undoing clears the payment and the amount received but keeps the discount, and the
    // instalment appears again among the open and overdue ones.
    ReceberDb::retirarBaixa(con, cod);
    const Parcela p = *ReceberDb::porCodigo(con, cod);
    QVERIFY(!p.paga());
    QVERIFY(!p.recebido);
    QCOMPARE(p.desconto, Money::fromCents(1050));
    // The cash row written at settlement stays.
    QCOMPARE(agenda::CaixaDb::doDia(con, kHoje).size(), 1);
    QCOMPARE(ReceberDb::doContato(con, v.contato, 1, Regras::Filtro::AVencerVencidas, kHoje).size(), 1);
}

void TstReceber::baixaNumaTransacao()
{
    auto& con = *m_fx->connection;
    const agenda::NovaVenda v = venda(contato(QStringLiteral("JOSE"), 1), QStringLiteral("TV"), 10000, 1, kHoje);
    ReceberDb::gravarParcelas(con, v);
    const qint64 cod = ReceberDb::doContato(con, v.contato, 1, Regras::Filtro::TodaMovimentacao, kHoje).at(0).codigo;
    // The cash book cannot be written: the instalment stays open. (Names
    // quoted: the raw statement goes to either engine as it stands.)
    QSqlQuery q(con.database());
    // With the cash table renamed, writing the cash row fails. The instalment left open afterwards
    // shows that both writes happen together or not at all.
    QVERIFY(q.exec(QStringLiteral("ALTER TABLE \"CAIXA\" RENAME TO \"CAIXA_FORA\"")));
    agenda::Baixa b;
    b.codigo = cod;
    b.pago = Money::fromCents(10000);
    b.dataPagamento = kHoje;
    b.hoje = kHoje;
    QVERIFY_THROWS_EXCEPTION(data::DbError, ReceberDb::baixar(con, b));
    QVERIFY(!ReceberDb::porCodigo(con, cod)->paga());
    // Once the name is restored, the same settlement succeeds and yields exactly one cash row, so
    // the failed attempt left none.
    QVERIFY(q.exec(QStringLiteral("ALTER TABLE \"CAIXA_FORA\" RENAME TO \"CAIXA\"")));
    ReceberDb::baixar(con, b);
    QVERIFY(ReceberDb::porCodigo(con, cod)->paga());
    QCOMPARE(agenda::CaixaDb::doDia(con, kHoje).size(), 1);
}

void TstReceber::baixaDeParcelaJaPaga()
{
    auto& con = *m_fx->connection;
    const agenda::NovaVenda v = venda(contato(QStringLiteral("JOSE"), 1), QStringLiteral("TV"), 10000, 1, kHoje);
    ReceberDb::gravarParcelas(con, v);
    agenda::Baixa b;
    b.codigo = ReceberDb::doContato(con, v.contato, 1, Regras::Filtro::TodaMovimentacao, kHoje).at(0).codigo;
    b.pago = Money::fromCents(10000);
    b.dataPagamento = kHoje;
    b.hoje = kHoje;
    ReceberDb::baixar(con, b);
    // A second settlement of the same instalment (another copy's window) adds no cash row.
    QVERIFY_THROWS_EXCEPTION(data::DbError, ReceberDb::baixar(con, b));
    QCOMPARE(agenda::CaixaDb::doDia(con, kHoje).size(), 1);
}

void TstReceber::descricaoCaixaCortada()
{
    auto& con = *m_fx->connection;
    // The description "Pagto da Parc.:1 Ped.: " has 23 characters. Adding 20 order digits, a space
    // and 80 name letters makes 124, which is cut to 100, leaving 56 of the letters.
    const QString nome = QString(80, QLatin1Char('N'));
    agenda::NovaVenda v = venda(contato(nome, 1), QStringLiteral("TV"), 100, 1, kHoje);
    v.pedido = QString(20, QLatin1Char('9'));
    ReceberDb::gravarParcelas(con, v);
    agenda::Baixa b;
    b.codigo = ReceberDb::doContato(con, v.contato, 1, Regras::Filtro::TodaMovimentacao, kHoje).at(0).codigo;
    b.pago = Money::fromCents(100);
    b.dataPagamento = kHoje;
    b.hoje = kHoje;
    b.nomeContato = nome;
    ReceberDb::baixar(con, b);
    const QString d = agenda::CaixaDb::doDia(con, kHoje).at(0).descricao;
    QCOMPARE(d.size(), 100);
    QVERIFY(d.startsWith(QStringLiteral("Pagto da Parc.:1 Ped.: ") + v.pedido + QStringLiteral(" NNN")));
}

void TstReceber::numeroResto_data()
{
    QTest::addColumn<QString>("numero");
    QTest::addColumn<QString>("resto"); // empty: none fits
    // The rows fit a three-character limit. A letter is appended while the result stays within
    // three characters, otherwise the last letter steps up; "10Z" and "123" allow neither.
    QTest::newRow("3") << "3"
                       << "3A";
    QTest::newRow("3A") << "3A"
                        << "3AA";
    QTest::newRow("12") << "12"
                        << "12A";
    QTest::newRow("10A sem espaço") << "10A"
                                    << "10B";
    QTest::newRow("3AA") << "3AA"
                         << "3AB";
    QTest::newRow("10Z") << "10Z"
                         << "";
    QTest::newRow("123") << "123"
                         << "";
}

void TstReceber::numeroResto()
{
    QFETCH(QString, numero);
    QFETCH(QString, resto);
    QCOMPARE(Regras::numeroResto(numero).value_or(QString()), resto);
}

void TstReceber::dataPagamento_data()
{
    QTest::addColumn<QDate>("pago");
    QTest::addColumn<int>("esperado");
    // Measured from 10/03/2026: 01/01/2025 still passes, while 31/12/2024 is too old, and any day
    // after today is refused.
    QTest::newRow("hoje") << kHoje << int(Regras::DataPagamento::Ok);
    QTest::newRow("vazia") << QDate() << int(Regras::DataPagamento::Vazia);
    QTest::newRow("amanhã") << kHoje.addDays(1) << int(Regras::DataPagamento::Futura);
    QTest::newRow("um ano atrás") << QDate(2025, 1, 1) << int(Regras::DataPagamento::Ok);
    QTest::newRow("dois anos atrás") << QDate(2024, 12, 31) << int(Regras::DataPagamento::MuitoAntiga);
}

void TstReceber::dataPagamento()
{
    QFETCH(QDate, pago);
    QFETCH(int, esperado);
    QCOMPARE(int(Regras::verificarDataPagamento(pago, kHoje)), esperado);
}

void TstReceber::listasETotais()
{
    auto& con = *m_fx->connection;
    const int c = contato(QStringLiteral("JOSE"), 1);
    agenda::NovaVenda v;
    v.contato = c;
    v.usuario = 1;
    v.descricao = QStringLiteral("TV");
    v.valor = Money::fromCents(10000);
    v.parcelas = 3;
    v.primeiroVencimento = QDate(2026, 2, 10); // overdue, due today, not yet due
    ReceberDb::gravarParcelas(con, v);
    QList<Parcela> l = ReceberDb::doContato(con, c, 1, Regras::Filtro::AVencerVencidas, kHoje);
    // The due dates are 10/02, 10/03 and 10/04, that is before today, today and after today.
    QCOMPARE(Regras::situacao(l.at(0).vencimento, false, kHoje), Regras::Situacao::Vencida);
    QCOMPARE(Regras::situacao(l.at(1).vencimento, false, kHoje), Regras::Situacao::VenceHoje);
    QCOMPARE(Regras::situacao(l.at(2).vencimento, false, kHoje), Regras::Situacao::Aberta);
    // Due today counts as not yet due.
    Regras::Totais t = Regras::totaisContato(l, Regras::Filtro::AVencerVencidas, kHoje);
    QCOMPARE(t.legenda1, QStringLiteral("TOTAL VENCIDO:"));
    QCOMPARE(t.total1, Money::fromCents(10000));
    QCOMPARE(t.legenda2, QStringLiteral("TOTAL A VENCER:"));
    QCOMPARE(t.total2, Money::fromCents(20000));

    agenda::Baixa b;
    b.codigo = l.at(0).codigo;
    b.juros = Money::fromCents(250);
    b.pago = Money::fromCents(10250);
    b.dataPagamento = kHoje;
    b.hoje = kHoje;
    ReceberDb::baixar(con, b);
    // The overdue instalment is settled with 2,50 interest, so nothing is late any more. Among
    // received rows the second total is the amount received, 10250, and the first total is zero.
    QCOMPARE(ReceberDb::doContato(con, c, 1, Regras::Filtro::EmAtraso, kHoje).size(), 0);
    l = ReceberDb::doContato(con, c, 1, Regras::Filtro::Recebidas, kHoje);
    QCOMPARE(l.size(), 1);
    t = Regras::totaisContato(l, Regras::Filtro::Recebidas, kHoje);
    QCOMPARE(t.total1, Money {});
    QCOMPARE(t.total2, Money::fromCents(10250));
    l = ReceberDb::doContato(con, c, 1, Regras::Filtro::TodaMovimentacao, kHoje);
    t = Regras::totaisContato(l, Regras::Filtro::TodaMovimentacao, kHoje);
    // Across all movement, the first total is the two open instalments and the second is what was
    // received.
    QCOMPARE(t.total1, Money::fromCents(20000));
    QCOMPARE(t.total2, Money::fromCents(10250));
    QCOMPARE(Regras::emReais(t.total1), QStringLiteral("R$ 200,00"));
}

void TstReceber::listaGeral()
{
    auto& con = *m_fx->connection;
    const agenda::NovaVenda v
        = venda(contato(QStringLiteral("JOSE"), 1), QStringLiteral("TV"), 10000, 3, QDate(2026, 2, 15));
    ReceberDb::gravarParcelas(con, v);
    // Paid in March, due in February: in March's movement through its payment date.
    agenda::Baixa b;
    b.codigo = ReceberDb::doContato(con, v.contato, 1, Regras::Filtro::TodaMovimentacao, kHoje).at(0).codigo;
    b.pago = Money::fromCents(10000);
    b.dataPagamento = QDate(2026, 3, 2);
    b.hoje = kHoje;
    ReceberDb::baixar(con, b);
    // The period runs to the month's last day. March holds two rows: the instalment paid on 02/03,
    // counted by its payment date, and the one due 15/03; the April instalment is outside.
    const auto [de, ate] = Regras::periodoDoMes(3, QStringLiteral("2026"), kHoje);
    QCOMPARE(ate, QDate(2026, 3, 31));
    QList<Parcela> l = ReceberDb::geral(con, 1, Regras::FiltroGeral::TodaMovimentacao, de, ate);
    QCOMPARE(l.size(), 2);
    QCOMPARE(l.at(0).nomeContato, QStringLiteral("JOSE"));
    Regras::Totais t = Regras::totaisGeral(l, Regras::FiltroGeral::TodaMovimentacao);
    QCOMPARE(t.total1, Money::fromCents(10000));
    QCOMPARE(t.total2, Money::fromCents(10000));
    QCOMPARE(ReceberDb::geral(con, 1, Regras::FiltroGeral::Recebidas, de, ate).size(), 1);
    QCOMPARE(ReceberDb::geral(con, 1, Regras::FiltroGeral::AReceber, de, ate).size(), 1);
    QCOMPARE(ReceberDb::geral(con, 2, Regras::FiltroGeral::TodaMovimentacao, de, ate).size(), 0);
    // An empty year is the current one.
    QCOMPARE(Regras::periodoDoMes(2, QString(), kHoje).second, QDate(2026, 2, 28));
}

void TstReceber::pesquisaContatos()
{
    auto& con = *m_fx->connection;
    // User 1 sees their own contacts plus user 2's shared ANTONIO, three in all. Searching matches
    // the start of the field without regard to case, so "an" finds ANA PAULA and ANTONIO, and
    // "camp" finds the two cities of those contacts.
    contato(QStringLiteral("ANA PAULA"), 1, QStringLiteral("CAMPINAS"));
    contato(QStringLiteral("ANTONIO"), 2, QStringLiteral("CAMPO GRANDE"), true);
    contato(QStringLiteral("ANDRE"), 2, QStringLiteral("CAMPINAS"));
    contato(QStringLiteral("50% ANA"), 1, QStringLiteral("SANTOS"));
    QCOMPARE(ReceberDb::pesquisarContatos(con, 1, QStringLiteral("NOMEAG"), QStringLiteral("an")).size(), 2);
    QCOMPARE(ReceberDb::pesquisarContatos(con, 1, QStringLiteral("CIDADE"), QStringLiteral("camp")).size(), 2);
    // '%' is matched literally: no name starts with it, while "50%" finds "50% ANA".
    QCOMPARE(ReceberDb::pesquisarContatos(con, 1, QStringLiteral("NOMEAG"), QStringLiteral("%")).size(), 0);
    QCOMPARE(ReceberDb::pesquisarContatos(con, 1, QStringLiteral("NOMEAG"), QStringLiteral("50%")).size(), 1);
    QCOMPARE(ReceberDb::pesquisarContatos(con, 1, QStringLiteral("NOMEAG"), QString()).size(), 3);
}

void TstReceber::carneEmPdf()
{
    auto& con = *m_fx->connection;
    // Ten instalments of 159,90 each, the first due on 15/04/2026.
    const agenda::NovaVenda v = venda(
        contato(QStringLiteral("JOSE DA SILVA"), 1), QStringLiteral("GELADEIRA"), 15990, 10, QDate(2026, 4, 15));
    const QString pedido = ReceberDb::gravarParcelas(con, v);
    agenda::DadosCarne d;
    d.contato = v.contato;
    d.nomeContato = QStringLiteral("JOSE DA SILVA");
    d.nomeEmitente = QStringLiteral("BOA COMERCIO");
    d.linhas = ReceberDb::abertasDoPedido(con, v.contato, 1, pedido);
    QCOMPARE(d.linhas.size(), 10);
    agenda::RelatorioReceber rel;
    report::Report& r = rel.carne(d);
    QCOMPARE(r.name(), QStringLiteral("QRP_CARNE"));
    const QString pdf = m_fx->dir.filePath(QStringLiteral("carne.pdf"));
    {
        QPdfWriter escritor(pdf);
        escritor.setPageSize(QPageSize(QPageSize::A4));
        QVERIFY(r.print(escritor));
    }
    QVERIFY2(r.errors().isEmpty(), qPrintable(r.errors().join(QLatin1Char('\n'))));
    // Four coupons to a page: ten take three pages.
    QCOMPARE(r.pageCount(), 3);
    QVERIFY(QFileInfo(pdf).size() > 1000);
    QCOMPARE(rel.linhas().rowCount(), 10);
    // The contact code is padded with zeros to four digits before the name.
    QCOMPARE(r.find<report::Label>(QStringLiteral("QRLbl_cliente"))->caption(),
        QStringLiteral("%1 - JOSE DA SILVA").arg(v.contato, 4, 10, QLatin1Char('0')));
    QVERIFY(r.find<report::Label>(QStringLiteral("QRLbl_nome_canhoto"))->isVisible());
    QCOMPARE(r.find<report::Label>(QStringLiteral("QRLbl_nome_cliente"))->caption(), QStringLiteral("BOA COMERCIO"));

    // With a logo the name lines and their frames are left out.
    d.logo = QImage(40, 20, QImage::Format_RGB32);
    d.logo.fill(Qt::darkGreen);
    // carne is called again on the same object with a logo and returns the report rebuilt from the
    // new data.
    report::Report& comLogo = rel.carne(d);
    QVERIFY(!comLogo.find<report::Label>(QStringLiteral("QRLbl_nome_canhoto"))->isVisible());
    QVERIFY(!comLogo.find<report::Shape>(QStringLiteral("QRShape_nome_cliente"))->isVisible());
    QVERIFY(comLogo.find<report::Image>(QStringLiteral("QRImage_logo_cliente"))->isVisible());
    // prepare lays the pages out without printing, so the page count can be read.
    comLogo.prepare();
    QCOMPARE(comLogo.pageCount(), 3);
}

void TstReceber::listasImpressas_data()
{
    QTest::addColumn<int>("tipo");
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("ultimoTotal");
    QTest::newRow("a vencer/vencidas") << int(agenda::ListaReceber::Receber) << "QRP_RECEBER"
                                       << "R$ 300,00";
    QTest::newRow("toda movimentação") << int(agenda::ListaReceber::Todas) << "QRP_TODAS"
                                       << "R$ 200,00";
    QTest::newRow("recebidas") << int(agenda::ListaReceber::Recebido) << "QRP_REBIDO"
                               << "R$ 200,00";
    QTest::newRow("em atraso") << int(agenda::ListaReceber::Atraso) << "QRP_RECATRASO"
                               << "R$ 100,00";
    QTest::newRow("geral") << int(agenda::ListaReceber::Geral) << "QRP_RECGERAL"
                           << "R$ 200,00";
}

void TstReceber::listasImpressas()
{
    QFETCH(int, tipo);
    QFETCH(QString, nome);
    QFETCH(QString, ultimoTotal);
    Parcela p;
    p.descricao = QStringLiteral("TV");
    p.valor = Money::fromCents(10000);
    p.numero = QStringLiteral("1");
    p.vencimento = QDate(2026, 3, 1);
    p.desconto = Money::fromCents(1050);
    p.nomeContato = QStringLiteral("JOSE");
    agenda::DadosListaReceber d;
    d.tipo = agenda::ListaReceber(tipo);
    d.empresa = QStringLiteral("BOA COMERCIO");
    d.contato = 7;
    d.nomeContato = QStringLiteral("JOSE");
    d.de = QStringLiteral("01/03/2026");
    d.ate = QStringLiteral("31/03/2026");
    // Two identical rows of 100,00, each with a 10,50 discount.
    d.linhas = { p, p };
    d.total1 = Money::fromCents(10000);
    d.total2 = Money::fromCents(20000);
    agenda::RelatorioReceber rel;
    report::Report& r = rel.lista(d);
    QCOMPARE(r.name(), nome);
    r.prepare();
    QVERIFY2(r.errors().isEmpty(), qPrintable(r.errors().join(QLatin1Char('\n'))));
    QCOMPARE(r.pageCount(), 1);
    // The list for receivables has three total labels, the received and late lists have one, and
    // the others have two. The label after the last must not exist. For the list for receivables,
    // 300,00 equals total1 plus total2.
    const int totais = d.tipo == agenda::ListaReceber::Receber                                 ? 3
        : (d.tipo == agenda::ListaReceber::Recebido || d.tipo == agenda::ListaReceber::Atraso) ? 1
                                                                                               : 2;
    QCOMPARE(r.find<report::Label>(QStringLiteral("QRLbl_total%1").arg(totais))->caption(), ultimoTotal);
    QVERIFY(!r.find<report::Label>(QStringLiteral("QRLbl_total%1").arg(totais + 1)));
    // Only the lists of open instalments have an interest column.
    const bool abertas = d.tipo == agenda::ListaReceber::Receber || d.tipo == agenda::ListaReceber::Atraso;
    QCOMPARE(r.find<report::Label>(QStringLiteral("QRLabel_juros")) != nullptr, abertas);
    // The general list shows the period instead of a contact, and the contact code is padded to
    // four digits.
    if (d.tipo == agenda::ListaReceber::Geral)
        QCOMPARE(r.find<report::Label>(QStringLiteral("QRLbl_periodo"))->caption(),
            QStringLiteral("01/03/2026 E 31/03/2026"));
    else
        QCOMPARE(r.find<report::Label>(QStringLiteral("QRLbl_contato"))->caption(), QStringLiteral("0007 - JOSE"));
    // A discount of 10,50 prints as 10,50.
    if (d.tipo != agenda::ListaReceber::Atraso) {
        const auto* desc = r.find<report::DataText>(QStringLiteral("QRDBText_DESC_REC"));
        QVERIFY(desc);
        QCOMPARE(desc->field(), QStringLiteral("DESC_REC"));
        QCOMPARE(
            report::format::display(QVariant::fromValue(p.desconto), desc->displayMask()), QStringLiteral("10,50"));
    }
    const auto* valor = r.find<report::DataText>(QStringLiteral("QRDBText_VLR_REC"));
    // The value's mask adds the "R$ " prefix, while the discount's mask does not.
    QCOMPARE(report::format::display(QVariant::fromValue(p.valor), valor->displayMask()), QStringLiteral("R$ 100,00"));
}

QTEST_MAIN(TstReceber)
#include "tst_receber.moc"
