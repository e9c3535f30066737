/*
 * Tests the appointment rules that need no database: column value helpers, mask and time parsing,
 * the form check, the time-conflict search and its message, the day query's parameters, the list
 * filter strings and the row built for an insert. Each data-driven slot pairs a _data table with a
 * body that calls one rule and compares its result. In the tables, an invalid QTime or an empty
 * QString means the rule refuses or reports nothing.
 */
#include "agenda/appointments/RegrasCompromisso.h"

#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include "tests/common/SqlParams.h"

using namespace appointments;

// Registers the enum as a metatype so it can be a QTest data column.
Q_DECLARE_METATYPE(appointments::CampoCompromisso)

namespace {

using testtools::nomesDeParametros;

} // namespace

class TstRegras : public QObject
{
    Q_OBJECT
private slots:
    void valoresDaColuna();
    void mascaraVazia_data();
    void mascaraVazia();
    void horaDigitada_data();
    void horaDigitada();
    void verificar_data();
    void verificar();
    void conflito_data();
    void conflito();
    void textoDoConflito();
    void consultaDoDia();
    void filtrosDaLista();
    void linhaInserida_data();
    void linhaInserida();
};

void TstRegras::valoresDaColuna()
{
    // The month key is the lower-case month abbreviation and the year; the time drops seconds and
    // milliseconds, and an invalid time stays invalid.
    QCOMPARE(chaveMes(QDate(2026, 12, 13)), QStringLiteral("dez/2026"));
    QCOMPARE(chaveMes(QDate(2027, 3, 1)), QStringLiteral("mar/2027"));
    QCOMPARE(valorHoraMar(QTime(10, 15, 42, 500)), QTime(10, 15));
    QCOMPARE(valorHoraMar(QTime()), QTime());
    QCOMPARE(valorDataMar(QDateTime(QDate(2026, 12, 13), QTime(23, 59, 59))), QDate(2026, 12, 13));
    // Nine types, with LEMBRETE first.
    QCOMPARE(tiposDeCompromisso().size(), 9);
    QCOMPARE(tiposDeCompromisso().first(), QStringLiteral("LEMBRETE"));
    QVERIFY(tiposDeCompromisso().contains(QStringLiteral("AUDIÊNCIA")));
    QCOMPARE(mensagemDuracaoInvalida.toString(),
        QStringLiteral("Hora Inválida. Digite o horário no formato HH:MM ( Hora:Minuto )... e não esqueça de "
                       "digitar os \":\" ( 2 pontos ) entre hora e Minuto"));
}

void TstRegras::mascaraVazia_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("vazio");
    // Text made only of spaces, mask separators and underscores counts as empty; one typed digit
    // makes it non-empty.
    QTest::newRow("empty date mask") << "  /  /  " << true;
    QTest::newRow("empty time mask") << "  :  " << true;
    QTest::newRow("placeholders") << "__:__" << true;
    QTest::newRow("nothing") << "" << true;
    QTest::newRow("time") << "10:15" << false;
    QTest::newRow("half typed") << "1 :  " << false;
    QTest::newRow("date") << "13/12/26" << false;
}

void TstRegras::mascaraVazia()
{
    QFETCH(QString, texto);
    QFETCH(bool, vazio);
    QCOMPARE(textoDeMascaraVazio(texto), vazio);
}

void TstRegras::horaDigitada_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QTime>("hora"); // invalid: refused
    // One or two hour digits, a colon, an hour from 0 to 23 and a minute from 0 to 59; any other
    // text is refused.
    QTest::newRow("quarter") << "10:15" << QTime(10, 15);
    QTest::newRow("midnight") << "00:00" << QTime(0, 0);
    QTest::newRow("last minute") << "23:59" << QTime(23, 59);
    QTest::newRow("one-digit hour") << "7:30" << QTime(7, 30);
    QTest::newRow("hour 24") << "24:00" << QTime();
    QTest::newRow("minute 60") << "10:60" << QTime();
    QTest::newRow("half typed") << "10:_5" << QTime();
    QTest::newRow("no colon") << "1015" << QTime();
    QTest::newRow("empty mask") << "  :  " << QTime();
    QTest::newRow("letters") << "ab:cd" << QTime();
}

