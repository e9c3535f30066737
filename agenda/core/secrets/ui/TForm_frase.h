#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace data {
class Connection;
}

namespace agenda {

// The office phrase: asked when this computer meets protected data it cannot
// read (pedir), or set and changed by an administrator (definir). The window
// only collects the text; the rules are in RegrasFrase.h and the work in
// Secrets.h.
class TForm_frase : public QDialog
{
    Q_OBJECT
public:
    enum class Modo { Pedir, Definir };

    // Pedir: `aviso` says why it asks again (a wrong phrase). Definir:
    // `haFrase` shows the current phrase's box.
    TForm_frase(Modo modo, data::Connection& con, QWidget* parent, const QString& aviso = {}, bool haFrase = false);

    // The phrase typed (Pedir), after the window was accepted.
    QString frase() const;

private:
    void BTN_OKClick();

    Modo m_modo;
    data::Connection& m_con;
    bool m_haFrase = false;
    QLineEdit* m_atual = nullptr;
    QCheckBox* m_perdida = nullptr;
    QLineEdit* m_nova = nullptr;
    QLineEdit* m_confirma = nullptr;
    QPushButton* m_ok = nullptr;
};

} // namespace agenda
