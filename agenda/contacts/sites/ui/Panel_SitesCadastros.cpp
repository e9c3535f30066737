/*
 * Builds and runs the sites panel: a search box, a read-only grid over the user's sites dataset,
 * navigator buttons, new, delete and show buttons, and a password frame. The dataset's current
 * record is the one cursor every handler shares; each move reselects its grid row and refreshes
 * the position labels. The login and password columns switch between the _HIDE and _VER fields.
 * Revealing them goes through BTN_MOSTRARClick, then BTN_OKClick when protected, then revelar;
 * hideEvent and resetar drop both the shown values and the permission. Edits run TForm_site
 * modally with a save callback, and reabrir reloads the list after each change.
 */
#include "Panel_SitesCadastros.h"

#include "TForm_site.h"
#include "agenda/contacts/sites/RegrasSites.h"
#include "agenda/contacts/sites/SitesDb.h"
#include "agenda/core/PasswordHash.h"
#include "agenda/core/data/GridModel.h"
#include "agenda/core/export/ui/ExportarPlanilha.h"
#include "agenda/core/secrets/Secrets.h"
#include "agenda/core/shell/AgendaShell.h"
#include "agenda/core/ui/kit/Modal.h"
#include "agenda/core/ui/kit/UiKit.h"
#include "platform/Services.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace sites {

namespace {

// Builds a grid column from its dataset field, header and width in pixels; field and header are
// separate so LOGIN_VER and LOGIN_HIDE can both sit under the header LOGIN.
data::GridModel::Column coluna(const QString& campo, const QString& titulo, int largura)
{
    data::GridModel::Column c;
    c.field = campo;
    c.title = titulo;
    c.width = largura;
    return c;
}

} // namespace

