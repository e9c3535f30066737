/*
 * Implements the ledger's rules as free functions that share no state: month names in their stored
 * spelling, instalment dates and descriptions, the rows an entry expands into, and the text and
 * colour of amounts and captions. linhasDoLancamento combines the others. For each instalment it
 * takes the date from dataDaParcela and derives DIA, MES, ANO, the suffixed description and
 * OCORRIDO from that date. Looking up a month by name goes through nomeDoMes, so a name maps back
 * to its number only in the exact stored spelling.
 */
#include "RegrasFinanceiro.h"

#include "platform/BrFormat.h"

namespace finance {

namespace {

// Capitals made from a-z only, as the stored names were made: accented
// letters stay small ("março" -> "MARçO").
QString capitaisAZ(const QString& s)
{
    QString r = s;
    // Shifting each code unit by the distance 'a' - 'A' leaves every character outside a-z as it
    // is; toUpper would also change the accented letters.
    for (QChar& c : r)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - 'a' + 'A');
    return r;
}

} // namespace

QString nomeDoMes(int month)
{
    // A month outside 1..12 returns an empty string without calling br::monthName.
    if (month < 1 || month > 12)
        return {};
    return capitaisAZ(br::monthName(month));
}

QStringList nomesDosMeses()
{
    QStringList l;
    for (int m = 1; m <= 12; ++m)
        l << nomeDoMes(m);
    return l;
}

int numeroDoMes(const QString& nome)
{
    // Exact, case-sensitive comparison against the twelve generated names, so text in any other
    // spelling or case yields 0.
    for (int m = 1; m <= 12; ++m)
        if (nomeDoMes(m) == nome)
            return m;
    return 0;
}

QList<int> opcoesDeParcelas()
{
    QList<int> l;
    for (int i = 1; i <= 20; ++i)
        l << i;
    // After 1..20, only the longer terms 24, 28, 30, 36 and 42 are offered, in ascending order.
    l << 24 << 28 << 30 << 36 << 42;
    return l;
}

QDate dataDaParcela(const QDate& inicio, int k)
{
    if (!inicio.isValid())
        return {};
    // Counting months from January of the start year makes the year carry simple: 15/11/2025 with
    // k=3 gives meses=10+3=13, so ano=2026 and mes=13%12+1=2.
    const int meses = inicio.month() - 1 + k;
    const int ano = inicio.year() + meses / 12;
    const int mes = meses % 12 + 1;
    // The day is clamped to the month's length: 31/01/2024 with k=1 falls in February 2024, which
    // has 29 days, so the result is 29/02/2024.
    const int ultimo = QDate(ano, mes, 1).daysInMonth();
    return QDate(ano, mes, std::min(inicio.day(), ultimo));
}

QString descricaoDaParcela(const QString& descricao, int k, int n, int tamanhoMaximo)
{
    if (n <= 1)
        return descricao.left(tamanhoMaximo);
    // Numbering is 1-based. For k=0 and n=12 the suffix is "  1/12", 6 characters, so with the
    // default limit of 50 the typed text keeps at most 44.
    const QString sufixo = QStringLiteral("  %1/%2").arg(k + 1).arg(n);
    // std::max keeps the length passed to left() from going negative when the suffix alone is
    // longer than the limit.
    return descricao.left(std::max(0, int(tamanhoMaximo - sufixo.size()))) + sufixo;
}

QString ocorridoNaData(const QDate& data, const QDate& hoje)
{
    // The comparison is strict, so an entry dated today counts as occurred ("S").
    return data > hoje ? QStringLiteral("N") : QStringLiteral("S");
}

QString diaTexto(const QDate& data)
{
    // Zero-padded to two digits: day 5 gives "05".
    return QStringLiteral("%1").arg(data.day(), 2, 10, QLatin1Char('0'));
}

QString anoTexto(const QDate& data)
{
    // Zero-padded to four digits: year 987 gives "0987".
    return QStringLiteral("%1").arg(data.year(), 4, 10, QLatin1Char('0'));
}

