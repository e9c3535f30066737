/*
 * Picks one of three runs from the command line: print information text and exit, export in batch
 * with no window, or open the viewer window. Only the window run installs the message and file
 * dialog services, and it does so before the main window is made.
 */
#include "viewer/BatchExport.h"
#include "viewer/gui/FrmMain.h"
#include "viewer/gui/FrmPDF.h"

#include "platform/Services.h"
#include "platform/widgets/BoxMessageService.h"
#include "platform/widgets/SystemFileDialogs.h"

#include <QApplication>
#include <QGuiApplication>
#include <QTextStream>

#include <cstdio>

int main(int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);

    // Asked from a terminal: the answer, and no window.
    if (const QString info = informationText(arguments); !info.isEmpty()) {
        std::fputs(qPrintable(info + QLatin1Char('\n')), stdout);
        return 0;
    }

    if (isBatchExport(arguments)) {
        // No window: draws pages off screen, also where there is no display.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        QGuiApplication app(argc, argv);
        QString error;
        const int code = runBatchExport(arguments, error);
        if (code != 0)
            QTextStream(stderr) << error << Qt::endl;
        return code;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vispero"));
    QApplication::setApplicationDisplayName(QStringLiteral("Vispero"));

    platform::BoxMessageService messages;
    platform::SystemFileDialogs dialogs;
    platform::Services services;
    services.messages = &messages;
    services.fileDialogs = &dialogs;
    platform::setServices(services);

    // Lives for the whole run, so the window reuses one options dialog and keeps its last choice.
    TfrmPDF pdfOptions;
    TfrmMain window(arguments, &pdfOptions);
    window.show();
    return app.exec();
}
