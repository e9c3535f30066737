/*
 * Tests the date rules behind appointment replication: how a day is clamped into a month, which
 * days are fixed holidays and working days, how weekends are skipped, which dates each replica
 * kind yields, and how kinds map to codes and texts. Most slots are table-driven through QTest's
 * _data/QFETCH pairing. feriadosEDiasUteis and anoInteiro instead walk every day of several years
 * and check properties rather than fixed lists. The helpers dt and texto let expected replica
 * results be written as one space-separated dd/MM/yyyy literal, and no state is shared between
 * slots.
 */
#include "agenda/appointments/Repeticoes.h"

#include <QSet>
#include <QTest>

using namespace appointments;

namespace {

// Parses with an exact dd/MM/yyyy format, so a mistyped literal yields an invalid QDate and the
// row then compares against an invalid date instead of failing at parse time.
QDate dt(const char* ddmmyyyy)
{
    return QDate::fromString(QString::fromLatin1(ddmmyyyy), QStringLiteral("dd/MM/yyyy"));
}

// Joins the dates with single spaces in dd/MM/yyyy form; an empty list gives an empty string,
// which is how rows expecting no replicas are written.
QString texto(const QList<QDate>& datas)
{
    QStringList s;
    for (const QDate& d : datas)
        s << d.toString(QStringLiteral("dd/MM/yyyy"));
    return s.join(u' ');
}

} // namespace

// Registers TipoReplica with the meta-type system; without it addColumn<TipoReplica> and QFETCH on
// that column would not compile.
Q_DECLARE_METATYPE(appointments::TipoReplica)

class TstRepeticoes : public QObject
{
    Q_OBJECT
private slots:
    void menorDataValida_data();
    void menorDataValida();
    void feriadosEDiasUteis_data();
    void feriadosEDiasUteis();
    void fimDeSemana_data();
    void fimDeSemana();
    void replicas_data();
    void replicas();
    void anoInteiro_data();
    void anoInteiro();
    void codigosETextos();
};

// Rows cover clamping: a day past the month's length drops to its last day, so 31 into April 2026
// gives 30/04. They also cover the century rule (2000 divisible by 400 keeps 29 February, 2100
// does not) and out-of-range month or day, which must give a null date.
void TstRepeticoes::menorDataValida_data()
{
    QTest::addColumn<int>("dia");
    QTest::addColumn<int>("mes");
    QTest::addColumn<int>("ano");
    QTest::addColumn<QDate>("esperado");
    QTest::newRow("day exists") << 15 << 6 << 2026 << QDate(2026, 6, 15);
    QTest::newRow("31 into april") << 31 << 4 << 2026 << QDate(2026, 4, 30);
    QTest::newRow("31 into february, leap") << 31 << 2 << 2024 << QDate(2024, 2, 29);
    QTest::newRow("31 into february, common") << 31 << 2 << 2023 << QDate(2023, 2, 28);
    QTest::newRow("29 february 2000 (leap century)") << 29 << 2 << 2000 << QDate(2000, 2, 29);
    QTest::newRow("29 february 2100 (common century)") << 29 << 2 << 2100 << QDate(2100, 2, 28);
    QTest::newRow("31 december") << 31 << 12 << 2026 << QDate(2026, 12, 31);
    QTest::newRow("month 13 (after december)") << 15 << 13 << 2026 << QDate();
    QTest::newRow("month 0") << 15 << 0 << 2026 << QDate();
    QTest::newRow("day 0") << 0 << 5 << 2026 << QDate();
}

void TstRepeticoes::menorDataValida()
{
    QFETCH(int, dia);
    QFETCH(int, mes);
    QFETCH(int, ano);
    QFETCH(QDate, esperado);
    // An invalid input must return a default-constructed QDate, not some clamped date, for the
    // last three rows to pass.
    QCOMPARE(MenorDataValida(dia, mes, ano), esperado);
}

