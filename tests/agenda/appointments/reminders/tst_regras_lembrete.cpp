/*
 * Checks the reminder rules with no database and no windows: moving a date and time by some
 * minutes, the postponement and re-alert choice lists, the per-minute watch VigiaDeMinutos, the
 * reading and refusal of the persistence setting, the text of the e-mail list and the label
 * styles. Each rule is called directly with table-driven inputs, so a change to a rule shows up as
 * a single failing row.
 */
#include "agenda/appointments/reminders/RegrasLembrete.h"

#include <QTest>

using namespace lembretes;

class TstRegrasLembrete : public QObject
{
    Q_OBJECT
private slots:
    void adiamento_data();
    void adiamento();
    void minutosDoAdiamento_data();
    void minutosDoAdiamento();
    void reavise_data();
    void reavise();
    void vigia_data();
    void vigia();
    void persistencia_data();
    void persistencia();
    void listaPorEmail();
    void estilos();
};

// Rows cover the carry into the next day and into the next year, and show that seconds are
// dropped: 9:00:42 plus 2 minutes gives 9:02, not 9:02:42.
void TstRegrasLembrete::adiamento_data()
{
    QTest::addColumn<QDate>("data");
    QTest::addColumn<QTime>("hora");
    QTest::addColumn<int>("minutos");
    QTest::addColumn<QDate>("novaData");
    QTest::addColumn<QTime>("novaHora");
    const QDate d(2026, 3, 10);
    QTest::newRow("same day") << d << QTime(10, 15) << 15 << d << QTime(10, 30);
    // 23:50 plus 15 minutes crosses midnight to 00:05, and the date moves with it.
    QTest::newRow("past midnight") << d << QTime(23, 50) << 15 << d.addDays(1) << QTime(0, 5);
    QTest::newRow("exactly midnight") << d << QTime(23, 0) << 60 << d.addDays(1) << QTime(0, 0);
    QTest::newRow("year end") << QDate(2026, 12, 31) << QTime(23, 59) << 1 << QDate(2027, 1, 1) << QTime(0, 0);
    QTest::newRow("seconds dropped") << d << QTime(9, 0, 42) << 2 << d << QTime(9, 2);
}

void TstRegrasLembrete::adiamento()
{
    QFETCH(QDate, data);
    QFETCH(QTime, hora);
    QFETCH(int, minutos);
    QFETCH(QDate, novaData);
    QFETCH(QTime, novaHora);
    // adiar returns a Horario carrying the new date and the new time together.
    const Horario h = adiar(data, hora, minutos);
    QCOMPARE(h.data, novaData);
    QCOMPARE(h.hora, novaHora);
}

// Entries of the postponement list: a blank entry and '+' mean 0 minutes, and numbers mean
// themselves. Each item must also be one of itensAdiamento's entries.
void TstRegrasLembrete::minutosDoAdiamento_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("minutos");
    QTest::newRow("blank") << QStringLiteral("  ") << 0;
    QTest::newRow("plus") << QStringLiteral("+") << 0;
    QTest::newRow("one") << QStringLiteral("1") << 1;
    QTest::newRow("sixty") << QStringLiteral("60") << 60;
}

void TstRegrasLembrete::minutosDoAdiamento()
{
    QFETCH(QString, item);
    QFETCH(int, minutos);
    QVERIFY(itensAdiamento().contains(item));
    QCOMPARE(lembretes::minutosDoAdiamento(item), minutos);
}

// Re-alert choices for bills in seconds: '30mi' is 1800, '6h' is 21600. An unknown text such as
// '3h' falls back to 1800.
void TstRegrasLembrete::reavise_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("segundos");
    QTest::newRow("30mi") << QStringLiteral("30mi") << 1800;
    QTest::newRow("45mi") << QStringLiteral("45mi") << 2700;
    QTest::newRow("1h") << QStringLiteral("1h") << 3600;
    QTest::newRow("2h") << QStringLiteral("2h") << 7200;
    QTest::newRow("4h") << QStringLiteral("4h") << 14400;
    QTest::newRow("6h") << QStringLiteral("6h") << 21600;
    QTest::newRow("unknown falls back") << QStringLiteral("3h") << 1800;
}

void TstRegrasLembrete::reavise()
{
    QFETCH(QString, item);
    QFETCH(int, segundos);
    QCOMPARE(segundosReavise(item), segundos);
}

// VigiaDeMinutos starts at inicio, and devidos(agora) gives the first and last whole minutes owed,
// or nothing. A start on hh:mm:00 owes that minute, while a start inside a minute owes only from
// the next one. For example, a start at 10:15:01 with now at 10:21:40 owes 10:16 through 10:21.
void TstRegrasLembrete::vigia_data()
{
    QTest::addColumn<QTime>("inicio");
    QTest::addColumn<QTime>("agora");
    QTest::addColumn<bool>("devido");
    QTest::addColumn<QTime>("primeiro");
    QTest::addColumn<QTime>("ultimo");
    QTest::newRow("start on the minute owes it")
        << QTime(10, 15) << QTime(10, 15) << true << QTime(10, 15) << QTime(10, 15);
    QTest::newRow("start inside the minute skips it")
        << QTime(10, 15, 1) << QTime(10, 15, 30) << false << QTime() << QTime();
    QTest::newRow("first tick of the next minute")
        << QTime(10, 15, 1) << QTime(10, 16, 0) << true << QTime(10, 16) << QTime(10, 16);
    QTest::newRow("late tick") << QTime(10, 15, 1) << QTime(10, 16, 7) << true << QTime(10, 16) << QTime(10, 16);
    QTest::newRow("sleep owes every minute")
        << QTime(10, 15, 1) << QTime(10, 21, 40) << true << QTime(10, 16) << QTime(10, 21);
}

