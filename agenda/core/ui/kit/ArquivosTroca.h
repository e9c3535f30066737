#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace agenda {

// Files exchanged with other programs (calendars, address books): chosen by
// the user, read or written whole, and a failure told under the window's
// title with the system's reason.

// Asks for a file to open, starting in the user's Documents, and reads it.
// Nothing when the user cancels or the file cannot be read (already said).
std::optional<QByteArray> lerArquivoEscolhido(const QString& pergunta, const QString& filtro, const QString& titulo);

// Writes beside the file and moves it over at the end, so a failed write
// leaves no half file and the old one intact. False when it failed (already said).
bool gravarArquivoInteiro(const QString& caminho, const QByteArray& conteudo, const QString& titulo);

} // namespace agenda
