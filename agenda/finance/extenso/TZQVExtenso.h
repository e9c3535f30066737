#pragma once

#include "platform/Money.h"

#include <QString>

namespace agenda {

// The amount in words, as on a cheque: Portuguese number words in unaccented
// capitals ("TRES", "MILHAO"), the currency words as given for the whole part
// and "CENTAVO"/"CENTAVOS" for the cents:
//
//     TZQVExtenso e;
//     e.setMoedaSingular("Real");
//     e.setMoedaPlural("Reais");
//     e.setValor(Money::fromCents(123456));
//     e.Extenso();  // "UM MIL E DUZENTOS E TRINTA E QUATRO Reais E CINQUENTA E SEIS CENTAVOS"
//
// The value is rounded to cents once (half away from zero) and both the whole
// part and the cents come from that one value.
//
// The words reach 999.999.999,99. A negative value or one of a billion or
// more has no words: Extenso() is empty and foraDoLimite() true, so a caller
// refuses it instead of printing words that do not match the figure.
class TZQVExtenso
{
public:
    static constexpr std::int64_t limiteCentavos = 100000000000LL; // 1.000.000.000,00

    QString Extenso() const { return m_extenso; }
    bool foraDoLimite() const { return m_foraDoLimite; }

    platform::Money Valor() const { return m_valor; }
    void setValor(platform::Money valor);
    QString MoedaSingular() const { return m_singular; }
    void setMoedaSingular(const QString& moeda);
    QString MoedaPlural() const { return m_plural; }
    void setMoedaPlural(const QString& moeda);

    // The words of a value with the given currency words, without an object.
    static QString porExtenso(platform::Money valor, const QString& singular, const QString& plural);

    // The message a window shows for a value without words.
    static QString textoForaDoLimite();

private:
    void recalcular();

    platform::Money m_valor;
    QString m_singular;
    QString m_plural;
    QString m_extenso;
    bool m_foraDoLimite = false;
};

} // namespace agenda
