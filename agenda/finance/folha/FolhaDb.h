#pragma once

#include "RegrasFolha.h"

#include "agenda/core/data/Connection.h"

#include <QList>

#include <memory>
#include <optional>

namespace data {
class DataSet;
}

namespace agenda {

// One employee (a row of FUNCIONARIOS).
struct Funcionario
{
    qint64 codigo = 0; // CODIGO_FUN; 0 for a new employee
    QString nome, endereco, bairro, complemento, cidade, uf, estadoCivil;
    QDate nascimento;
    QString cep, cpf, rg, carteira, fone1, fone2;
    QDate admissao, demissao;
    QString cargo;
    platform::Money salario;
    QString email;
};

// A payment period (a row of PAGTO_FUNC).
struct PeriodoFolha
{
    qint64 codigo = 0; // AUTCOD_PG
    qint64 funcionario = 0; // CODFUNC
    QString status; // STATUSMOV
    QDate inicio; // DATAINICIO
    QDate fechamento; // DATAFECHA; invalid: empty
};

// A payment (a row of PAGTO_FUNC_DET).
struct PagamentoFolha
{
    qint64 codigo = 0; // AUTCOD_PGD
    qint64 periodo = 0; // CODPG_PGD
    qint64 funcionario = 0; // CODFUNC_PGD
    QDate data; // DATAMOV
    QString descricao; // DESCRICAO (60 characters; longer texts are cut)
    platform::Money valor; // VALOR
};

// The only code that writes FUNCIONARIOS, PAGTO_FUNC and PAGTO_FUNC_DET.
// Nothing here leaves a transaction open. Every function throws data::DbError.
namespace FolhaDb {

QList<Funcionario> funcionarios(data::Connection& con, const QString& prefixo = {});
std::optional<Funcionario> funcionario(data::Connection& con, qint64 codigo);
// comSalario false: an existing employee keeps the salary stored (the user
// saving may not see salaries); a new one is saved with none.
qint64 gravarFuncionario(data::Connection& con, const Funcionario& f, bool comSalario = true);
// The employee's periods and payments stay (the reports no longer show them).
void excluirFuncionario(data::Connection& con, qint64 codigo);

// The employee's periods, oldest first.
QList<PeriodoFolha> periodos(data::Connection& con, qint64 funcionario);
// The employee's open period, if any.
std::optional<PeriodoFolha> periodoAberto(data::Connection& con, qint64 funcionario);

// Writes a newly opened period together with its first payment, in one
// transaction; refused (DbError with the start date) when the employee has an
// open period already. Returns the period.
PeriodoFolha abrirComPagamento(data::Connection& con, qint64 funcionario, const QDate& hoje, PagamentoFolha pagamento);
// Adds a payment to an open period (checked in the same transaction).
qint64 incluirPagamento(data::Connection& con, const PagamentoFolha& pagamento);
// Closes the period: DATAFECHA today when empty, STATUSMOV "FECHADA".
void fecharPeriodo(data::Connection& con, qint64 periodo, const QDate& hoje);
// Opens and closes at once a period that never had a payment.
PeriodoFolha abrirEFechar(data::Connection& con, qint64 funcionario, const QDate& hoje);
// Deletes the period and all its payments.
void excluirPeriodo(data::Connection& con, qint64 periodo);

QList<PagamentoFolha> pagamentos(data::Connection& con, qint64 periodo);
std::unique_ptr<data::DataSet> abrirPagamentos(data::Connection& con, qint64 periodo);
void excluirPagamento(data::Connection& con, qint64 pagamento);
platform::Money somaPagamentos(data::Connection& con, qint64 periodo);

} // namespace FolhaDb

} // namespace agenda
