/*
 * Reads and writes the user's DESPERTADOR rows through data::Connection, always filtered by
 * COD_USU, and names a setting by the PROGRAMACAO text that programacao() builds.
 */
#include "DespertadorDb.h"

#include "RegrasDespertador.h"
#include "agenda/core/data/Connection.h"
#include "agenda/core/data/DataSet.h"

namespace despertador {

QStringList listarProgramacoes(data::Connection& conexao, int codUsu)
{
    data::DataSet ds(conexao);
    ds.setSql(QStringLiteral("SELECT PROGRAMACAO FROM DESPERTADOR WHERE COD_USU=:COD"));
    ds.setParam(QStringLiteral("COD"), codUsu);
    ds.open();
    QStringList lista;
    for (int r = 0; r < ds.recordCount(); ++r)
        lista << ds.valueAt(r, QStringLiteral("PROGRAMACAO")).toString();
    // Sorted as text, which orders by day first: "01/12/26" comes before "02/01/26".
    lista.sort();
    return lista;
}

bool existeProgramacao(data::Connection& conexao, int codUsu, const QDate& data, const QTime& hora)
{
    // Matches the exact text, seconds included, so 08:30:00 and 08:30:01 are different settings.
    return conexao
               .scalar(QStringLiteral("SELECT COUNT(*) FROM DESPERTADOR WHERE COD_USU=:COD AND PROGRAMACAO=:PROG"),
                   { { QStringLiteral("COD"), codUsu }, { QStringLiteral("PROG"), programacao(data, hora) } })
               .toInt()
        > 0;
}

void gravarProgramacao(data::Connection& conexao, int codUsu, const QDate& data, const QTime& hora)
{
    // DATA is bound as a date, while HORARIO and PROGRAMACAO are bound as texts; nothing here
    // looks for an existing row first.
    conexao.execute(QStringLiteral("INSERT INTO DESPERTADOR (PROGRAMACAO, DATA, HORARIO, COD_USU) "
                                   "VALUES (:PROG, :DATA, :HORA, :COD)"),
        { { QStringLiteral("PROG"), programacao(data, hora) }, { QStringLiteral("DATA"), data },
            { QStringLiteral("HORA"), textoHora(hora) }, { QStringLiteral("COD"), codUsu } });
}

int excluirProgramacao(data::Connection& conexao, int codUsu, const QString& programacao)
{
    // The text is compared as given, so it must be one read from listarProgramacoes or built the
    // same way.
    return conexao.execute(QStringLiteral("DELETE FROM DESPERTADOR WHERE COD_USU=:COD AND PROGRAMACAO=:PROG"),
        { { QStringLiteral("COD"), codUsu }, { QStringLiteral("PROG"), programacao } });
}

void excluirDoUsuario(data::Connection& conexao, int codUsu)
{
    conexao.execute(
        QStringLiteral("DELETE FROM DESPERTADOR WHERE COD_USU=:USU"), { { QStringLiteral("USU"), codUsu } });
}

} // namespace despertador
