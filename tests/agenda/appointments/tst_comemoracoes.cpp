/*
 * Checks the built-in table of commemorative dates and the day lookup, with no database. tabela
 * requires at least 40 rows, each with a valid storable date matching its day and month, a
 * non-blank description and no repeated description, and requires the listed fixed-date national
 * holidays. doDia runs descricoesDoDia over the table and passes the result to linhasDaListaDoDia,
 * expecting an empty trailing line after a single entry and no lines at all when nothing matches.
 */
#include "agenda/appointments/Comemoracoes.h"

#include <QSet>
#include <QTest>

using namespace appointments;

class TstComemoracoes : public QObject
{
    Q_OBJECT
private slots:
    void tabela();
    void doDia_data();
    void doDia();
};

void TstComemoracoes::tabela()
{
    const QList<DataComemorativa> linhas = datasComemorativas();
    QVERIFY(linhas.size() >= 40);
    QSet<QString> vistas;
    for (const DataComemorativa& l : linhas) {
        // Each row must give a valid storable date with its own day and month.
        QVERIFY2(dataParaGravar(l).isValid(), qPrintable(l.descricao));
        QCOMPARE(dataParaGravar(l).day(), l.dia);
        QCOMPARE(dataParaGravar(l).month(), l.mes);
        QVERIFY(!l.descricao.trimmed().isEmpty());
        QVERIFY2(!vistas.contains(l.descricao), qPrintable(l.descricao));
        vistas.insert(l.descricao);
    }
    // The national holidays of fixed date are all there.
    for (const char* feriado : { "Confraternização Universal", "Tiradentes", "Dia do Trabalho",
             "Independência do Brasil", "Nossa Senhora Aparecida", "Finados", "Proclamação da República",
             "Dia Nacional de Zumbi e da Consciência Negra", "Natal" })
        QVERIFY2(vistas.contains(QString::fromUtf8(feriado)), feriado);
}

void TstComemoracoes::doDia_data()
{
    QTest::addColumn<QDate>("data");
    QTest::addColumn<QStringList>("linhas");
    QTest::newRow("two on one day") << QDate(2026, 10, 12)
                                    << QStringList { "Nossa Senhora Aparecida", "Dia das Crianças" };
    QTest::newRow("one: an empty line follows") << QDate(2026, 4, 21) << QStringList { "Tiradentes", "" };
    QTest::newRow("any year matches") << QDate(1950, 9, 7) << QStringList { "Independência do Brasil", "" };
    QTest::newRow("black consciousness day")
        << QDate(2026, 11, 20) << QStringList { "Dia Nacional de Zumbi e da Consciência Negra", "" };
    QTest::newRow("none: hidden") << QDate(2026, 2, 3) << QStringList {};
    // No entry falls on the 29th of February.
    QTest::newRow("leap day: none") << QDate(2024, 2, 29) << QStringList {};
    QTest::newRow("same day, other month") << QDate(2026, 4, 12) << QStringList {};
}

void TstComemoracoes::doDia()
{
    QFETCH(QDate, data);
    QFETCH(QStringList, linhas);
    QCOMPARE(linhasDaListaDoDia(descricoesDoDia(datasComemorativas(), data)), linhas);
}

QTEST_GUILESS_MAIN(TstComemoracoes)
#include "tst_comemoracoes.moc"
