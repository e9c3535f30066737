// Calendars into and out of a user's appointments: one transaction, no
// duplicate on a second import, other users untouched, the imported
// appointment due at its minute, and the export read back.

#include "agenda/appointments/ical/CalendarioAgenda.h"
#include "agenda/appointments/reminders/LembretesDb.h"
#include "agenda/core/data/DataSet.h"
#include "tests/support/AgendaFixture.h"

#include <QtTest>

using namespace appointments::ical;

namespace {

const QByteArray kCalendario
    = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Outro//BR\r\n"
      "BEGIN:VEVENT\r\nUID:dentista@outro\r\nDTSTAMP:20260101T000000Z\r\n"
      "DTSTART:20260312T143000\r\nDURATION:PT45M\r\nSUMMARY:Dentista\r\n"
      "DESCRIPTION:Levar a carteirinha\r\nCATEGORIES:consulta\r\nEND:VEVENT\r\n"
      "BEGIN:VEVENT\r\nUID:ginastica@outro\r\nDTSTAMP:20260101T000000Z\r\n"
      "DTSTART:20260302T070000\r\nRRULE:FREQ=WEEKLY;BYDAY=MO\r\nSUMMARY:Ginástica\r\nCATEGORIES:Saúde\r\n"
      "END:VEVENT\r\n"
      "BEGIN:VEVENT\r\nUID:feriado@outro\r\nDTSTAMP:20260101T000000Z\r\n"
      "DTSTART;VALUE=DATE:20260403\r\nSUMMARY:Sexta-feira Santa\r\nEND:VEVENT\r\n"
      "BEGIN:VTODO\r\nUID:t@outro\r\nDTSTAMP:20260101T000000Z\r\nSUMMARY:x\r\nEND:VTODO\r\n"
      "END:VCALENDAR\r\n";

int contar(data::Connection& c, int usuario)
{
    return c
        .scalar(
            QStringLiteral("SELECT COUNT(*) FROM COMPROMISSO WHERE COD_USU=:U"), { { QStringLiteral("U"), usuario } })
        .toInt();
}

} // namespace

class TestCalendarioAgenda : public QObject
{
    Q_OBJECT

private slots:
    void importsOnceAndAlertsAtItsMinute();
    void damagedOrRefusedImportWritesNothing();
    void exportReadsBackTheUsersPeriod();
};

void TestCalendarioAgenda::importsOnceAndAlertsAtItsMinute()
{
    testkit::AgendaFixture f;
    data::Connection& c = *f.connection;
    const int antes = contar(c, 2);
    QList<int> progresso;
    const Importacao r = importar(c, 1, QStringLiteral("ANA"), kCalendario, QDate(2026, 3, 1), QDate(2026, 3, 31),
        [&progresso](int feitos, int) { progresso << feitos; });
    QVERIFY2(r.erro.isEmpty(), qPrintable(r.erro));
    QCOMPARE(r.incluidos, 1 + 5 + 1); // the dentist, five Mondays of March, the holiday
    QCOMPARE(r.ignorados, 1);
    QCOMPARE(progresso.size(), 7);
    QVERIFY(r.resumo().contains(QStringLiteral("7 compromissos incluídos.")));
    QCOMPARE(contar(c, 1), 7);
    QCOMPARE(contar(c, 2), antes);

    // Due at its minute for the reminder engine, as typed in the agenda.
    const auto devidos = lembretes::compromissosDevidos(
        c, 1, QDateTime(QDate(2026, 3, 12), QTime(14, 30)), QDateTime(QDate(2026, 3, 12), QTime(14, 30)));
    QCOMPARE(devidos.size(), 1);
    QCOMPARE(devidos.at(0).titulo, QStringLiteral("Dentista"));
    QCOMPARE(devidos.at(0).tipo, QStringLiteral("CONSULTA")); // a category naming one of the agenda's types
    QCOMPARE(devidos.at(0).detalhe, QStringLiteral("Levar a carteirinha"));
    // Another category: "OUTROS", and the category kept in the text.
    const auto ginastica = lembretes::compromissosDevidos(
        c, 1, QDateTime(QDate(2026, 3, 2), QTime(7, 0)), QDateTime(QDate(2026, 3, 2), QTime(7, 0)));
    QCOMPARE(ginastica.size(), 1);
    QCOMPARE(ginastica.at(0).tipo, QStringLiteral("OUTROS"));
    QCOMPARE(ginastica.at(0).detalhe, QStringLiteral("(Categoria: Saúde)"));
    const auto feriado = lembretes::compromissosDevidos(
        c, 1, QDateTime(QDate(2026, 4, 3), horaDoDiaInteiro()), QDateTime(QDate(2026, 4, 3), horaDoDiaInteiro()));
    QCOMPARE(feriado.size(), 1);
    QCOMPARE(feriado.at(0).tipo, QStringLiteral("LEMBRETE"));
    QCOMPARE(feriado.at(0).detalhe, QStringLiteral("(dia inteiro)"));

    // The same file again, over a longer period: only the new Mondays come in.
    const Importacao deNovo = importar(c, 1, QStringLiteral("ANA"), kCalendario, QDate(2026, 3, 1), QDate(2026, 4, 30));
    QVERIFY2(deNovo.erro.isEmpty(), qPrintable(deNovo.erro));
    QCOMPARE(deNovo.jaImportados, 7);
    QCOMPARE(deNovo.incluidos, 4); // the Mondays of April
    QCOMPARE(contar(c, 1), 11);

    // Another user imports the same file as his own.
    QCOMPARE(importar(c, 2, QStringLiteral("BRUNO"), kCalendario, QDate(2026, 3, 1), QDate(2026, 3, 31)).incluidos, 7);
}

