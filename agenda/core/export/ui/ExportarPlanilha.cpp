/*
 * Runs a spreadsheet export from a window: picks a new file name, shows the modal progress window
 * while escreverPlanilha writes, reports an ExportError in a message box, and opens the finished
 * file with the desktop. The progress window is fed through the Progresso callback and repaints on
 * each step.
 */
#include "ExportarPlanilha.h"

#include "agenda/core/data/DataSet.h"
#include "agenda/core/data/GridModel.h"
#include "agenda/core/shell/AgendaShell.h"
#include "agenda/core/ui/kit/UiKit.h"
#include "platform/Services.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace agenda {

namespace {

const QString kTitulo = QStringLiteral("Tarvo Agenda 3.5");

} // namespace

// A custom window with only the title hint shows a title bar without the usual close buttons, so
// the export cannot be dismissed halfway.
TForm_exportando::TForm_exportando(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("TForm_exportando"));
    setWindowTitle(QStringLiteral("Exportação de Dados para o Excel"));
    auto* layout = new QVBoxLayout(this);
    auto* cabecalho = new QLabel(QStringLiteral("Exportação de Dados para o Excel"), this);
    cabecalho->setObjectName(QStringLiteral("Panel_excel"));
    QFont f = cabecalho->font();
    f.setBold(true);
    cabecalho->setFont(f);
    layout->addWidget(cabecalho);
    m_texto = new QLabel(QStringLiteral("Exportando..."), this);
    m_texto->setObjectName(QStringLiteral("lbl_exportando"));
    layout->addWidget(m_texto);
    m_barra = new QProgressBar(this);
    m_barra->setObjectName(QStringLiteral("ProgressBar1"));
    m_barra->setMinimumWidth(360);
    layout->addWidget(m_barra);
}

void TForm_exportando::passo(int feitas, int total)
{
    // A maximum of at least 1 keeps the bar from turning into a busy indicator when there are no
    // rows.
    m_barra->setMaximum(std::max(total, 1));
    m_barra->setValue(std::min(feitas, std::max(total, 1)));
    // Paint now and keep the desk alive; clicks wait until the export ends.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

bool exportarPlanilha(
    AgendaShell& desk, const data::DataSet& ds, const QString& titulo, const QList<exportacao::Coluna>& colunas)
{
    // A closed data set is reported here, before any file name or window is made.
    if (!ds.isOpen()) {
        platform::messages().show(QStringLiteral("Falha. Não houve comunicação com a Tabela de Dados para Exportação"));
        return false;
    }
    const QString arquivo = exportacao::arquivoUnico(titulo);
    {
        // The inner scope destroys the progress window before the file is opened.
        TForm_exportando progresso(desk.window());
        progresso.setWindowModality(Qt::ApplicationModal);
        progresso.show();
        BusyCursor ocupado;
        try {
            exportacao::escreverPlanilha(
                arquivo, ds, colunas, titulo, [&progresso](int feitas, int total) { progresso.passo(feitas, total); });
        } catch (const exportacao::ExportError& e) {
            progresso.hide();
            // The busy cursor is ended before the message box so the user can answer it.
            ocupado.terminar();
            platform::messages().show(
                QStringLiteral("Falha na exportação para a planilha.\r\r") + QString::fromUtf8(e.what()), kTitulo);
            return false;
        }
    }
    // Reached only when the workbook was written and closed; errors other than ExportError pass on
    // to the caller.
    desk.ExecFile(arquivo);
    return true;
}

bool exportarPlanilha(AgendaShell& desk, const data::GridModel& grade, const QString& titulo)
{
    // The grid's own data set, with the columns and titles the grid shows.
    return exportarPlanilha(desk, grade.dataSet(), titulo, exportacao::colunasDaGrade(grade));
}

} // namespace agenda
