/*
 * One dialog collects the office phrase in either mode. In Pedir mode it has a single box: OK
 * accepts only a non-empty text, and the caller then reads it through frase(). In Definir mode it
 * shows new and confirm boxes, plus a current box and a lost-phrase check when a phrase exists. OK
 * then validates through secrets::recusaFrase, confirms a loss with the user, writes with
 * secrets::definirFrase and reports the outcome. The widgets a mode does not build stay null, and
 * BTN_OKClick tests them before use.
 */
#include "TForm_frase.h"

#include "agenda/core/secrets/RegrasFrase.h"
#include "agenda/core/secrets/Secrets.h"
#include "agenda/core/ui/kit/UiKit.h"
#include "platform/Services.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace agenda {

namespace {

const QString kTitulo = QStringLiteral("Frase do Escritório");

} // namespace

TForm_frase::TForm_frase(Modo modo, data::Connection& con, QWidget* parent, const QString& aviso, bool haFrase)
    : QDialog(parent)
    , m_modo(modo)
    , m_con(con)
    , m_haFrase(haFrase)
{
    setObjectName(QStringLiteral("TForm_frase"));
    setWindowTitle(kTitulo);
    auto* root = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    // Adds a wrapped label above the form and returns it, so the caller can style it, as the red
    // warning does.
    const auto explicacao = [&](const QString& nome, const QString& texto) {
        QLabel* l = rotulo(this, texto, nome);
        l->setWordWrap(true);
        root->addWidget(l);
        return l;
    };
    if (modo == Modo::Pedir) {
        explicacao(QStringLiteral("lbl_explica"),
            QStringLiteral("As senhas de e-mail e de sites deste banco de dados são protegidas pela frase do "
                           "escritório. Digite-a para usá-las neste computador; ela é pedida só uma vez."));
        if (!aviso.isEmpty())
            explicacao(QStringLiteral("lbl_aviso"), aviso)->setStyleSheet(QStringLiteral("color: red"));
        m_nova = caixaSenha(this, QStringLiteral("edt_frase"));
        form->addRow(QStringLiteral("Frase do escritório:"), m_nova);
    } else {
        explicacao(QStringLiteral("lbl_explica"), secrets::avisoFrase());
        if (haFrase) {
            m_atual = caixaSenha(this, QStringLiteral("edt_atual"));
            form->addRow(QStringLiteral("Frase atual:"), m_atual);
            m_perdida = marcador(this, QStringLiteral("chk_perdida"),
                QStringLiteral("Perdi a frase atual (as senhas gravadas com ela ficarão ilegíveis)"));
            form->addRow(m_perdida);
            // Ticking the lost-phrase check disables the current box, and unticking enables it
            // again.
            connect(m_perdida, &QCheckBox::toggled, m_atual, &QWidget::setDisabled);
        }
        m_nova = caixaSenha(this, QStringLiteral("edt_nova"));
        m_confirma = caixaSenha(this, QStringLiteral("edt_confirma"));
        form->addRow(QStringLiteral("Nova frase:"), m_nova);
        form->addRow(QStringLiteral("Confirme a nova frase:"), m_confirma);
    }
    root->addLayout(form);
    // Room for a long phrase.
    for (QLineEdit* e : findChildren<QLineEdit*>())
        e->setMinimumWidth(320);

    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    m_ok = new QPushButton(modo == Modo::Pedir ? QStringLiteral("OK") : QStringLiteral("Gravar"), this);
    m_ok->setObjectName(QStringLiteral("BTN_OK"));
    // OK is the default button, so Enter in any box runs BTN_OKClick; Cancel is kept from taking
    // over the default when it gets focus.
    m_ok->setDefault(true);
    auto* cancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    cancelar->setObjectName(QStringLiteral("BTN_CANCELAR"));
    cancelar->setAutoDefault(false);
    botoes->addWidget(m_ok);
    botoes->addWidget(cancelar);
    root->addLayout(botoes);
    connect(m_ok, &QPushButton::clicked, this, &TForm_frase::BTN_OKClick);
    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);
    (m_atual ? m_atual : m_nova)->setFocus();
}

QString TForm_frase::frase() const
{
    return m_nova->text();
}

void TForm_frase::BTN_OKClick()
{
    if (m_modo == Modo::Pedir) {
        // An empty phrase keeps the window open with no message and puts focus back in the box.
        if (m_nova->text().isEmpty()) {
            m_nova->setFocus();
            return;
        }
        accept();
        return;
    }
    // With no phrase yet, both pointers are null: perdida is false and atual is empty.
    const bool perdida = m_perdida && m_perdida->isChecked();
    const QString atual = m_atual ? m_atual->text() : QString();
    const QString recusa = secrets::recusaFrase(atual, m_nova->text(), m_confirma->text(), m_haFrase, perdida);
    if (!recusa.isEmpty()) {
        platform::messages().show(recusa, kTitulo);
        return;
    }
    // The question defaults to No, and declining leaves the window open with nothing written.
    if (perdida
        && !platform::messages().askYesNo(
            QStringLiteral("Sem a frase atual, as senhas gravadas com ela não podem ser lidas: ficarão como estão "
                           "e terão de ser digitadas de novo. Definir a nova frase assim mesmo?"),
            kTitulo, platform::MsgIcon::Question, platform::Answer::No))
        return;
    secrets::Troca troca;
    try {
        // The busy cursor lives only inside the try block, so unwinding restores it before any
        // message below appears.
        BusyCursor espera;
        // When dbStep reports failure, the window stays open for another attempt.
        if (!dbStep([&] { troca = secrets::definirFrase(m_con, atual, m_nova->text(), perdida); },
                QStringLiteral("A frase do escritório não foi gravada; nada foi alterado."), kTitulo))
            return;
    } catch (const secrets::SecretError& e) {
        // A secrets error shows its own text, and the window stays open.
        platform::messages().show(QString::fromUtf8(e.what()), kTitulo);
        return;
    }
    QString msg
        = QStringLiteral("Frase do escritório gravada. Senhas protegidas com a nova chave: %1.").arg(troca.recifrados);
    // Each unreadable item goes on its own line after "- ".
    if (!troca.ilegiveis.isEmpty())
        msg += QStringLiteral("\r\rNão puderam ser lidas neste computador e ficaram exatamente como estavam:\r- ")
            + troca.ilegiveis.join(QStringLiteral("\r- "));
    platform::messages().show(msg, kTitulo);
    // The window is accepted only after the phrase was written.
    accept();
}

} // namespace agenda
