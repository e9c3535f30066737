/*
 * Finds the export folder, the export file and the viewer program, writes a page set to that
 * single file, and keeps a once-per-run flag for the export tip. The tip flag is held in two
 * places: the settings store under the "impressao" subkey, and process memory, so a store that
 * throws still keeps the tip from showing twice in one process. The first call of either tip
 * function clears the stored flag unless iniciarExecucaoExportacao already ran. The preview's
 * export path saves the file, then checks and marks the tip, then opens the file in the viewer.
 */
#include "ExportacaoRelatorio.h"

#include "platform/ProgramFolder.h"
#include "platform/Services.h"
#include "report/PageSet.h"

#include <QDir>
#include <QFileInfo>

namespace print {

namespace {

const QString kSubchave = QStringLiteral("impressao");
const QString kDica = QStringLiteral("DicaExportacaoMostrada");
// When the settings store fails, the run still remembers the tip here.
bool g_dicaMostradaNaMemoria = false;
// The first use of the tip in a process starts the run, clearing what an
// earlier run left in the store; no install step has to remember it.
bool g_execucaoIniciada = false;

// Both tip functions call this before reading or writing, so a true value left in the store by an
// earlier process is cleared before it can be read.
void garantirExecucaoIniciada()
{
    if (!g_execucaoIniciada)
        iniciarExecucaoExportacao();
}

} // namespace

QString pastaExportados()
{
    return platform::dataPath(QStringLiteral("exportados"));
}

QString arquivoExportacao()
{
    return QDir(pastaExportados()).filePath(QStringLiteral("RelatorioExp.QRP"));
}

QString programaVisualizador()
{
#ifdef Q_OS_WIN
    return platform::programPath(QStringLiteral("Vispero.exe"));
#else
    return platform::programPath(QStringLiteral("Vispero"));
#endif
}

bool salvarExportacao(const report::PageSet& paginas, QString* erro)
{
    const QString pasta = pastaExportados();
    // mkpath runs only when the path is not already a directory. An error is reported only when
    // the path is not a folder and cannot be made one.
    if (!QFileInfo(pasta).isDir() && !QDir().mkpath(pasta)) {
        if (erro)
            *erro = QStringLiteral("Não foi possível criar a pasta \"%1\".").arg(QDir::toNativeSeparators(pasta));
        return false;
    }
    const QString arquivo = arquivoExportacao();
    // Every export writes to the same path, so the viewer always opens the most recent export.
    if (paginas.saveToFile(arquivo))
        return true;
    if (erro) {
        *erro = QStringLiteral("Não foi possível gravar o relatório em \"%1\".").arg(QDir::toNativeSeparators(arquivo));
        // The page set's own reason goes after a "\r" line break, and only when it is not empty.
        if (!paginas.errorString().isEmpty())
            *erro += QLatin1Char('\r') + paginas.errorString();
    }
    return false;
}

QString textoDicaExportacao()
{
    return QStringLiteral("Agora você poderá converter em Alguns Formatos. Exemplo:\r"
                          "\r"
                          "USE O BOTÃO: PDF--> Para Converter em arquivo PDF\r"
                          "USE O BOTÃO: JPG--> Para Converter em imagem JPEG");
}

bool dicaExportacaoMostrada()
{
    garantirExecucaoIniciada();
    try {
        // Either source is enough. The store answers across the run, and the memory flag answers
        // when an earlier write failed but this read succeeds.
        return platform::settings().readBool(kDica, false, kSubchave) || g_dicaMostradaNaMemoria;
    } catch (const platform::SettingsError&) {
        return g_dicaMostradaNaMemoria;
    }
}

void marcarDicaExportacaoMostrada()
{
    garantirExecucaoIniciada();
    // The memory flag is set before the write, so the tip stays marked even when the store throws.
    g_dicaMostradaNaMemoria = true;
    try {
        platform::settings().writeBool(kDica, true, kSubchave);
    } catch (const platform::SettingsError&) {
    }
}

void iniciarExecucaoExportacao()
{
    // The flag is set first, so later tip calls in this process go through
    // garantirExecucaoIniciada without clearing the flag again.
    g_execucaoIniciada = true;
    g_dicaMostradaNaMemoria = false;
    try {
        platform::settings().writeBool(kDica, false, kSubchave);
    } catch (const platform::SettingsError&) {
    }
}

void abrirNoVisualizador(const QString& arquivo)
{
    // The file path goes as one argument, blanks and all.
    platform::shell().startDetached(
        programaVisualizador(), { QDir::toNativeSeparators(arquivo) }, platform::programFolder());
}

} // namespace print
