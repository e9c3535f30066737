/*
 * Maintains one of two name lists, categories or species, chosen by the Lista value given at
 * construction. The grid shows one row per stored name plus one empty append row. Each item keeps
 * the stored name in Qt::UserRole, so an edit can be compared with, and renamed from, the value in
 * the database. Typing in the grid renames. The Novo/Gravar button adds a name through the line
 * edit, in two clicks. Excluir deletes the current row's name. m_carregando stops gradeEditada
 * from reacting to text the code itself writes.
 */
#include "TForm_listaFinanceiro.h"

#include "agenda/core/shell/AgendaShell.h"
#include "agenda/core/ui/kit/UiKit.h"
#include "platform/Services.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace agenda {

using finance::Lista;

// All texts and the window's object name depend on the list. The name field's maximum length is
// read from the database once, here. The grid can be edited by double click or by typing.
TForm_listaFinanceiro::TForm_listaFinanceiro(AgendaShell& desk, Lista lista, QWidget* parent)
    : QDialog(parent)
    , m_desk(desk)
    , m_lista(lista)
{
    const bool categoria = lista == Lista::Categoria;
    setObjectName(categoria ? QStringLiteral("TForm_categorias") : QStringLiteral("TForm_especies"));
    setWindowTitle(categoria ? QStringLiteral("C A T E G O R I A S") : QStringLiteral("Espécies Moneteária"));
    auto* raiz = new QVBoxLayout(this);
    m_grade = new QTableWidget(0, 1, this);
    m_grade->setObjectName(QStringLiteral("DBGrid_lista"));
    m_grade->setHorizontalHeaderLabels({ categoria ? QStringLiteral("CATEGORIA") : QStringLiteral("ESPÉCIE") });
    m_grade->horizontalHeader()->setStretchLastSection(true);
    m_grade->verticalHeader()->hide();
    m_grade->setEditTriggers(
        QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    connect(m_grade, &QTableWidget::itemChanged, this, &TForm_listaFinanceiro::gradeEditada);
    raiz->addWidget(m_grade, 1);
    raiz->addWidget(new QLabel(QStringLiteral("Para Alterar, basta digitar direto na grade acima."), this));
    auto* linha = new QHBoxLayout;
    linha->addWidget(
        new QLabel(categoria ? QStringLiteral("Nome da Categoria") : QStringLiteral("Nome da Espécie"), this));
    m_nome = new QLineEdit(this);
    m_nome->setObjectName(QStringLiteral("Edit_nome"));
    m_nome->setMaxLength(finance::tamanhoDoNome(desk.connection(), lista));
    m_nome->setEnabled(false);
    linha->addWidget(m_nome, 1);
    raiz->addLayout(linha);
    auto* botoes = new QHBoxLayout;
    m_novo = new QPushButton(QStringLiteral("&Novo"), this);
    m_novo->setObjectName(QStringLiteral("BTN_NOVO"));
    auto* excluir = new QPushButton(QStringLiteral("&Excluir"), this);
    excluir->setObjectName(QStringLiteral("BTN_EXCLUIR"));
    auto* fechar = new QPushButton(QStringLiteral("&Fechar"), this);
    fechar->setObjectName(QStringLiteral("BTN_FECHAR"));
    for (QPushButton* b : { m_novo, excluir, fechar }) {
        b->setAutoDefault(false);
        botoes->addWidget(b);
    }
    connect(m_novo, &QPushButton::clicked, this, &TForm_listaFinanceiro::BTN_NOVOClick);
    connect(excluir, &QPushButton::clicked, this, &TForm_listaFinanceiro::BTN_EXCLUIRClick);
    connect(fechar, &QPushButton::clicked, this, &QDialog::accept);
    raiz->addLayout(botoes);
    resize(340, 380);
    // Loading here means the grid is filled before the dialog is first shown.
    carregar();
}

QString TForm_listaFinanceiro::existente() const
{
    return m_lista == Lista::Categoria ? QStringLiteral("Categoria já existente!")
                                       : QStringLiteral("Espécie já existente!");
}

// Rebuilds every row from the database. When the read does not succeed, the grid keeps whatever it
// showed before.
void TForm_listaFinanceiro::carregar()
{
    QStringList nomes;
    if (!dbStep([&] { nomes = finance::nomesDaLista(m_desk.connection(), m_lista); },
            QStringLiteral("Falha ao ler a lista.")))
        return;
    // Setting items fires itemChanged; the flag makes gradeEditada ignore these.
    m_carregando = true;
    // One spare line at the end, as the grid's append line: typing there is refused.
    m_grade->setRowCount(int(nomes.size()) + 1);
    // The loop runs to i == size. nomes.value(i) then returns an empty string, so the spare row
    // has empty text and an empty stored name.
    for (int i = 0; i <= nomes.size(); ++i) {
        auto* item = new QTableWidgetItem(nomes.value(i));
        item->setData(Qt::UserRole, nomes.value(i));
        m_grade->setItem(i, 0, item);
    }
    m_carregando = false;
}

// Puts the text back without triggering gradeEditada again.
void TForm_listaFinanceiro::recusarNaGrade(QTableWidgetItem* item, const QString& restaurar)
{
    m_carregando = true;
    item->setText(restaurar);
    m_carregando = false;
}

// Handles a user edit in the grid. Text typed in the spare row is wiped and refused. Unchanged
// text is ignored. The new name is trimmed and must be 1 to tamanhoDoNome characters. A rename to
// a name that already exists, other than a change of case, is refused. Every refusal or failure
// restores the stored name.
void TForm_listaFinanceiro::gradeEditada(QTableWidgetItem* item)
{
    if (m_carregando)
        return;
    auto& msg = platform::messages();
    const QString antigo = item->data(Qt::UserRole).toString();
    const QString novo = item->text().trimmed();
    if (antigo.isEmpty()) {
        recusarNaGrade(item, QString());
        msg.show(m_lista == Lista::Categoria
                ? QStringLiteral("Não é permitido inserir Novas Categorias diretamente na grade. Para isso o Correto é "
                                 "clicar no botão NOVO")
                : QStringLiteral("Não é permitido inserir Novas Espécies diretamente na grade. Para isso o Correto é "
                                 "clicar no botão NOVO"));
        return;
    }
    if (novo == antigo)
        return;
    // The length limit is read from the database again for every edit.
    if (novo.isEmpty() || novo.size() > finance::tamanhoDoNome(m_desk.connection(), m_lista)) {
        recusarNaGrade(item, antigo);
        msg.show(QStringLiteral("Nome inválido: informe de 1 a %1 caracteres.")
                     .arg(finance::tamanhoDoNome(m_desk.connection(), m_lista)));
        return;
    }
    bool repetido = false;
    const bool ok = dbStep(
        [&] {
            // A change of case only is a rename of the same name.
            repetido = novo.compare(antigo, Qt::CaseInsensitive) != 0
                && finance::existeNaLista(m_desk.connection(), m_lista, novo);
            if (!repetido)
                finance::renomearNaLista(m_desk.connection(), m_lista, antigo, novo);
        },
        QStringLiteral("Falha ao gravar o nome."));
    if (!ok || repetido) {
        recusarNaGrade(item, antigo);
        if (repetido)
            msg.show(existente());
        return;
    }
    // On success the item shows the trimmed name, and the stored name moves to it, so the next
    // edit renames from the new value.
    m_carregando = true;
    item->setText(novo);
    item->setData(Qt::UserRole, novo);
    m_carregando = false;
}

// Works in two clicks. The first click enables an empty name field, relabels the button "&Gravar"
// and disables the grid. The second click saves the trimmed name if it is not empty and not
// already in the list.
void TForm_listaFinanceiro::BTN_NOVOClick()
{
    auto& msg = platform::messages();
    if (!m_nome->isEnabled()) {
        m_novo->setText(QStringLiteral("&Gravar"));
        m_nome->setEnabled(true);
        m_nome->clear();
        m_grade->setEnabled(false);
        m_nome->setFocus();
        return;
    }
    const QString nome = m_nome->text().trimmed();
    if (nome.isEmpty()) {
        msg.show(m_lista == Lista::Categoria ? QStringLiteral("Informe o nome da categoria.")
                                             : QStringLiteral("Informe o nome da espécie."));
        m_nome->setFocus();
        return;
    }
    bool repetido = false;
    if (!dbStep(
            [&] {
                repetido = finance::existeNaLista(m_desk.connection(), m_lista, nome);
                if (!repetido)
                    finance::incluirNaLista(m_desk.connection(), m_lista, nome);
            },
            QStringLiteral("Falha ao gravar o nome.")))
        return;
    // A duplicate keeps the entry mode open so the name can be corrected.
    if (repetido) {
        msg.show(existente());
        m_nome->setFocus();
        return;
    }
    // Only after a save does the dialog return to browsing and reload, so the new name appears in
    // its sorted place.
    m_nome->setEnabled(false);
    m_nome->clear();
    m_novo->setText(QStringLiteral("&Novo"));
    m_grade->setEnabled(true);
    carregar();
    msg.show(m_lista == Lista::Categoria ? QStringLiteral("Nova Categoria gravada com Sucesso!")
                                         : QStringLiteral("Nova Espécie Criada com Sucesso!"));
}

// Acts on the grid's current item. The spare row, and any row without a stored name, is ignored.
// The question's default answer is No.
void TForm_listaFinanceiro::BTN_EXCLUIRClick()
{
    QTableWidgetItem* item = m_grade->currentItem();
    if (!item || item->data(Qt::UserRole).toString().isEmpty())
        return;
    const QString nome = item->data(Qt::UserRole).toString();
    auto& msg = platform::messages();
    const QString pergunta = m_lista == Lista::Categoria
        ? QStringLiteral("Ao excluir a Categoria os lançamento não serão afetados, vai continuar existindo. Deseja "
                         "excluir realmente esta Categoria?")
        : QStringLiteral("Deseja realmente excluir esta Espécie? A Exclusão NÃO iliminará os dados dessa Espécie. "
                         "Deseja continuar?");
    if (!msg.askYesNo(pergunta, QStringLiteral("Tarvo Agenda 2.2"), platform::MsgIcon::Question, platform::Answer::No))
        return;
    if (!dbStep([&] { finance::excluirDaLista(m_desk.connection(), m_lista, nome); },
            QStringLiteral("Falha ao excluir o nome.")))
        return;
    carregar();
    // A confirmation message is shown only for species.
    if (m_lista == Lista::Especie)
        msg.show(QStringLiteral("Espécie excluída com Sucesso!"));
}

} // namespace agenda
