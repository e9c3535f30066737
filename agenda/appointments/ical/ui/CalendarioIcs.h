#pragma once

namespace agenda {

class AgendaShell;
class CompromissosApi;

// What the appointment grid's menu and Manutenção offer for calendar files:
// each asks what it needs (period, file), shows progress on long files and
// says the result in Portuguese. The work is done by appointments::ical.
void exportarCalendarioDoPeriodo(AgendaShell& desk, CompromissosApi& compromissos);
void exportarCompromissoAtual(AgendaShell& desk, CompromissosApi& compromissos);
// compromissos may be null (the appointments feature is not installed): the
// import still writes, and the list is read again when it is there.
void importarCalendario(AgendaShell& desk, CompromissosApi* compromissos);

} // namespace agenda
