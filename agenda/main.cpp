#include "agenda/core/ui/AgendaApp.h"

#include <QApplication>

namespace agenda {
// Generated from the feature folders' declarations (see agenda/CMakeLists.txt).
void installFeatures(AgendaShell& desk);
} // namespace agenda

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    return agenda::runAgenda(app, agenda::installFeatures);
}
