// The iCalendar codec: what it writes is read back by python3-icalendar, and
// what that library writes (zones, repetitions, exceptions) is imported as a
// person would expect; damaged files are refused whole.

#include "agenda/appointments/ical/Icalendario.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QtTest>

#include <ctime>

using namespace appointments::ical;

namespace {

// Runs Debian's Python (which has python3-icalendar) on a script, with input on stdin.
QByteArray python(const QString& script, const QByteArray& input = {})
{
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), { QStringLiteral("-c"), script });
    // Returns an empty array when the interpreter cannot be started, so callers treat empty output
    // as failure; initTestCase depends on this to report a missing library.
    if (!p.waitForStarted())
        return {};
    p.write(input);
    // Closing stdin is required because the scripts read sys.stdin.buffer.read() to end of file;
    // without the close, the child would block until the 30-second wait runs out.
    p.closeWriteChannel();
    p.waitForFinished(30000);
    // A script that exits with an error only logs its stderr here; its stdout is still returned,
    // so the failure shows up later as empty or unparsable JSON in the comparisons.
    if (p.exitCode() != 0)
        qWarning("%s", p.readAllStandardError().constData());
    return p.readAllStandardOutput();
}

// Linear search that returns the first event whose title matches exactly, or nullptr; the pointer
// refers into the caller's list and is valid only while that list lives unchanged.
const Evento* porTitulo(const QList<Evento>& eventos, const QString& titulo)
{
    // Iterating by const reference is what makes the returned address point into the caller's list
    // rather than into a loop copy.
    for (const Evento& e : eventos)
        if (e.titulo == titulo)
            return &e;
    return nullptr;
}

} // namespace

class TestIcalendario : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void exportReadByAnotherReader();
    void importOfAnotherWriter();
    void damagedFilesAreRefusedWhole_data();
    void damagedFilesAreRefusedWhole();
    void unmappableEventsAreCounted();
};

void TestIcalendario::initTestCase()
{
    // São Paulo keeps one offset all year: the expected local times are fixed.
    qputenv("TZ", "America/Sao_Paulo");
    // Setting TZ alone does not refresh the C runtime's cached zone; tzset makes later local-time
    // conversions use São Paulo, fixed at UTC-3 all year, which the expected hours below assume.
    tzset();
    // The script prints 1 only if "import icalendar" succeeds; a missing interpreter or library
    // yields empty output and stops the whole test case here.
    QVERIFY2(!python(QStringLiteral("import icalendar; print(1)")).isEmpty(), "python3-icalendar is missing");
}

