#pragma once

#include <QDate>
#include <QString>

#include <vector>

namespace data {
class Connection;
}

// TAREFAS and TAREFAS_ATIV: the only code that writes them. Every change of
// a task's activities recounts the task in the same transaction. Every
// function throws data::DbError (and then has written nothing).
namespace tarefas {

struct Tarefa
{
    qint64 codigo = 0;
    QString tarefa;
    QDate data;
    QString porcentagem; // PORC_CONCLUSAO
};

struct Atividade
{
    qint64 codigo = 0; // CODIGO_ATIV
    qint64 codTarefa = 0;
    QString atividade;
    bool feita = false; // STATUS_NUM = 1
    QString dataCumprido;
};

// The user's tasks in the order created; only those below "100%" when asked.
std::vector<Tarefa> listarTarefas(data::Connection& conexao, int codUsu, bool soNaoConcluidas);
std::vector<Atividade> listarAtividades(data::Connection& conexao, qint64 codTarefa);

// A new task, its title in capitals, created today at "0%". Returns its CODIGO.
qint64 criarTarefa(data::Connection& conexao, int codUsu, const QString& titulo, const QDate& hoje);
// Deletes the user's task with its activities.
void excluirTarefa(data::Connection& conexao, int codUsu, qint64 codTarefa);

// A new activity of the task, in capitals, not done. Returns its CODIGO_ATIV.
qint64 criarAtividade(data::Connection& conexao, qint64 codTarefa, const QString& texto);
// Marks the activity done at the moment's text, or not done (the text emptied).
void marcarAtividade(data::Connection& conexao, qint64 codAtividade, bool feita, const QString& dataCumprido);
void excluirAtividade(data::Connection& conexao, qint64 codAtividade);

// The task's PORC_CONCLUSAO as stored.
QString porcentagemDaTarefa(data::Connection& conexao, qint64 codTarefa);
// Counts the task's activities and writes its PORC_CONCLUSAO; returns it.
QString recontar(data::Connection& conexao, qint64 codTarefa);

// The user is being deleted: all of his tasks and their activities, inside the deletion's transaction.
void excluirDoUsuario(data::Connection& conexao, int codUsu);

} // namespace tarefas
