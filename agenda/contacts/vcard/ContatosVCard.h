#pragma once

#include "VCard.h"

#include <QVariantMap>

#include <functional>

namespace data {
class Connection;
class DataSet;
} // namespace data

// The user's contacts to and from vCard files: what the windows call. Rows
// are written through the contacts' owner (ContatosDb).
namespace contacts::vcard {

// The columns of FONES a card fills, within the columns' sizes. Phones go to
// "Fone 1" (commercial: work), "Fone 2" (personal: home, cell) and then to
// the free boxes; what does not fit (a fifth phone, a third e-mail, an
// invalid CPF/CNPJ, a text cut to its box) is said in avisos.
QVariantMap colunasDoCartao(const Cartao& cartao, QStringList* avisos = nullptr);
// The card of a contact of the data set (a row of FONES, by row number).
Cartao cartaoDaLinha(const data::DataSet& contatos, int linha);

struct Importacao
{
    int incluidos = 0;
    int ignorados = 0; // cards without a name
    QStringList motivos;
    QStringList avisos; // what was left out or shortened, one line per kind
    QString erro; // set when nothing was written
    QString resumo() const;
};

// Imports a vCard file into the user's contacts, all in one transaction or
// nothing. progresso(feitos, total) is called as rows are written.
Importacao importar(
    data::Connection& conexao, int codUsu, const QByteArray& vcf, const std::function<void(int, int)>& progresso = {});

// The file of the data set's rows (all of them, or only the given row
// numbers), read without moving its current row.
QByteArray exportar(const data::DataSet& contatos, const QList<int>& linhas = {}, Versao versao = Versao::V30);

} // namespace contacts::vcard