void TestIcalendario::exportReadByAnotherReader()
{
    QList<Evento> eventos;
    Evento reuniao;
    // Codes 7 and 8 with the same database path give the two events different UIDs.
    reuniao.uid = uidDoCompromisso(7, QStringLiteral("/srv/agenda/TV_AGENDA.MDB"));
    reuniao.titulo = QStringLiteral("Reunião com João, às 10h");
    // The description mixes a semicolon, a newline, a comma and double quotes, so both readers
    // must undo the writer's text escaping exactly.
    reuniao.detalhe = QStringLiteral("Levar o contrato;\nconferir as cláusulas, \"todas\"");
    reuniao.data = QDate(2026, 12, 14);
    reuniao.hora = QTime(10, 15);
    reuniao.duracaoMinutos = 90;
    // The comma does not survive as a separator: the expected categories hold one entry, "Trabalho
    // cliente" with two spaces, so no second category appears.
    reuniao.tipo = QStringLiteral("Trabalho, cliente");
    reuniao.cumprido = QStringLiteral("N");
    eventos << reuniao;
    Evento feriado;
    feriado.uid = uidDoCompromisso(8, QStringLiteral("/srv/agenda/TV_AGENDA.MDB"));
    feriado.titulo = QStringLiteral("Natal");
    feriado.data = QDate(2026, 12, 25);
    feriado.cumprido = QStringLiteral("S");
    // With no time set and alerta off, this event is expected to be written as a date-only start
    // with no VALARM at all.
    feriado.alerta = false;
    eventos << feriado;

    const QByteArray ics = escrever(eventos);
    const QByteArray json = python(QStringLiteral(R"(
import sys, json, icalendar
cal = icalendar.Calendar.from_ical(sys.stdin.buffer.read())
out = []
for ev in cal.walk('VEVENT'):
    start = ev.decoded('DTSTART')
    alarms = [a for a in ev.walk('VALARM')]
    out.append({
        'uid': str(ev.get('UID')), 'summary': str(ev.get('SUMMARY')),
        'description': str(ev.get('DESCRIPTION', '')),
        'start': start.isoformat(), 'floating': getattr(start, 'tzinfo', None) is None,
        'duration': int(ev.decoded('DURATION').total_seconds()) if 'DURATION' in ev else None,
        'categories': [str(c) for c in ev.get('CATEGORIES').cats] if 'CATEGORIES' in ev else [],
        'done': str(ev.get('X-TARVO-CUMPRIDO', '')),
        'trigger': [int(a.decoded('TRIGGER').total_seconds()) for a in alarms],
    })
print(json.dumps(out))
)"),
        ics);
    // If Python failed, fromJson yields a null document whose array() is empty, so the size check
    // below fails instead of crashing.
    const QJsonArray lidos = QJsonDocument::fromJson(json).array();
    QCOMPARE(lidos.size(), 2);
    const QJsonObject r = lidos.at(0).toObject();
    QCOMPARE(r.value(QStringLiteral("uid")).toString(), reuniao.uid);
    QCOMPARE(r.value(QStringLiteral("summary")).toString(), reuniao.titulo);
    QCOMPARE(r.value(QStringLiteral("description")).toString(), reuniao.detalhe);
    // No offset in the start string, together with floating being true, shows that local times are
    // exported without a zone; the reader keeps them as written.
    QCOMPARE(r.value(QStringLiteral("start")).toString(), QStringLiteral("2026-12-14T10:15:00"));
    QVERIFY(r.value(QStringLiteral("floating")).toBool());
    // 90 minutes comes back from DURATION as 90 × 60 = 5400 seconds.
    QCOMPARE(r.value(QStringLiteral("duration")).toInt(), 90 * 60);
    QCOMPARE(r.value(QStringLiteral("categories")).toArray(), QJsonArray { QStringLiteral("Trabalho  cliente") });
    QCOMPARE(r.value(QStringLiteral("done")).toString(), QStringLiteral("N"));
    // One alarm with a zero trigger means the reminder fires at the start itself.
    QCOMPARE(r.value(QStringLiteral("trigger")).toArray(), QJsonArray { 0 });
    const QJsonObject n = lidos.at(1).toObject();
    // The all-day event's start decodes to a plain date, so no time part is written.
    QCOMPARE(n.value(QStringLiteral("start")).toString(), QStringLiteral("2026-12-25"));
    QCOMPARE(n.value(QStringLiteral("trigger")).toArray(), QJsonArray());
    QCOMPARE(n.value(QStringLiteral("done")).toString(), QStringLiteral("S"));

    // And our own reader gives the same appointments back.
    const Leitura volta = ler(ics, QDate(2026, 1, 1), QDate(2026, 12, 31));
    QVERIFY2(volta.erro.isEmpty(), qPrintable(volta.erro));
    QCOMPARE(volta.eventos.size(), 2);
    const Evento& e = volta.eventos.at(0);
    QCOMPARE(e.uid, reuniao.uid);
    QCOMPARE(e.titulo, reuniao.titulo);
    QCOMPARE(e.detalhe, reuniao.detalhe);
    QCOMPARE(e.data, reuniao.data);
    QCOMPARE(e.hora, reuniao.hora);
    QCOMPARE(e.duracaoMinutos, 90);
    QCOMPARE(e.cumprido, QStringLiteral("N"));
    // An all-day event reads back with an invalid hora, the same way it was built.
    QVERIFY(!volta.eventos.at(1).hora.isValid());
}

