/*
 * Provides an editing panel for the issuer row, with one line edit per EMITENTE column. kCampos
 * sets the order of the form rows, the order in which Enter moves focus, and the labels used in
 * database error messages. carregar fills the boxes from EmitenteDb::ler and remembers that read
 * in m_lido. BTN_CONFIRMARClick writes against m_lido and then re-reads the row, so the next save
 * is compared with what is now stored. editarEmitente wraps the panel in a modal dialog that is
 * accepted on gravado and rejected on fechado.
 */
#include "TPanel_emitente.h"

#include "agenda/core/ui/kit/Modal.h"
#include "agenda/core/ui/kit/UiKit.h"
#include "platform/Services.h"

#include <QDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace agenda {

namespace {

// Pairs a column name (Latin-1) with the label shown for it (UTF-8, because labels carry accents).
struct Campo
{
    const char* coluna;
    const char* rotulo;
};

// In the order Enter moves through them.
const Campo kCampos[] = {
    { "NOMEFAN_EM", "NOME DE FANTASIA" },
    { "NOMERAZ_EM", "RAZÃO SOCIAL" },
    { "END_EM", "ENDEREÇO" },
    { "BAIRRO_EM", "BAIRRO" },
    { "CEP_EM", "CEP" },
    { "UF_EM", "UF" },
    { "CNPJ_EM", "CNPJ" },
    { "INSCR_EM", "INSCR. ESTADUAL" },
    { "FONE_EM", "FONE" },
    { "E-MAIL_EM", "E-MAIL" },
    { "SITE_EM", "SITE" },
    { "CIDADE", "CIDADE" },
    { "LOGO_EM", "INFORME O CAMINHO DE UMA LOGOMARCA" },
};

} // namespace

// CONFIRMAR starts disabled and becomes enabled only when the user edits a box; the LOGO_EM row
// also gets a button to browse for a picture.
TPanel_emitente::TPanel_emitente(data::Connection& con, QWidget* parent)
    : QWidget(parent)
    , m_con(con)
{
    setObjectName(QStringLiteral("Panel_emitente"));
    auto* raiz = new QVBoxLayout(this);

    auto* topo = new QHBoxLayout;
    auto* titulo = new QLabel(TPanel_emitente::titulo(), this);
    titulo->setObjectName(QStringLiteral("LBL_TITULO_EMITENTE"));
    QFont f = titulo->font();
    f.setBold(true);
    titulo->setFont(f);
    topo->addWidget(titulo, 1);
    m_fechar = new QToolButton(this);
    m_fechar->setObjectName(QStringLiteral("BTN_FECHAR_EMITENTE"));
    m_fechar->setText(QStringLiteral("X"));
    m_fechar->setToolTip(QStringLiteral("Fechar"));
    topo->addWidget(m_fechar);
    raiz->addLayout(topo);
    raiz->addWidget(new QLabel(QStringLiteral("[ Preencha os Dados Abaixo e Confirme ] "), this));

    auto* form = new QFormLayout;
    for (const Campo& c : kCampos) {
        QLineEdit* e = novoCampo(QString::fromLatin1(c.coluna));
        if (e->objectName() == QLatin1String("LOGO_EM")) {
            auto* linha = new QHBoxLayout;
            linha->addWidget(e, 1);
            auto* procurar = new QToolButton(this);
            procurar->setObjectName(QStringLiteral("BTN_LOGO"));
            procurar->setText(QStringLiteral("..."));
            procurar->setToolTip(QStringLiteral("Procurar uma imagem"));
            connect(procurar, &QToolButton::clicked, this, [this] { BTN_LOGOClick(); });
            linha->addWidget(procurar);
            form->addRow(QString::fromUtf8(c.rotulo), linha);
        } else {
            form->addRow(QString::fromUtf8(c.rotulo), e);
        }
    }
    raiz->addLayout(form);

    m_confirmar = new QPushButton(QStringLiteral("CONFIRMAR"), this);
    m_confirmar->setObjectName(QStringLiteral("BTN_CONFIRMAR"));
    m_confirmar->setEnabled(false);
    raiz->addWidget(m_confirmar, 0, Qt::AlignRight);

    connect(m_confirmar, &QPushButton::clicked, this, [this] { BTN_CONFIRMARClick(); });
    connect(m_fechar, &QToolButton::clicked, this, [this] { BTN_FECHARClick(); });
}

