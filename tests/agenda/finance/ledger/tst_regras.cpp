/*
 * Checks the ledger's pure rules, with no database: month names and instalment choices, instalment
 * dates and descriptions, the rows an entry expands into, the side an edit opens on, how a balance
 * is shown, reading a typed date, and the column and value a grouping filters on. Each data row is
 * traced by hand into an expected string, so a changed rule shows up as a named failing row.
 */
#include "agenda/finance/ledger/RegrasFinanceiro.h"

#include <QTest>

using namespace finance;
using platform::Money;

class TstRegras : public QObject
{
    Q_OBJECT
private slots:
    void meses();
    void datasDasParcelas_data();
    void datasDasParcelas();
    void descricoes_data();
    void descricoes();
    void linhasDoLancamento_data();
    void linhasDoLancamento();
    void tipoAoEditar_data();
    void tipoAoEditar();
    void saldosExibidos_data();
    void saldosExibidos();
    void restricaoDoDia_data();
    void restricaoDoDia();
    void agrupamentos_data();
    void agrupamentos();
};

void TstRegras::meses()
{
    // The stored spelling of March has a lowercase ç, and numeroDoMes accepts only that form.
    const QStringList esperados = { "JANEIRO", "FEVEREIRO", QStringLiteral("MARçO"), "ABRIL", "MAIO", "JUNHO", "JULHO",
        "AGOSTO", "SETEMBRO", "OUTUBRO", "NOVEMBRO", "DEZEMBRO" };
    QCOMPARE(nomesDosMeses(), esperados);
    for (int m = 1; m <= 12; ++m)
        QCOMPARE(numeroDoMes(esperados.at(m - 1)), m);
    QCOMPARE(numeroDoMes(QStringLiteral("MARÇO")), 0); // only the stored spelling is a month
    // The instalment choices number 25, end at 42 and skip 21.
    QCOMPARE(opcoesDeParcelas().size(), 25);
    QCOMPARE(opcoesDeParcelas().last(), 42);
    QVERIFY(!opcoesDeParcelas().contains(21));
}

void TstRegras::datasDasParcelas_data()
{
    QTest::addColumn<QDate>("inicio");
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("esperadas"); // every instalment, or "first..last" checks as "k=dd/mm/yyyy"

    // An instalment keeps the start day where the month has it and otherwise falls on the month's
    // last day: 31/01 gives 29/02 in 2024 and 28/02 in 2025, then 31/03 again.
    QTest::newRow("31/01 over a leap year") << QDate(2024, 1, 31) << 3 << "31/01/2024 29/02/2024 31/03/2024";
    QTest::newRow("31/01 over a common year") << QDate(2025, 1, 31) << 3 << "31/01/2025 28/02/2025 31/03/2025";
    // From 29/02/2024 the thirteenth date is 28/02/2025, since 2025 has no 29th.
    QTest::newRow("29/02 x 13") << QDate(2024, 2, 29) << 13
                                << "29/02/2024 29/03/2024 29/04/2024 29/05/2024 29/06/2024 29/07/2024 29/08/2024 "
                                   "29/09/2024 29/10/2024 29/11/2024 29/12/2024 29/01/2025 28/02/2025";
    QTest::newRow("31/08 x 4") << QDate(2026, 8, 31) << 4 << "31/08/2026 30/09/2026 31/10/2026 30/11/2026";
    QTest::newRow("15/11 x 4 into the next year")
        << QDate(2026, 11, 15) << 4 << "15/11/2026 15/12/2026 15/01/2027 15/02/2027";
    // k counts from 0: k=9 is nine months on, December 2025; k=41 is 36 + 5 months from March
    // 2025, August 2028.
    QTest::newRow("42 from 10/03/2025") << QDate(2025, 3, 10) << 42
                                        << "0=10/03/2025 9=10/12/2025 10=10/01/2026 "
                                           "22=10/01/2027 34=10/01/2028 41=10/08/2028";
}

void TstRegras::datasDasParcelas()
{
    QFETCH(QDate, inicio);
    QFETCH(int, n);
    QFETCH(QString, esperadas);
    QStringList todas;
    for (int k = 0; k < n; ++k)
        todas << dataDaParcela(inicio, k).toString(QStringLiteral("dd/MM/yyyy"));
    // Rows without "=" list every date and are compared whole; the others check only the positions
    // given.
    if (!esperadas.contains(u'=')) {
        QCOMPARE(todas.join(u' '), esperadas);
        return;
    }
    for (const QString& par : esperadas.split(u' ')) {
        const int k = par.section(u'=', 0, 0).toInt();
        QCOMPARE(todas.at(k), par.section(u'=', 1));
    }
    // Four year changes would need a 49th month; 42 from March cross three.
    QCOMPARE(dataDaParcela(inicio, n - 1).year() - inicio.year(), 3);
}

