/*
 * Implements the receivables rules declared in RegrasReceber.h. These cover reading the instalment
 * count, month-by-month due dates, settlement arithmetic on platform::Money, and the number and
 * texts of a remainder instalment. They also cover payment-date checks, the two totals of a list
 * and small display helpers. Nothing here reads the database, widgets or the clock: "today" always
 * comes in as an argument, so the same input gives the same result.
 */
#include "RegrasReceber.h"

namespace agenda::RegrasReceber {

std::optional<int> quantidadeParcelas(const QString& texto)
{
    bool ok = false;
    // Trimming lets " 3 " through. toInt fails on empty or non-integer text such as "2.5", which
    // gives nothing, and the range check then rejects 0 and 25.
    const int n = texto.trimmed().toInt(&ok);
    if (!ok || n < 1 || n > kMaxParcelas)
        return std::nullopt;
    return n;
}

QDate vencimentoDaParcela(const QDate& primeiro, int mesesDepois)
{
    // Months are counted from zero so that total / 12 carries into the year. For example, a first
    // date in November (11) plus 3 months gives total 13, which is the next year, month 13 % 12 +
    // 1 = 2.
    const int total = primeiro.month() - 1 + mesesDepois;
    const int ano = primeiro.year() + total / 12;
    const int mes = total % 12 + 1;
    int dia = primeiro.day();
    // Only the day is clamped. With the first date on the 31st of January, one month later gives
    // the 29th of February in a leap year and the 28th otherwise, and three months later gives the
    // 30th of April. Days 29 and 30 pass unchanged into 30-day months.
    if (mes == 2) {
        if (dia > 28)
            dia = QDate::isLeapYear(ano) ? 29 : 28;
    } else if (dia == 31 && QDate(ano, mes, 1).daysInMonth() <= 30) {
        dia = 30;
    }
    return QDate(ano, mes, dia);
}

QList<QDate> vencimentos(const QDate& primeiro, int n)
{
    QList<QDate> datas;
    for (int i = 0; i < n; ++i)
        datas.append(vencimentoDaParcela(primeiro, i));
    return datas;
}

platform::Money aPagar(platform::Money valor, platform::Money desconto, platform::Money juros)
{
    // For example, value 100 with discount 10 and interest 5 gives 95 due.
    return valor - desconto + juros;
}

platform::Money falta(platform::Money valor, platform::Money desconto, platform::Money juros, platform::Money pago)
{
    const platform::Money resto = aPagar(valor, desconto, juros) - pago;
    // The result is clamped at zero so that overpaying never yields a negative remainder. With 95
    // due, paying 90 leaves 5, and paying 100 leaves 0.
    return resto > platform::Money {} ? resto : platform::Money {};
}

std::optional<QString> numeroResto(const QString& numeroParcela)
{
    const QString n = numeroParcela.trimmed();
    if (n.isEmpty())
        return std::nullopt;
    // Short numbers take an extra "A": "3" gives "3A" and "3A" gives "3AA".
    if (n.size() < kTamanhoNumeroParcela)
        return n + QLatin1Char('A');
    // No room for another "A": the last letter advances ("10A" gives "10B"),
    // so a remainder of a remainder keeps a number of its own.
    const QChar ultima = n.back();
    // Only a full three-character number ending in A to Y advances, so "3AA" gives "3AB". A number
    // ending in "Z", a digit or another character gives nothing, as does one longer than three
    // characters; the window then shows textoRestoLongo.
    if (n.size() == kTamanhoNumeroParcela && ultima >= QLatin1Char('A') && ultima < QLatin1Char('Z'))
        return n.left(n.size() - 1) + QChar(ultima.unicode() + 1);
    return std::nullopt;
}

QString descricaoResto(const QString& numeroParcela)
{
    return QStringLiteral("Resto do pagto da Parcela: ") + numeroParcela.trimmed();
}

QString descricaoCaixa(const QString& numeroParcela, const QString& pedido, const QString& nomeContato)
{
    // The parts are trimmed and joined, then the whole text is cut to kTamanhoDescricaoCaixa.
    // Because the contact's name comes last, a long name is what loses characters.
    return (QStringLiteral("Pagto da Parc.:") + numeroParcela.trimmed() + QStringLiteral(" Ped.: ") + pedido.trimmed()
        + QLatin1Char(' ') + nomeContato.trimmed())
        .left(kTamanhoDescricaoCaixa);
}

DataPagamento verificarDataPagamento(const QDate& pago, const QDate& hoje)
{
    if (!pago.isValid())
        return DataPagamento::Vazia;
    if (pago > hoje)
        return DataPagamento::Futura;
    // The check compares calendar years only. With today in year Y, a payment in Y−1 is Ok, while
    // one in Y−2 or earlier is MuitoAntiga, which the window asks the user to confirm.
    if (pago.year() + 1 < hoje.year())
        return DataPagamento::MuitoAntiga;
    return DataPagamento::Ok;
}

namespace {
bool recebidoPositivo(const Parcela& p)
{
    // A TOTAL_RECEBIDO of zero counts the same as an empty one, so such a row is treated as still
    // open.
    return p.recebido && *p.recebido > platform::Money {};
}
} // namespace

Totais totaisContato(const QList<Parcela>& linhas, Filtro filtro, const QDate& hoje)
{
    Totais t;
    t.legenda1 = QStringLiteral("TOTAL A RECEBER:");
    t.legenda2 = QStringLiteral("TOTAL RECEBIDO:");
    for (const Parcela& p : linhas) {
        switch (filtro) {
        case Filtro::AVencerVencidas:
            // Here a row due before today goes to total1, and the captions are changed to VENCIDO
            // / A VENCER after the loop.
            if (p.vencimento < hoje)
                t.total1 += p.valor;
            else
                t.total2 += p.valor;
            break;
        case Filtro::TodaMovimentacao:
            // Received rows add what was actually received, not the instalment value, so a
            // settlement with discount or interest shows the amount paid.
            if (recebidoPositivo(p))
                t.total2 += *p.recebido;
            else
                t.total1 += p.valor;
            break;
        case Filtro::EmAtraso:
            t.total1 += p.valor;
            break;
        case Filtro::Recebidas:
            t.total2 += p.recebido.value_or(platform::Money {});
            break;
        }
    }
    if (filtro == Filtro::AVencerVencidas) {
        t.legenda1 = QStringLiteral("TOTAL VENCIDO:");
        t.legenda2 = QStringLiteral("TOTAL A VENCER:");
    }
    return t;
}

Totais totaisGeral(const QList<Parcela>& linhas, FiltroGeral filtro)
{
    Totais t;
    t.legenda1 = QStringLiteral("TOTAL A RECEBER:");
    t.legenda2 = QStringLiteral("TOTAL RECEBIDO GERAL:");
    for (const Parcela& p : linhas) {
        switch (filtro) {
        case FiltroGeral::TodaMovimentacao:
            if (recebidoPositivo(p))
                t.total2 += *p.recebido;
            else
                t.total1 += p.valor;
            break;
        case FiltroGeral::Recebidas:
            t.total2 += p.recebido.value_or(platform::Money {});
            break;
        case FiltroGeral::AReceber:
            t.total1 += p.valor;
            break;
        }
    }
    return t;
}

QString emReais(platform::Money m)
{
    return QStringLiteral("R$ ") + m.format();
}

QStringList meiosPagamento()
{
    return { QString(), QStringLiteral("Crediário"), QStringLiteral("Dinheiro"), QStringLiteral("Duplicata"),
        QStringLiteral("Cheque") };
}

QStringList meses()
{
    return { QStringLiteral("JANEIRO"), QStringLiteral("FEVEREIRO"), QStringLiteral("MARÇO"), QStringLiteral("ABRIL"),
        QStringLiteral("MAIO"), QStringLiteral("JUNHO"), QStringLiteral("JULHO"), QStringLiteral("AGOSTO"),
        QStringLiteral("SETEMBRO"), QStringLiteral("OUTUBRO"), QStringLiteral("NOVEMBRO"), QStringLiteral("DEZEMBRO") };
}

std::pair<QDate, QDate> periodoDoMes(int mes, const QString& ano, const QDate& hoje)
{
    bool ok = false;
    int a = ano.trimmed().toInt(&ok);
    // An empty, non-numeric or out-of-range year falls back to the current year. The month is used
    // as given.
    if (!ok || a < 1900 || a > 9999)
        a = hoje.year();
    const QDate inicio(a, mes, 1);
    return { inicio, QDate(a, mes, inicio.daysInMonth()) };
}

QString codigoFormatado(int codigo)
{
    // Negative codes print as "000". For example, 7 gives "007", and 1234 keeps all four digits.
    return QStringLiteral("%1").arg(codigo < 0 ? 0 : codigo, 3, 10, QLatin1Char('0'));
}

Situacao situacao(const QDate& vencimento, bool paga, const QDate& hoje)
{
    // A paid instalment is Paga whatever its due date.
    if (paga)
        return Situacao::Paga;
    if (vencimento < hoje)
        return Situacao::Vencida;
    if (vencimento == hoje)
        return Situacao::VenceHoje;
    return Situacao::Aberta;
}

} // namespace agenda::RegrasReceber