// The dataset is made on the desk's connection but stays closed until abrir, so every handler
// checks isOpen before reading it.
Panel_SitesCadastros::Panel_SitesCadastros(agenda::AgendaShell& desk, QWidget* parent)
    : QWidget(parent)
    , m_desk(desk)
    , m_lista(std::make_unique<data::DataSet>(desk.connection()))
{
    setObjectName(QStringLiteral("Panel_SitesCadastros"));
    setAutoFillBackground(true);
    auto* fundo = new QLabel(this);
    fundo->setObjectName(QStringLiteral("Image_painel_sites"));
    desk.image_painel(fundo);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(8, 6, 36, 6);
    root->setSpacing(4);

    auto* cabecalho = new QHBoxLayout;
    auto* titulo = new QLabel(QStringLiteral("Cadastro de Sites"), this);
    titulo->setObjectName(QStringLiteral("LBL_TITULO"));
    titulo->setStyleSheet(QStringLiteral("font-size: 15px; font-weight: bold; color: #003366;"));
    cabecalho->addWidget(titulo);
    cabecalho->addSpacing(16);
    // Position and total labels read as "n / total"; atualizarRotulos is the only place that sets
    // them after construction.
    m_posicao = new QLabel(QStringLiteral("0"), this);
    m_posicao->setObjectName(QStringLiteral("lbl_posicao"));
    m_total = new QLabel(QStringLiteral("0"), this);
    m_total->setObjectName(QStringLiteral("lbl_total"));
    cabecalho->addWidget(m_posicao);
    cabecalho->addWidget(new QLabel(QStringLiteral("/"), this));
    cabecalho->addWidget(m_total);
    cabecalho->addStretch();
    root->addLayout(cabecalho);

    auto* busca = new QHBoxLayout;
    m_pesquisa = new QLineEdit(this);
    m_pesquisa->setObjectName(QStringLiteral("edt_pesquisa"));
    m_pesquisa->setPlaceholderText(QStringLiteral("Digite as letras inicias para pesquisar..."));
    m_pesquisa->setMaxLength(200);
    // The filter lets Enter open the current site and Up/Down move through the list while the
    // focus stays in the search box.
    m_pesquisa->installEventFilter(this);
    // Every keystroke refilters the open list through pesquisar.
    connect(m_pesquisa, &QLineEdit::textChanged, this, &Panel_SitesCadastros::pesquisar);
    busca->addWidget(m_pesquisa, 1);
    busca->addWidget(new QLabel(QStringLiteral("...e Tecle enter p/abrir"), this));
    root->addLayout(busca);

    auto* corpo = new QHBoxLayout;
    // The grid reads the dataset directly, and the handlers below take a grid row index as the
    // dataset record number.
    m_modelo = new data::GridModel(*m_lista, this);
    m_modelo->setReadOnly(true);
    m_grade = new QTableView(this);
    m_grade->setObjectName(QStringLiteral("DBGrid1"));
    m_grade->setModel(m_modelo);
    m_grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grade->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grade->verticalHeader()->hide();
    m_grade->verticalHeader()->setDefaultSectionSize(22);
    m_grade->setToolTip(QStringLiteral("Duplo click no site, inicia-se a navegação "));
    connect(m_grade, &QTableView::clicked, this, [this](const QModelIndex& i) {
        // A click past the last record leaves the cursor where it was.
        if (m_lista->isOpen() && i.row() < m_lista->recordCount())
            m_lista->setRecNo(i.row());
        atualizarRotulos();
    });
    // The cursor moves to the double-clicked row before DBGrid1DblClick reads that record.
    connect(m_grade, &QTableView::doubleClicked, this, [this](const QModelIndex& i) {
        if (m_lista->isOpen() && i.row() < m_lista->recordCount())
            m_lista->setRecNo(i.row());
        DBGrid1DblClick();
    });
    // Cursor moves reported by the model are mirrored in the grid; a negative row means no current
    // record, so nothing is selected.
    connect(m_modelo, &data::GridModel::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            m_grade->selectRow(row);
        atualizarRotulos();
    });
    m_menu = new QMenu(m_grade);
    m_menu->setObjectName(QStringLiteral("PopupMenu1"));
    QAction* acessar = m_menu->addAction(QStringLiteral("Acessar Dados do Site"));
    acessar->setObjectName(QStringLiteral("mnuAcessar"));
    connect(acessar, &QAction::triggered, this, &Panel_SitesCadastros::mnuAcessarClick);
    QAction* exportar = m_menu->addAction(QStringLiteral("Exportar para o Excel"));
    exportar->setObjectName(QStringLiteral("mnuExportar"));
    connect(exportar, &QAction::triggered, this, &Panel_SitesCadastros::mnuExportarClick);
    m_grade->setContextMenuPolicy(Qt::CustomContextMenu);
    // menuDaGrade reports the row under the right-click; a negative or out-of-range row leaves the
    // current record as it is.
    agenda::menuDaGrade(m_grade, m_menu, [this](int linha) {
        if (linha >= 0 && m_lista->isOpen() && linha < m_lista->recordCount()) {
            m_lista->setRecNo(linha);
            atualizarRotulos();
        }
    });
    auto* esquerda = new QVBoxLayout;
    esquerda->addWidget(m_grade, 1);
    auto* navegador = new QHBoxLayout;
    auto* navWidget = new QWidget(this);
    navWidget->setObjectName(QStringLiteral("DBNavigator1"));
    navWidget->setLayout(navegador);
    navegador->setContentsMargins(0, 0, 0, 0);
    // Each navigator button holds a pointer to the DataSet member that moves the cursor.
    const struct
    {
        const char* nome;
        const char* texto;
        void (data::DataSet::*mover)();
    } botoesNav[] = { { "nbFirst", "|<", &data::DataSet::first }, { "nbPrior", "<", &data::DataSet::prior },
        { "nbNext", ">", &data::DataSet::next }, { "nbLast", ">|", &data::DataSet::last } };
    for (const auto& b : botoesNav) {
        auto* botao = new QToolButton(navWidget);
        botao->setObjectName(QString::fromLatin1(b.nome));
        botao->setText(QString::fromLatin1(b.texto));
        // The pointer is copied out because botoesNav is a local array that is gone once the
        // constructor returns; the lambda must not refer to it.
        const auto mover = b.mover;
        connect(botao, &QToolButton::clicked, this, [this, mover] {
            // A closed or empty list ignores the navigator.
            if (!m_lista->isOpen() || m_lista->isEmpty())
                return;
            (m_lista.get()->*mover)();
            m_grade->selectRow(m_lista->recNo());
            atualizarRotulos();
        });
        navegador->addWidget(botao);
    }
    navegador->addStretch();
    esquerda->addWidget(navWidget);
    corpo->addLayout(esquerda, 1);

    auto* lateral = new QVBoxLayout;
    auto* novo = new QPushButton(QStringLiteral("Novo Site"), this);
    novo->setObjectName(QStringLiteral("img_novo"));
    connect(novo, &QPushButton::clicked, this, &Panel_SitesCadastros::img_novoClick);
    auto* excluir = new QPushButton(QStringLiteral("Excluir Site"), this);
    excluir->setObjectName(QStringLiteral("img_excluir"));
    connect(excluir, &QPushButton::clicked, this, &Panel_SitesCadastros::img_excluirClick);
    m_mostrar = new QPushButton(QStringLiteral("Mostrar"), this);
    m_mostrar->setObjectName(QStringLiteral("BTN_MOSTRAR"));
    m_mostrar->setToolTip(QStringLiteral("Mostrar ou ocultar os logins e senhas"));
    connect(m_mostrar, &QPushButton::clicked, this, &Panel_SitesCadastros::BTN_MOSTRARClick);
    lateral->addWidget(novo);
    lateral->addWidget(excluir);
    lateral->addSpacing(12);
    lateral->addWidget(m_mostrar);

    // Password prompt for protected logins; it stays hidden until BTN_MOSTRARClick needs it.
    m_protecao = new QFrame(this);
    m_protecao->setObjectName(QStringLiteral("Panel_senha"));
    m_protecao->setFrameShape(QFrame::StyledPanel);
    auto* caixa = new QVBoxLayout(m_protecao);
    auto* pede = new QLabel(QStringLiteral("LOGINs Protegidos, Digite a Senha p/ visualizá-los"), m_protecao);
    pede->setWordWrap(true);
    caixa->addWidget(pede);
    m_senhaUsuario = new QLineEdit(m_protecao);
    m_senhaUsuario->setObjectName(QStringLiteral("edt_senha_usuario"));
    m_senhaUsuario->setEchoMode(QLineEdit::Password);
    m_senhaUsuario->setMaxLength(50);
    // Enter in the password box does the same as the OK button.
    connect(m_senhaUsuario, &QLineEdit::returnPressed, this, &Panel_SitesCadastros::BTN_OKClick);
    caixa->addWidget(m_senhaUsuario);
    auto* ok = new QPushButton(QStringLiteral("OK"), m_protecao);
    ok->setObjectName(QStringLiteral("BTN_OK"));
    connect(ok, &QPushButton::clicked, this, &Panel_SitesCadastros::BTN_OKClick);
    caixa->addWidget(ok);
    m_protecao->setMaximumWidth(170);
    m_protecao->hide();
    lateral->addWidget(m_protecao);
    lateral->addStretch();
    corpo->addLayout(lateral);
    root->addLayout(corpo, 1);

    // The first columns are the hidden ones, since m_revelado starts false.
    aplicarColunas();
}

