#pragma once

#include <QDialog>

class QLineEdit;

namespace agenda {

// The task window's input box: a title, a prompt and one line in capitals.
// Shown through runModal; the answer is empty when cancelled.
class CaixaEntrada : public QDialog
{
    Q_OBJECT
public:
    CaixaEntrada(const QString& titulo, const QString& prompt, QWidget* parent = nullptr);
    QLineEdit* edit() const { return m_edit; }
    QString resposta() const;

private:
    QLineEdit* m_edit;
};

} // namespace agenda
