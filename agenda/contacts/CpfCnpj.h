#pragma once

#include <QString>

// Brazilian taxpayer numbers: CPF (people, 11 digits) and CNPJ (businesses,
// 14 characters; since July 2026 the first twelve may also be letters A-Z).
namespace contacts {

// Drops the formatting characters ".", "-", "/" and blanks; letters become capitals.
QString normalizarCpfCnpj(const QString& texto);

// True for a CPF or CNPJ whose two check digits match. Formatting characters
// are ignored; a number made of one repeated character is refused.
bool validaCpfCnpj(const QString& texto);

// "123.456.789-09" for 11 characters, "12.ABC.345/01DE-35" for 14; other
// lengths are returned normalized, without a mask.
QString formatarCpfCnpj(const QString& texto);

// The check of the contact's CPF/CNPJ box on leaving it: up to 11 characters
// it is a CPF ("CPF inválido"), longer a CNPJ ("CNPJ inválido").
struct CampoCpfCnpj
{
    bool valido = true;
    QString armazenado; // what the column stores: the characters without punctuation
    QString exibido; // what the box shows after the check
    QString mensagem; // non-empty when refused
};
CampoCpfCnpj verificarCampoCpfCnpj(const QString& texto);

} // namespace contacts
