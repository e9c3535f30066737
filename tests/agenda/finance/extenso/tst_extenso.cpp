/*
 * Tests TZQVExtenso, which spells a Money amount in Portuguese words followed by the given
 * currency words and then the cents. The static porExtenso is checked against a table of examples,
 * against an independent speller (ateMil and referencia) for every cent from zero to two thousand,
 * and against rounding of raw values finer than a cent. The range limit is checked too. The object
 * form keeps the value and the currency words as properties and recomputes Extenso whenever one of
 * them changes.
 */
#include "agenda/finance/extenso/TZQVExtenso.h"

#include <QStringList>
#include <QTest>

using agenda::TZQVExtenso;
using platform::Money;

namespace {

// A second speller, written from the number rules for reading amounts up to
// a few thousand: every part joined by "E", "CEM" alone, "UM MIL", the
// currency after the whole part (singular for one) and the cents after " E ".
QString ateMil(int n)
{
    // Each table is indexed by a digit, or by the whole remainder below 20, with index 0 left
    // empty. Numbers up to nineteen have their own words, so they skip the tens table.
    static const QStringList ate19 = { {}, "UM", "DOIS", "TRES", "QUATRO", "CINCO", "SEIS", "SETE", "OITO", "NOVE",
        "DEZ", "ONZE", "DOZE", "TREZE", "QUATORZE", "QUINZE", "DEZESSEIS", "DEZESSETE", "DEZOITO", "DEZENOVE" };
    static const QStringList dezenas
        = { {}, {}, "VINTE", "TRINTA", "QUARENTA", "CINQUENTA", "SESSENTA", "SETENTA", "OITENTA", "NOVENTA" };
    static const QStringList centenas = { {}, "CENTO", "DUZENTOS", "TREZENTOS", "QUATROCENTOS", "QUINHENTOS",
        "SEISCENTOS", "SETECENTOS", "OITOCENTOS", "NOVECENTOS" };
    // Exactly 100 is "CEM", while 101 to 199 use "CENTO". For example, 123 collects CENTO, VINTE
    // and TRES and joins them as "CENTO E VINTE E TRES"; 0 yields an empty string.
    if (n == 100)
        return QStringLiteral("CEM");
    QStringList partes;
    if (n / 100)
        partes << centenas.at(n / 100);
    const int resto = n % 100;
    if (resto > 0 && resto < 20) {
        partes << ate19.at(resto);
    } else if (resto >= 20) {
        partes << dezenas.at(resto / 10);
        if (resto % 10)
            partes << ate19.at(resto % 10);
    }
    return partes.join(QStringLiteral(" E "));
}

// referencia splits the cents into a whole part and cents; it has no million word, so it only
// covers amounts below one million. For example, 123456 gives 1234 and 56: "UM MIL" and "DUZENTOS
// E TRINTA E QUATRO" joined by " E ", then " Reais", then " E CINQUENTA E SEIS CENTAVOS".
QString referencia(qint64 centavos)
{
    const qint64 inteiro = centavos / 100;
    const int c = int(centavos % 100);
    QStringList partes;
    if (inteiro >= 1000)
        partes << ateMil(int(inteiro / 1000)) + QStringLiteral(" MIL");
    // A whole number of thousands, such as 2000, adds no second group and ends in "DOIS MIL".
    if (inteiro % 1000)
        partes << ateMil(int(inteiro % 1000));
    QString texto = partes.join(QStringLiteral(" E "));
    // A zero whole part adds no currency word, so the cents stand alone and an amount of zero
    // gives an empty string.
    if (inteiro > 0)
        texto += inteiro == 1 ? QStringLiteral(" Real") : QStringLiteral(" Reais");
    if (c > 0) {
        const QString cent = ateMil(c) + (c == 1 ? QStringLiteral(" CENTAVO") : QStringLiteral(" CENTAVOS"));
        texto = inteiro > 0 ? texto + QStringLiteral(" E ") + cent : cent;
    }
    return texto;
}

// Shorthand used by every comparison, fixing the currency words to Real and Reais.
QString extenso(Money v)
{
    return TZQVExtenso::porExtenso(v, QStringLiteral("Real"), QStringLiteral("Reais"));
}

} // namespace

