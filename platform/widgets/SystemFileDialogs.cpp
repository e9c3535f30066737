/*
 * Implements FileDialogs with Qt's static file dialogs, each parented to the active window so it
 * opens over it, or unparented when none is active; each returns an empty string when the user
 * cancels.
 */
#include "SystemFileDialogs.h"

#include <QApplication>
#include <QFileDialog>

namespace platform {

QString SystemFileDialogs::openFile(const QString& title, const QString& folder, const QString& filter)
{
    return QFileDialog::getOpenFileName(QApplication::activeWindow(), title, folder, filter);
}

QString SystemFileDialogs::saveFile(
    const QString& title, const QString& suggested, const QString& filter, Overwrite overwrite)
{
    // Only Overwrite::Replace turns off the question; any other value keeps Qt's overwrite
    // confirmation.
    const QFileDialog::Options options
        = overwrite == Overwrite::Replace ? QFileDialog::DontConfirmOverwrite : QFileDialog::Options();
    // The filter the user picked is not reported back, hence nullptr.
    return QFileDialog::getSaveFileName(QApplication::activeWindow(), title, suggested, filter, nullptr, options);
}

QString SystemFileDialogs::folder(const QString& title, const QString& start)
{
    return QFileDialog::getExistingDirectory(QApplication::activeWindow(), title, start);
}

} // namespace platform
