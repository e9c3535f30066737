/*
 * Turns an amount into Portuguese words for cheques and receipts. grupo spells out one group of
 * three digits, and porExtenso splits the rounded cents into millions, thousands, units and cents,
 * placing "E", "MIL", "MILHAO"/"MILHOES" and the currency words between the groups. Each setter
 * stores its value and recalculates, so Extenso() and foraDoLimite() always reflect the latest
 * value and currency words.
 */
#include "TZQVExtenso.h"

namespace agenda {

namespace {

const char* const kUnidades[] = { "UM ", "DOIS ", "TRES ", "QUATRO ", "CINCO ", "SEIS ", "SETE ", "OITO ", "NOVE " };
const char* const kDezenas[]
    = { "DEZ ", "VINTE ", "TRINTA ", "QUARENTA ", "CINQUENTA ", "SESSENTA ", "SETENTA ", "OITENTA ", "NOVENTA " };
// Seventeen is "DEZESSETE"; the misspelt form would print on every receipt of
// 17, 17 thousand or 17 million.
const char* const kDez[] = { "DEZ ", "ONZE ", "DOZE ", "TREZE ", "QUATORZE ", "QUINZE ", "DEZESSEIS ", "DEZESSETE ",
    "DEZOITO ", "DEZENOVE " };
const char* const kCentenas[] = { "CENTO ", "DUZENTOS ", "TREZENTOS ", "QUATROCENTOS ", "QUINHENTOS ", "SEISCENTOS ",
    "SETECENTOS ", "OITOCENTOS ", "NOVECENTOS " };

// The words of a group of three digits (0 gives nothing), each word with its
// trailing blank.
QString grupo(int g)
{
    // For example, 115 gives h=1 and du=15, which takes the 10–19 branch and produces "CENTO E
    // QUINZE ". An exact 100 gives "CEM ".
    QString s;
    const int h = g / 100;
    const int du = g % 100;
    const int d = du / 10;
    const int u = du % 10;
    if (h != 0)
        s += QLatin1String(g == 100 ? "CEM " : kCentenas[h - 1]);
    if (du >= 10 && du <= 19) {
        if (h != 0)
            s += QLatin1String("E ");
        s += QLatin1String(kDez[du - 10]);
    } else {
        if (d >= 2) {
            if (h != 0)
                s += QLatin1String("E ");
            s += QLatin1String(kDezenas[d - 1]);
        }
        if (u != 0) {
            if (h != 0 || d != 0)
                s += QLatin1String("E ");
            s += QLatin1String(kUnidades[u - 1]);
        }
    }
    return s;
}

} // namespace

QString TZQVExtenso::porExtenso(platform::Money valor, const QString& singular, const QString& plural)
{
    // The rounded amount's raw value divided by 100 is taken as the count of cents; 1.234,56 gives
    // 123456, which splits into inteiro 1234 and c 56.
    const std::int64_t centavosTotais = valor.roundedToCents().raw() / 100;
    if (centavosTotais < 0 || centavosTotais >= limiteCentavos)
        return {};
    const std::int64_t inteiro = centavosTotais / 100;
    const int c = int(centavosTotais % 100);
    const int m = int(inteiro / 1000000 % 1000);
    const int t = int(inteiro / 1000 % 1000);
    const int u = int(inteiro % 1000);

    QString s;
    if (m != 0)
        s += grupo(m) + QLatin1String(m == 1 ? "MILHAO " : "MILHOES ");
    // With millions present, an "E" follows them when the thousands are at most 100 and something
    // follows. For example, 1.000.500 gives "UM MILHAO E QUINHENTOS ", and 2.000.000 gets no "E".
    if (m != 0 && t <= 100) {
        if (!(t == 0 && u == 0))
            s += QLatin1String("E ");
    } else if (t % 100 == 0 && u == 0) {
        // This "E" can also come before nothing; for 0,50 the text reads "E CINQUENTA CENTAVOS"
        // and the leading "E " is removed at the end.
        s += QLatin1String("E ");
    }
    if (t != 0)
        s += grupo(t) + QLatin1String("MIL ");
    if (t != 0 && u != 0)
        s += QLatin1String("E ");
    // The singular is used only when the whole part is exactly 1, because cents below 200 mean
    // 1,xx; for example, 1,50 gives "UM Real E CINQUENTA CENTAVOS".
    if (u != 0)
        s += grupo(u) + (centavosTotais < 200 ? singular : plural);
    // Exact millions take "DE" before the currency word, as in "DOIS MILHOES DE Reais".
    if (t == 0 && u == 0 && m != 0)
        s += QLatin1String("DE ") + plural;
    else if (u == 0 && (m != 0 || t != 0))
        s += plural;
    if (c != 0) {
        // " E " joins the cents only to a whole part, so cents alone start directly with their
        // words.
        if (inteiro > 0)
            s += QLatin1String(" E ");
        s += grupo(c) + QLatin1String(c == 1 ? "CENTAVO" : "CENTAVOS");
    }
    if (s.startsWith(QLatin1String("E ")))
        s.remove(0, 2);
    return s;
}

QString TZQVExtenso::textoForaDoLimite()
{
    return QStringLiteral("O valor por extenso só pode ser escrito para valores de 0,00 até 999.999.999,99.");
}

void TZQVExtenso::setValor(platform::Money valor)
{
    m_valor = valor;
    recalcular();
}

void TZQVExtenso::setMoedaSingular(const QString& moeda)
{
    m_singular = moeda;
    recalcular();
}

void TZQVExtenso::setMoedaPlural(const QString& moeda)
{
    m_plural = moeda;
    recalcular();
}

void TZQVExtenso::recalcular()
{
    // This uses the same rounding and the same limit as porExtenso, so the flag is true exactly
    // when that method returns empty because the value is out of range.
    const std::int64_t centavos = m_valor.roundedToCents().raw() / 100;
    m_foraDoLimite = centavos < 0 || centavos >= limiteCentavos;
    m_extenso = porExtenso(m_valor, m_singular, m_plural);
}

} // namespace agenda
