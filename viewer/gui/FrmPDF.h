#pragma once

#include <QDialog>

class QRadioButton;

// The PDF options: page orientation. Created once and reused, so the last
// choice stays selected. It closes only through its two buttons.
class TfrmPDF : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmPDF(QWidget* parent = nullptr);

    // 0 "Portrait", 1 "Landscape", -1 when cancelled.
    int Result() const { return m_result; }
    // Shows the dialog modally and returns Result().
    int Execute();

public slots:
    void btnOKClick();
    void btnCancelClick();
    void reject() override; // Escape does not close it

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QRadioButton* m_portrait;
    QRadioButton* m_landscape;
    int m_result = -1;
    bool m_canClose = false;
};
