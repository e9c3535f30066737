#pragma once

namespace agenda {

class TForm1_plus;

// Plugs the print path into the desk: the appointment panel's three print
// entries. Call after the appointments are installed.
void installImpressao(TForm1_plus& main);

} // namespace agenda
