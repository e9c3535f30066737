#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

// The appointment list's pick lists and texts. No window here: the panel takes
// its lists and messages from these, and tests read them directly.
namespace appointments {

// The type filter's first item: no condition on TIPO.
QString tipoTodos();
// "Todos" followed by the nine types.
QStringList itensFiltroTipo();

// The pick lists of the editor.
QStringList itensDuracao();
QStringList itensHorario();

// The entry of the sharing list for a user ("3-MARIA"), and the user code read back from it.
QString entradaUsuario(int codUsu, const QString& nome);
int codigoDaEntrada(const QString& entrada);

// Texts of the panel and the editor.
QString mensagemFalhaLista();
QString textoDicas();
QString mensagemSemContaEmail();
QString tituloPerguntaSalvar();
QString perguntaSalvar();
QString perguntaExcluirCumpridos();
QString mensagemExclusaoCumpridos();

} // namespace appointments
