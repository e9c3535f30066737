/*
 * A modal input dialog with a window title, a prompt label, an edit line and OK/Cancel buttons
 * wired to accept and reject. resposta reads the dialog's result together with the edit's text, so
 * it is meant for after the dialog has finished.
 */
#include "CaixaEntrada.h"

#include "agenda/core/ui/kit/UiKit.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace agenda {

CaixaEntrada::CaixaEntrada(const QString& titulo, const QString& prompt, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("InputBox"));
    setWindowTitle(titulo);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(prompt, this));
    m_edit = new UpperLineEdit(this);
    m_edit->setObjectName(QStringLiteral("Edit"));
    m_edit->setMinimumWidth(420);
    layout->addWidget(m_edit);
    auto* botoes = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    botoes->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancelar"));
    connect(botoes, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(botoes, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(botoes);
}

QString CaixaEntrada::resposta() const
{
    // Blanks at both ends are trimmed, so an accepted answer of only spaces comes back empty, just
    // like a cancel.
    return result() == QDialog::Accepted ? m_edit->text().trimmed() : QString();
}

} // namespace agenda
