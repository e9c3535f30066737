#include "agenda/appointments/ui/InstallAppointments.h"
#include "agenda/contacts/ui/InstallContacts.h"
#include "agenda/core/ui/AgendaApp.h"
#include "agenda/maintenance/ui/InstallImpressao.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    return agenda::runAgenda(app, [](agenda::TForm1_plus& main, agenda::TForm_login& login) {
        agenda::installAppointments(main, login);
        agenda::installContacts(main, login);
        agenda::installImpressao(main);
    });
}