void TstRepeticoes::feriadosEDiasUteis_data()
{
    QTest::addColumn<int>("ano");
    // The years mix common years, the leap year 2024 and the common century year 2100; each row is
    // named after its year.
    for (int ano : { 2023, 2024, 2026, 2027, 2100 })
        QTest::newRow(qPrintable(QString::number(ano))) << ano;
}

void TstRepeticoes::feriadosEDiasUteis()
{
    // Every day of the year: only the nine fixed holidays move, one day on.
    QFETCH(int, ano);
    // Holidays are keyed by day and month only, so the same nine apply in every year; their count
    // matches the total checked at the end.
    const QSet<QString> feriados = { "01/01", "21/04", "01/05", "10/06", "07/09", "12/10", "02/11", "15/11", "25/12" };
    int movidos = 0;
    // The loop stops once addDays carries into the next year, so it visits 365 or 366 days.
    for (QDate d(ano, 1, 1); d.year() == ano; d = d.addDays(1)) {
        const bool feriado = feriados.contains(d.toString(QStringLiteral("dd/MM")));
        QCOMPARE(ehFeriadoFixo(d), feriado);
        // DiasUteis moves a fixed holiday exactly one day on, even when that day falls on a
        // weekend, and returns every other date unchanged.
        QCOMPARE(DiasUteis(d), feriado ? d.addDays(1) : d);
        // A working day is Monday to Friday (dayOfWeek 1 to 5) and not a fixed holiday.
        QCOMPARE(ehDiaUtil(d), !feriado && d.dayOfWeek() <= 5);
        // proximoDiaUtil must return d itself when d is already a working day; the inner loop
        // proves no working day lies between d and the result.
        const QDate u = proximoDiaUtil(d);
        QVERIFY(u >= d);
        QVERIFY(ehDiaUtil(u));
        for (QDate x = d; x < u; x = x.addDays(1))
            QVERIFY2(!ehDiaUtil(x), qPrintable(x.toString()));
        movidos += feriado;
    }
    // Counting moved days proves that each of the nine holidays occurs exactly once in every
    // tested year and that no other day moved.
    QCOMPARE(movidos, 9);
}

void TstRepeticoes::fimDeSemana_data()
{
    // Saturday moves two days on and Sunday one, across month and year ends; weekdays stay put,
    // holidays included.
    QTest::addColumn<QDate>("data");
    QTest::addColumn<QDate>("esperado");
    // 07/06/2026 is a Sunday.
    QTest::newRow("sunday") << dt("07/06/2026") << dt("08/06/2026");
    QTest::newRow("monday") << dt("08/06/2026") << dt("08/06/2026");
    QTest::newRow("wednesday, a holiday, is no weekend") << dt("10/06/2026") << dt("10/06/2026");
    QTest::newRow("friday") << dt("12/06/2026") << dt("12/06/2026");
    QTest::newRow("saturday") << dt("13/06/2026") << dt("15/06/2026");
    QTest::newRow("saturday at month end") << dt("31/10/2026") << dt("02/11/2026");
    QTest::newRow("saturday at year end") << dt("30/12/2023") << dt("01/01/2024");
}

void TstRepeticoes::fimDeSemana()
{
    QFETCH(QDate, data);
    QFETCH(QDate, esperado);
    // Only the day of the week matters here: the Wednesday holiday row expects the same date back.
    QCOMPARE(moverFimDeSemana(data), esperado);
}

