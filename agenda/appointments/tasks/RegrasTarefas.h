#pragma once

#include <QDateTime>
#include <QString>

// The task manager's rules: how much of a task is done, and how a done
// activity records its moment. No database, no window.
namespace tarefas {

// PORC_CONCLUSAO of a task with `total` activities of which `feitas` are
// done: the share rounded to two decimals (ties to the even hundredth),
// with a decimal comma and no trailing zeros, then "%": "33,33%", "50%",
// "12,5%", "100%"; "0%" when none is done.
QString porcentagem(int feitas, int total);
// The task is complete.
bool concluida(const QString& porcentagem);
// DATA_CUMPRIDO: the date "dd/mm/yy", " as " and the time "hh:mm:ss".
QString textoCumprido(const QDateTime& quando);

} // namespace tarefas
