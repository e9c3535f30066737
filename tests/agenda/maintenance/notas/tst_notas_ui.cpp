/*
 * Drives the notes panel through a stub desk, as a user would. Each test gets a fresh database
 * fixture and a ShellStub whose current user is 1 with the password kSenha. installNotas registers
 * the panel under Img_anotacao, and clicking that icon opens it on note 1. The tests type into the
 * rich editor, call the panel's handlers directly, and then check both the widgets and the NOTAS
 * rows read back through NotasDb. The fixture's message service captures the panel's messages, so
 * ultima() reads the last one and queued answers stand in for the user's reply.
 */
#include "agenda/core/PasswordHash.h"
#include "agenda/maintenance/notas/Criptografia.h"
#include "agenda/maintenance/notas/NotasDb.h"
#include "agenda/maintenance/notas/ui/InstallNotas.h"
#include "agenda/maintenance/notas/ui/Panel_anotacao.h"
#include "platform/widgets/PrinterTarget.h"

#include "support/AgendaFixture.h"
#include "support/Controls.h"
#include "support/ShellStub.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

using agenda::notas::Panel_anotacao;
namespace NotasDb = agenda::notas::NotasDb;

namespace {
// The password of user 1. The tests type it to unlock enciphered notes, and also type it with a
// lowercase first letter to see it refused.
const QString kSenha = QStringLiteral("Segredo1");
// Mixes accents, curved quotes and the euro sign, so enciphering must keep characters beyond plain
// ASCII.
const QString kSegredo = QStringLiteral("Reunião “sigilosa”: 10 € por ação, irmã");
} // namespace

class TstNotasUi : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void abrirCriaSoANota1();
    void trocarDeNotaSalvaAEditada();
    void cifrarTravarEDestravar();
    void travadaNaoSeAltera();
    void umaSenhaAbreTodas();
    void trocaDeUsuarioTrava();
    void foraDoCodigoRecusado();
    void desmarcarTravada();
    void desmarcarAberta();
    void pesquisa();
    void fecharComAlteracao_data();
    void fecharComAlteracao();
    void imprimir();

private:
    QTextEdit* editor() const { return testkit::control<QTextEdit>(m_painel, "DB_RICH"); }
    QCheckBox* check() const { return testkit::control<QCheckBox>(m_painel, "Check_notas"); }
    // isVisibleTo answers for the panel's own layout, so the result does not depend on whether the
    // desk window is shown at the moment.
    bool cadeadoVisivel() const { return testkit::control<QFrame>(m_painel, "Panel_cripto")->isVisibleTo(m_painel); }
    // Always appends at the end of the existing text, wherever the cursor was.
    void digitar(const QString& texto)
    {
        editor()->setFocus();
        editor()->moveCursor(QTextCursor::End);
        editor()->insertPlainText(texto);
    }
    QString ultima() const { return m_fx->services.messages.lastText(); }
    // Reads straight from the database, not from the panel. As with abrir itself, reading a note
    // that has no row yet creates that row.
    agenda::notas::Nota naBase(int seq, int usuario = 1) const
    {
        return NotasDb::abrir(*m_fx->connection, usuario, seq);
    }
    void cifrarNota1(const QString& texto)
    {
        digitar(texto);
        // A real mouse click, 5 pixels in from the left edge at half height, so the panel reacts
        // as to a user toggling the box and not to a programmatic setChecked.
        QTest::mouseClick(check(), Qt::LeftButton, {}, QPoint(5, check()->height() / 2));
    }

    // Built in init and released in cleanup. The desk goes first because it was built on the
    // fixture's connection.
    std::unique_ptr<testkit::AgendaFixture> m_fx;
    std::unique_ptr<testkit::ShellStub> m_desk;
    Panel_anotacao* m_painel = nullptr;
};

void TstNotasUi::init()
{
    m_fx = std::make_unique<testkit::AgendaFixture>();
    m_desk = std::make_unique<testkit::ShellStub>(*m_fx->connection);
    m_desk->current.code = 1;
    // The stored hash that the panel checks typed passwords against.
    m_desk->current.passwordHash = agenda::password::hash(kSenha);
    agenda::installNotas(*m_desk);
    m_painel = qobject_cast<Panel_anotacao*>(m_desk->panels.value(QStringLiteral("Img_anotacao")));
    QVERIFY(m_painel);
    m_desk->main->show();
    // installNotas creates the panel, but it is shown only once its desk icon is clicked. Every
    // test starts from this opened state.
    QVERIFY(m_desk->clickIcon(QStringLiteral("Img_anotacao")));
}