void TstRepeticoes::replicas_data()
{
    // recusa marks rows where the refusal message is expected instead of dates.
    QTest::addColumn<QDate>("d");
    QTest::addColumn<TipoReplica>("tipo");
    QTest::addColumn<QString>("esperado");
    QTest::addColumn<bool>("recusa");
    using T = TipoReplica;

    // Nenhuma yields neither dates nor a refusal.
    QTest::newRow("none") << dt("15/06/2026") << T::Nenhuma << "" << false;

    // One date per later month of the same year. Once a day is lowered it stays lowered: 31
    // January 2024 becomes 29 in February, and March then gets 29, not 31.
    QTest::newRow("RB2 31 jan leap year: lowered day carries")
        << dt("31/01/2024") << T::RB2
        << "29/02/2024 29/03/2024 29/04/2024 29/05/2024 29/06/2024 29/07/2024 29/08/2024 29/09/2024 29/10/2024 "
           "29/11/2024 29/12/2024"
        << false;
    QTest::newRow("RB2 31 jan common year")
        << dt("31/01/2023") << T::RB2
        << "28/02/2023 28/03/2023 28/04/2023 28/05/2023 28/06/2023 28/07/2023 28/08/2023 28/09/2023 28/10/2023 "
           "28/11/2023 28/12/2023"
        << false;
    // April has 30 days, so 31 becomes 30 and 30 carries to December.
    QTest::newRow("RB2 31 march: 30th from april")
        << dt("31/03/2026") << T::RB2
        << "30/04/2026 30/05/2026 30/06/2026 30/07/2026 30/08/2026 30/09/2026 30/10/2026 30/11/2026 30/12/2026"
        << false;
    // This kind does not move dates: the 21/04 holiday and Sunday 21/06/2026 stay in the list.
    QTest::newRow("RB2 not moved off weekends and holidays")
        << dt("21/03/2026") << T::RB2
        << "21/04/2026 21/05/2026 21/06/2026 21/07/2026 21/08/2026 21/09/2026 21/10/2026 21/11/2026 21/12/2026"
        << false;
    // No month follows December within the year, so the list is empty; from November only December
    // remains.
    QTest::newRow("RB2 in december: nothing") << dt("15/12/2026") << T::RB2 << "" << false;
    QTest::newRow("RB2 in november: december only") << dt("30/11/2026") << T::RB2 << "30/12/2026" << false;

    // Same months as RB2, but each date is pushed to a working day: the 21/04 holiday goes to
    // 22/04, Sunday 21/06 to Monday 22/06, and Saturday 21/11 to Monday 23/11.
    QTest::newRow("RB1 holiday and weekends moved")
        << dt("21/03/2026") << T::RB1
        << "22/04/2026 21/05/2026 22/06/2026 21/07/2026 21/08/2026 21/09/2026 21/10/2026 23/11/2026 21/12/2026"
        << false;
    // Saturday 21/04/2029 is a holiday on a weekend and lands on Monday 23/04.
    QTest::newRow("RB1 holiday on saturday: on to monday")
        << dt("21/03/2029") << T::RB1
        << "23/04/2029 21/05/2029 21/06/2029 23/07/2029 21/08/2029 21/09/2029 22/10/2029 21/11/2029 21/12/2029"
        << false;
    // The carried day comes from the clamped date, not the shifted one. February's 28 is a
    // Saturday and moves to 02/03, yet March is built from day 28: Saturday 28/03 moves to 30/03,
    // while Tuesday 28/04 stays.
    QTest::newRow("RB1 unmoved date is the next basis")
        << dt("31/01/2026") << T::RB1
        << "02/03/2026 30/03/2026 28/04/2026 28/05/2026 29/06/2026 28/07/2026 28/08/2026 28/09/2026 28/10/2026 "
           "30/11/2026 28/12/2026"
        << false;
    // 10/10/2026 is a Saturday and Monday 12/10 is a holiday, so the shift runs past both to
    // Tuesday 13/10.
    QTest::newRow("RB1 saturday before a monday holiday")
        << dt("10/09/2026") << T::RB1 << "13/10/2026 10/11/2026 10/12/2026" << false;
    // Saturday 30/12/2023 skips the weekend and the 01/01 holiday, so the result leaves the year
    // even though only December was generated.
    QTest::newRow("RB1 december saturday into january, past new year")
        << dt("30/11/2023") << T::RB1 << "02/01/2024" << false;
    QTest::newRow("RB1 in december: nothing") << dt("31/12/2026") << T::RB1 << "" << false;

    // Every working day after the start up to month end: weekends are dropped and Saturday 31/10
    // ends the list early.
    QTest::newRow("RB3 rest of october, not into november")
        << dt("15/10/2026") << T::RB3
        << "16/10/2026 19/10/2026 20/10/2026 21/10/2026 22/10/2026 23/10/2026 26/10/2026 27/10/2026 28/10/2026 "
           "29/10/2026 30/10/2026"
        << false;
    // From Friday 09/10 the weekend and the Monday 12/10 holiday are all skipped, so the list
    // starts at 13/10.
    QTest::newRow("RB3 from friday: weekend lands on a holiday monday")
        << dt("09/10/2026") << T::RB3
        << "13/10/2026 14/10/2026 15/10/2026 16/10/2026 19/10/2026 20/10/2026 21/10/2026 22/10/2026 23/10/2026 "
           "26/10/2026 27/10/2026 28/10/2026 29/10/2026 30/10/2026"
        << false;
    // The 21/04 holiday is skipped, so the list starts on the 22nd.
    QTest::newRow("RB3 next day a holiday")
        << dt("20/04/2026") << T::RB3 << "22/04/2026 23/04/2026 24/04/2026 27/04/2026 28/04/2026 29/04/2026 30/04/2026"
        << false;
    QTest::newRow("RB3 leap february") << dt("27/02/2024") << T::RB3 << "28/02/2024 29/02/2024" << false;
    // Nothing follows the month's last day, and from Friday 29/05 only a weekend remains, so both
    // rows give empty lists.
    QTest::newRow("RB3 last day of month") << dt("30/04/2026") << T::RB3 << "" << false;
    QTest::newRow("RB3 only a weekend left") << dt("29/05/2026") << T::RB3 << "" << false;

    // RB3_1 lists every calendar day to month end with no skipping, so leap February adds both the
    // 28th and the 29th.
    QTest::newRow("RB3_1 leap february") << dt("27/02/2024") << T::RB3_1 << "28/02/2024 29/02/2024" << false;
    QTest::newRow("RB3_1 common february") << dt("27/02/2023") << T::RB3_1 << "28/02/2023" << false;
    // The 25/12 holiday and the weekend of the 26th and 27th all stay in the list.
    QTest::newRow("RB3_1 holidays and weekends kept")
        << dt("24/12/2026") << T::RB3_1
        << "25/12/2026 26/12/2026 27/12/2026 28/12/2026 29/12/2026 30/12/2026 31/12/2026" << false;
    QTest::newRow("RB3_1 last day of year") << dt("31/12/2026") << T::RB3_1 << "" << false;

    // Week of 07/06/2026 (Sunday) to 13/06/2026 (Saturday); 10/06 is a fixed holiday.
    QTest::newRow("RB4 from sunday") << dt("07/06/2026") << T::RB4 << "08/06/2026 09/06/2026 11/06/2026 12/06/2026"
                                     << false;
    QTest::newRow("RB4 from monday") << dt("08/06/2026") << T::RB4 << "09/06/2026 11/06/2026 12/06/2026" << false;
    QTest::newRow("RB4 from tuesday, next day a holiday")
        << dt("09/06/2026") << T::RB4 << "11/06/2026 12/06/2026" << false;
    QTest::newRow("RB4 from wednesday") << dt("10/06/2026") << T::RB4 << "11/06/2026 12/06/2026" << false;
    QTest::newRow("RB4 from thursday") << dt("11/06/2026") << T::RB4 << "12/06/2026" << false;
    QTest::newRow("RB4 from friday: next week")
        << dt("12/06/2026") << T::RB4 << "15/06/2026 16/06/2026 17/06/2026 18/06/2026 19/06/2026" << false;
    QTest::newRow("RB4 from saturday: next week")
        << dt("13/06/2026") << T::RB4 << "15/06/2026 16/06/2026 17/06/2026 18/06/2026 19/06/2026" << false;
    // From Thursday 30/04 the only day left is the Friday 01/05 holiday, so the list is empty
    // rather than moving on to the next week.
    QTest::newRow("RB4 friday a holiday: nothing left") << dt("30/04/2026") << T::RB4 << "" << false;
    // From Friday 29/12/2028 the next week is used, and its Monday 01/01 holiday is dropped.
    QTest::newRow("RB4 across the new year")
        << dt("29/12/2028") << T::RB4 << "02/01/2029 03/01/2029 04/01/2029 05/01/2029" << false;

    // RB5 lists every day from the next one up to Friday, holidays kept. From Saturday this runs
    // Sunday to Friday, six days, and a start on Friday is refused.
    QTest::newRow("RB5 from sunday, holiday kept")
        << dt("07/06/2026") << T::RB5 << "08/06/2026 09/06/2026 10/06/2026 11/06/2026 12/06/2026" << false;
    QTest::newRow("RB5 from thursday") << dt("11/06/2026") << T::RB5 << "12/06/2026" << false;
    QTest::newRow("RB5 from friday: refused") << dt("12/06/2026") << T::RB5 << "" << true;
    QTest::newRow("RB5 from saturday: sunday to friday")
        << dt("13/06/2026") << T::RB5 << "14/06/2026 15/06/2026 16/06/2026 17/06/2026 18/06/2026 19/06/2026" << false;
    // From Saturday 31/10 the week crosses into November, and the 02/11 holiday is kept.
    QTest::newRow("RB5 across the month end")
        << dt("31/10/2026") << T::RB5 << "01/11/2026 02/11/2026 03/11/2026 04/11/2026 05/11/2026 06/11/2026" << false;
}