void TstRegras::horaDigitada()
{
    QFETCH(QString, texto);
    QFETCH(QTime, hora);
    const auto lida = lerHoraDigitada(texto);
    // value_or turns a refusal into an invalid QTime, matching the table.
    QCOMPARE(lida.value_or(QTime()), hora);
}

void TstRegras::verificar_data()
{
    QTest::addColumn<QString>("titulo");
    QTest::addColumn<QDate>("data");
    QTest::addColumn<QTime>("hora");
    QTest::addColumn<QDateTime>("agora");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<CampoCompromisso>("campo");
    QTest::addColumn<bool>("erro");

    const QDate hoje(2026, 12, 13);
    const QDateTime agora(hoje, QTime(10, 15, 30));
    const QString titulo = QStringLiteral("Falar com Ana");
    const QString semTitulo = QStringLiteral("Preencha o campo Título do Compromisso");
    const QString semData = QStringLiteral("Preencha o campo Data do Compromisso");
    const QString semHora = QStringLiteral("Preencha o campo Horário do Compromisso");
    const QString passado = QStringLiteral(
        "Não é permitido informar compromisso para Data atual (Hoje) com horário igual ou inferior a Atual!");
    using C = CampoCompromisso;

    // Title, date and time are checked in that order and the first missing one is reported, with
    // erro false and campo naming the field.
    QTest::newRow("title first, even with nothing else")
        << "" << QDate() << QTime() << agora << semTitulo << C::Titulo << false;
    QTest::newRow("blank title") << "   " << hoje << QTime(11, 0) << agora << semTitulo << C::Titulo << false;
    QTest::newRow("no date") << titulo << QDate() << QTime(11, 0) << agora << semData << C::Data << false;
    QTest::newRow("no time") << titulo << hoje << QTime() << agora << semHora << C::Horario << false;
    // For today, any time at or before the current minute is refused as an error with campo
    // Nenhum, even when the clock is exactly at second 0.
    QTest::newRow("today, current minute") << titulo << hoje << QTime(10, 15) << agora << passado << C::Nenhum << true;
    QTest::newRow("today, current minute at second 0")
        << titulo << hoje << QTime(10, 15) << QDateTime(hoje, QTime(10, 15)) << passado << C::Nenhum << true;
    QTest::newRow("today, earlier") << titulo << hoje << QTime(7, 0) << agora << passado << C::Nenhum << true;
    // The next minute passes, and other days are not compared by time at all.
    QTest::newRow("today, next minute") << titulo << hoje << QTime(10, 16) << agora << QString() << C::Nenhum << false;
    QTest::newRow("yesterday, earlier time")
        << titulo << hoje.addDays(-1) << QTime(7, 0) << agora << QString() << C::Nenhum << false;
    QTest::newRow("tomorrow at midnight")
        << titulo << hoje.addDays(1) << QTime(0, 0) << agora << QString() << C::Nenhum << false;
}

void TstRegras::verificar()
{
    QFETCH(QString, titulo);
    QFETCH(QDate, data);
    QFETCH(QTime, hora);
    QFETCH(QDateTime, agora);
    QFETCH(QString, mensagem);
    QFETCH(CampoCompromisso, campo);
    QFETCH(bool, erro);
    // Invalid table values become nullopt, so the rule sees a missing date or time.
    const auto r = verificarCompromisso(titulo, data.isValid() ? std::optional<QDate>(data) : std::nullopt,
        hora.isValid() ? std::optional<QTime>(hora) : std::nullopt, agora);
    QCOMPARE(r.has_value(), !mensagem.isEmpty());
    if (!r)
        return;
    QCOMPARE(r->texto, mensagem);
    QCOMPARE(r->campo, campo);
    QCOMPARE(r->erro, erro);
}