void TstNotasUi::cleanup()
{
    // The PDF target used by imprimir lives on that test's stack, so the global instance must be
    // cleared before it goes away.
    platform::PrinterTarget::setInstance(nullptr);
    m_desk.reset();
    m_fx.reset();
}

void TstNotasUi::abrirCriaSoANota1()
{
    QVERIFY(m_painel->isVisible());
    QCOMPARE(m_painel->notaAtual(), 1);
    QCOMPARE(testkit::control<QLabel>(m_painel, "LBL_NOME_NOTA")->text(), QStringLiteral("NOTAS DIÁRIAS"));
    // Opening creates the row of note 1 only.
    QCOMPARE(m_fx->connection->scalar(QStringLiteral("SELECT COUNT(*) FROM NOTAS")).toInt(), 1);
    // The save button stays hidden until the text changes.
    QVERIFY(!testkit::control<QPushButton>(m_painel, "img_salvar_anot")->isVisibleTo(m_painel));
    QVERIFY(!cadeadoVisivel());
}

void TstNotasUi::trocarDeNotaSalvaAEditada()
{
    digitar(QStringLiteral("comprar pão"));
    QVERIFY(m_painel->alterada());
    QVERIFY(testkit::control<QPushButton>(m_painel, "img_salvar_anot")->isVisibleTo(m_painel));
    // Switching notes first writes the edited note 1, as RTF and not enciphered, and then creates
    // the row of note 2.
    m_painel->mostrarNota(2);
    QCOMPARE(testkit::control<QLabel>(m_painel, "LBL_NOME_NOTA")->text(), QStringLiteral("NOTAS DE REUNIÕES"));
    QCOMPARE(check()->text(), QStringLiteral("Ao Sair da Agenda, Criptografe Notas de Reuniões"));
    const auto nota1 = naBase(1);
    QVERIFY(nota1.anota.startsWith(QStringLiteral("{\\rtf")));
    QVERIFY(!nota1.cifrada);
    QCOMPARE(m_fx->connection->scalar(QStringLiteral("SELECT COUNT(*) FROM NOTAS")).toInt(), 2);
    m_painel->mostrarNota(1);
    // Coming back reloads the saved text, so the editor is no longer marked as changed.
    QCOMPARE(editor()->toPlainText(), QStringLiteral("comprar pão"));
    QVERIFY(!m_painel->alterada());
}

void TstNotasUi::cifrarTravarEDestravar()
{
    // Bold text enciphered comes back with the same characters, without the formatting.
    digitar(kSegredo);
    editor()->selectAll();
    // Makes the whole text bold before enciphering, to check later that only the characters
    // survive.
    m_painel->img_negritoClick();
    // Ticking the box enciphers at once: the row is rewritten enciphered and the panel stays
    // unlocked in this session.
    QTest::mouseClick(check(), Qt::LeftButton, {}, QPoint(5, check()->height() / 2));
    auto nota = naBase(1);
    QVERIFY(nota.cifrada);
    QVERIFY(!nota.anota.contains(QStringLiteral("sigilosa")));
    // Deciphering with the panel's key gives back the plain characters, not RTF.
    QCOMPARE(agenda::notas::decifrarNota(nota.anota, agenda::notas::chaveNotas()), kSegredo);
    QVERIFY(m_painel->desbloqueado());

    // The desk leaving the screen locks it.
    m_desk->main->hide();
    // Hiding and showing the desk window is enough to lock the panel. The editor then shows no
    // plain text and is disabled.
    m_desk->main->show();
    QVERIFY(!m_painel->desbloqueado());
    QVERIFY(m_painel->bloqueada());
    QVERIFY(cadeadoVisivel());
    QVERIFY(!editor()->isEnabled());
    QVERIFY(!editor()->toPlainText().contains(QStringLiteral("sigilosa")));

    auto* senha = testkit::control<QLineEdit>(m_painel, "Mask_senhaCripto");
    // An empty password field only brings a prompt for the password.
    m_painel->BTN_DESCRIPTOGRAFARClick();
    QCOMPARE(ultima(),
        QStringLiteral("Redigite a senha do usuário ativo na agenda para Descriptografar os dados das Anotações!"));
    // The first letter is in the wrong case, so the check tells case apart. The note stays locked
    // and the typed text is kept for correction.
    testkit::typeInto(senha, QStringLiteral("segredo1"));
    m_painel->BTN_DESCRIPTOGRAFARClick();
    QCOMPARE(ultima(), QStringLiteral("Senha de Usuário Inválida!"));
    QVERIFY(m_painel->bloqueada());
    QCOMPARE(senha->text(), QStringLiteral("segredo1"));
    testkit::typeInto(senha, kSenha);
    // Return in the password field unlocks just as the button does, and the field is then cleared.
    QTest::keyClick(senha, Qt::Key_Return);
    QVERIFY(!m_painel->bloqueada());
    QVERIFY(!cadeadoVisivel());
    QCOMPARE(senha->text(), QString());
    QCOMPARE(editor()->toPlainText(), kSegredo);
    QVERIFY(editor()->isEnabled());
    // A cursor at the end reads the format of the last character, which must no longer be bold.
    QTextCursor c(editor()->document());
    c.movePosition(QTextCursor::End);
    QVERIFY(c.charFormat().fontWeight() < QFont::Bold);
}

