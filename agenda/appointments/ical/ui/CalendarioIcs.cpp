/*
 * Calendar-file commands for the agenda window. Each one asks for what it needs (a period, a file
 * or a selected row), reads or writes through appointments::ical inside dbStep, and reports in a
 * Portuguese message box. Both exports build an Evento list and hand it to exportar, which handles
 * the empty case, the save dialog, the file write and the summary. The import reads a file, asks
 * for the period that bounds recurrences, runs under a progress window, and then reloads the
 * appointment list when there is one.
 */
#include "CalendarioIcs.h"

#include "agenda/appointments/ical/CalendarioAgenda.h"
#include "agenda/appointments/ui/CompromissosApi.h"
#include "agenda/core/shell/AgendaShell.h"
#include "agenda/core/ui/kit/ArquivosTroca.h"
#include "agenda/core/ui/kit/UiKit.h"
#include "platform/Services.h"

#include <QDir>

namespace agenda {

namespace {

const QString kTitulo = QStringLiteral("Calendário (iCalendar)");
// The filter names both cases of the extension so that ".ICS" files also show where the dialog
// matches case-sensitively.
const QString kFiltro = QStringLiteral("Calendário iCalendar (*.ics *.ICS)");
// Files beyond this show a progress window while they are written.
constexpr int kMuitosEventos = 200;

void exportar(AgendaShell& desk, const QList<appointments::ical::Evento>& eventos, const QString& sugerido)
{
    // An empty list stops before the save dialog, so this path never writes an empty calendar
    // file.
    if (eventos.isEmpty()) {
        platform::messages().show(QStringLiteral("Não há compromissos seus nesse período para exportar."), kTitulo);
        return;
    }
    const QString caminho = platform::fileDialogs().saveFile(
        QStringLiteral("Exportar para Calendário"), QDir(pastaDocumentos()).filePath(sugerido), kFiltro);
    // An empty path means the dialog was cancelled.
    if (caminho.isEmpty())
        return;
    // When this returns false, nothing more is said here and no summary is shown.
    if (!gravarArquivoInteiro(caminho, appointments::ical::escrever(eventos), kTitulo))
        return;
    // The count is worded for one or many: 1 gives "1 compromisso" and 3 gives "3 compromissos".
    // Each \r breaks a line of the message.
    platform::messages().show(QStringLiteral("%1 exportado(s) para o arquivo\r%2\r\rO arquivo pode ser aberto em "
                                             "outros programas de calendário e no celular.")
                                  .arg(eventos.size() == 1 ? QStringLiteral("1 compromisso")
                                                           : QStringLiteral("%1 compromissos").arg(eventos.size()),
                                      QDir::toNativeSeparators(caminho)),
        kTitulo);
    Q_UNUSED(desk);
}

} // namespace

void exportarCalendarioDoPeriodo(AgendaShell& desk, CompromissosApi& compromissos)
{
    const QDate base = compromissos.diaMostrado();
    // The offered period is the whole month of the day the grid shows. For a day in February of a
    // leap year, inicio is the 1st and inicio.addMonths(1).addDays(-1) is the 29th.
    const QDate inicio(base.year(), base.month(), 1);
    const auto periodo = pedirPeriodo(desk.window(), kTitulo,
        QStringLiteral("Exportar os seus compromissos deste período para um arquivo de calendário (.ics):"),
        { inicio, inicio.addMonths(1).addDays(-1) });
    if (!periodo)
        return;
    QList<appointments::ical::Evento> eventos;
    if (!dbStep(
            [&] {
                eventos = appointments::ical::eventosDoPeriodo(
                    desk.connection(), desk.user().code, periodo->de, periodo->ate);
            },
            QStringLiteral("Falha na leitura dos compromissos para a exportação.")))
        return;
    // The suggested name carries both ends of the period as yyyy-MM-dd, so exports of different
    // periods get different default names.
    exportar(desk, eventos,
        QStringLiteral("compromissos-%1-a-%2.ics")
            .arg(periodo->de.toString(QStringLiteral("yyyy-MM-dd")),
                periodo->ate.toString(QStringLiteral("yyyy-MM-dd"))));
}

void exportarCompromissoAtual(AgendaShell& desk, CompromissosApi& compromissos)
{
    const std::optional<qint64> codigo = compromissos.codigoAtual();
    // With no row selected there is nothing to read, so the user is told and no dialog opens.
    if (!codigo) {
        platform::messages().show(QStringLiteral("Escolha na lista o compromisso a exportar."), kTitulo);
        return;
    }
    QList<appointments::ical::Evento> eventos;
    if (!dbStep(
            [&] { eventos = appointments::ical::eventoDoCompromisso(desk.connection(), desk.user().code, *codigo); },
            QStringLiteral("Falha na leitura do compromisso para a exportação.")))
        return;
    exportar(desk, eventos, QStringLiteral("compromisso.ics"));
}

void importarCalendario(AgendaShell& desk, CompromissosApi* compromissos)
{
    const std::optional<QByteArray> conteudo
        = lerArquivoEscolhido(QStringLiteral("Importar Calendário"), kFiltro, kTitulo);
    if (!conteudo)
        return;
    const QDate hoje = platform::clock().today();
    // The offered period runs from today to one year ahead. It bounds only recurring events;
    // single events keep their own dates.
    const auto periodo = pedirPeriodo(desk.window(), kTitulo,
        QStringLiteral("Os eventos que se repetem (toda semana, todo mês...) entram como compromissos deste "
                       "período; os demais entram todos, na data que têm."),
        { hoje, hoje.addYears(1) });
    if (!periodo)
        return;
    appointments::ical::Importacao r;
    {
        JanelaProgresso progresso(desk.window(), kTitulo, QStringLiteral("Importando os compromissos..."));
        BusyCursor ocupado;
        r = appointments::ical::importar(desk.connection(), desk.user().code, desk.user().name, *conteudo, periodo->de,
            periodo->ate, [&](int feitos, int total) {
                // Short files end before a window would be seen.
                if (total >= kMuitosEventos)
                    progresso.passo(feitos, total);
            });
    }
    // A file-level error means nothing was written, so the list is left alone and no summary is
    // shown.
    if (!r.erro.isEmpty()) {
        platform::messages().warning(r.erro, kTitulo);
        return;
    }
    // The list is asked to reload only when it exists and at least one appointment went in.
    if (compromissos && r.incluidos > 0)
        compromissos->compromissosGravados(CompromissosApi::Mudanca::Incluidos);
    platform::messages().show(r.resumo(), kTitulo);
}

} // namespace agenda