Panel_SitesCadastros::~Panel_SitesCadastros() = default;

// With m_revelado true, the LOGIN and SENHA headers read the LOGIN_VER and SENHA_VER fields;
// otherwise they read the _HIDE fields. The headers and the other three columns stay the same.
void Panel_SitesCadastros::aplicarColunas()
{
    m_modelo->setColumns({ coluna(QStringLiteral("SITE"), QStringLiteral("SITE"), 200),
        coluna(QStringLiteral("SOBRE"), QStringLiteral("SOBRE"), 170),
        coluna(m_revelado ? QStringLiteral("LOGIN_VER") : QStringLiteral("LOGIN_HIDE"), QStringLiteral("LOGIN"), 100),
        coluna(m_revelado ? QStringLiteral("SENHA_VER") : QStringLiteral("SENHA_HIDE"), QStringLiteral("SENHA"), 80),
        coluna(QStringLiteral("ULT_ACESSO"), QStringLiteral("ACESSADO"), 80) });
    // Widths are applied by index, in the order the columns were given.
    const auto cols = m_modelo->columns();
    for (int i = 0; i < cols.size(); ++i)
        m_grade->setColumnWidth(i, cols[i].width);
    // The button names the action the next click will take.
    m_mostrar->setText(m_revelado ? QStringLiteral("Ocultar") : QStringLiteral("Mostrar"));
    // New columns reset the view: keep the current row marked.
    if (m_lista->isOpen() && !m_lista->isEmpty())
        m_grade->selectRow(m_lista->recNo());
}