void TestIcalendario::importOfAnotherWriter()
{
    // A calendar another program made: zones, UTC, a weekly series with an
    // excluded and a moved occurrence, an all-day event, and no UID on one.
    const QByteArray ics = python(QStringLiteral(R"(
import sys, datetime, icalendar
from zoneinfo import ZoneInfo
cal = icalendar.Calendar()
cal.add('prodid', '-//Outro Programa//BR'); cal.add('version', '2.0')
def ev(uid, summary, start, **kw):
    e = icalendar.Event()
    if uid: e.add('uid', uid)
    e.add('summary', summary); e.add('dtstart', start); e.add('dtstamp', datetime.datetime(2026,1,1,tzinfo=datetime.timezone.utc))
    for k, v in kw.items(): e.add(k.replace('_','-'), v)
    cal.add_component(e); return e
ev('lisboa@x', 'Chamada com Lisboa', datetime.datetime(2026,12,15,14,0,tzinfo=ZoneInfo('Europe/Lisbon')), dtend=datetime.datetime(2026,12,15,14,45,tzinfo=ZoneInfo('Europe/Lisbon')), categories=['Ligação','Cliente'])
ev('utc@x', 'Em UTC', datetime.datetime(2026,12,16,12,0,tzinfo=datetime.timezone.utc))
ev('dia@x', 'Dia inteiro', datetime.date(2026,12,24))
ev(None, 'Sem identificador', datetime.datetime(2026,12,17,9,30))
ev('semanal@x', 'Aula semanal', datetime.datetime(2026,12,1,19,0), rrule={'freq':'weekly','count':6}, exdate=datetime.datetime(2026,12,8,19,0))
ev('semanal@x', 'Aula semanal (mudou)', datetime.datetime(2026,12,16,20,0), recurrence_id=datetime.datetime(2026,12,15,19,0))
ev('diario@x', 'Remédio', datetime.datetime(2020,1,1,8,0), rrule={'freq':'daily'})
sys.stdout.buffer.write(cal.to_ical())
)"));
    QVERIFY(!ics.isEmpty());
    // Only December 2026 is expanded, which bounds both series below.
    const Leitura r = ler(ics, QDate(2026, 12, 1), QDate(2026, 12, 31));
    QVERIFY2(r.erro.isEmpty(), qPrintable(r.erro));
    // Zones, UTC, exclusions, overrides and a missing UID all map to appointments, so nothing is
    // ignored.
    QCOMPARE(r.ignorados, 0);

    const Evento* lisboa = porTitulo(r.eventos, QStringLiteral("Chamada com Lisboa"));
    QVERIFY(lisboa);
    QCOMPARE(lisboa->data, QDate(2026, 12, 15)); // 14:00 in Lisbon (UTC+0) is 11:00 in São Paulo
    QCOMPARE(lisboa->hora, QTime(11, 0));
    QCOMPARE(lisboa->duracaoMinutos, 45);
    QCOMPARE(lisboa->tipo, QStringLiteral("Ligação"));
    QCOMPARE(lisboa->uid, QStringLiteral("lisboa@x"));
    // 12:00 UTC minus São Paulo's three hours gives 09:00.
    QCOMPARE(porTitulo(r.eventos, QStringLiteral("Em UTC"))->hora, QTime(9, 0));
    const Evento* dia = porTitulo(r.eventos, QStringLiteral("Dia inteiro"));
    QVERIFY(dia && dia->data == QDate(2026, 12, 24) && !dia->hora.isValid());
    const Evento* semUid = porTitulo(r.eventos, QStringLiteral("Sem identificador"));
    // A VEVENT without a UID still gets one, and the next two lines show that it is the same on
    // every reading.
    QVERIFY(semUid && !semUid->uid.isEmpty());
    QCOMPARE(ler(ics, QDate(2026, 12, 1), QDate(2026, 12, 31)).eventos.size(), r.eventos.size());
    QCOMPARE(porTitulo(ler(ics, QDate(2026, 12, 1), QDate(2026, 12, 31)).eventos, semUid->titulo)->uid,
        semUid->uid); // the same UID on a second reading, so a second import skips it

    // The series: 1, 8 (excluded), 15 (moved to the 16th), 22, 29, and 5 January (outside the period).
    QList<QDate> aulas;
    for (const Evento& e : r.eventos)
        if (e.titulo == QLatin1String("Aula semanal"))
            aulas << e.data;
    // The 15th must not appear under the series title, because the RECURRENCE-ID override replaces
    // that occurrence and carries its own title, checked next.
    QCOMPARE(aulas, (QList<QDate> { QDate(2026, 12, 1), QDate(2026, 12, 22), QDate(2026, 12, 29) }));
    const Evento* mudou = porTitulo(r.eventos, QStringLiteral("Aula semanal (mudou)"));
    QVERIFY(mudou && mudou->data == QDate(2026, 12, 16) && mudou->hora == QTime(20, 0));
    QSet<QString> uids;
    for (const Evento& e : r.eventos)
        uids.insert(e.uid);
    // One element per event in the set shows that no two events share a UID, not even occurrences
    // of one series.
    QCOMPARE(uids.size(), r.eventos.size());

    // A daily rule begun in 2020 gives the period's 31 days only.
    int remedio = 0;
    for (const Evento& e : r.eventos)
        if (e.titulo == QStringLiteral("Remédio")) {
            QVERIFY(e.data >= QDate(2026, 12, 1) && e.data <= QDate(2026, 12, 31));
            QCOMPARE(e.hora, QTime(8, 0));
            ++remedio;
        }
    // An unbounded rule started years earlier still yields exactly the 31 December days, one at
    // 08:00 each.
    QCOMPARE(remedio, 31);
}

// Each row pairs a damaged file with a fragment that the error message must contain.
void TestIcalendario::damagedFilesAreRefusedWhole_data()
{
    QTest::addColumn<QByteArray>("arquivo");
    QTest::addColumn<QString>("motivo");
    const QByteArray inteiro = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//x//y\r\nBEGIN:VEVENT\r\nUID:a@b\r\n"
                               "DTSTAMP:20260101T000000Z\r\nDTSTART:20261214T100000\r\nSUMMARY:Reunião\r\n"
                               "END:VEVENT\r\nEND:VCALENDAR\r\n";
    // Removing the last 30 bytes drops both closing END lines (27 bytes) and the tail of the
    // summary line.
    QTest::newRow("cut") << inteiro.left(inteiro.size() - 30) << QStringLiteral("incompleto");
    // Replacing the UTF-8 "ã" with its single Latin-1 byte makes the file invalid UTF-8.
    QTest::newRow("latin-1") << QByteArray(inteiro).replace("Reunião", "Reuni\xe3o") << QStringLiteral("UTF-8");
    QTest::newRow("not a calendar") << QByteArray("BEGIN:VCARD\r\nFN:Ana\r\nEND:VCARD\r\n")
                                    << QStringLiteral("não é um calendário");
    QTest::newRow("empty") << QByteArray() << QStringLiteral("não é um calendário");
    // A per-second rule with no COUNT or UNTIL has no end, so the reader must refuse it as too
    // large rather than expand it.
    QTest::newRow("every second") << QByteArray(inteiro).replace("SUMMARY:", "RRULE:FREQ=SECONDLY\r\nSUMMARY:")
                                  << QStringLiteral("grande demais");
    // 900000 minutes is 625 days, so this series runs well past the end of the period.
    QTest::newRow("every minute for years")
        << QByteArray(inteiro).replace("SUMMARY:", "RRULE:FREQ=MINUTELY;COUNT=900000\r\nSUMMARY:")
        << QStringLiteral("grande demais");
}

void TestIcalendario::damagedFilesAreRefusedWhole()
{
    QFETCH(QByteArray, arquivo);
    QFETCH(QString, motivo);
    // Every row is read over the whole of 2026, so only the damage can explain a refusal.
    const Leitura r = ler(arquivo, QDate(2026, 1, 1), QDate(2026, 12, 31));
    QVERIFY2(r.erro.contains(motivo), qPrintable(r.erro));
    // Refusal is all or nothing: no event may come back alongside an error.
    QVERIFY(r.eventos.isEmpty());
}

void TestIcalendario::unmappableEventsAreCounted()
{
    // Of the four components, only the first maps; the event with no DTSTART, the cancelled event
    // and the VTODO must each be skipped with a reason.
    const QByteArray ics = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//x//y\r\n"
                           "BEGIN:VEVENT\r\nUID:ok@x\r\nDTSTAMP:20260101T000000Z\r\nDTSTART:20261214T100000\r\n"
                           "SUMMARY:Fica\r\nEND:VEVENT\r\n"
                           "BEGIN:VEVENT\r\nUID:sem-inicio@x\r\nDTSTAMP:20260101T000000Z\r\nSUMMARY:Sem início\r\n"
                           "END:VEVENT\r\n"
                           "BEGIN:VEVENT\r\nUID:cancelado@x\r\nDTSTAMP:20260101T000000Z\r\nDTSTART:20261215T100000\r\n"
                           "STATUS:CANCELLED\r\nSUMMARY:Cancelado\r\nEND:VEVENT\r\n"
                           "BEGIN:VTODO\r\nUID:t@x\r\nDTSTAMP:20260101T000000Z\r\nSUMMARY:Tarefa\r\nEND:VTODO\r\n"
                           "END:VCALENDAR\r\n";
    const Leitura r = ler(ics, QDate(2026, 1, 1), QDate(2026, 12, 31));
    QVERIFY2(r.erro.isEmpty(), qPrintable(r.erro));
    QCOMPARE(r.eventos.size(), 1);
    QCOMPARE(r.eventos.at(0).titulo, QStringLiteral("Fica"));
    QCOMPARE(r.ignorados, 3);
    // The three reasons match the three ignored components, one each, so motivos is kept parallel
    // to ignorados.
    QCOMPARE(r.motivos.size(), 3);
}

// A QCoreApplication is enough here because QProcess needs an event loop but no GUI.
QTEST_GUILESS_MAIN(TestIcalendario)
#include "tst_icalendario.moc"
