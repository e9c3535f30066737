#pragma once

#include <QDialog>

#include <optional>

class QCheckBox;
class QComboBox;

namespace data {
class Connection;
}

namespace agenda {

// "SISTEMA DE PERSISTÊNCIA": whether and how often the user is reminded of
// overdue appointments (SENHAS.TEMPO_PERS, in minutes).
class TForm_persistencia : public QDialog
{
    Q_OBJECT
public:
    TForm_persistencia(data::Connection& con, int codigoUsuario, QWidget* parent = nullptr);

    void FormShow();
    void CMB_MINUTOSExit();
    void CK_PERSISTENCIAExit();
    void BTN_CONFIRMARClick();
    // The minutes saved by the confirm button (0: off); nothing when not saved.
    std::optional<int> minutosGravados() const { return m_gravado; }

private:
    data::Connection& m_con;
    int m_codigoUsuario;
    std::optional<int> m_gravado;
    QCheckBox* m_marcado = nullptr;
    QComboBox* m_minutos = nullptr;
};

} // namespace agenda
