#pragma once

#include <QString>

namespace agenda::importar {

// True when the file is a Jet (or ACE) database of the earlier Windows releases.
bool pareceJet(const QString& arquivo);

// Copies the tables the import reads (SENHAS, FONES, COMPROMISSO,
// GRUPOS_CONTATO, FINANCEIRO, SITES, REG_EMAIL) of a Jet file, read only
// through mdbtools, into a new SQLite file `destino` in the form our data
// component reads: dates as ISO text, money as ten-thousandths, yes/no as 0/1.
// False with the reason in erro when the file cannot be read.
bool copiarJetParaSqlite(const QString& jet, const QString& destino, QString* erro);

} // namespace agenda::importar