// Each box is registered twice: by column name in m_campos, for reading and filling, and in
// creation order in m_ordem, for Enter navigation.
QLineEdit* TPanel_emitente::novoCampo(const QString& coluna)
{
    auto* e = new QLineEdit(this);
    e->setObjectName(coluna);
    limitToColumn(e, m_con, QStringLiteral("EMITENTE"), coluna);
    m_campos.insert(coluna, e);
    m_ordem.append(e);
    connect(e, &QLineEdit::textChanged, this, [this] {
        // During carregar the texts are set by code, and m_carregando keeps that from counting as
        // a user change.
        if (!m_carregando)
            m_confirmar->setEnabled(true);
    });
    connect(e, &QLineEdit::returnPressed, this, [this, e] {
        // Enter moves focus to the next box; on the last box it confirms, but only when something
        // has changed.
        const qsizetype i = m_ordem.indexOf(e);
        if (i + 1 < m_ordem.size())
            m_ordem.at(i + 1)->setFocus();
        else if (m_confirmar->isEnabled())
            BTN_CONFIRMARClick();
    });
    return e;
}

bool TPanel_emitente::carregar()
{
    std::optional<Emitente> lido;
    // When the read fails, the error has already been shown and the boxes and m_lido stay as they
    // were.
    if (!dbStep([&] { lido = EmitenteDb::ler(m_con); }, QStringLiteral("Falha ao ler os dados do emitente.")))
        return false;
    const Emitente e = lido.value_or(Emitente {});
    // m_lido stays nullopt for an empty table, so a later save compares against blank fields,
    // while m_codigo becomes 0 from the empty Emitente.
    m_lido = lido;
    m_carregando = true;
    m_codigo = e.codigo;
    m_campos.value(QStringLiteral("NOMEFAN_EM"))->setText(e.nomeFantasia);
    m_campos.value(QStringLiteral("NOMERAZ_EM"))->setText(e.razaoSocial);
    m_campos.value(QStringLiteral("END_EM"))->setText(e.endereco);
    m_campos.value(QStringLiteral("BAIRRO_EM"))->setText(e.bairro);
    m_campos.value(QStringLiteral("CEP_EM"))->setText(e.cep);
    m_campos.value(QStringLiteral("UF_EM"))->setText(e.uf);
    m_campos.value(QStringLiteral("CNPJ_EM"))->setText(e.cnpj);
    m_campos.value(QStringLiteral("INSCR_EM"))->setText(e.inscricao);
    m_campos.value(QStringLiteral("FONE_EM"))->setText(e.fone);
    m_campos.value(QStringLiteral("E-MAIL_EM"))->setText(e.email);
    m_campos.value(QStringLiteral("SITE_EM"))->setText(e.site);
    m_campos.value(QStringLiteral("CIDADE"))->setText(e.cidade);
    m_campos.value(QStringLiteral("LOGO_EM"))->setText(e.logo);
    // The flag is cleared only after all thirteen boxes are filled, and CONFIRMAR is then disabled
    // again, so a fresh load counts as unchanged.
    m_carregando = false;
    m_confirmar->setEnabled(false);
    m_ordem.first()->setFocus();
    return true;
}

