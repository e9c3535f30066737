#pragma once

#include "agenda/contacts/Aniversarios.h"

#include <QList>
#include <QString>

class QPagedPaintDevice;

namespace contacts {

// The birthday panel's list, printed straight onto the device (the default
// printer; a PDF writer in tests), portrait: on every page "LISTA DE
// ANIVERSARIANTES", the user and a rule; two lines per contact in the list's
// order (number, birthday, name and phones; then the address); after the
// last one a dashed line and the agenda's signature at the foot of the page.
// By-period lists call the third phone "Fone 3", by-day lists "Outro F".
// Returns the pages printed (0 when the device could not be opened).
int imprimirAniversariantes(
    QPagedPaintDevice& device, const QString& usuario, const QList<ContatoResumo>& lista, bool porPeriodo);

// The texts of one contact's two lines, in print order (what a test compares).
QStringList linhasDoAniversariante(int numero, const ContatoResumo& c, bool porPeriodo);

} // namespace contacts
