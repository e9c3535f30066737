#include "agenda/core/ui/AgendaApp.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    return agenda::runAgenda(app);
}
