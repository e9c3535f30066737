#pragma once

#include <QDialog>

class QLineEdit;

namespace email {

// The input box of the e-mail windows: a title, a prompt and one line. Shown
// through agenda::runModal, so tests answer it by filling "edtValor".
class CaixaEntrada : public QDialog
{
    Q_OBJECT
public:
    CaixaEntrada(const QString& titulo, const QString& pergunta, QWidget* parent);
    QString valor() const;

    // Asks and returns the answer; empty when cancelled.
    static QString perguntar(const QString& titulo, const QString& pergunta, QWidget* parent);

private:
    QLineEdit* m_valor;
};

} // namespace email
