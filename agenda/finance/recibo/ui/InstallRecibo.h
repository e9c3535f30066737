#pragma once

namespace agenda {

class AgendaShell;

// Receipts: the desk's receipt icon opens the receipt window; the receivables
// find ReciboApi in the desk's services for "Emitir Recibo".
void installRecibo(AgendaShell& desk);

} // namespace agenda
