/*
 * Builds the fixed 560 × 250 window where the user types, or browses for, the folder of the shared
 * database, starting from the folder stored in cfg::kPastaBanco. "Procurar arquivo" fills the box
 * from a chosen file, and "Sair" rejects the dialog. "Confirmar" normalizes the text, asks before
 * storing a local folder that has no database file, writes the setting and accepts. abrir runs the
 * window through runModal over the shell's window, and F1 opens the help. The running connection
 * is never touched here: the stored folder only matters at the next start.
 */
#include "TForm_restaura.h"

#include "agenda/core/Rede.h"
#include "agenda/core/Settings.h"
#include "agenda/core/data/Connection.h"
#include "agenda/core/shell/AgendaShell.h"
#include "agenda/core/ui/kit/Modal.h"
#include "agenda/core/ui/kit/UiKit.h"
#include "platform/FileDialogs.h"
#include "platform/Services.h"

#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace agenda {

TForm_restaura::TForm_restaura(AgendaShell& shell, QWidget* parent)
    : QDialog(parent)
    , m_shell(shell)
{
    setObjectName(QStringLiteral("TForm_restaura"));
    setWindowTitle(QStringLiteral("Tarvo Agenda 3.5"));
    setFixedSize(560, 250);

    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel_rede"));
    // rect() is already 560 × 250 because setFixedSize ran first, so the panel covers the whole
    // dialog and every child below is placed in its coordinates.
    panel->setGeometry(rect());
    auto* picture = new QLabel(panel);
    picture->setObjectName(QStringLiteral("Image_rede"));
    m_shell.image_painel(picture);

    auto* heading = new QLabel(QStringLiteral("CONFIGURANDO A TARVO AGENDA EM REDE *"), panel);
    heading->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 12pt;"));
    heading->setGeometry(16, 10, 520, 24);
    auto* ask = new QLabel(QStringLiteral("Indique o caminho do Banco de Dados (TV_AGENDA.MDB) no Servidor"), panel);
    ask->setGeometry(16, 44, 520, 20);
    m_path = new QLineEdit(panel);
    m_path->setObjectName(QStringLiteral("Ed_path"));
    auto* browse = new QPushButton(QStringLiteral("Procurar arquivo"), panel);
    browse->setObjectName(QStringLiteral("BTN_PROCURAR"));
    // As wide as its caption needs in the desktop's font; the path box takes the rest of the row.
    const int browseWidth = qMax(92, browse->sizeHint().width());
    // Worked example: a size hint of 80 gives browseWidth 92, so the button sits at x 452 and the
    // box gets 544 − 92 − 6 − 16 = 430 px, from 16 to 446, leaving a 6 px gap.
    browse->setGeometry(544 - browseWidth, 68, browseWidth, 26);
    m_path->setGeometry(16, 68, 544 - browseWidth - 6 - 16, 26);
    auto* note1
        = new QLabel(QStringLiteral("(*) Não há programa de Gerenciamento Separado e sim compartilhamento"), panel);
    note1->setGeometry(16, 104, 520, 20);
    auto* note2
        = new QLabel(QStringLiteral("Para voltar a funcionar em modo Individual, sem o acesso ao Banco de Dados de "
                                    "outro micro ou servidor, basta deixar a caixa acima em branco e confirmar."),
            panel);
    note2->setWordWrap(true);
    note2->setGeometry(16, 128, 528, 40);
    auto* confirm = new QPushButton(QStringLiteral("Confirmar"), panel);
    confirm->setObjectName(QStringLiteral("BTN_CONFIRMAR"));
    confirm->setGeometry(340, 200, 100, 30);
    auto* leave = new QPushButton(QStringLiteral("&Sair"), panel);
    leave->setObjectName(QStringLiteral("BTN_SAIR"));
    leave->setGeometry(446, 200, 100, 30);

    connect(browse, &QPushButton::clicked, this, &TForm_restaura::procurarClick);
    connect(confirm, &QPushButton::clicked, this, &TForm_restaura::confirmarClick);
    connect(leave, &QPushButton::clicked, this, &QDialog::reject);

    // A failed read is reported but not fatal: m_original stays empty and the box starts blank, as
    // if the computer were in individual use.
    try {
        m_original = cfg::kPastaBanco.read();
    } catch (const platform::SettingsError& e) {
        platform::messages().show(
            QStringLiteral("Houve Falha na identificação do caminho do banco de dados no Registro do Windows. Falha: ")
            + QString::fromUtf8(e.what()));
    }
    m_path->setText(m_original);
}

