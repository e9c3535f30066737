/*
 * Dialog that drives the 2.7 import. Choosing a file, with the browse button or by editing the
 * path, calls escolherBanco. That opens the old database into m_antigo, with m_temp as the
 * temporary folder for Jet copies, and fills the user list. BTN_INICIARClick requires an open
 * database and a chosen user. It then takes a safety copy, checks the password and runs
 * importar27, showing progress in the label and the bar. On success it sets m_concluido and
 * accepts, which the menu action takes as the signal to close the program.
 */
#include "TForm_importar.h"

#include "agenda/core/data/Connection.h"
#include "agenda/core/shell/AgendaShell.h"
#include "agenda/core/ui/kit/UiKit.h"
#include "agenda/maintenance/importar/Importar27.h"
#include "platform/Services.h"

#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QVBoxLayout>

namespace agenda::importar {

TForm_importar::TForm_importar(AgendaShell& desk, QWidget* parent)
    : QDialog(parent ? parent : desk.window())
    , m_desk(desk)
{
    setObjectName(QStringLiteral("TForm_importar"));
    setWindowTitle(caption());
    resize(560, 340);
    auto* raiz = new QVBoxLayout(this);
    auto* titulo = new QLabel(QStringLiteral("IMPORTAR DADOS DA VERSÃO ANTERIOR ( 2.7 PLUS )"), this);
    titulo->setStyleSheet(QStringLiteral("font-weight: bold; color: #003366;"));
    raiz->addWidget(titulo);

    auto* g = new QGridLayout;
    g->addWidget(new QLabel(QStringLiteral("Caminho do banco de dados da Versão 2.7 Devo"), this), 0, 0, 1, 2);
    m_caminho = new QLineEdit(this);
    m_caminho->setObjectName(QStringLiteral("ED_CAMINHO"));
    g->addWidget(m_caminho, 1, 0);
    auto* procurar = new QPushButton(QStringLiteral("..."), this);
    procurar->setObjectName(QStringLiteral("img_procurar"));
    procurar->setToolTip(QStringLiteral("Procurar arquivo"));
    // Auto-default is off on every button, so pressing Enter in a field does not trigger one.
    procurar->setAutoDefault(false);
    g->addWidget(procurar, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("Usuários encontrados"), this), 2, 0);
    m_usuarios = new QComboBox(this);
    m_usuarios->setObjectName(QStringLiteral("ComboBox1"));
    g->addWidget(m_usuarios, 3, 0);
    g->addWidget(new QLabel(QStringLiteral("Senha"), this), 2, 1);
    m_senha = new QLineEdit(this);
    m_senha->setObjectName(QStringLiteral("ED_SENHA"));
    m_senha->setEchoMode(QLineEdit::Password);
    g->addWidget(m_senha, 3, 1);
    raiz->addLayout(g);
    raiz->addWidget(new QLabel(QStringLiteral("Selecione de qual usuário deseja Importar os Dados"), this));
    auto* aviso = new QLabel(QStringLiteral("Os dados importados da versão 2.7 serão inclusos junto aos dados do "
                                            "usuário da agenda que está Logado neste momento. "),
        this);
    aviso->setWordWrap(true);
    raiz->addWidget(aviso);
    auto* dicas = new QPushButton(QStringLiteral("Dicas..."), this);
    dicas->setObjectName(QStringLiteral("LBL_DICAS"));
    dicas->setFlat(true);
    dicas->setAutoDefault(false);
    raiz->addWidget(dicas, 0, Qt::AlignLeft);
    m_tabela = new QLabel(this);
    m_tabela->setObjectName(QStringLiteral("LBL_TABELA"));
    m_tabela->hide();
    raiz->addWidget(m_tabela);
    m_barra = new QProgressBar(this);
    m_barra->setObjectName(QStringLiteral("ProgressBar1"));
    m_barra->setValue(0);
    raiz->addWidget(m_barra);
    auto* iniciar = new QPushButton(QStringLiteral("Iniciar a Importação..."), this);
    iniciar->setObjectName(QStringLiteral("BTN_INICIAR"));
    iniciar->setAutoDefault(false);
    raiz->addWidget(iniciar, 0, Qt::AlignRight);

    connect(procurar, &QPushButton::clicked, this, &TForm_importar::img_procurarClick);
    connect(dicas, &QPushButton::clicked, this, &TForm_importar::DicasClick);
    connect(iniciar, &QPushButton::clicked, this, &TForm_importar::BTN_INICIARClick);
    // Reopens only when the trimmed path differs from the last one chosen, so leaving the field
    // unchanged does not reopen the file and clear the user list.
    connect(m_caminho, &QLineEdit::editingFinished, this, [this] {
        const QString t = m_caminho->text().trimmed();
        if (!t.isEmpty() && t != m_ultimaEscolha)
            escolherBanco(t);
    });
    // After a user is chosen, focus moves to the password field.
    connect(m_usuarios, &QComboBox::activated, this, [this] { m_senha->setFocus(); });
}

TForm_importar::~TForm_importar() = default;

void TForm_importar::keyPressEvent(QKeyEvent* event)
{
    // Keys that teclaDaJanela does not take go to QDialog's own handling; its callback opens the
    // shell's help.
    if (!teclaDaJanela(event, [this] { m_desk.AbrirHelp(); }))
        QDialog::keyPressEvent(event);
}

