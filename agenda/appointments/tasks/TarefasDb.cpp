/*
 * Reads and writes tasks (TAREFAS) and their activities (TAREFAS_ATIV). Every change to the
 * activities runs recontar in the same transaction, so PORC_CONCLUSAO keeps to the stored
 * activities. listarTarefas tells unfinished tasks by comparing that text with '100%', which holds
 * only because porcentagem writes exactly that string. Each transaction reaches commit only when
 * no step before it threw.
 */
#include "TarefasDb.h"

#include "RegrasTarefas.h"
#include "agenda/core/data/Connection.h"
#include "agenda/core/data/DataSet.h"
#include "agenda/core/data/Transaction.h"

namespace tarefas {

namespace {

qint64 tarefaDaAtividade(data::Connection& conexao, qint64 codAtividade)
{
    return conexao
        .scalar(QStringLiteral("SELECT COD_TAREFA FROM TAREFAS_ATIV WHERE CODIGO_ATIV=:ATIV"),
            { { QStringLiteral("ATIV"), codAtividade } })
        .toLongLong();
}

} // namespace

std::vector<Tarefa> listarTarefas(data::Connection& conexao, int codUsu, bool soNaoConcluidas)
{
    data::DataSet ds(conexao);
    QString sql = QStringLiteral("SELECT * FROM TAREFAS WHERE COD_USU=:COD");
    if (soNaoConcluidas)
        sql += QStringLiteral(" AND PORC_CONCLUSAO<>'100%'");
    ds.setSql(sql + QStringLiteral(" ORDER BY CODIGO"));
    ds.setParam(QStringLiteral("COD"), codUsu);
    ds.open();
    std::vector<Tarefa> lista;
    for (ds.first(); !ds.eof(); ds.next()) {
        Tarefa t;
        t.codigo = ds.value(QStringLiteral("CODIGO")).toLongLong();
        t.tarefa = ds.asString(QStringLiteral("TAREFA"));
        t.data = ds.asDate(QStringLiteral("DATA"));
        t.porcentagem = ds.asString(QStringLiteral("PORC_CONCLUSAO"));
        lista.push_back(t);
    }
    return lista;
}

std::vector<Atividade> listarAtividades(data::Connection& conexao, qint64 codTarefa)
{
    data::DataSet ds(conexao);
    ds.setSql(QStringLiteral("SELECT * FROM TAREFAS_ATIV WHERE COD_TAREFA=:CODIGO ORDER BY CODIGO_ATIV"));
    ds.setParam(QStringLiteral("CODIGO"), codTarefa);
    ds.open();
    std::vector<Atividade> lista;
    for (ds.first(); !ds.eof(); ds.next()) {
        Atividade a;
        a.codigo = ds.value(QStringLiteral("CODIGO_ATIV")).toLongLong();
        a.codTarefa = codTarefa;
        a.atividade = ds.asString(QStringLiteral("ATIVIDADE"));
        // Only STATUS_NUM 1 counts as done; any other value reads as not done.
        a.feita = ds.asInteger(QStringLiteral("STATUS_NUM")) == 1;
        a.dataCumprido = ds.asString(QStringLiteral("DATA_CUMPRIDO"));
        lista.push_back(a);
    }
    return lista;
}

qint64 criarTarefa(data::Connection& conexao, int codUsu, const QString& titulo, const QDate& hoje)
{
    conexao.execute(QStringLiteral("INSERT INTO TAREFAS (TAREFA, DATA, PORC_CONCLUSAO, COD_USU) "
                                   "VALUES (:TAREFA, :DATA, :PORC, :COD)"),
        { { QStringLiteral("TAREFA"), titulo.toUpper() }, { QStringLiteral("DATA"), hoje },
            { QStringLiteral("PORC"), porcentagem(0, 0) }, { QStringLiteral("COD"), codUsu } });
    return conexao.lastInsertId();
}

void excluirTarefa(data::Connection& conexao, int codUsu, qint64 codTarefa)
{
    // The activities go with their task: none is left to be inherited by a
    // later task under a reused key.
    data::Transaction tx(conexao);
    const int apagadas = conexao.execute(QStringLiteral("DELETE FROM TAREFAS WHERE CODIGO=:CODIGO AND COD_USU=:COD"),
        { { QStringLiteral("CODIGO"), codTarefa }, { QStringLiteral("COD"), codUsu } });
    // Activities are deleted only when the task row matched this user, so another user's code
    // leaves that task's activities in place.
    if (apagadas > 0)
        conexao.execute(QStringLiteral("DELETE FROM TAREFAS_ATIV WHERE COD_TAREFA=:CODIGO"),
            { { QStringLiteral("CODIGO"), codTarefa } });
    tx.commit();
}

qint64 criarAtividade(data::Connection& conexao, qint64 codTarefa, const QString& texto)
{
    data::Transaction tx(conexao);
    conexao.execute(QStringLiteral("INSERT INTO TAREFAS_ATIV (ATIVIDADE, COD_TAREFA, STATUS_NUM) "
                                   "VALUES (:ATIV, :CODIGO, 0)"),
        { { QStringLiteral("ATIV"), texto.toUpper() }, { QStringLiteral("CODIGO"), codTarefa } });
    const qint64 codigo = conexao.lastInsertId();
    // The count runs before commit, so the new activity and the new share are written together.
    recontar(conexao, codTarefa);
    tx.commit();
    return codigo;
}

void marcarAtividade(data::Connection& conexao, qint64 codAtividade, bool feita, const QString& dataCumprido)
{
    data::Transaction tx(conexao);
    conexao.execute(
        QStringLiteral("UPDATE TAREFAS_ATIV SET STATUS_NUM=:ST, DATA_CUMPRIDO=:QUANDO WHERE CODIGO_ATIV=:ATIV"),
        { { QStringLiteral("ST"), feita ? 1 : 0 }, { QStringLiteral("QUANDO"), feita ? dataCumprido : QString() },
            { QStringLiteral("ATIV"), codAtividade } });
    recontar(conexao, tarefaDaAtividade(conexao, codAtividade));
    tx.commit();
}

void excluirAtividade(data::Connection& conexao, qint64 codAtividade)
{
    data::Transaction tx(conexao);
    // The task is looked up before the delete, since the activity row is gone afterwards.
    const qint64 codTarefa = tarefaDaAtividade(conexao, codAtividade);
    conexao.execute(QStringLiteral("DELETE FROM TAREFAS_ATIV WHERE CODIGO_ATIV=:ATIV"),
        { { QStringLiteral("ATIV"), codAtividade } });
    recontar(conexao, codTarefa);
    tx.commit();
}

QString porcentagemDaTarefa(data::Connection& conexao, qint64 codTarefa)
{
    return conexao
        .scalar(QStringLiteral("SELECT PORC_CONCLUSAO FROM TAREFAS WHERE CODIGO=:CODIGO"),
            { { QStringLiteral("CODIGO"), codTarefa } })
        .toString();
}

// Counts all of the task's activities and the done ones, then stores their share: e.g. 3 done of 4
// gives "75%", and a task with no activities gives "0%". Returns the text it wrote.
QString recontar(data::Connection& conexao, qint64 codTarefa)
{
    const data::Params p { { QStringLiteral("CODIGO"), codTarefa } };
    const int total
        = conexao.scalar(QStringLiteral("SELECT COUNT(*) FROM TAREFAS_ATIV WHERE COD_TAREFA=:CODIGO"), p).toInt();
    const int feitas
        = conexao
              .scalar(QStringLiteral("SELECT COUNT(*) FROM TAREFAS_ATIV WHERE COD_TAREFA=:CODIGO AND STATUS_NUM=1"), p)
              .toInt();
    const QString texto = porcentagem(feitas, total);
    conexao.execute(QStringLiteral("UPDATE TAREFAS SET PORC_CONCLUSAO=:PORC WHERE CODIGO=:CODIGO"),
        { { QStringLiteral("PORC"), texto }, { QStringLiteral("CODIGO"), codTarefa } });
    return texto;
}

void excluirDoUsuario(data::Connection& conexao, int codUsu)
{
    // Activities go first, because their subquery finds the user's tasks through the TAREFAS rows
    // deleted next.
    conexao.execute(
        QStringLiteral("DELETE FROM TAREFAS_ATIV WHERE COD_TAREFA IN (SELECT CODIGO FROM TAREFAS WHERE COD_USU=:USU)"),
        { { QStringLiteral("USU"), codUsu } });
    conexao.execute(QStringLiteral("DELETE FROM TAREFAS WHERE COD_USU=:USU"), { { QStringLiteral("USU"), codUsu } });
}

} // namespace tarefas
