#pragma once

#include "agenda/contacts/sites/SitesDb.h"

#include <QDialog>

#include <functional>

class QLineEdit;
class QPushButton;

namespace sites {

// "CADASTRO DE SITES": one site's address, subject, login and password.
// The login and password boxes show the stored values only when the panel's
// logins are revealed; otherwise they stay locked and the stored values are
// kept as they are.
class TForm_site : public QDialog
{
    Q_OBJECT
public:
    explicit TForm_site(QWidget* parent = nullptr);

    // Empties the boxes for a new site.
    void novo();
    // Fills the boxes from a stored site; `segredos` false locks the login
    // and password boxes (their values are not shown).
    void editar(const Site& site, bool segredos);
    // The site as typed.
    Site site() const;
    // Whether the login and password boxes are in use (see editar).
    bool segredosEditaveis() const { return m_segredos; }

    // Saves the site: true closes the window; false leaves it as it is.
    void setGravar(std::function<bool(const TForm_site&)> gravar) { m_gravar = std::move(gravar); }

    void BTN_GRAVARClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* m_site;
    QLineEdit* m_sobre;
    QLineEdit* m_login;
    QLineEdit* m_senha;
    QPushButton* m_gravarBotao;
    QPushButton* m_fechar;
    int m_codigo = 0;
    bool m_segredos = true;
    std::function<bool(const TForm_site&)> m_gravar;
};

} // namespace sites