class TstExtenso : public QObject
{
    Q_OBJECT
private slots:
    void exemplos_data();
    void exemplos();
    void todosAteDoisMil();
    void arredondaUmaVez_data();
    void arredondaUmaVez();
    void semPalavras_data();
    void semPalavras();
    void propriedadesRecalculam();
};

// From one million up, the expected texts follow rules that referencia does not model. Whole
// millions take "DE" before the currency. The rows show " E " after MILHAO or MILHOES before a
// group below 100 or a whole hundred (21, 100, 200) but not before 250 or 999, while after MIL it
// appears every time. The last row is the largest accepted amount.
void TstExtenso::exemplos_data()
{
    QTest::addColumn<qint64>("centavos");
    QTest::addColumn<QString>("esperado");
    const auto linha
        = [](const char* nome, qint64 c, const char* t) { QTest::newRow(nome) << c << QString::fromLatin1(t); };
    linha("0", 0, "");
    linha("0,01", 1, "UM CENTAVO");
    linha("0,50", 50, "CINQUENTA CENTAVOS");
    linha("0,99", 99, "NOVENTA E NOVE CENTAVOS");
    linha("1,00", 100, "UM Real");
    linha("1,50", 150, "UM Real E CINQUENTA CENTAVOS");
    linha("1,99", 199, "UM Real E NOVENTA E NOVE CENTAVOS");
    linha("2,00", 200, "DOIS Reais");
    linha("17,00", 1700, "DEZESSETE Reais");
    linha("100,00", 10000, "CEM Reais");
    linha("101,00", 10100, "CENTO E UM Reais");
    linha("1.000,00", 100000, "UM MIL Reais");
    linha("1.001,00", 100100, "UM MIL E UM Reais");
    linha("1.234,56", 123456, "UM MIL E DUZENTOS E TRINTA E QUATRO Reais E CINQUENTA E SEIS CENTAVOS");
    linha("17.000,00", 1700000, "DEZESSETE MIL Reais");
    linha("100.000,00", 10000000, "CEM MIL Reais");
    linha("1.000.000,00", 100000000, "UM MILHAO DE Reais");
    linha("1.000.001,00", 100000100, "UM MILHAO E UM Reais");
    linha("1.001.000,00", 100100000, "UM MILHAO E UM MIL Reais");
    linha("1.100.000,00", 110000000, "UM MILHAO E CEM MIL Reais");
    linha("1.000.100,00", 100010000, "UM MILHAO E CEM Reais");
    linha("1.200.000,00", 120000000, "UM MILHAO E DUZENTOS MIL Reais");
    linha("1.250.000,00", 125000000, "UM MILHAO DUZENTOS E CINQUENTA MIL Reais");
    linha("2.000.000,00", 200000000, "DOIS MILHOES DE Reais");
    linha("17.000.000,00", 1700000000, "DEZESSETE MILHOES DE Reais");
    linha("21.021.021,00", 2102102100, "VINTE E UM MILHOES E VINTE E UM MIL E VINTE E UM Reais");
    linha("999.999.999,99", 99999999999,
        "NOVECENTOS E NOVENTA E NOVE MILHOES NOVECENTOS E NOVENTA E NOVE MIL E NOVECENTOS E NOVENTA E NOVE Reais E "
        "NOVENTA E NOVE CENTAVOS");
}

void TstExtenso::exemplos()
{
    QFETCH(qint64, centavos);
    QFETCH(QString, esperado);
    // Money::fromCents keeps the column's value exact, so only the spelling is under test.
    QCOMPARE(extenso(Money::fromCents(centavos)), esperado);
}

void TstExtenso::todosAteDoisMil()
{
    int diferentes = 0;
    // The loop checks 200,001 amounts, from 0,00 to 2.000,00 inclusive, against the independent
    // speller.
    for (qint64 c = 0; c <= 200000; ++c) {
        const QString obtido = extenso(Money::fromCents(c));
        const QString esperado = referencia(c);
        // The counter is incremented only when the texts differ, so it counts every mismatch but
        // logs just the first five to keep the output short; the QCOMPARE below reports the total.
        if (obtido != esperado && ++diferentes <= 5)
            qWarning("%s: \"%s\" <> \"%s\"", qPrintable(Money::fromCents(c).format()), qPrintable(obtido),
                qPrintable(esperado));
    }
    QCOMPARE(diferentes, 0);
}

