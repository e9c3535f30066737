#pragma once

#include "agenda/contacts/reports/RelatorioContatos.h"

#include "agenda/core/data/Connection.h"

#include <QString>

namespace agenda {

class AgendaShell;

// A contact list in one of its three layouts through the print path, over a
// selection of FONES (all contacts ordered by type and name when sql is
// empty). The contact reports window calls it with its own selection.
void imprimirContatos(
    AgendaShell& shell, contacts::ModeloContatos modelo, const QString& sql = {}, const data::Params& params = {});

} // namespace agenda