void TestCalendarioAgenda::damagedOrRefusedImportWritesNothing()
{
    testkit::AgendaFixture f;
    data::Connection& c = *f.connection;
    const int antes = contar(c, 1);
    Importacao r = importar(
        c, 1, QStringLiteral("ANA"), kCalendario.left(kCalendario.size() - 40), QDate(2026, 3, 1), QDate(2026, 3, 31));
    QVERIFY(r.erro.contains(QStringLiteral("Nada foi importado")));
    QCOMPARE(contar(c, 1), antes);

    // A row the table refuses half way (a type wider than the column is cut,
    // so a title is made to fail through another copy's lock instead): nothing stays.
    auto outra = f.secondConnection();
    outra->beginTrans();
    outra->execute(QStringLiteral("DELETE FROM COMPROMISSO WHERE 1=0"));
    r = importar(c, 1, QStringLiteral("ANA"), kCalendario, QDate(2026, 3, 1), QDate(2026, 3, 31));
    outra->rollbackTrans();
    QVERIFY2(r.erro.contains(QStringLiteral("Nada foi importado")), qPrintable(r.erro));
    QCOMPARE(r.incluidos, 0);
    QCOMPARE(contar(c, 1), antes);
}

void TestCalendarioAgenda::exportReadsBackTheUsersPeriod()
{
    testkit::AgendaFixture f;
    data::Connection& c = *f.connection;
    QVERIFY(importar(c, 1, QStringLiteral("ANA"), kCalendario, QDate(2026, 3, 1), QDate(2026, 3, 31)).erro.isEmpty());
    QVERIFY(importar(c, 2, QStringLiteral("BRUNO"), kCalendario, QDate(2026, 3, 1), QDate(2026, 3, 31)).erro.isEmpty());
    const QList<Evento> marco = eventosDoPeriodo(c, 1, QDate(2026, 3, 1), QDate(2026, 3, 31));
    QCOMPARE(marco.size(), 6); // the holiday is in April
    const Leitura volta = ler(escrever(marco), QDate(2026, 1, 1), QDate(2026, 12, 31));
    QVERIFY2(volta.erro.isEmpty(), qPrintable(volta.erro));
    QCOMPARE(volta.eventos.size(), 6);
    QCOMPARE(volta.eventos.at(0).titulo, QStringLiteral("Ginástica"));
    QCOMPARE(volta.eventos.at(0).hora, QTime(7, 0));
    // The imported UIDs go back out, so the other program recognises its events.
    QVERIFY(volta.eventos.at(0).uid.startsWith(QStringLiteral("ginastica@outro/")));

    // Exported and imported back by the same user: nothing is doubled.
    const Importacao r = importar(c, 1, QStringLiteral("ANA"), escrever(marco), QDate(2026, 3, 1), QDate(2026, 3, 31));
    QCOMPARE(r.incluidos, 0);
    QCOMPARE(r.jaImportados, 6);
}

QTEST_GUILESS_MAIN(TestCalendarioAgenda)
#include "tst_calendario_agenda.moc"