// For example, the first of 5 records shows "1 / 5"; a closed or empty list shows "0 / 0".
void Panel_SitesCadastros::atualizarRotulos()
{
    const bool aberta = m_lista->isOpen();
    const int total = aberta ? m_lista->recordCount() : 0;
    m_total->setText(QString::number(total));
    m_posicao->setText(QString::number(total > 0 ? m_lista->recNo() + 1 : 0));
}

// Reloads the user's sites and reapplies the search box's filter. A positive manterCodigo then
// locates that AUTOCOD_S so the saved or opened site stays current. If the database step fails,
// the grid and labels are left untouched.
void Panel_SitesCadastros::reabrir(int manterCodigo)
{
    if (!agenda::dbStep(
            [&] {
                sites::abrirLista(*m_lista, m_desk.user().code);
                const QString filtro = filtroPesquisa(m_pesquisa->text());
                m_lista->setFilter(filtro);
                // An empty filter switches filtering off rather than filtering on nothing.
                m_lista->setFiltered(!filtro.isEmpty());
                if (manterCodigo > 0)
                    m_lista->locate(QStringLiteral("AUTOCOD_S"), { manterCodigo });
            },
            QStringLiteral("Houve falha no acesso a tabela de sites."), tituloMensagens.toString()))
        return;
    if (!m_lista->isEmpty())
        m_grade->selectRow(m_lista->recNo());
    atualizarRotulos();
}

void Panel_SitesCadastros::abrir()
{
    // garantirColunas runs once per panel; the flag is set only after it succeeds, so a failure is
    // retried on the next opening.
    if (!m_colunasProntas) {
        // Older databases get columns wide enough for the enciphered values.
        if (!agenda::dbStep([&] { garantirColunas(m_desk.connection()); },
                QStringLiteral("Houve falha no acesso a tabela de sites."), tituloMensagens.toString()))
            return;
        m_colunasProntas = true;
    }
    m_desk.showPanel(this);
    // Signals are blocked so clearing the box does not run pesquisar; reabrir applies the now
    // empty filter itself.
    m_pesquisa->blockSignals(true);
    m_pesquisa->clear();
    m_pesquisa->blockSignals(false);
    reabrir(0);
    // The focus goes to the search box so typing searches at once.
    m_pesquisa->setFocus();
}

void Panel_SitesCadastros::resetar()
{
    // Hides the shown values and drops the permission before closing the list, so the previous
    // user's rows leave the grid.
    ocultar();
    m_autorizado = false;
    m_lista->close();
    atualizarRotulos();
    // A hidden panel is not reloaded here; abrir reloads it on the next opening.
    if (isVisible())
        reabrir(0);
}

