#pragma once

#include "platform/Money.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace agenda {

// One line of a quotation as the window keeps it until it is saved.
struct LinhaOrcamento
{
    qint64 codigo = 0; // CODIGO_IT: the item's CODITEM
    QString descricao; // read from ITENS, never stored with the line
    int quantidade = 1; // QUT_IT
    platform::Money valor; // VALOR_IT: unit price
    qint64 chave = 0; // AUTOCOD_IT; 0 for a line not stored yet
    platform::Money total() const { return valor * quantidade; } // TOTAL_IT
};

// A quotation, header and lines. numero 0: not yet written (its number is
// taken when it is saved).
struct Orcamento
{
    qint64 numero = 0; // NUM_ORC
    QDate data; // DATA_ORC
    QString para; // ORCAPARA_ORC
    QString prazo; // PRAZO_ORC
    QDate validade; // VALIDADE_ORC; invalid: none
    QString obs; // OBS_ORC
    QString percentual = QStringLiteral("0"); // DESC_ORC as typed
    platform::Money desconto; // VLR_DESC_ORC
    QList<LinhaOrcamento> linhas;

    platform::Money subTotal() const;
    platform::Money total() const { return subTotal() - desconto; } // TOTALGERAL_ORC
};

// The quotation's arithmetic and texts; no database, no widgets.
namespace RegrasOrcamento {

// A whole number typed in a code box ("12"); nothing for "1,5", "abc" or empty.
std::optional<qint64> numeroInteiro(const QString& texto);
// A quantity: a whole number of at least 1.
std::optional<int> quantidade(const QString& texto);

// A percentage as typed ("10", "12,5", "33,333") in thousandths of a percent;
// an empty text is 0. Nothing for a text that is not a number.
std::optional<qint64> percentualMilesimos(const QString& texto);
// Thousandths of a percent shown with up to three decimals: "20", "33,333", "12,5".
QString formatarPercentual(qint64 milesimos);

// The discount of a percentage: sub-total × p / 100, rounded half away from
// zero to the cent.
platform::Money descontoDoPercentual(platform::Money subTotal, qint64 milesimos);
// The percentage of a discount value: d × 100 / sub-total, rounded half away
// from zero to three decimals; 0 when the sub-total is 0 (no division).
qint64 percentualDoDesconto(platform::Money subTotal, platform::Money desconto);

// Delivery-time choices of the window ("" first: none chosen).
QStringList prazos();
// What the printed quotation shows for a delivery time: the text when it is
// one of the choices, else "Não Definido".
QString prazoImpresso(const QString& prazo);

inline QString textoItemInexistente()
{
    return QStringLiteral("Não existe o item informado!");
}
inline QString textoSemItens()
{
    return QStringLiteral("Não foi informado Itens para o Orçamento, portanto, nao será permitido Salvar!");
}
inline QString textoGravado()
{
    return QStringLiteral("Orçamento Gravado com Sucesso!");
}
inline QString textoEmEdicao()
{
    return QStringLiteral("Existe um Orçamento em Edição... Salve ou Cancele antes de Fechar");
}
inline QString tituloExportacao()
{
    return QStringLiteral("Orçamento - Tarvo Agenda Devo");
}

} // namespace RegrasOrcamento

} // namespace agenda
