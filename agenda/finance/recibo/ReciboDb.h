#pragma once

#include "agenda/core/data/Connection.h"
#include "platform/Money.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace agenda {

// A saved receipt (a row of RECIBO), known to the user by its title.
struct Recibo
{
    qint64 autocod = 0; // AUTOCOD
    QString titulo; // TITULO
    platform::Money valor; // VALOR
    QDate data; // DATA
    QString recebi = QStringLiteral("Recebi de"); // RECEBI: the lead-in
    QString recebiCompl; // RECEBI_COMPL: the payer
    QString corresp; // CORRESP: the reason
    QString correspCompl1; // CORRESP_COMPL1
    QString correspCompl2; // CORRESP_COMPL2
    QString cidade; // CIDADE: "Cidade/UF"
    int modelo = 0; // MODELO: 0 "Modelo 1", 1 "Modelo 2"
    QString cnpjCpf; // CNPJ_CPF

    bool operator==(const Recibo&) const = default;
};

// The only code that writes RECIBO. Every function throws data::DbError.
namespace ReciboDb {

std::optional<Recibo> porTitulo(data::Connection& con, const QString& titulo);

// The receipts whose title begins with `prefixo` (every receipt for an empty
// one), by title. The prefix is compared as text, never as a pattern.
QList<Recibo> localizar(data::Connection& con, const QString& prefixo = {});

enum class Gravacao { Incluido, Substituido, TituloExiste };

// Writes the receipt under its title: a new row, or, when a receipt with that
// title exists, that row rewritten if `substituir` is set (otherwise nothing
// is written and TituloExiste returned, for the window to ask). The check and
// the write are one transaction. Texts longer than their columns are cut.
Gravacao gravar(data::Connection& con, const Recibo& recibo, bool substituir);

} // namespace ReciboDb

} // namespace agenda