// Builds the issuer from the current box texts, untrimmed, with the code taken from the last load
// or save.
Emitente TPanel_emitente::emitente() const
{
    Emitente e;
    e.codigo = m_codigo;
    e.nomeFantasia = m_campos.value(QStringLiteral("NOMEFAN_EM"))->text();
    e.razaoSocial = m_campos.value(QStringLiteral("NOMERAZ_EM"))->text();
    e.endereco = m_campos.value(QStringLiteral("END_EM"))->text();
    e.bairro = m_campos.value(QStringLiteral("BAIRRO_EM"))->text();
    e.cep = m_campos.value(QStringLiteral("CEP_EM"))->text();
    e.uf = m_campos.value(QStringLiteral("UF_EM"))->text();
    e.cnpj = m_campos.value(QStringLiteral("CNPJ_EM"))->text();
    e.inscricao = m_campos.value(QStringLiteral("INSCR_EM"))->text();
    e.fone = m_campos.value(QStringLiteral("FONE_EM"))->text();
    e.email = m_campos.value(QStringLiteral("E-MAIL_EM"))->text();
    e.site = m_campos.value(QStringLiteral("SITE_EM"))->text();
    e.cidade = m_campos.value(QStringLiteral("CIDADE"))->text();
    e.logo = m_campos.value(QStringLiteral("LOGO_EM"))->text();
    return e;
}

bool TPanel_emitente::BTN_CONFIRMARClick()
{
    const Emitente e = emitente();
    qint64 codigo = 0;
    data::FieldLabels rotulos;
    // The column-to-label map lets dbStep name a field by its form label, for example in a
    // conflict.
    for (const Campo& c : kCampos)
        rotulos.insert(QString::fromLatin1(c.coluna), QString::fromUtf8(c.rotulo));
    std::optional<Emitente> relido;
    if (!dbStep(
            [&] {
                // The write and the re-read run in the same step; if either throws, m_codigo,
                // m_lido and the boxes keep their current state, and the user's typing is not
                // lost.
                codigo = EmitenteDb::gravar(m_con, m_lido, e);
                relido = EmitenteDb::ler(m_con);
            },
            QStringLiteral("Falha ao gravar os dados do emitente."), {}, rotulos))
        return false;
    m_codigo = codigo;
    m_lido = relido; // the next save is checked against what is stored now
    m_confirmar->setEnabled(false);
    platform::messages().notice(textoGravado());
    // The gravado signal is what editarEmitente uses to accept its dialog.
    emit gravado();
    return true;
}

void TPanel_emitente::BTN_LOGOClick()
{
    // The dialog starts in the folder of the path currently typed in the box.
    const QString escolhido = platform::fileDialogs().openFile(QStringLiteral("Logomarca"),
        QFileInfo(m_campos.value(QStringLiteral("LOGO_EM"))->text()).absolutePath(),
        QStringLiteral("Imagens (*.bmp *.jpg *.jpeg *.png *.gif);;Todos (*.*)"));
    // Cancelling the dialog gives an empty name and leaves the box unchanged.
    if (escolhido.isEmpty())
        return;
    // The file is accepted only if it exists and QImageReader recognizes its format, whatever its
    // extension.
    if (!QFileInfo::exists(escolhido) || QImageReader(escolhido).format().isEmpty()) {
        platform::messages().warning(textoImagemInvalida());
        return;
    }
    // Setting the text counts as a user change, so CONFIRMAR becomes enabled.
    m_campos.value(QStringLiteral("LOGO_EM"))->setText(escolhido);
}

void TPanel_emitente::BTN_FECHARClick()
{
    // Closing does not write anything and does not clear the boxes; fechado is what editarEmitente
    // uses to reject its dialog.
    hide();
    emit fechado();
}

bool editarEmitente(QWidget* parent, data::Connection& con)
{
    QDialog janela(parent);
    janela.setObjectName(QStringLiteral("TForm_emitente"));
    janela.setWindowTitle(QStringLiteral("TARVO AGENDA 3.5 - Emitente"));
    auto* layout = new QVBoxLayout(&janela);
    auto* painel = new TPanel_emitente(con, &janela);
    layout->addWidget(painel);
    // When loading fails, the dialog is never shown and the function returns false.
    if (!painel->carregar())
        return false;
    QObject::connect(painel, &TPanel_emitente::gravado, &janela, &QDialog::accept);
    QObject::connect(painel, &TPanel_emitente::fechado, &janela, &QDialog::reject);
    // Only gravado accepts the dialog, so true means the issuer row was written.
    return runModal(janela) == QDialog::Accepted;
}

} // namespace agenda
