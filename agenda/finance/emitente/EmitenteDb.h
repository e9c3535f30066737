#pragma once

#include "agenda/core/data/Connection.h"

#include <QString>

#include <optional>

namespace agenda {

// The issuing business: the single row of EMITENTE (the first row when an
// older database holds more than one).
struct Emitente
{
    qint64 codigo = 0; // COD_EM; 0 for a row not yet written
    QString nomeFantasia; // NOMEFAN_EM
    QString razaoSocial; // NOMERAZ_EM
    QString endereco; // END_EM
    QString bairro; // BAIRRO_EM
    QString cidade; // CIDADE
    QString cep; // CEP_EM
    QString uf; // UF_EM
    QString cnpj; // CNPJ_EM
    QString inscricao; // INSCR_EM
    QString fone; // FONE_EM
    QString email; // E-MAIL_EM
    QString site; // SITE_EM
    QString logo; // LOGO_EM: path of a logo picture

    bool operator==(const Emitente&) const = default;
};

// The only code that writes EMITENTE. Every function throws data::DbError.
namespace EmitenteDb {

// The first issuer row, or nothing for an empty table.
std::optional<Emitente> ler(data::Connection& con);

// Writes the issuer: changes the first row, or adds it when the table is
// empty (whatever codigo says). Texts longer than their columns are cut.
// Returns the row's COD_EM. The change is saved against `lido`, the issuer as
// the panel read it (nullopt: the panel found none): only the fields changed
// are written, while they still hold what was read; a field another copy
// changed meanwhile is refused with data::ConflictError, nothing written.
qint64 gravar(data::Connection& con, const std::optional<Emitente>& lido, const Emitente& emitente);

// The business name printed on every report: the first issuer row's company
// name, else its trade name, else empty.
QString nomeEmpresa(data::Connection& con);
QString nomeEmpresa(const std::optional<Emitente>& emitente);

// "Cidade/UF" for the receipt's place line: the city, "/" and the state when
// the city is filled, else empty.
QString cidadeUf(const std::optional<Emitente>& emitente);

} // namespace EmitenteDb

} // namespace agenda
