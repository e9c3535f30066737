// Pictures of the notes panel and the backup window for the documentation:
// the desk with a formatted note, the same desk with an enciphered note
// locked, and the backup window after a backup to two folders, one absent.
//   capturas_notas OUT_DIR
#include "agenda/core/PasswordHash.h"
#include "agenda/core/data/Schema.h"
#include "agenda/core/ui/TForm1_plus.h"
#include "agenda/maintenance/backup/BackupDb.h"
#include "agenda/maintenance/backup/ui/TForm_bacrest.h"
#include "agenda/maintenance/notas/ui/InstallNotas.h"
#include "agenda/maintenance/notas/ui/Panel_anotacao.h"
#include "platform/ProgramFolder.h"
#include "platform/Services.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

using namespace agenda;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // Pictures go to the folder given as first argument, or the current directory.
    const QString saida = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QTemporaryDir dir;
    platform::ScriptedServices services;
    services.clock.set(QDateTime(QDate(2026, 3, 10), QTime(9, 30)));
    // The program folder is the temporary folder; it is cleared again before exit, while that
    // folder still exists.
    platform::setProgramFolder(dir.path());
    data::Schema::create(dir.path());
    data::Connection con(dir.path());
    con.execute(QStringLiteral("INSERT INTO SENHAS (COD_USU, USUARIO, TIPO) VALUES (1, 'ANA CAROLINA', 'INICIAL')"));

    CurrentUser user;
    user.code = 1;
    user.name = QStringLiteral("ANA CAROLINA");
    // The desk user carries a password hash, while the SENHAS row is inserted with none.
    user.passwordHash = password::hash(QStringLiteral("segredo"));
    TForm1_plus desk(con, user);
    installNotas(desk);
    desk.show();
    desk.clickIcon(QStringLiteral("Img_anotacao"));
    auto* painel = desk.findChild<notas::Panel_anotacao*>();
    auto* editor = painel->findChild<QTextEdit*>(QStringLiteral("DB_RICH"));
    painel->img_relogioClick();
    editor->moveCursor(QTextCursor::End);
    editor->insertPlainText(QStringLiteral("Ligar para o contador às 14h: “balanço do trimestre”.\n"));
    editor->insertPlainText(QStringLiteral("Comprar cartuchos da impressora (R$ 89,90 ou 20 €).\n"));
    // After the two lines, each ending in a newline, the cursor sits on an empty last line. Up
    // with KeepAnchor then selects the line above, the cartridge line, which ColorBox1Change turns
    // red.
    editor->moveCursor(QTextCursor::StartOfLine);
    editor->moveCursor(QTextCursor::Up, QTextCursor::KeepAnchor);
    painel->ColorBox1Change(Qt::red);
    painel->img_salvar_anotClick();
    // Pending paint and layout events run first, so the grab shows the finished state.
    QApplication::processEvents();
    desk.grab().save(saida + QStringLiteral("/notas-painel.png"));

    // Note 2 enciphered, then the desk leaves and comes back: the note is locked.
    painel->mostrarNota(2);
    // Typed into note 2, which the checkbox click then enciphers.
    editor->insertPlainText(QStringLiteral("Pauta da reunião de sócios: orçamento de 2026."));
    painel->findChild<QCheckBox*>(QStringLiteral("Check_notas"))->click();
    desk.hide();
    desk.show();
    QApplication::processEvents();
    desk.grab().save(saida + QStringLiteral("/notas-bloqueada.png"));

    QTemporaryDir pendrive;
    backup::BackupDb::incluir(con, pendrive.path());
    // The second folder is assumed to be absent, giving the window one failed target next to the
    // one that works.
    backup::BackupDb::incluir(con, QStringLiteral("/media/disco-externo"));
    backup::TForm_bacrest janela(desk, backup::TForm_bacrest::Modo::Backup);
    janela.show();
    // Runs the backup in the window, so its result is what gets captured.
    janela.BitBtn1Click();
    QApplication::processEvents();
    janela.grab().save(saida + QStringLiteral("/backup-janela.png"));
    for (const auto& m : services.messages.messages)
        qInfo("%s", qPrintable(m.text));
    platform::setProgramFolder(QString());
    return 0;
}
