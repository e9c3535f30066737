/*
 * Shows the current user's extra contact types in a one-column grid and lets the user rename a
 * type by editing its cell, add one through a two-click button, or delete one together with its
 * contacts. Each grid item keeps the stored type name under Qt::UserRole, so an edit can be
 * compared with the name it started from and renamed from it. m_carregando is raised whenever the
 * code itself changes the grid, so gridEditado ignores those changes. Every database call runs
 * through agenda::dbStep with an error handler that reports the failure.
 */
#include "TForm_tiposContato.h"

#include "ListaContatos.h"
#include "agenda/contacts/ContatosDb.h"
#include "agenda/core/shell/AgendaShell.h"
#include "agenda/core/ui/kit/Modal.h"
#include "agenda/core/ui/kit/UiKit.h"
#include "platform/Services.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace contacts {

namespace {
const QString kTitulo = QStringLiteral("Tarvo Agenda 3.5");
}

TForm_tiposContato::TForm_tiposContato(agenda::AgendaShell& shell, ListaContatos& lista, QWidget* parent)
    : QDialog(parent)
    , m_shell(shell)
    , m_lista(lista)
{
    setObjectName(QStringLiteral("TForm_tiposContato"));
    setWindowTitle(QStringLiteral("Tipos Extras de Contatos"));
    auto* root = new QVBoxLayout(this);
    auto* titulo = new QLabel(QStringLiteral("Tipos Extras de Contatos"), this);
    titulo->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 14px;"));
    root->addWidget(titulo);
    m_grid = new QTableWidget(0, 1, this);
    m_grid->setObjectName(QStringLiteral("DBGrid_tipos"));
    m_grid->setHorizontalHeaderLabels({ QStringLiteral("GRUPO") });
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->verticalHeader()->hide();
    connect(m_grid, &QTableWidget::itemChanged, this, &TForm_tiposContato::gridEditado);
    root->addWidget(m_grid, 1);
    root->addWidget(new QLabel(QStringLiteral("Para Alterar, basta digitar direto na grade acima."), this));
    auto* linha = new QHBoxLayout;
    linha->addWidget(new QLabel(QStringLiteral("Nome do Tipo"), this));
    m_nome = new QLineEdit(this);
    m_nome->setObjectName(QStringLiteral("EDT_GRUPO"));
    m_nome->setMaxLength(50);
    m_nome->setEnabled(false);
    linha->addWidget(m_nome, 1);
    root->addLayout(linha);
    auto* botoes = new QHBoxLayout;
    m_novo = new QPushButton(QStringLiteral("&Novo"), this);
    m_novo->setObjectName(QStringLiteral("BTN_NOVO"));
    m_excluir = new QPushButton(QStringLiteral("&Excluir"), this);
    m_excluir->setObjectName(QStringLiteral("BTN_EXCLUIR"));
    auto* fechar = new QPushButton(QStringLiteral("&Fechar"), this);
    fechar->setObjectName(QStringLiteral("BTN_FECHAR"));
    for (QPushButton* b : { m_novo, m_excluir, fechar }) {
        b->setAutoDefault(false);
        botoes->addWidget(b);
    }
    connect(m_novo, &QPushButton::clicked, this, &TForm_tiposContato::BTN_NOVOClick);
    connect(m_excluir, &QPushButton::clicked, this, &TForm_tiposContato::BTN_EXCLUIRClick);
    connect(fechar, &QPushButton::clicked, this, &QDialog::accept);
    root->addLayout(botoes);
    resize(360, 380);
    carregar();
}

void TForm_tiposContato::executar()
{
    agenda::runModal(*this);
}

void TForm_tiposContato::carregar()
{
    // The flag stays raised for the whole refill so that gridEditado does not treat the loaded
    // rows as user edits.
    m_carregando = true;
    m_grid->setRowCount(0);
    agenda::dbStep(
        [&] {
            const QStringList grupos = gruposDoUsuario(m_shell.connection(), m_shell.user().code);
            m_grid->setRowCount(int(grupos.size()));
            for (int i = 0; i < grupos.size(); ++i) {
                auto* item = new QTableWidgetItem(grupos.at(i));
                // The role keeps the name as stored, while the cell text may change as the user
                // types; gridEditado renames from this value.
                item->setData(Qt::UserRole, grupos.at(i));
                m_grid->setItem(i, 0, item);
            }
        },
        agenda::erroComDetalhe());
    m_carregando = false;
}