void TstNotasUi::travadaNaoSeAltera()
{
    cifrarNota1(kSegredo);
    // Locks the panel with note 1 enciphered. Every editing action below must then be ignored.
    m_desk->main->hide();
    const QString cifra = naBase(1).anota;
    const QString mostrado = editor()->toPlainText();
    QApplication::clipboard()->setText(QStringLiteral("colado"));
    m_painel->img_colarClick();
    m_painel->img_negritoClick();
    m_painel->img_sublinhadoClick();
    m_painel->img_riscadoClick();
    m_painel->ColorBox1Change(Qt::red);
    m_painel->img_relogioClick();
    m_painel->img_recortarClick();
    QCOMPARE(editor()->toPlainText(), mostrado);
    QVERIFY(!m_painel->alterada());
    // Saving a locked note must not write the displayed text over the ciphertext, and neither may
    // switching to another note.
    m_painel->img_salvar_anotClick();
    QCOMPARE(naBase(1).anota, cifra);
    m_painel->mostrarNota(2);
    QCOMPARE(naBase(1).anota, cifra);
}

void TstNotasUi::umaSenhaAbreTodas()
{
    // Note 2 is enciphered with the panel's key and note 3 with the key 130 given directly. Both
    // are stored as enciphered rows of user 1.
    const auto cifra = agenda::notas::cifrarNota(QStringLiteral("pauta"), agenda::notas::chaveNotas());
    NotasDb::gravar(*m_fx->connection, 1, { 2, *cifra, true });
    NotasDb::gravar(*m_fx->connection, 1, { 3, *agenda::notas::cifrarNota(QStringLiteral("rascunho"), 130), true });
    m_painel->mostrarNota(2);
    QVERIFY(m_painel->bloqueada());
    testkit::typeInto(testkit::control<QLineEdit>(m_painel, "Mask_senhaCripto"), kSenha);
    // One unlock covers the session: note 3 then opens deciphered without asking again, and its
    // ticked box shows it is stored enciphered.
    m_painel->BTN_DESCRIPTOGRAFARClick();
    QCOMPARE(editor()->toPlainText(), QStringLiteral("pauta"));
    m_painel->mostrarNota(3);
    QVERIFY(!m_painel->bloqueada());
    QCOMPARE(editor()->toPlainText(), QStringLiteral("rascunho"));
    QVERIFY(check()->isChecked());
}

void TstNotasUi::trocaDeUsuarioTrava()
{
    cifrarNota1(kSegredo);
    QVERIFY(m_painel->desbloqueado());
    m_desk->current.code = 2;
    // A change of user locks the panel and shows the new user's notes, here user 2's empty note 1.
    m_desk->fireUserChanged();
    QVERIFY(!m_painel->desbloqueado());
    // The other user sees his own, empty note.
    QCOMPARE(editor()->toPlainText(), QString());
    m_desk->current.code = 1;
    m_desk->fireUserChanged();
    // Coming back to user 1 does not unlock: the password must be typed again.
    QVERIFY(m_painel->bloqueada());
}

void TstNotasUi::foraDoCodigoRecusado()
{
    digitar(QStringLiteral("bom dia ☺"));
    // Saved first as plain text so the row exists. The click must then refuse to encipher because
    // of the smiley.
    m_painel->img_salvar_anotClick();
    QTest::mouseClick(check(), Qt::LeftButton, {}, QPoint(5, check()->height() / 2));
    // The refusal names the character, the box goes back to unticked and the text in the editor is
    // kept.
    QVERIFY(ultima().contains(QStringLiteral("☺")));
    QVERIFY(!check()->isChecked());
    const auto nota = naBase(1);
    QVERIFY(!nota.cifrada);
    QCOMPARE(editor()->toPlainText(), QStringLiteral("bom dia ☺"));
}