void TstRepeticoes::replicas()
{
    QFETCH(QDate, d);
    QFETCH(TipoReplica, tipo);
    QFETCH(QString, esperado);
    QFETCH(bool, recusa);
    // The result carries both the dates and the refusal text; among these rows, only the Friday
    // RB5 row fills the text.
    const ResultadoReplica r = datasDaReplica(d, tipo);
    QCOMPARE(texto(r.datas), esperado);
    QCOMPARE(r.recusa,
        recusa ? QStringLiteral("Não foi possível criar réplica para o restante dos dias da semana, "
                                "pois você já está no Sábado, e o sistema considera sábado o último dia "
                                "da semana.")
               : QString());
}

void TstRepeticoes::anoInteiro_data()
{
    QTest::addColumn<int>("ano");
    // 2028 is included as a leap year whose days fall on different weekdays than 2024.
    for (int ano : { 2023, 2024, 2026, 2028, 2100 })
        QTest::newRow(qPrintable(QString::number(ano))) << ano;
}

void TstRepeticoes::anoInteiro()
{
    // Started on every day of the year, each kind keeps its promises.
    QFETCH(int, ano);
    for (QDate d(ano, 1, 1); d.year() == ano; d = d.addDays(1)) {
        const QString onde = d.toString(Qt::ISODate);
        // Last day of d's month, the upper bound for RB3 and RB3_1.
        const QDate fimMes(ano, d.month(), d.daysInMonth());

        const QList<QDate> rb2 = datasDaReplica(d, TipoReplica::RB2).datas;
        // RB2 gives one date for each month left in the year, so a December start gives none.
        QCOMPARE(rb2.size(), 12 - d.month());
        int diaAnterior = d.day();
        for (int i = 0; i < rb2.size(); ++i) {
            QCOMPARE(rb2.at(i).month(), d.month() + 1 + i);
            QCOMPARE(rb2.at(i).year(), ano);
            // The day never rises from one month to the next, and it only falls when it is lowered
            // to that month's last day.
            QVERIFY2(rb2.at(i).day() <= diaAnterior, qPrintable(onde));
            QVERIFY(rb2.at(i).day() == diaAnterior || rb2.at(i).day() == rb2.at(i).daysInMonth());
            diaAnterior = rb2.at(i).day();
        }

        const QList<QDate> rb1 = datasDaReplica(d, TipoReplica::RB1).datas;
        // RB1 matches RB2 index by index. Each date is RB2's date or at most four days later,
        // enough for a weekend followed by holidays.
        QCOMPARE(rb1.size(), rb2.size());
        for (int i = 0; i < rb1.size(); ++i) {
            QVERIFY2(ehDiaUtil(rb1.at(i)), qPrintable(onde));
            QVERIFY(rb1.at(i) >= rb2.at(i) && rb2.at(i).daysTo(rb1.at(i)) <= 4);
        }

        const QList<QDate> rb31 = datasDaReplica(d, TipoReplica::RB3_1).datas;
        // RB3_1 gives one entry per day left in the month, so the month's last day gives none.
        QCOMPARE(rb31.size(), d.daysTo(fimMes));
        const QList<QDate> rb3 = datasDaReplica(d, TipoReplica::RB3).datas;
        int uteis = 0;
        for (const QDate& x : rb31)
            uteis += ehDiaUtil(x);
        // RB3 must be exactly the working days among RB3_1's dates, all after d and within its
        // month.
        QCOMPARE(rb3.size(), uteis);
        for (const QDate& x : rb3)
            QVERIFY2(ehDiaUtil(x) && x > d && x <= fimMes, qPrintable(onde));

        const ResultadoReplica rb5 = datasDaReplica(d, TipoReplica::RB5);
        // Friday is the one start that is refused with no dates.
        if (d.dayOfWeek() == 5) {
            QVERIFY(rb5.datas.isEmpty());
            QVERIFY(!rb5.recusa.isEmpty());
        } else {
            QVERIFY(rb5.recusa.isEmpty());
            QVERIFY(!rb5.datas.isEmpty());
            QCOMPARE(rb5.datas.first(), d.addDays(1));
            QCOMPARE(rb5.datas.last().dayOfWeek(), 5); // always up to a Friday
            // The gap from last to first equals the count minus one, so together with the first
            // and last checks the dates are consecutive days.
            QCOMPARE(rb5.datas.last().daysTo(rb5.datas.first()), -(rb5.datas.size() - 1));
        }

        const QList<QDate> rb4 = datasDaReplica(d, TipoReplica::RB4).datas;
        for (int i = 0; i < rb4.size(); ++i) {
            // Each RB4 date is a working day after d, at most a week later, in strictly rising
            // order.
            QVERIFY2(ehDiaUtil(rb4.at(i)) && rb4.at(i) > d, qPrintable(onde));
            QVERIFY(d.daysTo(rb4.at(i)) <= 7);
            if (i > 0)
                QVERIFY(rb4.at(i) > rb4.at(i - 1));
        }
        if (!rb4.isEmpty()) {
            // One working week: Monday to Friday of the same week.
            QVERIFY(rb4.first().daysTo(rb4.last()) <= 4);
            QVERIFY(rb4.first().dayOfWeek() <= rb4.last().dayOfWeek());
        }
    }
}

