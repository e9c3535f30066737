#pragma once

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>

// Appointments to and from iCalendar (.ics) files, through libical. No
// database here: the export is given the appointments, the import returns
// them; the appointments' owner writes them.
namespace appointments::ical {

// One appointment as a calendar event. Times are local (the agenda keeps no
// time zone): the export writes them as the calendar's floating times, the
// import converts zoned and UTC times to this computer's zone.
struct Evento
{
    QString uid; // kept with an imported appointment, so a second import skips it
    QString titulo;
    QString detalhe;
    QDate data;
    QTime hora; // invalid: an all-day event
    int duracaoMinutos = 0; // 0: none known
    QString tipo; // the appointment's type, the event's first category
    QString cumprido; // "S", "N" or "PEND" as the agenda keeps it; empty when unknown
    bool alerta = true; // an alarm at the appointment's minute
};

// The calendar of the given appointments (one VEVENT each, with a VALARM at
// its minute when alerta is set). Repeated appointments are already single
// rows, so they go out as the occurrences they created.
QByteArray escrever(const QList<Evento>& eventos);

// The UID of an appointment that came from no calendar: stable per row and
// database, so exporting twice gives the same events.
QString uidDoCompromisso(qint64 codigo, const QString& banco);

struct Leitura
{
    QList<Evento> eventos;
    // Events that could not be mapped (no start, a to-do, a cancelled
    // event...), counted and said at the end; they do not stop the import.
    int ignorados = 0;
    QStringList motivos; // one short Portuguese reason per distinct kind
    // Set when the file cannot be imported at all (not a calendar, cut, not
    // UTF-8, a recurrence too large): nothing of it is to be written.
    QString erro;
};

// The events of a calendar file. Recurring events become one event per
// occurrence from de to ate (inclusive), each with the UID
// "<uid>/<yyyyMMddThhmmss>"; single events are taken whatever their date.
// More than maximoEventos events in all is refused as a runaway recurrence.
Leitura ler(const QByteArray& ics, const QDate& de, const QDate& ate, int maximoEventos = 20000);

} // namespace appointments::ical