void TstRegras::descricoes_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("k");
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("esperada");
    const QString longa = QString(50, u'X');
    // A single entry gets no suffix and keeps its spaces.
    QTest::newRow("single kept exactly") << "  Luz  " << 0 << 1 << "  Luz  ";
    QTest::newRow("third of twelve") << "TV" << 2 << 12 << "TV  3/12";
    QTest::newRow("last of three") << "Compra" << 2 << 3 << "Compra  3/3";
    // The suffix is two spaces plus k+1/n, and the text is cut to make room: 50 - 7 for "  12/12"
    // leaves 43 X, 50 - 5 for "  1/2" leaves 45.
    QTest::newRow("50 typed, 12/12 kept whole") << longa << 11 << 12 << QString(43, u'X') + "  12/12";
    QTest::newRow("50 typed, 1/2") << longa << 0 << 2 << QString(45, u'X') + "  1/2";
    // 43 + 7 = 50 exactly, so nothing is cut.
    QTest::newRow("fits exactly") << QString(43, u'Y') << 9 << 10 << QString(43, u'Y') + "  10/10";
}

void TstRegras::descricoes()
{
    QFETCH(QString, texto);
    QFETCH(int, k);
    QFETCH(int, n);
    QFETCH(QString, esperada);
    const QString d = descricaoDaParcela(texto, k, n);
    QCOMPARE(d, esperada);
    // Every result fits the 50-character description.
    QVERIFY(d.size() <= 50);
}

void TstRegras::linhasDoLancamento_data()
{
    QTest::addColumn<int>("tipo");
    QTest::addColumn<QDate>("data");
    QTest::addColumn<int>("parcelas");
    QTest::addColumn<QString>("meses");
    QTest::addColumn<QString>("anos");
    QTest::addColumn<QString>("ocorridos");
    // Today is 10/03/2026 in every row.
    QTest::newRow("expense today, 3") << int(Tipo::Despesa) << QDate(2026, 3, 10) << 3
                                      << QStringLiteral("MARçO ABRIL MAIO") << "2026 2026 2026"
                                      << "S N N";
    // From 31/12/2025 the dates are 31/12, 31/01, 28/02 and 31/03; only the last is after
    // 10/03/2026 and stays N.
    QTest::newRow("income in the past over the year")
        << int(Tipo::Receita) << QDate(2025, 12, 31) << 4 << "DEZEMBRO JANEIRO FEVEREIRO MARçO"
        << "2025 2026 2026 2026"
        << "S S S N";
    QTest::newRow("one entry tomorrow") << int(Tipo::Despesa) << QDate(2026, 3, 11) << 1 << QStringLiteral("MARçO")
                                        << "2026"
                                        << "N";
}

void TstRegras::linhasDoLancamento()
{
    QFETCH(int, tipo);
    QFETCH(QDate, data);
    QFETCH(int, parcelas);
    QFETCH(QString, meses);
    QFETCH(QString, anos);
    QFETCH(QString, ocorridos);
    Lancamento l;
    l.descricao = QStringLiteral("GELADEIRA");
    l.tipo = Tipo(tipo);
    l.categoria = QStringLiteral("CASA");
    l.especie = QStringLiteral("CARTÃO");
    // A negative amount is copied unchanged into every instalment.
    l.valor = Money::fromCents(-123456);
    l.data = data;
    l.parcelas = parcelas;
    const QList<LinhaFinanceiro> linhas = finance::linhasDoLancamento(l, QDate(2026, 3, 10));
    QCOMPARE(linhas.size(), parcelas);
    QStringList m, a, o;
    for (int k = 0; k < linhas.size(); ++k) {
        const LinhaFinanceiro& r = linhas.at(k);
        m << r.mes;
        a << r.ano;
        o << r.ocorrido;
        // DIA is the two-digit day of the row's own date.
        QCOMPARE(r.dia, r.data.toString(QStringLiteral("dd")));
        // The full amount on every instalment, on its own side only.
        const auto& cheio = Tipo(tipo) == Tipo::Despesa ? r.despesas : r.receitas;
        const auto& vazio = Tipo(tipo) == Tipo::Despesa ? r.receitas : r.despesas;
        QVERIFY(cheio.has_value());
        QCOMPARE(cheio->raw(), l.valor.raw());
        QVERIFY(!vazio.has_value());
        QCOMPARE(
            r.descricao, parcelas == 1 ? l.descricao : QStringLiteral("GELADEIRA  %1/%2").arg(k + 1).arg(parcelas));
    }
    QCOMPARE(m.join(u' '), meses);
    QCOMPARE(a.join(u' '), anos);
    QCOMPARE(o.join(u' '), ocorridos);
}

void TstRegras::tipoAoEditar_data()
{
    QTest::addColumn<bool>("temDespesa");
    QTest::addColumn<qint64>("centavos");
    QTest::addColumn<bool>("despesa");
    QTest::newRow("expense") << true << qint64(1000) << true;
    QTest::newRow("negative expense stays an expense") << true << qint64(-2000) << true;
    // Only an expense that is present and not zero opens as an expense; a negative one still does.
    QTest::newRow("zero expense edits as income") << true << qint64(0) << false;
    QTest::newRow("empty expense edits as income") << false << qint64(0) << false;
}

