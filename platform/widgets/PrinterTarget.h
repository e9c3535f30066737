#pragma once

#include <QString>

#include <memory>

class QPrinter;
class QWidget;

namespace platform {

// Where direct printing goes. The real target is the system's default
// printer; tests print into a PDF file.
class PrinterTarget
{
public:
    virtual ~PrinterTarget() = default;
    // Null when there is no printer; the caller tells the user so.
    virtual std::unique_ptr<QPrinter> defaultPrinter() = 0;
    // The printer set-up dialog; false when cancelled.
    virtual bool setup(QPrinter& printer, QWidget* parent) = 0;

    static PrinterTarget& instance();
    static void setInstance(PrinterTarget* target); // not owned; null restores the system one

    static QString noPrinterText();
};

class SystemPrinterTarget : public PrinterTarget
{
public:
    std::unique_ptr<QPrinter> defaultPrinter() override;
    bool setup(QPrinter& printer, QWidget* parent) override;
};

class PdfPrinterTarget : public PrinterTarget
{
public:
    explicit PdfPrinterTarget(QString pdfPath)
        : m_path(std::move(pdfPath))
    {
    }
    std::unique_ptr<QPrinter> defaultPrinter() override;
    bool setup(QPrinter&, QWidget*) override { return setupAnswer; }
    QString path() const { return m_path; }
    bool setupAnswer = true;

private:
    QString m_path;
};

} // namespace platform