void TstRegras::conflito_data()
{
    QTest::addColumn<QTime>("nova");
    QTest::addColumn<qint64>("editado"); // 0: a new appointment
    QTest::addColumn<qint64>("esperado"); // 0: no conflict
    // Each appointment covers its start to its start plus its duration, both ends included:
    // Diretoria covers 9:00 to 10:00.
    QTest::newRow("just before") << QTime(8, 59) << qint64(0) << qint64(0);
    QTest::newRow("start included") << QTime(9, 0) << qint64(0) << qint64(1);
    // 9:45 lies inside both Diretoria and Obra (9:30 to 10:00); the earlier one in the list wins.
    QTest::newRow("inside, first in order wins") << QTime(9, 45) << qint64(0) << qint64(1);
    QTest::newRow("end included") << QTime(10, 0) << qint64(0) << qint64(1);
    QTest::newRow("just after") << QTime(10, 1) << qint64(0) << qint64(0);
    QTest::newRow("edited row skips itself") << QTime(9, 10) << qint64(1) << qint64(0);
    // The edited code is skipped, yet at 9:45 Obra still conflicts.
    QTest::newRow("edited row, another still conflicts") << QTime(9, 45) << qint64(1) << qint64(4);
    QTest::newRow("other row edited") << QTime(9, 10) << qint64(2) << qint64(1);
    // A zero duration covers only its own minute.
    QTest::newRow("no duration: the exact minute") << QTime(14, 0) << qint64(0) << qint64(2);
    QTest::newRow("no duration: a minute later") << QTime(14, 1) << qint64(0) << qint64(0);
    // Virada runs from 23:30 for an hour but is not carried past midnight, so 0:10 is free.
    QTest::newRow("running past midnight") << QTime(23, 59) << qint64(0) << qint64(3);
    QTest::newRow("past midnight is not the morning") << QTime(0, 10) << qint64(0) << qint64(0);
}

void TstRegras::conflito()
{
    QFETCH(QTime, nova);
    QFETCH(qint64, editado);
    QFETCH(qint64, esperado);
    const QDate dia(2026, 12, 14);
    const QList<CompromissoMarcado> doDia = {
        { 1, "REUNIÃO", "Diretoria", dia, QTime(9, 0), QTime(1, 0) },
        { 4, "VISITA", "Obra", dia, QTime(9, 30), QTime(0, 30) },
        { 2, "TELEFONAR", "Banco", dia, QTime(14, 0), QTime(0, 0) },
        { 3, "EVENTO", "Virada", dia, QTime(23, 30), QTime(1, 0) },
    };
    const auto c = primeiroConflito(doDia, nova, editado ? std::optional<qint64>(editado) : std::nullopt);
    QCOMPARE(c ? c->codigo : qint64(0), esperado);
}

void TstRegras::textoDoConflito()
{
    // The expected text uses carriage returns as line breaks, the date as dd/MM/yy, the time as
    // HH:mm and the duration in brackets.
    const CompromissoMarcado c { 7, "REUNIÃO", "Diretoria", QDate(2026, 12, 14), QTime(9, 5), QTime(1, 30) };
    const QString esperado
        = "EXISTE UM COMPROMISSO QUE TERÁ DURAÇÃO PREVISTA PARA TERMINAR\r DENTRO DA MESMA DATA E HORA QUE VOCÊ ESTÁ "
          "MARCANDO AGORA:\r\rTIPO: REUNIÃO\rCOMPROMISSOS: Diretoria\rDATA: 14/12/26\rHORA: 09:05 --> PREVISÃO PARA "
          "DURAR POR [01:30]\r\rDESEJA CONTINUAR A MARCAÇÃO NESTA MESMA DATA E HORA?";
    QCOMPARE(textoConflito(c), esperado);
    QCOMPARE(tituloConflito.toString(), QStringLiteral("[ AVISO IMPORTANTE ]"));
}

