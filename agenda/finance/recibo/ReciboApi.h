#pragma once

#include "platform/Money.h"

#include <QString>

namespace agenda {

// What the receipt feature offers to the others (found through
// AgendaShell::services()): the receivables window's "Emitir Recibo".
//
//     if (auto* recibos = desk.services().find<ReciboApi>())
//         recibos->abrirRecibo(parcela.valor, contato.nome, QString::number(parcela.numero));
//     else
//         platform::messages().notice(featureNotAvailableText());
class ReciboApi
{
public:
    virtual ~ReciboApi() = default;

    // Opens the receipt window (modal; returns when it closes) filled in with
    // the amount, the payer, the reason "Recebimento da Parcela " with
    // `referente` (the instalment number) as its first complement, and today.
    virtual void abrirRecibo(platform::Money valor, const QString& pagador, const QString& referente) = 0;
};

} // namespace agenda