void TstRegras::tipoAoEditar()
{
    QFETCH(bool, temDespesa);
    QFETCH(qint64, centavos);
    QFETCH(bool, despesa);
    const std::optional<Money> d = temDespesa ? std::optional<Money>(Money::fromCents(centavos)) : std::nullopt;
    QCOMPARE(tipoParaEditar(d) == Tipo::Despesa, despesa);
}

void TstRegras::saldosExibidos_data()
{
    QTest::addColumn<qint64>("centavos");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("vermelho");
    // The minus goes once, before the currency sign; zero is not negative and shows in blue.
    QTest::newRow("negative, one minus") << qint64(-2000) << "-R$ 20,00" << true;
    QTest::newRow("zero is blue") << qint64(0) << "R$ 0,00" << false;
    // Thousands are grouped with "." and cents follow ",".
    QTest::newRow("grouped thousands") << qint64(123456789) << "R$ 1.234.567,89" << false;
    QTest::newRow("small negative") << qint64(-5) << "-R$ 0,05" << true;
}

void TstRegras::saldosExibidos()
{
    QFETCH(qint64, centavos);
    QFETCH(QString, texto);
    QFETCH(bool, vermelho);
    const SaldoExibido s = exibirSaldo(Money::fromCents(centavos));
    QCOMPARE(s.texto, texto);
    QCOMPARE(s.texto.count(u'-'), vermelho ? 1 : 0);
    QCOMPARE(s.cor, vermelho ? QColor(Qt::red) : QColor(Qt::blue));
}

void TstRegras::restricaoDoDia_data()
{
    QTest::addColumn<QString>("resposta");
    QTest::addColumn<QDate>("esperada");
    // A full date needs day, month and year; a two-digit year is read as 20xx, so 35 gives 2035.
    QTest::newRow("a day number alone is no date") << "15" << QDate();
    QTest::newRow("short year") << "15/03/26" << QDate(2026, 3, 15);
    QTest::newRow("full year") << "01/04/2031" << QDate(2031, 4, 1);
    QTest::newRow("short year of the thirties is 20xx") << "02/01/35" << QDate(2035, 1, 2);
    // An impossible day gives no date instead of rolling into March.
    QTest::newRow("no such day") << "31/02/2026" << QDate();
    QTest::newRow("day and month only") << "15/03" << QDate();
}

void TstRegras::restricaoDoDia()
{
    QFETCH(QString, resposta);
    QFETCH(QDate, esperada);
    const auto d = lerDataCompleta(resposta, 2026);
    QCOMPARE(d.value_or(QDate()), esperada);
    // Each restriction has its own caption for the general balance.
    QCOMPARE(legendaSaldoGeral(Restricao::Nenhuma), QStringLiteral("Saldo Geral no Final do Mês:"));
    QCOMPARE(legendaSaldoGeral(Restricao::Hoje), QStringLiteral("Saldo Geral Hoje..:"));
    QCOMPARE(legendaSaldoGeral(Restricao::Dia), QStringLiteral("Saldo Geral do Dia..:"));
}

void TstRegras::agrupamentos_data()
{
    QTest::addColumn<int>("g");
    QTest::addColumn<QString>("escolhido");
    QTest::addColumn<QString>("coluna");
    QTest::addColumn<QString>("valor");
    QTest::newRow("species") << int(Agrupamento::Especie) << "CHEQUE"
                             << "ESPECIE"
                             << "CHEQUE";
    QTest::newRow("category") << int(Agrupamento::Categoria) << "5"
                              << "CATEGORIA"
                              << "5";
    // Days are stored zero-padded, so a chosen 5 filters DIA on "05"; species and category values
    // pass through unchanged.
    QTest::newRow("day 5 is stored as 05") << int(Agrupamento::Dia) << "5"
                                           << "DIA"
                                           << "05";
    QTest::newRow("day 31") << int(Agrupamento::Dia) << "31"
                            << "DIA"
                            << "31";
}

void TstRegras::agrupamentos()
{
    QFETCH(int, g);
    QFETCH(QString, escolhido);
    QFETCH(QString, coluna);
    QFETCH(QString, valor);
    QCOMPARE(colunaDoAgrupamento(Agrupamento(g)), coluna);
    QCOMPARE(valorDoAgrupamento(Agrupamento(g), escolhido), valor);
    // alinhado12 right-aligns in 12 characters: "1.234,50" gets four leading spaces, "-0,05"
    // seven.
    QCOMPARE(alinhado12(Money::fromCents(123450)), QStringLiteral("    1.234,50"));
    QCOMPARE(alinhado12(Money::fromCents(-5)), QStringLiteral("       -0,05"));
    // Never fewer than 6 data lines: 0 and 6 both give 6, and 7 gives 7.
    QCOMPARE(linhasDeDados(0), 6);
    QCOMPARE(linhasDeDados(6), 6);
    QCOMPARE(linhasDeDados(7), 7);
}

QTEST_GUILESS_MAIN(TstRegras)
#include "tst_regras.moc"
