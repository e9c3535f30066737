/*
 * Starts the agenda: registers concrete platform services, shows a main window whose centre is a
 * single caption label, and runs the event loop until the application quits.
 */
#include "AgendaApp.h"

#include "platform/Services.h"
#include "platform/widgets/BoxMessageService.h"
#include "platform/widgets/SystemFileDialogs.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>

namespace agenda {

int runAgenda(QApplication& app)
{
    platform::FileSettingsStore settings;
    platform::BoxMessageService messages;
    platform::SystemClock clock;
    platform::SystemSoundPlayer sound;
    platform::SystemShell shell;
    platform::SystemFileDialogs dialogs;
    // The services are locals of runAgenda, so they exist only while it runs, which covers the
    // whole event loop started below.
    platform::setServices({&settings, &messages, &clock, &sound, &shell, &dialogs});

    app.setApplicationName(QStringLiteral("Tarvo Agenda 3.5 Devo"));
    QMainWindow window;
    window.setObjectName(QStringLiteral("TForm1_plus"));
    window.setWindowTitle(QStringLiteral("Tarvo Agenda 3.5 Devo"));
    auto* label = new QLabel(QStringLiteral("Tarvo Agenda 3.5 Devo"), &window);
    label->setAlignment(Qt::AlignCenter);
    window.setCentralWidget(label);
    window.resize(800, 600);
    window.show();
    return app.exec();
}

} // namespace agenda
