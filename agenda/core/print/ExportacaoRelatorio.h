#pragma once

#include <QString>

namespace report {
class PageSet;
}

namespace print {

// The folder under the program folder that receives exported reports.
QString pastaExportados();
// The one export file, replaced by every export.
QString arquivoExportacao();
// The viewer program in the program folder.
QString programaVisualizador();

// Writes the page set to the export file, creating the folder when needed.
// False, with the reason in erro, when the folder or the file cannot be written.
bool salvarExportacao(const report::PageSet& paginas, QString* erro);

// The tip shown on the first export of a run, lines separated by "\r".
QString textoDicaExportacao();
// Whether the tip was shown in this run. Kept in the settings store and
// cleared by the first of these calls in a process (iniciarExecucaoExportacao
// clears it again, as a new run does).
bool dicaExportacaoMostrada();
void marcarDicaExportacaoMostrada();
void iniciarExecucaoExportacao();

// Starts the viewer on the file without waiting. A missing viewer is not an
// error the user hears about: the report is saved and can be opened by hand.
void abrirNoVisualizador(const QString& arquivo);

} // namespace print
