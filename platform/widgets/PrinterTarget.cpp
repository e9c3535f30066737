/*
 * Gives printing code one switchable PrinterTarget: the system's default printer with its set-up
 * dialog, or a PDF file. instance returns the target installed through setInstance when there is
 * one, else a SystemPrinterTarget made on first use. setInstance does not take ownership, so an
 * installed target must outlive its use or be replaced with null first.
 */
#include "PrinterTarget.h"

#include <QDialogButtonBox>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>

namespace platform {

namespace {
PrinterTarget* g_target = nullptr;
}

PrinterTarget& PrinterTarget::instance()
{
    static SystemPrinterTarget system;
    return g_target ? *g_target : system;
}

void PrinterTarget::setInstance(PrinterTarget* target)
{
    g_target = target;
}

QString PrinterTarget::noPrinterText()
{
    return QStringLiteral("Nenhuma impressora está instalada neste computador.\r"
                          "Instale uma impressora (ou defina a impressora padrão) e tente novamente.");
}

std::unique_ptr<QPrinter> SystemPrinterTarget::defaultPrinter()
{
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    // A null QPrinterInfo means no default printer is configured; the caller then shows
    // noPrinterText.
    if (info.isNull())
        return nullptr;
    auto p = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    return p;
}

bool SystemPrinterTarget::setup(QPrinter& printer, QWidget* parent)
{
    QPrintDialog dialog(&printer, parent);
    // Set-up only chooses the printer and its settings; nothing is printed
    // here, so the accepting button must not say "Print".
    if (auto* box = dialog.findChild<QDialogButtonBox*>())
        if (QPushButton* ok = box->button(QDialogButtonBox::Ok))
            ok->setText(QStringLiteral("OK"));
    // On acceptance the dialog has written the user's choices into the printer passed in.
    return dialog.exec() == QDialog::Accepted;
}

std::unique_ptr<QPrinter> PdfPrinterTarget::defaultPrinter()
{
    // Every printer this target makes writes to the same m_path.
    auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
    p->setOutputFormat(QPrinter::PdfFormat);
    p->setOutputFileName(m_path);
    return p;
}

} // namespace platform
