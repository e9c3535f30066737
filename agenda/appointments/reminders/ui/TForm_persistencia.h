#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;

namespace data {
class Connection;
}

namespace agenda {

struct CurrentUser;

// "SISTEMA DE PERSISTÊNCIA": whether and how often the user is reminded of
// overdue appointments (SENHAS.TEMPO_PERS, in minutes).
class TForm_persistencia : public QDialog
{
    Q_OBJECT
public:
    TForm_persistencia(data::Connection& con, CurrentUser& usuario, QWidget* parent = nullptr);

    void FormShow();
    void CMB_MINUTOSExit();
    void CK_PERSISTENCIAExit();
    void BTN_CONFIRMARClick();

private:
    data::Connection& m_con;
    CurrentUser& m_usuario;
    QCheckBox* m_marcado = nullptr;
    QComboBox* m_minutos = nullptr;
};

} // namespace agenda
