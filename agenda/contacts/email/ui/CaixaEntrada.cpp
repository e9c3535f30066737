/*
 * A one-line input dialog: the constructor lays out the prompt, the line edit and OK/Cancel, and
 * perguntar is the usual way in, building the dialog on the stack, running it modally and giving
 * back the trimmed text, or an empty string when the dialog is not accepted.
 */
#include "CaixaEntrada.h"

#include "agenda/core/ui/kit/Modal.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace email {

CaixaEntrada::CaixaEntrada(const QString& titulo, const QString& pergunta, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("CaixaEntrada"));
    setWindowTitle(titulo);
    auto* l = new QVBoxLayout(this);
    l->addWidget(new QLabel(pergunta, this));
    m_valor = new QLineEdit(this);
    m_valor->setObjectName(QStringLiteral("edtValor"));
    m_valor->setMinimumWidth(320);
    l->addWidget(m_valor);
    auto* botoes = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(botoes, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(botoes, &QDialogButtonBox::rejected, this, &QDialog::reject);
    l->addWidget(botoes);
}

QString CaixaEntrada::valor() const
{
    // Trimmed, so an answer of only spaces comes back empty and a caller of perguntar cannot tell
    // it from a cancel.
    return m_valor->text().trimmed();
}

QString CaixaEntrada::perguntar(const QString& titulo, const QString& pergunta, QWidget* parent)
{
    CaixaEntrada caixa(titulo, pergunta, parent);
    if (agenda::runModal(caixa) != QDialog::Accepted)
        return {};
    return caixa.valor();
}

} // namespace email