void TForm_tiposContato::gridEditado(QTableWidgetItem* item)
{
    // Skips changes made by the code itself: loading, updating the role, or restoring the text
    // after a failure.
    if (m_carregando)
        return;
    const QString antigo = item->data(Qt::UserRole).toString();
    // The new text is trimmed before the comparison. For example, changing "Amigos" to "Amigos "
    // makes no database call.
    const QString novo = item->text().trimmed();
    if (novo == antigo)
        return;
    agenda::dbStep(
        [&] {
            // An empty name is thrown as a DbError, so the same handler shows the message and puts
            // the old text back.
            if (novo.isEmpty())
                throw data::DbError(QStringLiteral("Informe o nome do tipo de contato."));
            // Contacts keep the old type text: only the type row is renamed.
            db::renomearTipo(m_shell.connection(), m_shell.user().code, antigo, novo);
            // Setting data on an item that is already in the table emits itemChanged again, so the
            // guard stops this method from running a second time.
            m_carregando = true;
            item->setData(Qt::UserRole, novo);
            m_carregando = false;
        },
        [&](const data::DbError& e) {
            agenda::erroComDetalhe()(e);
            m_carregando = true;
            // After a failure the cell shows the stored name again, so the grid and the database
            // agree.
            item->setText(antigo);
            m_carregando = false;
        });
}

void TForm_tiposContato::BTN_NOVOClick()
{
    // The first click only enables the name box and relabels the button "&Gravar". The next click
    // saves the typed name.
    if (!m_nome->isEnabled()) {
        m_novo->setText(QStringLiteral("&Gravar"));
        m_nome->setEnabled(true);
        m_nome->clear();
        m_nome->setFocus();
        return;
    }
    const QString nome = m_nome->text().trimmed();
    if (nome.isEmpty()) {
        platform::messages().show(QStringLiteral("Informe o nome do tipo de contato."));
        m_nome->setFocus();
        return;
    }
    bool incluido = false;
    agenda::dbStep(
        [&] {
            // The duplicate check ignores case, so "amigos" is refused when "Amigos" exists.
            // Returning from the lambda leaves incluido false.
            for (const QString& g : gruposDoUsuario(m_shell.connection(), m_shell.user().code))
                if (g.compare(nome, Qt::CaseInsensitive) == 0) {
                    platform::messages().show(QStringLiteral("Grupo já existente!"));
                    return;
                }
            db::incluirTipo(m_shell.connection(), m_shell.user().code, nome);
            incluido = true;
        },
        agenda::erroComDetalhe());
    // After a refusal or a failure the box stays enabled with the typed name, so the user can
    // correct it and click again.
    if (!incluido)
        return;
    m_novo->setText(QStringLiteral("&Novo"));
    m_nome->setEnabled(false);
    m_nome->clear();
    carregar();
    platform::messages().show(QStringLiteral("Novo Tipo de Contato gravado com Sucesso!"));
}

void TForm_tiposContato::BTN_EXCLUIRClick()
{
    QTableWidgetItem* item = m_grid->currentItem();
    if (!item)
        return;
    // The delete uses the stored name from the role, not the cell text.
    const QString grupo = item->data(Qt::UserRole).toString();
    // The question defaults to No, so confirming takes an explicit Yes.
    if (!platform::messages().askYesNo(
            QStringLiteral("Deseja realmente excluir este grupo? A Exclusão iliminará também todos os dados desse "
                           "grupo. Vai continuar?"),
            kTitulo, platform::MsgIcon::Question, platform::Answer::No)) {
        platform::messages().show(QStringLiteral("Processo de Exclusão Cancelado!"));
        return;
    }
    auto& con = m_shell.connection();
    const int usuario = m_shell.user().code;
    agenda::dbStep(
        [&] {
            // The open contact is saved first; the type and its contacts then go together.
            if (m_salvarContato)
                m_salvarContato();
            db::excluirTipoEContatos(con, usuario, grupo);
            // The contact list is reopened for the user so the deleted contacts disappear from it,
            // and then the grid is reloaded.
            m_lista.reabrir(usuario);
            carregar();
            platform::messages().show(
                QStringLiteral("Contato e os dados associados a ele, foram Excluídos com Sucesso!"));
        },
        [](const data::DbError& e) {
            // On failure only the message is shown. The grid and the contact list are not
            // reloaded.
            platform::messages().show(QStringLiteral("Houve falha nada Tentativa de Exclusão. Tipo da Falha: \r\r")
                + e.text()
                + QStringLiteral("  Verifique se os contatos desse grupo foram excluídos perfeitamente, caso não, "
                                 "tente cadastrar o mesmo grupo e excluí-lo novamente."));
        });
}

} // namespace contacts
