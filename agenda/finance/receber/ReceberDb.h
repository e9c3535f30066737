#pragma once

#include "RegrasReceber.h"

#include "agenda/core/data/Connection.h"

#include <QList>

#include <optional>

namespace agenda {

// A sale to be split into instalments.
struct NovaVenda
{
    int contato = 0;
    int usuario = 0;
    QString descricao;
    platform::Money valor; // of each instalment
    QString meio;
    int parcelas = 1; // 1 to 24
    QDate primeiroVencimento;
    QString pedido; // empty: the next order number
};

// A settlement of one open instalment.
struct Baixa
{
    qint64 codigo = 0; // the instalment's AUTOCOD_REC
    platform::Money desconto;
    platform::Money juros;
    platform::Money pago;
    QDate dataPagamento;
    QDate hoje; // the day of the cash-book row
    int operador = 0; // current user
    QString nomeContato; // for the cash-book description
};

// A contact as the contact search lists it.
struct ContatoReceber
{
    int codigo = 0;
    QString nome;
    QString cidade;
    QString uf;
    QString fone;
};

// The only code that writes RECEBER. Every function throws data::DbError;
// writes that belong together run in one transaction.
namespace ReceberDb {

// GravarMutiplasParcelas: one row per instalment, numbered 1..n, with the due
// dates of RegrasReceber::vencimentos and one order number. Returns the order
// number written. Refuses a count outside 1..24.
QString gravarParcelas(data::Connection& con, const NovaVenda& venda);

// Rewrites an instalment (edit mode of the window).
void alterar(data::Connection& con, const Parcela& parcela);

// Settles the instalment and books the amount received into the cash book,
// in one transaction: either both rows are written or neither. Refuses an
// instalment that is no longer open (settled meanwhile by another copy).
void baixar(data::Connection& con, const Baixa& baixa);

// The remainder of a settlement paid short: a new open instalment of the same
// contact, user, means and order, numbered `numero`. Returns its key.
qint64 gravarResto(data::Connection& con, const Parcela& liquidada, const QString& numero, platform::Money valor,
    const QDate& vencimento, int usuario);

// Empties DATAPAG_REC and TOTAL_RECEBIDO (discount, interest and the cash row stay).
void retirarBaixa(data::Connection& con, qint64 codigo);
void excluir(data::Connection& con, qint64 codigo);

std::optional<Parcela> porCodigo(data::Connection& con, qint64 codigo);

// ConsultaRec: the contact's instalments of the user for one filter, by due date.
QList<Parcela> doContato(
    data::Connection& con, int contato, int usuario, RegrasReceber::Filtro filtro, const QDate& hoje);
// The general list of the user over a period, with the contact's name.
QList<Parcela> geral(
    data::Connection& con, int usuario, RegrasReceber::FiltroGeral filtro, const QDate& de, const QDate& ate);
// The open instalments of one order of the contact (settlement list, booklet).
QList<Parcela> abertasDoPedido(data::Connection& con, int contato, int usuario, const QString& pedido);

// The contact search: the user's own contacts and those shared by anyone whose
// name ("NOMEAG") or city ("CIDADE") begins with the text; all of them for
// an empty text, by name.
QList<ContatoReceber> pesquisarContatos(
    data::Connection& con, int usuario, const QString& coluna, const QString& inicio);

// The user is being deleted: all of his receivables, inside the deletion's transaction.
void excluirDoUsuario(data::Connection& con, int codUsu);

} // namespace ReceberDb

} // namespace agenda
