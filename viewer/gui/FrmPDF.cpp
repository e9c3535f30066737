/*
 * Builds the PDF options dialog, with two orientation choices and OK and Cancel buttons, and keeps
 * it open until one of those buttons is pressed. Each showing clears the close flag, and only the
 * two button slots set it before calling done(), so the title-bar close and Escape are refused
 * while it is shown. Execute runs the dialog modally and returns the value the pressed button
 * stored.
 */
#include "FrmPDF.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TfrmPDF::TfrmPDF(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmPDF"));
    setWindowTitle(QStringLiteral("PDF Export"));
    setModal(true);

    auto* group = new QGroupBox(QStringLiteral(" Page Orientation "), this);
    group->setObjectName(QStringLiteral("gbOrientation"));
    m_portrait = new QRadioButton(QStringLiteral("Portrait"), group);
    m_portrait->setObjectName(QStringLiteral("rbPortrait"));
    m_landscape = new QRadioButton(QStringLiteral("Landscape"), group);
    m_landscape->setObjectName(QStringLiteral("rbLandscape"));
    // Portrait is checked only here, at construction, so later showings keep whatever the user
    // last picked.
    m_portrait->setChecked(true);
    auto* choices = new QHBoxLayout(group);
    choices->addWidget(m_portrait);
    choices->addWidget(m_landscape);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("btnOK"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    connect(ok, &QPushButton::clicked, this, &TfrmPDF::btnOKClick);
    connect(cancel, &QPushButton::clicked, this, &TfrmPDF::btnCancelClick);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(buttons);
}

int TfrmPDF::Execute()
{
    exec();
    return m_result;
}

void TfrmPDF::showEvent(QShowEvent* event)
{
    // Reset on each showing, so a flag left true by the previous OK or Cancel cannot let this
    // showing close from the title bar.
    m_canClose = false;
    QDialog::showEvent(event);
}

void TfrmPDF::closeEvent(QCloseEvent* event)
{
    if (m_canClose)
        event->accept();
    else
        event->ignore();
}

void TfrmPDF::reject()
{
    // Escape arrives here, and the call is dropped while the flag is false.
    if (m_canClose)
        QDialog::reject();
}

void TfrmPDF::btnOKClick()
{
    // A checked Landscape gives 1 and anything else gives 0, matching Result().
    m_result = m_landscape->isChecked() ? 1 : 0;
    m_canClose = true;
    done(QDialog::Accepted);
}

void TfrmPDF::btnCancelClick()
{
    m_result = -1;
    m_canClose = true;
    done(QDialog::Rejected);
}