void TForm_restaura::abrir(AgendaShell& shell)
{
    // The dialog lives on the stack and is destroyed when runModal returns; its result is not
    // used, since confirmarClick has already stored the folder.
    TForm_restaura janela(shell, shell.window());
    runModal(janela);
}

void TForm_restaura::procurarClick()
{
    // Browsing starts at the filesystem root, and the filter accepts the database file name in
    // either letter case.
    const QString file = platform::fileDialogs().openFile(QStringLiteral("Procurar arquivo"), QDir::rootPath(),
        QStringLiteral("Base de Dados: TV_AGENDA.MDB (TV_AGENDA.MDB tv_agenda.mdb)"));
    // Cancelling returns an empty path and leaves the box unchanged.
    if (!file.isEmpty())
        m_path->setText(rede::pastaDoArquivo(file));
}

void TForm_restaura::confirmarClick()
{
    // An empty result means individual mode and skips the existence check entirely.
    const QString pasta = rede::normalizarPasta(m_path->text());
    // A database server's address is checked when the agenda connects (at the next start or on reconnecting).
    if (!pasta.isEmpty() && !data::Connection::isServerAddress(pasta)) {
        // The path is built with forward separators, so QDir joins it correctly whichever
        // separators the user typed.
        const QString arquivo = QDir(QDir::fromNativeSeparators(pasta)).filePath(data::Connection::fileName());
        // The question is only asked when the file is missing; answering "no" stores nothing and
        // keeps the dialog open with the focus on the box.
        if (!QFileInfo::exists(arquivo)
            && !platform::messages().askYesNo(QStringLiteral("O banco de dados TV_AGENDA.MDB não foi encontrado em:\r")
                    + pasta + QStringLiteral("\r\rDeseja gravar esse caminho mesmo assim?"),
                QStringLiteral("Tarvo Agenda 3.5"), platform::MsgIcon::Warning)) {
            m_path->setFocus();
            return;
        }
    }
    try {
        // A failed write returns without accept(), so the dialog stays open with the typed text
        // for another try.
        cfg::kPastaBanco.write(pasta);
    } catch (const platform::SettingsError& e) {
        platform::messages().show(QStringLiteral("Não foi possível gravar o caminho: ") + QString::fromUtf8(e.what()));
        return;
    }
    // The running agenda keeps its database; the stored folder is used from the next start.
    platform::messages().show(pasta.isEmpty()
            ? QStringLiteral("A agenda voltará a funcionar em modo Individual quando for aberta novamente.")
            : QStringLiteral("Caminho gravado. A agenda usará o Banco de Dados do servidor quando for aberta "
                             "novamente."),
        QStringLiteral("Tarvo Agenda 3.5"), platform::MsgIcon::Information);
    // Accepting after a successful write makes runModal return QDialog::Accepted.
    accept();
}

void TForm_restaura::keyPressEvent(QKeyEvent* event)
{
    // When teclaDaJanela consumes the key (F1 runs the help; Enter too when its Enter mode is
    // Parado), QDialog's own handling is skipped. Other keys, Escape among them, reach the dialog
    // as usual.
    if (!teclaDaJanela(event, [this] { m_shell.AbrirHelp(); }))
        QDialog::keyPressEvent(event);
}

} // namespace agenda