void TstRegrasLembrete::vigia()
{
    QFETCH(QTime, inicio);
    QFETCH(QTime, agora);
    QFETCH(bool, devido);
    QFETCH(QTime, primeiro);
    QFETCH(QTime, ultimo);
    const QDate d(2026, 3, 10);
    VigiaDeMinutos v(QDateTime(d, inicio));
    const auto r = v.devidos(QDateTime(d, agora));
    QCOMPARE(r.has_value(), devido);
    if (!r)
        return;
    QCOMPARE(r->primeiro, QDateTime(d, primeiro));
    QCOMPARE(r->ultimo, QDateTime(d, ultimo));
    // Once the last minute is marked checked, the same instant and an instant two minutes earlier
    // owe nothing, and the minute after ultimo is owed again starting from itself.
    v.marcarVerificado(r->ultimo);
    // Once checked, the same minute is owed no more, and the next one is.
    QVERIFY(!v.devidos(QDateTime(d, agora)).has_value());
    QVERIFY(!v.devidos(QDateTime(d, agora).addSecs(-120)).has_value());
    QCOMPARE(v.devidos(QDateTime(d, ultimo).addSecs(60))->primeiro, QDateTime(d, ultimo).addSecs(60));
}

// lerMinutosPersistencia keeps the leading digits, so '15,5' reads 15 and an empty field reads 0.
// recusaPersistencia refuses only a ticked box with 0 minutes; an unticked box with 0 minutes is
// accepted.
void TstRegrasLembrete::persistencia_data()
{
    QTest::addColumn<bool>("marcado");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("recusado");
    QTest::addColumn<int>("minutos");
    QTest::newRow("ticked with minutes") << true << QStringLiteral("10") << false << 10;
    QTest::newRow("ticked without minutes") << true << QStringLiteral("0") << true << 0;
    QTest::newRow("ticked, empty field") << true << QString() << true << 0;
    QTest::newRow("unticked") << false << QStringLiteral("0") << false << 0;
    QTest::newRow("comma ends the number") << true << QStringLiteral("15,5") << false << 15;
}

void TstRegrasLembrete::persistencia()
{
    QFETCH(bool, marcado);
    QFETCH(QString, texto);
    QFETCH(bool, recusado);
    QFETCH(int, minutos);
    QCOMPARE(lerMinutosPersistencia(texto), minutos);
    const auto recusa = recusaPersistencia(marcado, lerMinutosPersistencia(texto));
    QCOMPARE(recusa.has_value(), recusado);
    if (recusa)
        QVERIFY(recusa->startsWith(QStringLiteral("Foi marcado para Ativar o Alerta de Persistência")));
}

// Each appointment block gives the type, the date as dd/MM/yy with the time, the title and the
// details, and ends with a line of 44 dashes and an empty line. An empty detail still writes
// 'DETALHES: '.
void TstRegrasLembrete::listaPorEmail()
{
    const QList<LinhaDaLista> linhas = { { QStringLiteral("REUNIÃO"), QDate(2026, 3, 10), QTime(10, 15),
                                             QStringLiteral("Diretoria"), QStringLiteral("Sala 2") },
        { QStringLiteral("LEMBRETE"), QDate(2026, 3, 10), QTime(14, 0), QStringLiteral("Banco"), QString() } };
    // Because the text ends with a newline, splitting it leaves a final empty string, matching the
    // last entry of esperado.
    const QStringList t = textoListaPorEmail(QStringLiteral("ANA"), linhas).split(u'\n');
    const QString tracos(44, u'-');
    const QStringList esperado = { QStringLiteral("***** LISTA DE COMPROMISSOS ******"), QStringLiteral("USUÁRIO: ANA"),
        tracos, QStringLiteral("TIPO: REUNIÃO"), QStringLiteral("DATA: 10/03/26   HORÁRIO: 10:15"),
        QStringLiteral("TITULO/ASSUNTO: Diretoria"), QStringLiteral("DETALHES: Sala 2"), tracos, QString(),
        QStringLiteral("TIPO: LEMBRETE"), QStringLiteral("DATA: 10/03/26   HORÁRIO: 14:00"),
        QStringLiteral("TITULO/ASSUNTO: Banco"), QStringLiteral("DETALHES: "), tracos, QString() };
    QCOMPARE(t, esperado);
}

// The list has 20 entries: the first entry is 'Faixa Ouro', and the last is named et20 under
// submenu 'Etiqueta 6'. estiloValido accepts a listed name such as et13 and refuses et21 and a
// path-like name.
void TstRegrasLembrete::estilos()
{
    const QList<EstiloEtiqueta> e = estilosEtiqueta();
    QCOMPARE(e.size(), 20);
    QCOMPARE(e.first().entrada, QStringLiteral("Faixa Ouro"));
    QCOMPARE(e.at(4).submenu, QStringLiteral("Etiqueta 2"));
    QCOMPARE(e.last().nome, QStringLiteral("et20"));
    QCOMPARE(e.last().submenu, QStringLiteral("Etiqueta 6"));
    QVERIFY(estiloValido(QStringLiteral("et13")));
    QVERIFY(!estiloValido(QStringLiteral("et21")));
    QVERIFY(!estiloValido(QStringLiteral("../x")));
}

QTEST_GUILESS_MAIN(TstRegrasLembrete)
#include "tst_regras_lembrete.moc"
