#pragma once

#include "viewer/ExportQR.h"

#include <QDialog>

class QLabel;
class QProgressBar;

// The progress window of an export: a line of text and a bar.
class TFPrgrs : public QDialog, public ExportProgress
{
    Q_OBJECT

public:
    explicit TFPrgrs(QWidget* parent = nullptr);

    void start(int count, const QString& text) override;
    void setText(const QString& text) override;
    void step() override;
    void finish() override;

    QLabel* Accion() const { return m_accion; }
    QProgressBar* PB() const { return m_pb; }

    // What the window showed, in order, for tests and diagnostics.
    QStringList shownTexts;

signals:
    void exportFinished();

private:
    QLabel* m_accion;
    QProgressBar* m_pb;
};