void TstRepeticoes::codigosETextos()
{
    // Seven kinds in a fixed order, Nenhuma first. Every code maps back to its own kind, Nenhuma's
    // code is the empty string, and an unknown code gives nullopt.
    const QList<TipoReplica> tipos = opcoesDeReplica();
    QCOMPARE(tipos.size(), 7);
    QCOMPARE(tipos.first(), TipoReplica::Nenhuma);
    QStringList codigos;
    for (TipoReplica t : tipos) {
        codigos << codigoReplica(t);
        QCOMPARE(replicaDoCodigo(codigoReplica(t)), std::optional<TipoReplica>(t));
    }
    QCOMPARE(codigos, QStringList({ "", "RB1", "RB2", "RB3", "RB3_1", "RB4", "RB5" }));
    QCOMPARE(replicaDoCodigo(QStringLiteral("RB9")), std::nullopt);
    QCOMPARE(textoDaOpcao(TipoReplica::Nenhuma), QStringLiteral("Sem Replicar."));
    QCOMPARE(textoDaOpcao(TipoReplica::RB1), QStringLiteral("P/ Todos os Meses, Sempre neste dia - Úteis."));
    QCOMPARE(textoDaOpcao(TipoReplica::RB5), QStringLiteral("P/ Todos os Dias da Semana atual"));
}

QTEST_GUILESS_MAIN(TstRepeticoes)
#include "tst_repeticoes.moc"
