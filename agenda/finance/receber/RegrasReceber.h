#pragma once

#include "agenda/finance/receber/TextosReceber.h"
#include "platform/Money.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The rules of accounts receivable: the split of a sale into dated
// instalments, the settlement arithmetic and the remainder instalment (the
// windows' texts are in TextosReceber.h). No SQL, no widgets.
namespace agenda {

// One instalment (a row of RECEBER).
struct Parcela
{
    qint64 codigo = 0; // AUTOCOD_REC
    int contato = 0; // COD_CONTATO
    int usuario = 0; // COD_USU
    QString descricao; // DESCR_REC
    platform::Money valor; // VLR_REC
    QString numero; // NPAR_REC
    QDate vencimento; // VENC_REC
    QString meio; // MEIO_REC
    QString pedido; // NUMPED_REC
    platform::Money desconto; // DESC_REC
    platform::Money juros; // JUROS_REC
    QDate pagamento; // DATAPAG_REC: invalid while open
    std::optional<platform::Money> recebido; // TOTAL_RECEBIDO: empty while open
    QString nomeContato; // FONES.NOMEAG, in the general list

    bool paga() const { return pagamento.isValid(); }
};

} // namespace agenda

namespace agenda::RegrasReceber {

constexpr int kMaxParcelas = 24;
constexpr int kTamanhoNumeroParcela = 3; // NPAR_REC
constexpr int kTamanhoDescricaoCaixa = 100; // CAIXA.DESCRICAO

// The instalment count typed in "Nº PARC": a whole number 1 to 24, or nothing.
std::optional<int> quantidadeParcelas(const QString& texto);

// The due dates of n instalments from the first due date: the month advances
// by one each time and the day is taken again from the first date, clamped to
// the month (31 becomes 30 in a month of 30 days; above 28 becomes 29 in a
// leap February and 28 otherwise).
QList<QDate> vencimentos(const QDate& primeiro, int n);
QDate vencimentoDaParcela(const QDate& primeiro, int mesesDepois);

// What is due at settlement: value − discount + interest.
platform::Money aPagar(platform::Money valor, platform::Money desconto, platform::Money juros);
// What is left unpaid (0 when paid in full or more).
platform::Money falta(platform::Money valor, platform::Money desconto, platform::Money juros, platform::Money pago);

// The number of the remainder instalment: the settled number followed by "A"
// ("3" gives "3A", "3A" gives "3AA"); nothing when it would not fit the
// three characters of the column.
std::optional<QString> numeroResto(const QString& numeroParcela);
QString descricaoResto(const QString& numeroParcela);

// The cash-book row of a settlement, cut to the column.
QString descricaoCaixa(const QString& numeroParcela, const QString& pedido, const QString& nomeContato);

// How a date paid is judged before settling.
enum class DataPagamento { Ok, Vazia, Futura, MuitoAntiga };
DataPagamento verificarDataPagamento(const QDate& pago, const QDate& hoje);

// The filter choices of the contact's list, in the window's order.
enum class Filtro { AVencerVencidas, Recebidas, EmAtraso, TodaMovimentacao };
// The choices of the general list.
enum class FiltroGeral { TodaMovimentacao, Recebidas, AReceber };

// The two totals of a list, with their captions.
struct Totais
{
    QString legenda1;
    platform::Money total1;
    QString legenda2;
    platform::Money total2;
};
Totais totaisContato(const QList<Parcela>& linhas, Filtro filtro, const QDate& hoje);
Totais totaisGeral(const QList<Parcela>& linhas, FiltroGeral filtro);
// "R$ 1.234,56"
QString emReais(platform::Money m);

// The means of payment offered (empty first).
QStringList meiosPagamento();
// "JANEIRO" .. "DEZEMBRO" (with "MARÇO").
QStringList meses();
// The first and last day of a month; an empty or bad year is the current one.
std::pair<QDate, QDate> periodoDoMes(int mes, const QString& ano, const QDate& hoje);

// The contact's code as the window shows it: at least three digits, "000" for none.
QString codigoFormatado(int codigo);

// Row colours of the lists.
enum class Situacao { Aberta, Vencida, VenceHoje, Paga };
Situacao situacao(const QDate& vencimento, bool paga, const QDate& hoje);

} // namespace agenda::RegrasReceber
