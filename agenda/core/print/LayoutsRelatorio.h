#pragma once

#include <QString>

namespace report {
class Report;
}

namespace maintenance {

// The layouts of the agenda's reports, built into an empty report definition.
// Sizes are millimetres on A4 portrait with 10 mm margins (190 mm of width).

// Appointments, on the data set "ADO_REL_COMP" (rows of COMPROMISSO ordered by
// day and time). Labels the caller sets: "QRLabel19" (the period's name),
// "QRLbl_comp_mes" (the period) and "QRLBL_USUARIO_COMP" (the user's name).
void montarRelatorioCompromissos(report::Report& r);

// The three contact lists, on the data set "ADO_REL_FONE" (rows of FONES
// ordered by type and name), grouped by type. The label "QRLBL_USUARIO_FONE"
// of the page header receives the user's name.
enum class ModeloContatos { Completo, Detalhado, Resumido }; // QR_Contatos, QR_Contatos2, QR_ContatosRes
void montarRelatorioContatos(report::Report& r, ModeloContatos modelo);
QString nomeDoModelo(ModeloContatos modelo); // "QR_Contatos" ...

} // namespace maintenance
