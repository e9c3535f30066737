/*
 * A modal dialog for one site. The panel calls novo or editar before showing it and passes the
 * save through setGravar. Gravar calls that callback and accepts the dialog only when it returns
 * true; Fechar rejects it. m_codigo and m_segredos carry what novo or editar set through to site()
 * and segredosEditaveis. Enter moves between the boxes, and the address is forced to lowercase as
 * it is typed.
 */
#include "TForm_site.h"

#include "agenda/contacts/sites/RegrasSites.h"
#include "agenda/core/ui/kit/UiKit.h"

#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace sites {

namespace {

// Placeholder shown in the locked login and password boxes.
const QString kProtegido = QStringLiteral("(protegido: use \"Mostrar\" no painel)");

} // namespace

TForm_site::TForm_site(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TForm_site"));
    setWindowTitle(QStringLiteral("CADASTRO DE SITES"));
    auto* root = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_site = agenda::caixa(this, QStringLiteral("edt_site"), { .maximo = 200 });
    m_sobre = agenda::caixa(this, QStringLiteral("edt_sobre"), { .maximo = 250 });
    // The login and password limits come from maxLogin and maxSenha.
    m_login = agenda::caixa(this, QStringLiteral("edt_login"), { .maximo = maxLogin() });
    m_senha = agenda::caixa(this, QStringLiteral("edt_senha"), { .maximo = maxSenha() });
    m_site->setMinimumWidth(380);
    form->addRow(QStringLiteral("Endereço do Site"), m_site);
    form->addRow(QStringLiteral("Site sobre..."), m_sobre);
    auto* aviso = new QLabel(QStringLiteral(">> Se para acesssá-lo precisa de autenticação, informe  <<"), this);
    aviso->setObjectName(QStringLiteral("lbl_autenticacao"));
    form->addRow(aviso);
    form->addRow(QStringLiteral("Login:"), m_login);
    form->addRow(QStringLiteral("Senha:"), m_senha);
    root->addLayout(form);

    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    m_gravarBotao = new QPushButton(QStringLiteral("Gravar"), this);
    m_gravarBotao->setObjectName(QStringLiteral("BTN_GRAVAR"));
    m_fechar = new QPushButton(QStringLiteral("Fechar"), this);
    m_fechar->setObjectName(QStringLiteral("BTN_FECHAR"));
    for (QPushButton* b : { m_gravarBotao, m_fechar }) {
        // Enter moves between the boxes; it never presses a button.
        b->setAutoDefault(false);
        b->setDefault(false);
        botoes->addWidget(b);
    }
    root->addLayout(botoes);
    connect(m_gravarBotao, &QPushButton::clicked, this, &TForm_site::BTN_GRAVARClick);
    connect(m_fechar, &QPushButton::clicked, this, &QDialog::reject);

    // The address is typed in small letters.
    connect(m_site, &QLineEdit::textEdited, this, [this](const QString& t) {
        // textEdited fires only on user typing, not on setText, so this does not recurse; the
        // cursor is restored because setText moves it to the end.
        const QString lower = t.toLower();
        if (lower != t) {
            const int pos = m_site->cursorPosition();
            m_site->setText(lower);
            m_site->setCursorPosition(pos);
        }
    });
    for (QLineEdit* e : { m_site, m_sobre, m_login, m_senha })
        e->installEventFilter(this);
}

bool TForm_site::eventFilter(QObject* watched, QEvent* event)
{
    // Enter moves from site to subject to login to password; login is skipped when locked. In the
    // password box Enter moves nowhere, and it is always consumed so it never reaches the dialog.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == m_site)
                m_sobre->setFocus();
            else if (watched == m_sobre && m_login->isEnabled())
                m_login->setFocus();
            else if (watched == m_login)
                m_senha->setFocus();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TForm_site::novo()
{
    // Code 0 marks a new site.
    m_codigo = 0;
    m_segredos = true;
    for (QLineEdit* e : { m_site, m_sobre, m_login, m_senha }) {
        e->clear();
        e->setEnabled(true);
        // Placeholders are cleared in case editar locked the boxes on this same window.
        e->setPlaceholderText(QString());
    }
    m_site->setFocus();
}

// Locked boxes are emptied rather than filled, so no stored value is ever placed in them.
void TForm_site::editar(const Site& site, bool segredos)
{
    m_codigo = site.codigo;
    m_segredos = segredos;
    m_site->setText(site.site);
    m_sobre->setText(site.sobre);
    for (QLineEdit* e : { m_login, m_senha }) {
        e->setEnabled(segredos);
        e->setPlaceholderText(segredos ? QString() : kProtegido);
    }
    m_login->setText(segredos ? site.login : QString());
    m_senha->setText(segredos ? site.senha : QString());
    m_site->setFocus();
}

Site TForm_site::site() const
{
    Site s;
    s.codigo = m_codigo;
    s.site = m_site->text();
    s.sobre = m_sobre->text();
    // Locked boxes give empty text here; callers check segredosEditaveis, and the panel sets
    // s.segredos from it.
    s.login = m_login->text();
    s.senha = m_senha->text();
    return s;
}

void TForm_site::BTN_GRAVARClick()
{
    // Without a callback, Gravar does nothing.
    if (m_gravar && m_gravar(*this))
        accept();
}

} // namespace sites