void TForm_importar::img_procurarClick()
{
    const QString arquivo = platform::fileDialogs().openFile(
        QStringLiteral("Procurar arquivo"), QString(), QStringLiteral("Banco de Dados (TV_AGENDA.MDB tv_agenda.mdb)"));
    if (arquivo.isEmpty())
        return;
    // The field shows native separators, while escolherBanco receives the path as the dialog
    // returned it.
    m_caminho->setText(QDir::toNativeSeparators(arquivo));
    escolherBanco(arquivo);
}

void TForm_importar::escolherBanco(const QString& arquivo)
{
    // The path is remembered before opening, so a path that failed is not retried on each
    // editingFinished either.
    m_ultimaEscolha = arquivo;
    // The previous connection is dropped before m_temp is replaced, because a Jet copy it reads
    // lives in that folder. After a failure, no earlier database remains selectable.
    m_antigo.reset();
    m_usuarios->clear();
    QList<Usuario27> usuarios;
    const bool aberto = dbStep(
        [&] {
            // Each choice gets a fresh temporary folder, and the previous folder is deleted
            // together with its copy.
            m_temp = std::make_unique<QTemporaryDir>();
            m_antigo = abrirBanco27(QDir::fromNativeSeparators(arquivo), m_temp.get());
            usuarios = usuarios27(*m_antigo);
        },
        [this](const data::DbError& e) {
            m_antigo.reset();
            // The not-found text thrown by abrirBanco27 gets a plain message; every other error is
            // shown with its detail.
            if (e.text() == QStringLiteral("Arquivo não encontrado!"))
                platform::messages().error(e.text());
            else
                erroComDetalhe(QStringLiteral("Falha na abertura desse Banco de Dados. Detalhe da Falha: "))(e);
        });
    if (!aberto)
        return;
    // With no users the combo stays empty, so the start button refuses to run.
    if (usuarios.isEmpty()) {
        platform::messages().show(QStringLiteral("Não foi encontrado nenhum usuário Cadastrado neste banco de dados!"));
        return;
    }
    for (const Usuario27& u : usuarios)
        m_usuarios->addItem(u.texto(), u.codigo);
    // No user is preselected, so one must be chosen explicitly.
    m_usuarios->setCurrentIndex(-1);
    platform::messages().show(QStringLiteral("Conexão com o banco de dados está OK. Proceda com a Importação!"));
}

void TForm_importar::DicasClick()
{
    platform::messages().show(textoDicas27());
}

void TForm_importar::BTN_INICIARClick()
{
    // Requires both an open old database and a selected user.
    if (!m_antigo || m_usuarios->currentIndex() < 0) {
        platform::messages().error(QStringLiteral("Não existe usuário Selecionado da versão 2.7 para Importar"));
        return;
    }
    data::Connection& atual = m_desk.connection();
    QString erro;
    // The safety copy is taken before the password check and the import; if it fails, nothing is
    // read or written.
    if (copiaDeSeguranca(atual, platform::clock().now().time(), &erro).isEmpty()) {
        platform::messages().error(QStringLiteral("Não foi possível fazer a cópia de segurança do banco de dados "
                                                  "antes da Importação; nada foi importado.\r\rDetalhe: ")
            + erro);
        return;
    }
    // The 2.7 user code is stored as the combo item's data.
    const int codigo = m_usuarios->currentData().toInt();
    bool confere = false;
    if (!dbStep([&] { confere = senhaConfere27(*m_antigo, codigo, m_senha->text()); },
            QStringLiteral("Falha na leitura do banco de dados da versão 2.7.")))
        return;
    // A wrong password stops here; the safety copy already made is left in place.
    if (!confere) {
        platform::messages().error(QStringLiteral("SENHA INVÁLIDA!\r\rVocê não tem permissão para acessar o banco de "
                                                  "dados do Usuário Informado, assim, não será possível a "
                                                  "Importação."));
        return;
    }
    Resultado27 r;
    {
        BusyCursor espera;
        Progresso p;
        // Each table resets the bar to its own row count, and avancar adds one per written row.
        p.tabela = [this](const QString& rotulo, int linhas) {
            m_tabela->setText(rotulo);
            m_tabela->show();
            m_barra->setRange(0, linhas);
            m_barra->setValue(0);
        };
        p.avancar = [this] { m_barra->setValue(m_barra->value() + 1); };
        // Imported rows go to the logged-in user's code, and the appointment cutoff is taken from
        // the clock service's current date.
        r = importar27(atual, *m_antigo, codigo, m_desk.user().code, platform::clock().today(), p);
    }
    m_tabela->hide();
    // On failure the dialog stays open; importar27 rolled back every row.
    if (!r.ok) {
        platform::messages().error(QStringLiteral("Houve falha no processamento da Importação!\r\rDetalhe: ") + r.falha,
            QStringLiteral("TARVO AGENDA 3.5"));
        return;
    }
    m_concluido = true;
    platform::messages().show(QStringLiteral("Processo concluído com Sucesso. Para ver os resultados, a agenda será "
                                             "Fechada Agora Automaticamente. Reabra a agenda, através de seu Atalho "
                                             "na Área de Trabalho!"));
    // accept ends the modal loop, and concluido() then tells the menu action to close the program.
    accept();
}

} // namespace agenda::importar