void Panel_SitesCadastros::hideEvent(QHideEvent* event)
{
    // Nothing stays shown or allowed once the panel is out of sight (another
    // panel, the desk hidden, the user changed).
    ocultar();
    m_autorizado = false;
    QWidget::hideEvent(event);
}

bool Panel_SitesCadastros::eventFilter(QObject* watched, QEvent* event)
{
    // Only key presses in the search box are handled; everything else goes to QWidget.
    if (watched == m_pesquisa && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Enter opens the current site and is consumed so the line edit does not see it.
            DBGrid1DblClick();
            return true;
        }
        if (key == Qt::Key_Down || key == Qt::Key_Up) {
            if (m_lista->isOpen() && !m_lista->isEmpty()) {
                key == Qt::Key_Down ? m_lista->next() : m_lista->prior();
                m_grade->selectRow(m_lista->recNo());
                atualizarRotulos();
            }
            // Up and Down are consumed even on an empty list, so they never reach the line edit.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Typing before the list is open, for example after resetar on a hidden panel, does nothing.
void Panel_SitesCadastros::pesquisar(const QString& texto)
{
    if (!m_lista->isOpen())
        return;
    // filtroPesquisa turns the typed text into the dataset filter; empty text yields an empty
    // filter, which shows all sites.
    const QString filtro = filtroPesquisa(texto);
    agenda::dbStep(
        [&] {
            m_lista->setFilter(filtro);
            m_lista->setFiltered(!filtro.isEmpty());
        },
        QStringLiteral("Houve falha no acesso a tabela de sites."), tituloMensagens.toString());
    if (!m_lista->isEmpty())
        m_grade->selectRow(m_lista->recNo());
    atualizarRotulos();
}

// Checks for enciphered values and prepares the key only when one is found. It then switches to
// the _VER columns and tries each login and password, reporting only the first value that cannot
// be deciphered.
void Panel_SitesCadastros::revelar()
{
    m_protecao->hide();
    // A computer that does not hold the office key asks for the phrase here, once.
    bool protegidos = false;
    // The outer loop stops at the first enciphered value; in the inner loop, || skips the check
    // once one is found.
    for (int r = 0; r < m_lista->recordCount() && !protegidos; ++r)
        for (const char* campo : { "LOGIN", "SENHA" })
            protegidos = protegidos || agenda::secrets::cifrado(m_lista->valueAt(r, QLatin1String(campo)).toString());
    if (protegidos) {
        // A key it cannot prepare is said below, with the first value it leaves unread.
        try {
            // A key that cannot be prepared is ignored here; the decipher loop below reports it.
            agenda::dbStepQuiet([this] { agenda::secrets::prepararChave(m_desk.connection()); });
        } catch (const agenda::secrets::SecretError&) {
        }
    }
    // The flag is set before the check, so the columns are shown even when some values stay
    // unreadable.
    m_revelado = true;
    aplicarColunas();
    // A value that cannot be deciphered shows "(ilegível)"; say why once.
    for (int r = 0; r < m_lista->recordCount(); ++r) {
        for (const char* campo : { "LOGIN", "SENHA" }) {
            try {
                // The deciphered value is discarded; this call only finds the first value that
                // fails.
                agenda::secrets::decifrarSemPedir(
                    m_desk.connection(), m_lista->valueAt(r, QLatin1String(campo)).toString());
            } catch (const agenda::secrets::SecretError& e) {
                platform::messages().warning(QString::fromUtf8(e.what()), tituloMensagens.toString());
                return;
            }
        }
    }
}

// The frame is hidden and the typed password cleared on every call; the columns are rebuilt only
// when they were shown, so repeated calls from hideEvent and resetar change nothing more.
void Panel_SitesCadastros::ocultar()
{
    m_protecao->hide();
    m_senhaUsuario->clear();
    if (!m_revelado)
        return;
    m_revelado = false;
    aplicarColunas();
}

// A second click hides the values again. Otherwise the user's protection setting is read fresh on
// each click.
void Panel_SitesCadastros::BTN_MOSTRARClick()
{
    if (m_revelado) {
        ocultar();
        return;
    }
    Protecao p;
    if (!agenda::dbStep([&] { p = protecao(m_desk.connection(), m_desk.user().code); },
            QStringLiteral("Houve falha no acesso a tabela de usuários."), tituloMensagens.toString()))
        return;
    // When no setting is found for the user, the click does nothing.
    if (!p.existe)
        return;
    // Unprotected users, or users who already gave their password in this opening, see the values
    // at once; others get the password frame.
    if (!p.bloquear || m_autorizado) {
        revelar();
        return;
    }
    m_senhaUsuario->clear();
    m_protecao->show();
    m_senhaUsuario->setFocus();
}

void Panel_SitesCadastros::BTN_OKClick()
{
    // The typed password is taken, then cleared and the frame hidden before the check, so it never
    // stays in the box whatever the result.
    const QString digitada = m_senhaUsuario->text();
    m_senhaUsuario->clear();
    m_protecao->hide();
    Protecao p;
    if (!agenda::dbStep([&] { p = protecao(m_desk.connection(), m_desk.user().code); },
            QStringLiteral("Houve falha no acesso a tabela de usuários."), tituloMensagens.toString()))
        return;
    // A missing user row and a wrong password get the same message.
    if (!p.existe || !agenda::password::verify(p.senhaGuardada, digitada)) {
        platform::messages().show(senhaInvalida.toString());
        return;
    }
    // The permission lasts until hideEvent or resetar clears it.
    m_autorizado = true;
    revelar();
}

void Panel_SitesCadastros::editarSite(bool novo)
{
    TForm_site janela(m_desk.window());
    // atual stays default-built for a new site.
    Site atual; // as read: the save is checked against it
    if (novo) {
        janela.novo();
    } else {
        try {
            if (!agenda::dbStep([&] { atual = ler(*m_lista); },
                    QStringLiteral("Houve falha no acesso a tabela de sites."), tituloMensagens.toString()))
                return;
        } catch (const agenda::secrets::SecretError& e) {
            if (m_revelado) {
                platform::messages().warning(QString::fromUtf8(e.what()), tituloMensagens.toString());
                return;
            }
            // Locked boxes: the stored values are kept, unread.
            atual.codigo = m_lista->asInteger(QStringLiteral("AUTOCOD_S"));
            atual.site = m_lista->asString(QStringLiteral("SITE"));
            atual.sobre = m_lista->asString(QStringLiteral("SOBRE"));
        }
        janela.editar(atual, m_revelado);
    }
    // gravado receives the code returned by gravar, so reabrir keeps that site current; it stays 0
    // when the window is closed without saving.
    int gravado = 0;
    // Runs on each Gravar click; returning false keeps the window open with the typing.
    janela.setGravar([&](const TForm_site& f) {
        Site s = f.site();
        // With locked boxes, segredos is false, so recusaGravar sees an empty login and password
        // and gravar is told the stored ones are kept.
        s.segredos = f.segredosEditaveis();
        const QString recusa = recusaGravar(s.site, s.segredos ? s.login : QString(), s.segredos ? s.senha : QString());
        if (!recusa.isEmpty()) {
            platform::messages().show(recusa, tituloMensagens.toString());
            return false;
        }
        try {
            // Another copy's change or deletion is said alone; the typing stays in the window.
            const auto falhou = [](const data::DbError& e) {
                const bool outraCopia
                    = dynamic_cast<const data::ConflictError*>(&e) || dynamic_cast<const data::RowDeleted*>(&e);
                platform::messages().show(
                    outraCopia ? e.text() : falhaGravar.toString() + QStringLiteral("\r\r") + e.text(),
                    tituloMensagens.toString());
            };
            if (!agenda::dbStep(
                    [&] {
                        // gravar gets the site as read and as typed, so the save can be checked
                        // against the stored row.
                        gravado = gravar(m_desk.connection(), m_desk.user().code, atual, s, platform::clock().today());
                    },
                    falhou))
                return false;
        } catch (const agenda::secrets::SecretError& e) {
            platform::messages().show(falhaGravar.toString() + QStringLiteral("\r\r") + QString::fromUtf8(e.what()),
                tituloMensagens.toString());
            return false;
        }
        return true;
    });
    // Only a save that returned true accepts the window; Fechar rejects it, and nothing is
    // reloaded.
    if (agenda::runModal(janela) != QDialog::Accepted)
        return;
    reabrir(gravado);
    platform::messages().show(gravadoComSucesso.toString());
}

void Panel_SitesCadastros::img_novoClick()
{
    editarSite(true);
}

void Panel_SitesCadastros::mnuAcessarClick()
{
    if (!m_lista->isOpen() || m_lista->isEmpty())
        return;
    editarSite(false);
}

void Panel_SitesCadastros::img_excluirClick()
{
    if (!m_lista->isOpen() || m_lista->isEmpty())
        return;
    // The question defaults to No.
    if (!platform::messages().askYesNo(
            perguntaExcluir.toString(), tituloMensagens.toString(), platform::MsgIcon::Question, platform::Answer::No))
        return;
    // The code and row are taken before reabrir replaces the cursor.
    const int codigo = m_lista->asInteger(QStringLiteral("AUTOCOD_S"));
    const int linha = m_lista->recNo();
    if (!agenda::dbStep([&] { excluir(m_desk.connection(), m_desk.user().code, codigo); },
            QStringLiteral("Houve falha ao excluir o site."), tituloMensagens.toString()))
        return;
    reabrir(0);
    if (!m_lista->isEmpty()) {
        // The same row index is kept, clamped to the new last one: deleting index 4 of 5 leaves 4
        // records, and min(4, 3) gives 3.
        m_lista->setRecNo(std::min(linha, m_lista->recordCount() - 1));
        m_grade->selectRow(m_lista->recNo());
    }
    atualizarRotulos();
}

void Panel_SitesCadastros::DBGrid1DblClick()
{
    if (!m_lista->isOpen() || m_lista->isEmpty())
        return;
    const QString site = m_lista->asString(QStringLiteral("SITE"));
    // An address that podeAbrir refuses is not opened and its access is not recorded.
    if (!podeAbrir(site)) {
        platform::messages().show(siteInvalido.toString());
        return;
    }
    const int codigo = m_lista->asInteger(QStringLiteral("AUTOCOD_S"));
    {
        // The busy cursor is scoped to the browser launch only.
        agenda::BusyCursor ocupado;
        m_desk.ExecFile(enderecoParaAbrir(site));
    }
    // After the site opens, today's date is stored as its last access; on success, reabrir
    // refreshes ULT_ACESSO and keeps this site current.
    if (agenda::dbStep(
            [&] { marcarAcesso(m_desk.connection(), m_desk.user().code, codigo, platform::clock().today()); },
            falhaGravar.toString(), tituloMensagens.toString()))
        reabrir(codigo);
}

void Panel_SitesCadastros::mnuExportarClick()
{
    // Never the logins and passwords: their columns go out empty, as hidden.
    agenda::exportarPlanilha(m_desk, *m_lista, tituloExportacao.toString(),
        { { QStringLiteral("SITE"), {} }, { QStringLiteral("SOBRE"), {} },
            { QStringLiteral("LOGIN_HIDE"), QStringLiteral("LOGIN") },
            { QStringLiteral("SENHA_HIDE"), QStringLiteral("SENHA") },
            { QStringLiteral("ULT_ACESSO"), QStringLiteral("ACESSADO") } });
}

} // namespace sites
