#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace agenda {

class AgendaShell;

// "CONFIGURANDO A TARVO AGENDA EM REDE": the folder of the shared database,
// stored in the settings value "BD" by "Confirmar"; an empty box returns this
// computer to individual use.
class TForm_restaura : public QDialog
{
    Q_OBJECT
public:
    explicit TForm_restaura(AgendaShell& shell, QWidget* parent = nullptr);

    // Opens the window modally on the stored folder.
    static void abrir(AgendaShell& shell);

    void procurarClick();
    void confirmarClick();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    AgendaShell& m_shell;
    QLineEdit* m_path = nullptr;
    QString m_original;
};

} // namespace agenda
