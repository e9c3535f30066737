/*
 * Runs either the backup or the restore of the agenda's database, depending on the mode given at
 * construction. In backup mode, m_pastas and the grid are rebuilt together from BKP by reler.
 * NOVO/INCLUIR/CANCELAR and Excluir edit that table, and INICIAR BACKUP creates one archive in the
 * data folder, copies it to each folder, and records each outcome as that folder's STATUS. In
 * restore mode, the user browses drives and folders, and only files carrying the backup file name
 * are listed. The chosen or typed path goes to restaurar, and success sets m_restaurado and
 * accepts the dialog so the caller can react after the modal run.
 */
#include "TForm_bacrest.h"

#include "agenda/core/backup/ArquivoBackup.h"
#include "agenda/core/shell/AgendaShell.h"
#include "agenda/core/ui/kit/UiKit.h"
#include "platform/ProgramFolder.h"
#include "platform/Services.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeView>
#include <QVBoxLayout>

namespace agenda::backup {

namespace {

const QString kFalhou = QStringLiteral("Falhou");

} // namespace

// Without a parent, the shell's main window becomes the owner, so the dialog sits over the agenda.
TForm_bacrest::TForm_bacrest(AgendaShell& desk, Modo modo, QWidget* parent)
    : QDialog(parent ? parent : desk.window())
    , m_desk(desk)
{
    setObjectName(QStringLiteral("TForm_bacrest"));
    setWindowTitle(modo == Modo::Backup ? captionBackup() : captionRestaurar());
    resize(640, 480);
    auto* raiz = new QVBoxLayout(this);
    // Only the panel of the chosen mode is built, so the other panel's widgets are not created
    // here. The backup handlers should only be reached in Backup mode, and the restore handlers
    // only in Restaurar mode.
    raiz->addWidget(modo == Modo::Backup ? criarPainelBackup() : criarPainelRestauracao());
    // Restore mode has no grid to fill, so the BKP list is read only for backups.
    if (modo == Modo::Backup)
        reler();
}

QWidget* TForm_bacrest::criarPainelBackup()
{
    auto* painel = new QFrame(this);
    painel->setObjectName(QStringLiteral("Panel_backup"));
    auto* v = new QVBoxLayout(painel);
    v->addWidget(negrito(painel, QStringLiteral("SISTEMA DE BACKUP GERAL")));
    v->addWidget(negrito(painel, QStringLiteral("LISTA DE CAMINHOS")));
    m_grade = new QTableWidget(0, 2, painel);
    m_grade->setObjectName(QStringLiteral("DBGrid1"));
    m_grade->setHorizontalHeaderLabels({ QStringLiteral("CAMINHO"), QStringLiteral("STATUS") });
    m_grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grade->setSelectionMode(QAbstractItemView::SingleSelection);
    // The path column takes the spare width, and the status column only what its text needs.
    m_grade->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_grade->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    m_grade->verticalHeader()->hide();
    v->addWidget(m_grade, 1);

    auto* botoes = new QHBoxLayout;
    m_novo = botao(painel, QStringLiteral("BTN_NOVO"), QStringLiteral("NOVO"));
    m_excluir = botao(painel, QStringLiteral("BTN_EXCLUIR"), QStringLiteral("Excluir"));
    auto* iniciar = botao(painel, QStringLiteral("BitBtn1"), QStringLiteral("&INICIAR BACKUP"));
    botoes->addWidget(m_novo);
    botoes->addWidget(m_excluir);
    botoes->addStretch(1);
    botoes->addWidget(iniciar);
    v->addLayout(botoes);
    connect(m_novo, &QPushButton::clicked, this, &TForm_bacrest::BTN_NOVOClick);
    connect(m_excluir, &QPushButton::clicked, this, &TForm_bacrest::BTN_EXCLUIRClick);
    connect(iniciar, &QPushButton::clicked, this, &TForm_bacrest::BitBtn1Click);

    m_caixaCaminho = new QFrame(painel);
    m_caixaCaminho->setObjectName(QStringLiteral("Panel_caminho"));
    m_caixaCaminho->setFrameShape(QFrame::Box);
    auto* c = new QHBoxLayout(m_caixaCaminho);
    c->addWidget(negrito(m_caixaCaminho, QStringLiteral("INFORME O CAMINHO")));
    m_caminho = new QLineEdit(m_caixaCaminho);
    m_caminho->setObjectName(QStringLiteral("ED_CAMINHO"));
    limitToColumn(m_caminho, m_desk.connection(), QStringLiteral("BKP"), QStringLiteral("CAMINHO"));
    c->addWidget(m_caminho, 1);
    auto* incluir = botao(m_caixaCaminho, QStringLiteral("BTN_INCLUIR"), QStringLiteral("INCLUIR"));
    auto* cancelar = botao(m_caixaCaminho, QStringLiteral("BTN_CANCELAR"), QStringLiteral("CANCELAR"));
    c->addWidget(incluir);
    c->addWidget(cancelar);
    connect(incluir, &QPushButton::clicked, this, &TForm_bacrest::BTN_INCLUIRClick);
    connect(cancelar, &QPushButton::clicked, this, &TForm_bacrest::BTN_CANCELARClick);
    // The path entry box stays hidden until NOVO shows it.
    m_caixaCaminho->hide();
    v->addWidget(m_caixaCaminho);

    v->addWidget(new QLabel(QStringLiteral("Caminhos que falharam"), painel));
    m_falhas = new QListWidget(painel);
    m_falhas->setObjectName(QStringLiteral("LIST_FALHAS"));
    m_falhas->setStyleSheet(QStringLiteral("color: red"));
    m_falhas->setSelectionMode(QAbstractItemView::NoSelection);
    m_falhas->setMaximumHeight(90);
    v->addWidget(m_falhas);
    return painel;
}

QWidget* TForm_bacrest::criarPainelRestauracao()
{
    auto* painel = new QFrame(this);
    painel->setObjectName(QStringLiteral("Panel_restaurar"));
    auto* v = new QVBoxLayout(painel);
    v->addWidget(negrito(painel, QStringLiteral("INFORME O LOCAL DO BACKUP:")));
    m_unidades = new QComboBox(painel);
    m_unidades->setObjectName(QStringLiteral("DriveComboBox1"));
    // QDir::drives gives one entry per drive letter on Windows and only the root on Unix-like
    // systems.
    for (const QFileInfo& d : QDir::drives())
        m_unidades->addItem(QDir::toNativeSeparators(d.absoluteFilePath()));
    v->addWidget(m_unidades);
    m_modeloPastas = new QFileSystemModel(this);
    // The tree shows folders and drives only; the backup files are listed separately by
    // escolherPasta.
    m_modeloPastas->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    // An empty root path makes the model start from the list of drives rather than one folder.
    m_modeloPastas->setRootPath(QString());
    m_arvore = new QTreeView(painel);
    m_arvore->setObjectName(QStringLiteral("DirectoryListBox1"));
    m_arvore->setModel(m_modeloPastas);
    // Column 0 is the name; size, type and date are hidden.
    for (int col = 1; col < m_modeloPastas->columnCount(); ++col)
        m_arvore->hideColumn(col);
    m_arvore->setHeaderHidden(true);
    v->addWidget(m_arvore, 1);
    // Picking a drive moves the tree to it and lists any backup file in the drive's root.
    connect(m_unidades, &QComboBox::textActivated, this, [this](const QString& u) {
        m_arvore->setCurrentIndex(m_modeloPastas->index(QDir::fromNativeSeparators(u)));
        escolherPasta(QDir::fromNativeSeparators(u));
    });
    connect(m_arvore, &QTreeView::clicked, this,
        [this](const QModelIndex& i) { escolherPasta(m_modeloPastas->filePath(i)); });

    v->addWidget(new QLabel(QStringLiteral("Arquivos do backup encontrados:"), painel));
    m_arquivos = new QListWidget(painel);
    m_arquivos->setObjectName(QStringLiteral("FileListBox1"));
    m_arquivos->setMaximumHeight(80);
    v->addWidget(m_arquivos);
    // The list shows only the file name, while the full native path kept in UserRole is what goes
    // to the edit box.
    connect(m_arquivos, &QListWidget::itemClicked, this,
        [this](QListWidgetItem* item) { m_arquivo->setText(item->data(Qt::UserRole).toString()); });

    auto* linha = new QHBoxLayout;
    m_arquivo = new QLineEdit(painel);
    m_arquivo->setObjectName(QStringLiteral("ED_ARQUIVO"));
    linha->addWidget(m_arquivo, 1);
    auto* restaurar = botao(painel, QStringLiteral("BitBtn3"), QStringLiteral("&RESTAURAR"));
    linha->addWidget(restaurar);
    v->addLayout(linha);
    connect(restaurar, &QPushButton::clicked, this, &TForm_bacrest::BitBtn3Click);

    // Browsing starts in the folder of the open database file, so a backup stored next to it shows
    // at once.
    const QString inicio = QFileInfo(m_desk.connection().filePath()).absolutePath();
    m_arvore->setCurrentIndex(m_modeloPastas->index(inicio));
    escolherPasta(inicio);
    return painel;
}

void TForm_bacrest::keyPressEvent(QKeyEvent* event)
{
    // Keys handled by teclaDaJanela, which is given the help action, go no further.
    if (teclaDaJanela(event, [this] { m_desk.AbrirHelp(); }))
        return;
    // Ctrl+Delete in the list does nothing (the list changes only through Excluir).
    if (event->key() == Qt::Key_Delete && (event->modifiers() & Qt::ControlModifier))
        return;
    QDialog::keyPressEvent(event);
}

// A failed read returns early, leaving m_pastas and the grid as they were. Otherwise the grid is
// rebuilt from zero, so row i matches m_pastas[i].
void TForm_bacrest::reler()
{
    if (!dbStep([&] { m_pastas = BackupDb::listar(m_desk.connection()); },
            QStringLiteral("Falha ao ler a lista de caminhos do Backup.")))
        return;
    m_grade->setRowCount(0);
    for (const PastaBackup& p : std::as_const(m_pastas)) {
        const int r = m_grade->rowCount();
        m_grade->insertRow(r);
        m_grade->setItem(r, 0, new QTableWidgetItem(p.caminho));
        m_grade->setItem(r, 1, new QTableWidgetItem(p.status));
    }
}

// The texts are taken from the red list, which is never cleared in this window, so each failed
// folder of every run here appears in it.
QStringList TForm_bacrest::falhas() const
{
    QStringList l;
    for (int i = 0; i < m_falhas->count(); ++i)
        l.append(m_falhas->item(i)->text());
    return l;
}

// NOVO and Excluir stay disabled while the path box is open. BTN_CANCELARClick, also reached after
// a successful INCLUIR, enables them again.
void TForm_bacrest::BTN_NOVOClick()
{
    m_caixaCaminho->show();
    m_novo->setEnabled(false);
    m_excluir->setEnabled(false);
    m_caminho->setFocus();
}

void TForm_bacrest::BTN_INCLUIRClick()
{
    const QString caminho = m_caminho->text();
    // The check uses the trimmed path with forward slashes, but the text is stored as typed. For
    // example, " D:\Bkp " is checked as "D:/Bkp" and saved with its blanks.
    if (caminho.trimmed().isEmpty() || !QFileInfo(QDir::fromNativeSeparators(caminho.trimmed())).isDir()) {
        platform::messages().show(QStringLiteral("O caminho informado não existe ou não está disponível no momento!"));
        m_caminho->setFocus();
        return;
    }
    if (!dbStep([&] { BackupDb::incluir(m_desk.connection(), caminho); },
            QStringLiteral("Falha ao incluir o caminho do Backup.")))
        return;
    // Only after a successful insert is the grid reread and the box closed. A failed insert leaves
    // the box open with the text.
    reler();
    BTN_CANCELARClick();
}

void TForm_bacrest::BTN_CANCELARClick()
{
    m_caixaCaminho->hide();
    m_caminho->clear();
    m_novo->setEnabled(true);
    m_excluir->setEnabled(true);
}

void TForm_bacrest::BTN_EXCLUIRClick()
{
    const int linha = m_grade->currentRow();
    // A current row alone is not enough: a row must also be visibly selected, and its index must
    // lie within m_pastas.
    if (linha < 0 || linha >= m_pastas.size() || m_grade->selectedItems().isEmpty()) {
        platform::messages().show(QStringLiteral("Favor, click no caminho a Excluir!"));
        return;
    }
    // The question defaults to No, so a hasty Enter does not delete.
    if (!platform::messages().askYesNo(QStringLiteral("Deseja realmente EXCLUIR esse caminho?"),
            QStringLiteral("Exclusão de Caminho - Backup"), platform::MsgIcon::Question, platform::Answer::No))
        return;
    // The code comes from the same index of m_pastas, which is valid because reler fills the grid
    // and m_pastas together.
    const qint64 codigo = m_pastas.at(linha).codigo;
    if (!dbStep([&] { BackupDb::excluir(m_desk.connection(), codigo); },
            QStringLiteral("Falha ao excluir o caminho do Backup.")))
        return;
    reler();
}

void TForm_bacrest::BitBtn1Click()
{
    // The list is reread first, so the run covers the BKP rows as they are now, not as they were
    // when the window opened.
    reler();
    if (m_pastas.isEmpty()) {
        platform::messages().show(QStringLiteral(
            "Não existe ainda caminhos/diretórios definidos para efetuar o Backup.Favor click no botão NOVO"));
        return;
    }
    data::Connection& con = m_desk.connection();
    // The archive is written in the data folder under the backup file name and then copied from
    // there to each folder.
    const QString arquivo = platform::dataPath(nomeArquivoBackup());
    int servidas = 0;
    {
        BusyCursor espera;
        QString erro;
        if (!criarArquivo(con, arquivo, &erro)) {
            // The busy cursor is ended before the message box, so the user is not left with a wait
            // cursor while reading it.
            espera.terminar();
            platform::messages().show(QStringLiteral("FALHA! O arquivo") + QDir::toNativeSeparators(con.filePath())
                + QStringLiteral(", Não pode ser compactado corretamente, se persisti, tente copiá-lo manualmente ou "
                                 "contate o fornecedor do Software.")
                + QStringLiteral("\r\r") + erro);
            return;
        }
        // Each folder gets a STATUS: the current time on a whole copy, counted in servidas, or
        // "Falhou" with the path added to the red list.
        for (const PastaBackup& p : std::as_const(m_pastas)) {
            // A copy that did not arrive whole is a failure, whether the folder exists or not.
            const bool copiado = copiarParaPasta(arquivo, p.caminho, nullptr);
            QString status = kFalhou;
            if (copiado) {
                status = textoStatus(platform::clock().now());
                ++servidas;
            } else {
                m_falhas->addItem(p.caminho);
            }
            // A failed status write stops the loop, so later folders are neither copied nor
            // updated in this run.
            if (!dbStep([&] { BackupDb::gravarStatus(con, p.codigo, status); },
                    QStringLiteral("Falha ao gravar a situação do caminho do Backup.")))
                break;
        }
    }
    // The grid is reread so the new statuses show.
    reler();
    // One successful folder is enough for the success message. For example, with 3 folders and 1
    // copy, it shows while the other 2 appear in the red list.
    if (servidas > 0) {
        platform::messages().show(QStringLiteral(
            "Backup Completo. Muito Bem, é muito importante freqüentemente está efetuando esse procedimento!\r\r"
            "Lembre-se também de efetuar ao menos 1 vez por mês, a Compactação e Organização de dados(Em "
            "OPÇÕES/MANUTENÇÃO E Organizar/Compactar)"));
    } else {
        platform::messages().error(QStringLiteral("Não houve se quer um caminho disponível no momento para efetuar o "
                                                  "Backup. A operação de Backup Não foi Realizada"),
            QStringLiteral("MORVELANE"));
    }
}

// Only files whose name equals the backup file name, ignoring case, are listed. On a
// case-sensitive file system, more than one spelling can therefore appear.
void TForm_bacrest::escolherPasta(const QString& pasta)
{
    m_arquivos->clear();
    const QDir dir(pasta);
    for (const QFileInfo& f : dir.entryInfoList(QDir::Files)) {
        if (f.fileName().compare(nomeArquivoBackup(), Qt::CaseInsensitive) != 0)
            continue;
        auto* item = new QListWidgetItem(f.fileName(), m_arquivos);
        item->setData(Qt::UserRole, QDir::toNativeSeparators(f.absoluteFilePath()));
    }
}

void TForm_bacrest::BitBtn3Click()
{
    // The edit box is read rather than the list, so a path typed by hand is restored too.
    const QString arquivo = m_arquivo->text().trimmed();
    if (arquivo.isEmpty()) {
        platform::messages().show(QStringLiteral(" Você não informou um arquivo de backup! Selecione um disponível na "
                                                 "Lista de ARQUIVOS DE BACKUP ENCONTRADOS."));
        m_arquivos->setFocus();
        return;
    }
    Restauracao r;
    {
        BusyCursor espera;
        // The native path from the list is turned back into forward slashes before restaurar
        // receives it.
        r = restaurar(m_desk.connection(), QDir::fromNativeSeparators(arquivo));
    }
    const QString mantido = QStringLiteral("\r\rNada foi alterado: a agenda continua com o banco de dados atual.");
    // m_restaurado is set before accept, so the caller can read restaurado() once the modal run
    // returns.
    if (r.ok()) {
        m_restaurado = true;
        platform::messages().show(textoSucesso(r));
        accept();
        return;
    }
    // An empty archive is a notice; the others are errors.
    if (r.falha == Restauracao::Falha::Vazio)
        platform::messages().show(textoFalha(r, mantido));
    else
        platform::messages().error(textoFalha(r, mantido));
}

} // namespace agenda::backup