void TstExtenso::arredondaUmaVez_data()
{
    // fromRaw takes ten-thousandths of a unit. Each value is rounded half up to cents once: 0,2849
    // gives 28 cents, whereas rounding first to 0,285 and then again would give 29. At 999,9999
    // the rounding carries into the whole part, and 0,0049 rounds to zero, which spells as
    // nothing.
    QTest::addColumn<qint64>("decimosDeMilesimo");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("0,2899 -> 0,29") << qint64(2899) << "VINTE E NOVE CENTAVOS";
    QTest::newRow("0,285 -> 0,29") << qint64(2850) << "VINTE E NOVE CENTAVOS";
    QTest::newRow("0,2849 -> 0,28") << qint64(2849) << "VINTE E OITO CENTAVOS";
    QTest::newRow("0,995 -> 1,00") << qint64(9950) << "UM Real";
    QTest::newRow("1,995 -> 2,00") << qint64(19950) << "DOIS Reais";
    QTest::newRow("999,9999 -> 1.000,00") << qint64(9999999) << "UM MIL Reais";
    QTest::newRow("0,0049 -> 0") << qint64(49) << "";
}

void TstExtenso::arredondaUmaVez()
{
    QFETCH(qint64, decimosDeMilesimo);
    QFETCH(QString, esperado);
    QCOMPARE(extenso(Money::fromRaw(decimosDeMilesimo)), esperado);
}

void TstExtenso::semPalavras_data()
{
    // foraDoLimite is true from one billion up and for any negative amount, even one cent below
    // zero, and then Extenso is empty. 999.999.999,99 and zero are still inside the range.
    QTest::addColumn<qint64>("centavos");
    QTest::addColumn<bool>("fora");
    QTest::newRow("um bilhão") << qint64(100000000000) << true;
    QTest::newRow("dois bilhões e um") << qint64(200000000100) << true;
    QTest::newRow("negativo") << qint64(-150) << true;
    QTest::newRow("um centavo negativo") << qint64(-1) << true;
    QTest::newRow("maior aceito") << qint64(99999999999) << false;
    QTest::newRow("zero") << qint64(0) << false;
}

void TstExtenso::semPalavras()
{
    QFETCH(qint64, centavos);
    QFETCH(bool, fora);
    TZQVExtenso e;
    e.setMoedaSingular(QStringLiteral("Real"));
    e.setMoedaPlural(QStringLiteral("Reais"));
    e.setValor(Money::fromCents(centavos));
    QCOMPARE(e.foraDoLimite(), fora);
    if (fora)
        QCOMPARE(e.Extenso(), QString());
    else
        QCOMPARE(e.Extenso(), extenso(Money::fromCents(centavos)));
}

void TstExtenso::propriedadesRecalculam()
{
    TZQVExtenso e;
    // No currency words are set yet, so both slots start empty.
    e.setValor(Money::fromCents(250));
    // Without currency words the number words keep their blanks.
    QCOMPARE(e.Extenso(), QStringLiteral("DOIS  E CINQUENTA CENTAVOS"));
    // Each setter recomputes, so the next Extenso already uses the new plural.
    e.setMoedaPlural(QStringLiteral("Reais"));
    QCOMPARE(e.Extenso(), QStringLiteral("DOIS Reais E CINQUENTA CENTAVOS"));
    e.setValor(Money::fromCents(100));
    // One whole unit uses the singular slot, which is still empty, hence the trailing blank until
    // setMoedaSingular fills it.
    QCOMPARE(e.Extenso(), QStringLiteral("UM "));
    e.setMoedaSingular(QStringLiteral("Real"));
    QCOMPARE(e.Extenso(), QStringLiteral("UM Real"));
    QCOMPARE(e.Valor(), Money::fromCents(100));
}

QTEST_MAIN(TstExtenso)
#include "tst_extenso.moc"
