/*
 * A modal progress window that an export drives through start, setText and step, then closes with
 * finish, which also emits exportFinished.
 */
#include "FPrgrs.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

TFPrgrs::TFPrgrs(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("FPrgrs"));
    setWindowTitle(QStringLiteral("Exporting..."));
    // Shown without waiting, but the main window takes no clicks meanwhile.
    setWindowModality(Qt::ApplicationModal);
    m_accion = new QLabel(this);
    m_accion->setObjectName(QStringLiteral("Accion"));
    m_accion->setAlignment(Qt::AlignCenter);
    m_pb = new QProgressBar(this);
    m_pb->setObjectName(QStringLiteral("PB"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_accion);
    layout->addWidget(m_pb);
    resize(360, 90);
}

void TFPrgrs::start(int count, const QString& text)
{
    // The range ends at count - 1 and step stops there: for 3 pages the bar runs from 0 to 2.
    m_pb->setRange(0, qMax(0, count - 1));
    m_pb->setValue(0);
    setText(text);
    show();
    // Lets the window paint before the export keeps the event loop busy.
    QApplication::processEvents();
}

void TFPrgrs::setText(const QString& text)
{
    m_accion->setText(text);
    shownTexts << text;
    m_accion->repaint();
}

void TFPrgrs::step()
{
    m_pb->setValue(qMin(m_pb->maximum(), m_pb->value() + 1));
}

void TFPrgrs::finish()
{
    close();
    emit exportFinished();
}
