/*
 * Declares SystemFileDialogs, the desktop implementation of FileDialogs built on Qt's file
 * dialogs.
 */
#pragma once

#include "platform/FileDialogs.h"

namespace platform {

class SystemFileDialogs : public FileDialogs
{
public:
    QString openFile(const QString& title, const QString& folder, const QString& filter) override;
    QString saveFile(
        const QString& title, const QString& suggested, const QString& filter, Overwrite overwrite) override;
    QString folder(const QString& title, const QString& start) override;
};

} // namespace platform
