#pragma once

namespace agenda {

class AgendaShell;

// The reminders: the timer steps (e-mail notice, persistence, bills due, the
// minute check), the options-menu entries "Pendências de Compromissos" and
// "Sistema de Persistência...", the appointment grid's "Grampear na Tela" and
// "Enviar Todos por E-mail", the pending notice and the pinned notes.
void installLembretes(AgendaShell& desk);

} // namespace agenda
