#pragma once

#include "platform/Money.h"

#include <QColor>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The rules of the personal finance ledger: months as the ledger stores them,
// instalment dates and descriptions, balances and their display, the day
// restriction and the consultation's groupings. No SQL and no windows here.
namespace finance {

// ---- Months

// The month as FINANCEIRO.MES stores it: the Portuguese name with only a-z made
// capitals, so March keeps its small "ç" ("MARçO"). month 1..12.
QString nomeDoMes(int month);
// The twelve names, January first (the month selector's items).
QStringList nomesDosMeses();
// 1..12 for a stored name, 0 when the text is none of them.
int numeroDoMes(const QString& nome);

// ---- Instalments

// The instalment counts offered by "Nº de Parcelas".
QList<int> opcoesDeParcelas();

// The date of instalment k (0-based) of an entry typed for `inicio`: the month
// moves k months on, carried into the following years, and the day is the
// typed day lowered to the month's last day when the month is shorter. Every
// instalment starts again from the typed day, so 31/01 gives 28/02 then 31/03.
QDate dataDaParcela(const QDate& inicio, int k);

// The description of instalment k (0-based) of n: the text itself when n is 1,
// otherwise the text, two blanks, k+1, "/" and n. When the whole would not fit
// in `tamanhoMaximo` characters the typed part is shortened and the suffix kept
// whole, so that every instalment of a series can be written.
QString descricaoDaParcela(const QString& descricao, int k, int n, int tamanhoMaximo = 50);

// "N" for an entry dated after today (a forecast), "S" otherwise.
QString ocorridoNaData(const QDate& data, const QDate& hoje);

enum class Tipo { Despesa, Receita };

// What the entry fields hold when "&GRAVAR" is pressed.
struct Lancamento
{
    QString descricao;
    Tipo tipo = Tipo::Despesa;
    QString categoria;
    platform::Money valor;
    QString especie;
    QDate data;
    int parcelas = 1;
};

// One row to write: the entry's values for one instalment.
struct LinhaFinanceiro
{
    QDate data;
    QString dia; // "01".."31"
    QString mes; // nomeDoMes
    QString ano; // "2026"
    QString categoria;
    QString especie;
    QString descricao;
    std::optional<platform::Money> despesas;
    std::optional<platform::Money> receitas;
    QString ocorrido; // "S" or "N"
};

// The rows of an entry of `lanc.parcelas` instalments (1 in edit mode), each
// with the full amount typed; OCORRIDO by each instalment's date against today.
QList<LinhaFinanceiro> linhasDoLancamento(const Lancamento& lanc, const QDate& hoje, int tamanhoDescricao = 50);

// DIA, MES and ANO of a date, as stored.
QString diaTexto(const QDate& data);
QString anoTexto(const QDate& data);

// The type an existing row is edited as: an expense whenever it holds a
// non-zero expense amount (negative ones included), otherwise an income.
Tipo tipoParaEditar(const std::optional<platform::Money>& despesas);

// ---- Balances

// Sums of one view of the ledger (month, year, user and day restriction).
struct Saldos
{
    platform::Money receitas; // every row
    platform::Money despesas;
    platform::Money receitasPrevistas; // OCORRIDO "N"
    platform::Money despesasPrevistas;
    platform::Money receitasOcorridas; // OCORRIDO "S"
    platform::Money despesasOcorridas;

    platform::Money saldo() const { return receitas - despesas; }
    platform::Money saldoOcorrido() const { return receitasOcorridas - despesasOcorridas; }
};

// An amount in the system currency format: "R$ 1.234,56"; a negative amount
// carries one "-" in front ("-R$ 20,00").
QString moeda(platform::Money valor);

// A difference of the balance labels: its text and colour (blue when 0 or
// more, red when negative, with exactly one "-" in front).
struct SaldoExibido
{
    QString texto;
    QColor cor;
};
SaldoExibido exibirSaldo(platform::Money valor);

// ---- Day restriction

enum class Restricao { Nenhuma, Hoje, Dia };

// The caption of the general balance for a restriction.
QString legendaSaldoGeral(Restricao r);

// The answer to "Lançamentos de qual dia do mês atual?": only a full date
// ("dd/mm/yy" or "dd/mm/yyyy", two-digit years near the reference year) is
// read; anything else is nothing.
std::optional<QDate> lerDataCompleta(const QString& texto, int anoReferencia);

// What the ledger shows: the user's rows of one month and year, optionally of one day.
struct Visao
{
    int codUsu = 0;
    QString mes; // nomeDoMes
    QString ano; // four digits
    std::optional<QDate> dia;
};

// ---- Consultation

// The column the consultation groups on.
enum class Agrupamento { Especie, Categoria, Dia };
QString colunaDoAgrupamento(Agrupamento g); // "ESPECIE", "CATEGORIA", "DIA"

// The value of the detailed consultation compared with the column: a day
// chosen as "5" is stored as "05".
QString valorDoAgrupamento(Agrupamento g, const QString& escolhido);

// "#,##0.00" right-aligned in 12 characters (blanks in front).
QString alinhado12(platform::Money valor);

// Data rows of a consultation list for a result of n rows: six at least, one
// per result row beyond.
int linhasDeDados(int n);

// One row of a consultation result: the group value (or the description) and its amount.
struct LinhaConsulta
{
    QString rotulo;
    platform::Money valor;
};

} // namespace finance