void TstNotasUi::desmarcarTravada()
{
    cifrarNota1(kSegredo);
    m_desk->main->hide();
    // Unticking while locked is refused: the box stays ticked and the row stays enciphered.
    QTest::mouseClick(check(), Qt::LeftButton, {}, QPoint(5, check()->height() / 2));
    QCOMPARE(ultima(), QStringLiteral("Antes, descriptografe os dados!"));
    QVERIFY(check()->isChecked());
    QVERIFY(naBase(1).cifrada);
}

void TstNotasUi::desmarcarAberta()
{
    cifrarNota1(kSegredo);
    // Unticking while unlocked stores the note deciphered, as RTF, and warns that it will stay
    // that way.
    QTest::mouseClick(check(), Qt::LeftButton, {}, QPoint(5, check()->height() / 2));
    QCOMPARE(ultima(), QStringLiteral("Não próxima vez que abrir a agenda, essa Anotação não estará Criptografada!"));
    const auto nota = naBase(1);
    QVERIFY(!nota.cifrada);
    QVERIFY(nota.anota.startsWith(QStringLiteral("{\\rtf")));
}

void TstNotasUi::pesquisa()
{
    digitar(QStringLiteral("Abc abc abc"));
    editor()->moveCursor(QTextCursor::Start);
    m_painel->Image14Click();
    // The search is case sensitive and starts at the cursor. From position 0 it skips "Abc" and
    // selects the lowercase word at 4, then the one at 8.
    m_painel->FindDialog1Find(QStringLiteral("abc"));
    QCOMPARE(editor()->textCursor().selectionStart(), 4);
    m_painel->FindDialog1Find(QStringLiteral("abc"));
    QCOMPARE(editor()->textCursor().selectionStart(), 8);
    // When a word found before has no later match, the panel says it was found and does not occur
    // again.
    m_painel->FindDialog1Find(QStringLiteral("abc"));
    QCOMPARE(ultima(), QStringLiteral("abc foi encontrado e não existe no restante do texto!"));
    // A word never found gets a different message, whose text has two spaces before "não".
    m_painel->FindDialog1Find(QStringLiteral("ABC"));
    QCOMPARE(ultima(), QStringLiteral("ABC  não foi Encontrado"));
}

void TstNotasUi::fecharComAlteracao_data()
{
    QTest::addColumn<bool>("iconeDaMesa");
    QTest::newRow("X do painel") << false;
    // The desk's red icon closes the open panel: the same warning, nothing lost.
    QTest::newRow("ícone vermelho da mesa") << true;
}

void TstNotasUi::fecharComAlteracao()
{
    QFETCH(bool, iconeDaMesa);
    // When iconeDaMesa is set, the panel is closed through a close event, as the desk's red icon
    // does. Otherwise the panel's own X handler, Image4Click, is used.
    const auto fechar = [&] {
        if (iconeDaMesa)
            m_painel->close();
        else
            m_painel->Image4Click();
    };
    digitar(QStringLiteral("x"));
    fechar();
    // The unsaved change stops the close with a warning, and the edit is kept.
    QCOMPARE(m_fx->services.messages.messages.back().title, QStringLiteral("Anotações da Tarvo Agenda"));
    QVERIFY(m_painel->isVisible());
    QVERIFY(m_painel->alterada());
    m_painel->img_salvar_anotClick();
    const auto avisos = m_fx->services.messages.messages.size();
    // After saving, closing goes through with no further message.
    fechar();
    QVERIFY(!m_painel->isVisible());
    QCOMPARE(m_fx->services.messages.messages.size(), avisos);
}

void TstNotasUi::imprimir()
{
    QTemporaryDir dir;
    // Printing goes to a PDF file, so the test can check whether anything was printed.
    platform::PdfPrinterTarget alvo(dir.filePath(QStringLiteral("notas.pdf")));
    platform::PrinterTarget::setInstance(&alvo);
    digitar(QStringLiteral("para imprimir"));
    // Image19Click asks before printing. The queued No is the answer and the dialog's default is
    // also No, so no file is written.
    m_fx->services.messages.queueAnswer(platform::Answer::No);
    m_painel->Image19Click();
    QCOMPARE(m_fx->services.messages.messages.back().defaultButton, platform::Answer::No);
    QVERIFY(!QFileInfo::exists(alvo.path()));
    m_fx->services.messages.queueAnswer(platform::Answer::Yes);
    // With Yes the PDF is written and is not empty.
    m_painel->Image19Click();
    QVERIFY(QFileInfo(alvo.path()).size() > 0);
}

QTEST_MAIN(TstNotasUi)
#include "tst_notas_ui.moc"