QList<LinhaFinanceiro> linhasDoLancamento(const Lancamento& lanc, const QDate& hoje, int tamanhoDescricao)
{
    QList<LinhaFinanceiro> linhas;
    // A zero or negative instalment count is treated as 1, so every entry produces at least one
    // row.
    const int n = std::max(1, lanc.parcelas);
    for (int k = 0; k < n; ++k) {
        LinhaFinanceiro l;
        l.data = dataDaParcela(lanc.data, k);
        l.dia = diaTexto(l.data);
        l.mes = nomeDoMes(l.data.month());
        l.ano = anoTexto(l.data);
        l.categoria = lanc.categoria;
        l.especie = lanc.especie;
        l.descricao = descricaoDaParcela(lanc.descricao, k, n, tamanhoDescricao);
        // The full amount on every instalment: a series repeats the amount, it does not split it.
        if (lanc.tipo == Tipo::Despesa)
            l.despesas = lanc.valor;
        else
            l.receitas = lanc.valor;
        // OCORRIDO is decided per instalment. A series starting today gets "S" on its first row
        // and "N" on each later one, and only one of despesas or receitas is filled in each row.
        l.ocorrido = ocorridoNaData(l.data, hoje);
        linhas << l;
    }
    return linhas;
}

Tipo tipoParaEditar(const std::optional<platform::Money>& despesas)
{
    // Both an empty optional and a stored zero lead to Receita.
    return despesas && !despesas->isZero() ? Tipo::Despesa : Tipo::Receita;
}

QString moeda(platform::Money valor)
{
    // A negative amount is formatted by its absolute value, with the sign placed before the
    // currency prefix: -20 becomes "-R$ " followed by the formatted 20.
    if (valor < platform::Money())
        return QStringLiteral("-R$ ") + (-valor).format();
    return QStringLiteral("R$ ") + valor.format();
}

SaldoExibido exibirSaldo(platform::Money valor)
{
    // Zero counts as non-negative and is shown in blue.
    const bool negativo = valor < platform::Money();
    return { moeda(valor), negativo ? QColor(Qt::red) : QColor(Qt::blue) };
}

QString legendaSaldoGeral(Restricao r)
{
    switch (r) {
    case Restricao::Hoje:
        return QStringLiteral("Saldo Geral Hoje..:");
    case Restricao::Dia:
        return QStringLiteral("Saldo Geral do Dia..:");
    case Restricao::Nenhuma:
        break;
    }
    // Nenhuma leaves the switch and gets the month-end caption.
    return QStringLiteral("Saldo Geral no Final do Mês:");
}

std::optional<QDate> lerDataCompleta(const QString& texto, int anoReferencia)
{
    // Delegates entirely to br::parseDate; whatever it accepts or rejects is the result.
    return br::parseDate(texto, anoReferencia);
}

QString colunaDoAgrupamento(Agrupamento g)
{
    switch (g) {
    case Agrupamento::Categoria:
        return QStringLiteral("CATEGORIA");
    case Agrupamento::Dia:
        return QStringLiteral("DIA");
    case Agrupamento::Especie:
        break;
    }
    return QStringLiteral("ESPECIE");
}

QString valorDoAgrupamento(Agrupamento g, const QString& escolhido)
{
    // Only day grouping needs normalising; the other groupings compare the chosen text as it is.
    if (g != Agrupamento::Dia)
        return escolhido;
    bool ok = false;
    // Surrounding blanks are ignored, and text that is not an integer comes back unchanged: " 5 "
    // gives "05", "x" gives "x".
    const int dia = escolhido.trimmed().toInt(&ok);
    return ok ? QStringLiteral("%1").arg(dia, 2, 10, QLatin1Char('0')) : escolhido;
}

QString alinhado12(platform::Money valor)
{
    // rightJustified pads but does not truncate here, so an amount longer than 12 characters keeps
    // its full width.
    return valor.format().rightJustified(12, QLatin1Char(' '));
}

int linhasDeDados(int n)
{
    // n=3 gives 6 rows and n=10 gives 10.
    return std::max(6, n);
}

} // namespace finance
