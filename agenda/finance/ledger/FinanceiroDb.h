#pragma once

#include "RegrasFinanceiro.h"

#include "agenda/core/data/Connection.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

// The only code that writes FINANCEIRO and the two lists of the ledger
// (TIPODESP, TIPOESP); the panel, the consultation and the reports read through
// it. Every user value is a bound parameter; every failure throws data::DbError.
namespace finance {

// ---- The ledger's view

// The list of one view: the rows of the month, year and user (and day), by date then category.
QString sqlDaVisao(const Visao& v);
data::Params parametrosDaVisao(const Visao& v);

// The three balances of a view, summed by the database as whole ten-thousandths.
Saldos calculaSaldos(data::Connection& con, const Visao& v);

// One stored entry, as the edit and the menu operations read it.
struct RegistroFinanceiro
{
    qint64 id = 0; // AUTOCOD_F
    QDate data;
    QString categoria;
    QString especie;
    QString descricao;
    std::optional<platform::Money> despesas;
    std::optional<platform::Money> receitas;
    QString ocorrido;
    int codUsu = 0;
};
std::optional<RegistroFinanceiro> lerLancamento(data::Connection& con, qint64 id);

// ---- Writes

// Inserts every instalment of an entry for the user in one transaction (all
// or none); returns the keys in instalment order.
QList<qint64> incluirLancamento(data::Connection& con, int codUsu, const Lancamento& lanc, const QDate& hoje);
// Rewrites an entry with the fields typed (one row; OCORRIDO kept).
void regravarLancamento(data::Connection& con, qint64 id, const Lancamento& lanc);
// OCORRIDO "S" and the date it occurred (DATA, DIA, MES, ANO).
void marcarOcorrido(data::Connection& con, qint64 id, const QDate& data);
// OCORRIDO "N".
void tornarPrevisao(data::Connection& con, qint64 id);

enum class Troca { ParaReceita, ParaDespesa };
// Moves the amount to the other side. False (nothing written) when the row
// holds no amount on the side it would move from, so no amount is ever lost.
bool trocar(data::Connection& con, qint64 id, Troca troca);

void excluirLancamento(data::Connection& con, qint64 id);
// Deletes every row of the view; returns how many.
int zerarVisao(data::Connection& con, const Visao& v);

// Today's unpaid expenses of the user: dated `hoje`, OCORRIDO "N", DESPESAS above 0.
int contasAPagar(data::Connection& con, int codUsu, const QDate& hoje);

// ---- Category (TIPODESP) and species (TIPOESP) lists, shared by every user

enum class Lista { Categoria, Especie };

// The names in table order.
QStringList nomesDaLista(data::Connection& con, Lista lista);
// Whether the name is already there (compared without regard to case).
bool existeNaLista(data::Connection& con, Lista lista, const QString& nome);
// Appends the name; a category gets the next NUMERO (largest + 1, at most 255).
void incluirNaLista(data::Connection& con, Lista lista, const QString& nome);
void renomearNaLista(data::Connection& con, Lista lista, const QString& antigo, const QString& novo);
// Entries that carry the name keep it.
void excluirDaLista(data::Connection& con, Lista lista, const QString& nome);
// The column size of the list's names (50).
int tamanhoDoNome(data::Connection& con, Lista lista);

// ---- Consultation

struct FiltroConsulta
{
    int codUsu = 0;
    QString mes;
    QString ano;
    Tipo tipo = Tipo::Despesa;
    bool ocorrido = false; // "S" when set, else "N"
};

// The month's sums per group value (only amounts above 0 count), by group value.
QList<LinhaConsulta> consultaResumida(data::Connection& con, Agrupamento g, const FiltroConsulta& f);
// The month's single entries whose group column holds `valor`: description and amount.
QList<LinhaConsulta> consultaDetalhada(
    data::Connection& con, Agrupamento g, const QString& valor, const FiltroConsulta& f);

// An entry of an older file (column -> value), given to the user. A column the table lacks is refused.
void importarLancamento(data::Connection& con, int codUsu, const QVariantMap& colunas);

// The user is being deleted: all of his ledger entries, inside the deletion's transaction.
void excluirDoUsuario(data::Connection& con, int codUsu);

} // namespace finance