void TstRegras::consultaDoDia()
{
    const QString sql = sqlCompromissosDoDia();
    const QVariantMap p = parametrosCompromissosDoDia(7, QDate(2026, 12, 14));
    // Every value the user chose travels as a parameter, none inside the text.
    QCOMPARE(nomesDeParametros(sql), QSet<QString>({ "USUARIO", "DATA" }));
    QCOMPARE(p.value("USUARIO").toInt(), 7);
    QCOMPARE(p.value("DATA").toDate(), QDate(2026, 12, 14));
    // The done filter is a fixed literal, and no part of the date appears in the text.
    QVERIFY(sql.contains(QStringLiteral("CUMPRIDO='N'")));
    QVERIFY(!sql.contains(QStringLiteral("2026")));
}

void TstRegras::filtrosDaLista()
{
    QCOMPARE(filtroCompromissosDoDia(QDate(2026, 3, 5), 1, QStringLiteral("Todos")),
        QStringLiteral("DATAMAR=#05/03/2026# AND COD_USU='1' AND CUMPRIDO<>'PEND'"));
    QCOMPARE(filtroCompromissosDoMes(QDate(2026, 3, 5), 12, QStringLiteral("REUNIÃO")),
        QStringLiteral("MES='mar/2026' AND COD_USU='12' AND CUMPRIDO<>'PEND' AND TIPO='REUNIÃO'"));
    // A quote inside the type is doubled.
    QCOMPARE(filtroCompromissosDoDia(QDate(2026, 12, 31), 2, QStringLiteral("D'X")),
        QStringLiteral("DATAMAR=#31/12/2026# AND COD_USU='2' AND CUMPRIDO<>'PEND' AND TIPO='D''X'"));
}

void TstRegras::linhaInserida_data()
{
    QTest::addColumn<int>("dono");
    QTest::addColumn<QString>("nomeCriador");
    QTest::addColumn<QString>("titulo");
    QTest::newRow("own row keeps its title") << 1 << "Maria Aparecida"
                                             << "Reunião";
    // A copy for another owner gets the creator's name cut to ten characters in parentheses.
    QTest::newRow("copy for another user, long name cut at ten") << 2 << "Maria Aparecida"
                                                                 << "Reunião(Maria Apar)";
    QTest::newRow("copy, short name") << 3 << "Zé"
                                      << "Reunião(Zé)";
}

void TstRegras::linhaInserida()
{
    QFETCH(int, dono);
    QFETCH(QString, nomeCriador);
    QFETCH(QString, titulo);
    NovoCompromisso c;
    c.titulo = QStringLiteral("Reunião");
    c.data = QDate(2026, 12, 14);
    c.hora = QTime(9, 5, 33);
    c.tipo = QStringLiteral("REUNIÃO");
    c.dono = dono;
    c.replica = QStringLiteral("RB2");
    c.envioEmail = true;
    // The second argument is the creator's code, 1, so any other owner makes a copy.
    const QVariantMap v = valoresDaLinha(c, 1, nomeCriador);
    QCOMPARE(v.value("TITULO").toString(), titulo);
    QCOMPARE(v.value("COD_USU").toInt(), dono);
    QCOMPARE(v.value("MES").toString(), QStringLiteral("dez/2026"));
    QCOMPARE(v.value("DATAMAR").toDate(), QDate(2026, 12, 14));
    // Seconds are dropped from the time, an unset duration is stored as 0:00, envioEmail true
    // becomes 1, CUMPRIDO starts as N and DESBLOQ as false.
    QCOMPARE(v.value("HORAMAR").toTime(), QTime(9, 5));
    QCOMPARE(v.value("DURACAO").toTime(), QTime(0, 0));
    QCOMPARE(v.value("CUMPRIDO").toString(), QStringLiteral("N"));
    QCOMPARE(v.value("REPLICA").toString(), QStringLiteral("RB2"));
    QCOMPARE(v.value("ENVIO_EMAIL").toInt(), 1);
    QCOMPARE(v.value("DESBLOQ").toBool(), false);
}

// No widgets are needed, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TstRegras)
#include "tst_regras.moc"
