/*
 * Drives the letters screens end to end through a desk stub. Each test builds a Mesa, which seeds
 * four contacts, records every modal window by object name, lets a per-test hook act inside that
 * window, and then installs the letters feature. Tests either reach the panel registered under
 * "img_cartas" or build a TForm_cartas directly. They work its controls by object name and then
 * check which windows ran, the messages on the scripted services, and the files left in the
 * Documentos folder. Answers to questions and file dialogs are queued before the call that will
 * ask for them.
 */
#include "agenda/contacts/letters/Cartas.h"
#include "agenda/contacts/letters/ui/InstallCartas.h"
#include "agenda/contacts/letters/ui/Panel_carta.h"
#include "agenda/contacts/letters/ui/TForm_cartas.h"
#include "agenda/contacts/ui/ListaContatos.h"
#include "agenda/core/data/DataSet.h"
#include "agenda/core/rtf/Rtf.h"
#include "agenda/core/ui/kit/Modal.h"
#include "support/AgendaFixture.h"
#include "support/Controls.h"
#include "support/ShellStub.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTextEdit>
#include <QToolButton>
#include <QtTest>

using namespace cartas;
using platform::Answer;
using testkit::control;

namespace {

// Flattens the scripted message log to its texts, in the order recorded, so a test can search them
// or join them into one string.
QStringList mensagens(const platform::ScriptedServices& s)
{
    QStringList out;
    for (const auto& m : s.messages.messages)
        out << m.text;
    return out;
}

// Returns the whole file, or an empty array when it cannot be opened, so a missing file reads as
// empty instead of stopping the test here.
QByteArray ler(const QString& caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A failed open is recorded by QVERIFY, which returns from this helper only; the calling test
// keeps running.
void gravar(const QString& caminho, const QByteArray& bytes)
{
    QFile f(caminho);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The program folder's "Documentos", the desk stand-in with the letters
// installed and three contacts of the user, one of another user not shared.
struct Mesa
{
    // Declared first because desk and lista are built from its connection, and members are
    // initialised in declaration order.
    testkit::AgendaFixture f;
    testkit::ShellStub desk { *f.connection };
    contacts::ListaContatos lista { *f.connection };
    QStringList janelas; // object names of the modal windows run, in order
    // Optional hook run inside each modal window after its name is recorded; when empty the window
    // is only logged.
    std::function<void(QDialog&)> naJanela;

    // installCartas runs last, after the folder, the current user (code 1, "ANA"), the contacts
    // service, the rows and the modal runner are all in place.
    Mesa()
    {
        QDir(f.folder()).mkpath(QStringLiteral("Documentos"));
        desk.current.code = 1;
        desk.current.name = QStringLiteral("ANA");
        desk.services().provide<contacts::ContatosApi>(&lista);
        // DIANASC is bound per row while MESNASC is fixed at '05', so every contact has a birthday
        // in month 05.
        const QString ins = QStringLiteral("INSERT INTO FONES (NOMEAG, ENDERECO, BAIRRO, CIDADE, UF, CEP, COD_USU, "
                                           "COMPART, DIANASC, MESNASC) VALUES (:N, :E, :B, :C, 'SE', :CEP, :U, :S, "
                                           ":D, '05')");
        const struct
        {
            const char* n;
            int u;
            const char* s;
            const char* d;
        } linhas[]
            = { { "ANA", 1, "N", "05" }, { "BETO", 1, "N", "21" }, { "CAIO", 2, "S", "07" }, { "EVA", 2, "N", "05" } };
        for (const auto& l : linhas)
            f.connection->execute(ins,
                { { "N", l.n }, { "E", QStringLiteral("Rua %1").arg(l.n) }, { "B", QStringLiteral("Centro") },
                    { "C", QStringLiteral("Aracaju") }, { "CEP", QStringLiteral("49000-000") }, { "U", l.u },
                    { "S", l.s }, { "D", l.d } });
        // The runner captures this, which is why the destructor clears it; a later test would
        // otherwise call into a destroyed Mesa.
        agenda::setModalRunner([this](QDialog& d) {
            janelas << d.objectName();
            if (naJanela)
                naJanela(d);
        });
        agenda::installCartas(desk);
    }
    ~Mesa() { agenda::setModalRunner({}); }

    // With an empty name this gives the Documentos folder itself, which the tests list to see
    // which files a save wrote.
    QString documentos(const QString& nome) const
    {
        return QDir(f.folder()).filePath(QStringLiteral("Documentos/") + nome);
    }
    // Null when nothing under "img_cartas" is a Panel_carta, because qobject_cast yields null for
    // a missing or different object.
    Panel_carta* painel() { return qobject_cast<Panel_carta*>(desk.panels.value(QStringLiteral("img_cartas"))); }
};

} // namespace

// Every slot builds its own Mesa, so no database rows, messages or modal runner carry over from
// one test to the next.
class TstCartasUi : public QObject
{
    Q_OBJECT

private slots:
    void icone_mostraOPainel();
    void preparar_recusaOQueNaoERtf_data();
    void preparar_recusaOQueNaoERtf();
    void negrito_segueOTexto_data();
    void negrito_segueOTexto();
    void cartaNova_salvaEReabre();
    void cartaAberta_salvaNosMesmosNomes();
    void destinatarios_todosOsVisiveisEPesquisa();
    void aniversariantes_avisoELimpeza();
    void etiquetas_margensInvalidasNaoImprimem();
    void gerar_passaPelaImpressao();
    void fechar_comAlteracoesPergunta();
};

void TstCartasUi::icone_mostraOPainel()
{
    Mesa m;
    QVERIFY(m.painel());
    // Clicking the icon must bring up the very panel instance that the installation registered.
    QVERIFY(m.desk.clickIcon(QStringLiteral("img_cartas")));
    QCOMPARE(m.desk.openPanel(), m.painel());
}

void TstCartasUi::preparar_recusaOQueNaoERtf_data()
{
    QTest::addColumn<QString>("nome"); // below a folder whose name has a dot
    QTest::addColumn<QByteArray>("conteudo");
    QTest::addColumn<bool>("abre");
    QTest::addColumn<QString>("aviso"); // a message shown when it does not open
    const QByteArray rtf("{\\rtf1 Prezado}");
    // The path sits under "Meus.Docs", so the dot in the folder name must not be taken for the
    // file's extension.
    QTest::newRow("rtf em pasta com ponto") << "carta.rtf" << rtf << true << QString();
    QTest::newRow("RTF maiúsculo") << "CARTA.RTF" << rtf << true << QString();
    // The content is valid RTF, so the refusal here comes from the ".txt" name alone, and the
    // warning names the accepted format.
    QTest::newRow("texto") << "carta.txt" << rtf << false << "Rich Text(.RTF)";
    // Named .rtf, but plain text: the reading fails and no empty letter window follows.
    QTest::newRow("texto chamado .rtf") << "falso.rtf" << QByteArray("Prezado senhor") << false
                                        << "Falha na leitura do Arquivo.";
}

// The hook runs only if the letter window opens, and there it checks that the RTF body was loaded
// into RichEdit1 as "Prezado".
void TstCartasUi::preparar_recusaOQueNaoERtf()
{
    QFETCH(QString, nome);
    QFETCH(QByteArray, conteudo);
    QFETCH(bool, abre);
    QFETCH(QString, aviso);
    Mesa m;
    QDir(m.f.folder()).mkpath(QStringLiteral("Meus.Docs"));
    const QString caminho = QDir(m.f.folder()).filePath(QStringLiteral("Meus.Docs/") + nome);
    gravar(caminho, conteudo);
    m.naJanela = [](QDialog& d) {
        auto* editor = control<QTextEdit>(&d, "RichEdit1");
        QCOMPARE(editor->toPlainText(), QStringLiteral("Prezado"));
    };
    m.painel()->caminho()->setText(caminho);
    m.painel()->prepararImprimir();
    // Whether the file opened is judged by whether a TForm_cartas window was run at all.
    QCOMPARE(m.janelas.contains(QStringLiteral("TForm_cartas")), abre);
    // A successful open must leave no message at all. A refusal must show the expected warning
    // somewhere in the joined texts, and on failure every message is printed, separated by '|'.
    if (abre)
        QVERIFY(m.f.services.messages.messages.empty());
    else
        QVERIFY2(
            mensagens(m.f.services).join(QString()).contains(aviso), qPrintable(mensagens(m.f.services).join('|')));
}

void TstCartasUi::negrito_segueOTexto_data()
{
    QTest::addColumn<bool>("negrito"); // "def" bold at the start
    QTest::addColumn<int>("cursor"); // the caret in "abc def ghi"
    // In "abc def ghi" position 5 falls inside "def" and position 4 is its first letter, just
    // after the space.
    QTest::newRow("palavra comum, meio") << false << 5;
    QTest::newRow("palavra em negrito, meio") << true << 5;
    // The caret's own format is the space's before it: the tool still reads the word.
    QTest::newRow("palavra em negrito, início") << true << 4;
    QTest::newRow("palavra comum, início") << false << 4;
}

// With no selection the tool acts on the word under the caret: each click turns
// it to the other state, the first click included.
void TstCartasUi::negrito_segueOTexto()
{
    QFETCH(bool, negrito);
    QFETCH(int, cursor);
    Mesa m;
    // Built directly with an empty path, so it opens as a new letter with no file behind it.
    TForm_cartas w(m.desk, &m.lista, QString());
    QVERIFY(w.FormShow());
    auto* editor = control<QTextEdit>(&w, "RichEdit1");
    editor->setPlainText(QStringLiteral("abc def ghi"));
    // Selects positions 4 to 7, the word "def", and merges a bold weight into it.
    if (negrito) {
        QTextCursor c(editor->document());
        c.setPosition(4);
        c.setPosition(7, QTextCursor::KeepAnchor);
        QTextCharFormat f;
        f.setFontWeight(QFont::Bold);
        c.mergeCharFormat(f);
    }
    QTextCursor caret = editor->textCursor();
    caret.setPosition(cursor);
    editor->setTextCursor(caret);
    // A cursor's charFormat is that of the character before it, so the position is moved one
    // ahead: p = 4 sets position 5 and reads 'd'.
    const auto emNegrito = [&](int posicao) {
        QTextCursor c(editor->document());
        c.setPosition(posicao + 1);
        return c.charFormat().fontWeight() > QFont::Medium;
    };
    auto* botao = control<QToolButton>(&w, "btn_negrito");
    // The first click flips the word's weight and the second restores it, and the button's checked
    // state must follow the text each time.
    for (int clique = 1; clique <= 2; ++clique) {
        botao->click();
        const bool esperado = clique == 1 ? !negrito : negrito;
        for (int p = 4; p < 7; ++p)
            QCOMPARE(emNegrito(p), esperado);
        QCOMPARE(botao->isChecked(), esperado);
        // The neighbours are left alone.
        QVERIFY(!emNegrito(2));
        QVERIFY(!emNegrito(8));
    }
}

void TstCartasUi::cartaNova_salvaEReabre()
{
    Mesa m;
    const QString escolhido = m.documentos(QStringLiteral("convite.Ltv"));
    // This queued answer is the file name that criarCartas receives from its file dialog, with the
    // ".Ltv" layout extension.
    m.f.services.fileDialogs.answers.push_back(escolhido);
    m.naJanela = [&](QDialog& d) {
        auto& w = static_cast<TForm_cartas&>(d);
        auto* editor = control<QTextEdit>(&w, "RichEdit1");
        // A new letter opens with the template text, which is cleared before typing.
        QVERIFY(editor->toPlainText().startsWith(QStringLiteral("Faça aqui o Cabeçalho")));
        editor->clear();
        QTest::keyClicks(editor, QStringLiteral("Convite "));
        // The accented part goes in through the text cursor instead of simulated key clicks.
        editor->textCursor().insertText(QStringLiteral("ação"));
        testkit::typeInto(control<QLineEdit>(&w, "Edit_cab1"), QStringLiteral("Nome:"));
        auto* campo = control<QComboBox>(&w, "Combo_cab1");
        // setCurrentIndex does not emit activated, so the signal is emitted by hand to run the
        // form's handler for field 12.
        campo->setCurrentIndex(12);
        emit campo->activated(12);
        QCOMPARE(control<QLabel>(&w, "lbl_cab1")->text(), QStringLiteral("ANA"));
        QVERIFY(w.alterado());
        // Saving must clear the changed flag that the typing set.
        QVERIFY(w.Salvar_doc());
        QVERIFY(!w.alterado());
        w.reject();
    };
    m.painel()->criarCartas();
    const QString texto = m.documentos(QStringLiteral("convite.Rtf"));
    // The text is written as "convite.Rtf": the layout extension is replaced, not appended, and
    // the panel's path now points at the text.
    QCOMPARE(m.painel()->caminho()->text(), texto);
    QVERIFY(QFile::exists(texto));
    QVERIFY(!QFile::exists(m.documentos(QStringLiteral("convite.Ltv.Rtf"))));
    // The layout file must read back complete, keeping the caption and field index entered for
    // header 1.
    const LeituraLayout l = lerLayout(ler(m.documentos(QStringLiteral("convite.Ltv"))));
    QVERIFY(l.completo);
    QCOMPARE(l.layout.legendasCabecalho[0], QStringLiteral("Nome:"));
    QCOMPARE(l.layout.camposCabecalho[0], 12);
    QVERIFY(mensagens(m.f.services)
                .contains(QStringLiteral("Arquivo de Layout dos Campos e Documento salvos com sucesso!")));

    // Opened again: the same text and choices, nothing pending.
    m.naJanela = [&](QDialog& d) {
        auto& w = static_cast<TForm_cartas&>(d);
        QCOMPARE(control<QTextEdit>(&w, "RichEdit1")->toPlainText(), QStringLiteral("Convite ação"));
        QCOMPARE(control<QLineEdit>(&w, "Edit_cab1")->text(), QStringLiteral("Nome:"));
        QCOMPARE(control<QComboBox>(&w, "Combo_cab1")->currentIndex(), 12);
        QVERIFY(w.windowTitle().endsWith(QLatin1Char('[') + texto + QLatin1Char(']')));
        QVERIFY(!w.alterado());
        w.reject();
    };
    m.painel()->prepararImprimir();
    // One window for creating and one for reopening; nothing else may have been run.
    QCOMPARE(m.janelas.size(), 2);
}

void TstCartasUi::cartaAberta_salvaNosMesmosNomes()
{
    Mesa m;
    const QString texto = m.documentos(QStringLiteral("carta.rtf"));
    gravar(texto, "{\\rtf1 Antes}");
    // Only a caption is present, so the layout is incomplete; the letter still opens with
    // "Legenda" in place and the layout error is reported.
    gravar(m.documentos(QStringLiteral("carta.LTV")), "\r\nLegenda\r\n"); // cut short
    m.naJanela = [&](QDialog& d) {
        auto& w = static_cast<TForm_cartas&>(d);
        QCOMPARE(control<QLineEdit>(&w, "Edit_cab1")->text(), QStringLiteral("Legenda"));
        auto* editor = control<QTextEdit>(&w, "RichEdit1");
        editor->moveCursor(QTextCursor::End);
        QTest::keyClicks(editor, QStringLiteral(" e depois"));
        QVERIFY(w.Salvar_doc());
        w.reject();
    };
    m.painel()->caminho()->setText(texto);
    m.painel()->prepararImprimir();
    QVERIFY(mensagens(m.f.services).contains(textoErroLayout()));
    // Saving an opened letter rewrites "carta.rtf" and "carta.LTV" under their existing names, so
    // the folder still holds exactly two files.
    const QStringList arquivos = QDir(m.documentos(QString())).entryList(QDir::Files);
    QCOMPARE(arquivos.size(), 2);
    QTextDocument doc;
    // The RTF is parsed back to prove the typed text was appended, and the rewritten layout is now
    // complete.
    QVERIFY(rtf::ler(ler(texto), doc));
    QCOMPARE(doc.toPlainText(), QStringLiteral("Antes e depois"));
    QVERIFY(lerLayout(ler(m.documentos(QStringLiteral("carta.LTV")))).completo);
}

void TstCartasUi::destinatarios_todosOsVisiveisEPesquisa()
{
    Mesa m;
    TForm_cartas w(m.desk, &m.lista, QString(), m.desk.window());
    w.FormShow();
    // User 1 sees its own ANA and BETO plus the shared CAIO; EVA is left out, giving 3.
    QCOMPARE(w.destinatarios().recordCount(), 3);
    QCOMPARE(control<QLabel>(&w, "lbl_registro")->text(), QStringLiteral("1/3"));
    auto* item = control<QComboBox>(&w, "Combo_pesquisa");
    item->setCurrentText(QStringLiteral("Nome"));
    // The lowercase "be" must find BETO alone among the three.
    testkit::typeInto(control<QLineEdit>(&w, "Edit_pesquisa"), QStringLiteral("be"));
    w.pesquisar();
    QCOMPARE(w.destinatarios().recordCount(), 1);
    testkit::typeInto(control<QLineEdit>(&w, "Edit_pesquisa"), QStringLiteral("zz"));
    w.pesquisar();
    // When nothing matches, the record label shows "0" instead of a position such as "1/3".
    QCOMPARE(control<QLabel>(&w, "lbl_registro")->text(), QStringLiteral("0"));
    m.f.services.messages.clear();
    w.reject();
}

void TstCartasUi::aniversariantes_avisoELimpeza()
{
    Mesa m;
    contacts::ConsultaSql c;
    // This selection is plain SQL with no user filter, so both contacts with day '05' (ANA and
    // EVA) are expected.
    c.sql = QStringLiteral("SELECT * FROM FONES WHERE DIANASC='05'");
    m.lista.setSelecaoCartas(c);
    m.lista.setEnviarCartasAniversario(true);
    // The queued Yes answers the question asked on closing, which should clear the
    // birthday-letters flag.
    m.f.services.messages.queueAnswer(Answer::Yes); // clear the list on closing
    TForm_cartas w(m.desk, &m.lista, QString(), m.desk.window());
    w.FormShow();
    QCOMPARE(w.destinatarios().recordCount(), 2);
    QVERIFY(mensagens(m.f.services).join(QString()).contains(QStringLiteral("Guia ANIVERSARIANTES")));
    w.reject();
    QVERIFY(!m.lista.enviarCartasAniversario());
}

void TstCartasUi::etiquetas_margensInvalidasNaoImprimem()
{
    Mesa m;
    TForm_cartas w(m.desk, &m.lista, QString(), m.desk.window());
    w.FormShow();
    // The field Edit_ms starts at "12" on a fresh form.
    QCOMPARE(control<QLineEdit>(&w, "Edit_ms")->text(), QStringLiteral("12"));
    control<QAction>(&w, "mnuPrepararEtiquetas")->trigger();
    testkit::typeInto(control<QLineEdit>(&w, "Edit_me"), QStringLiteral("6,5"));
    // With a left margin of "6,5" the labels must not print: a margin warning is shown and no
    // modal window runs.
    w.imprimirEtiquetas();
    QVERIFY(mensagens(m.f.services).contains(textoMargensInvalidas()));
    QVERIFY(m.janelas.isEmpty());
    // Closing keeps the margins as typed for the next letter.
    m.f.services.messages.queueAnswer(Answer::No);
    w.reject();
    QCOMPARE(kMargemEsquerda.read(), QStringLiteral("6,5"));
}

void TstCartasUi::gerar_passaPelaImpressao()
{
    Mesa m;
    TForm_cartas w(m.desk, &m.lista, QString(), m.desk.window());
    w.FormShow();
    // After this menu action, imprimirEtiquetas must run two modal windows with the same non-empty
    // object name.
    control<QAction>(&w, "mnuGerarMesclado")->trigger();
    w.imprimirEtiquetas();
    QCOMPARE(m.janelas.size(), 2);
    QCOMPARE(m.janelas[0], m.janelas[1]);
    QVERIFY(!m.janelas[0].isEmpty());
    w.reject();
}

void TstCartasUi::fechar_comAlteracoesPergunta()
{
    Mesa m;
    TForm_cartas w(m.desk, &m.lista, QString(), m.desk.window());
    w.FormShow();
    QVERIFY(!w.alterado());
    // Typing into a footer caption is enough to mark the letter as changed.
    testkit::typeInto(control<QLineEdit>(&w, "Edit_rod1"), QStringLiteral("Cargo:"));
    QVERIFY(w.alterado());
    // Yes, then the save dialog is cancelled: the letter stays open.
    m.f.services.messages.queueAnswer(Answer::Yes);
    w.reject();
    QVERIFY(mensagens(m.f.services)
                .contains(QStringLiteral("Você fez alterações no Documento e não Salvou. Deseja Salvá-lo agora?")));
    QCOMPARE(w.result(), int(QDialog::Rejected));
    QVERIFY(w.alterado());
    // Answering No closes the form without saving, so the Documentos folder stays empty.
    m.f.services.messages.queueAnswer(Answer::No);
    w.reject();
    QVERIFY(QDir(m.documentos(QString())).entryList(QDir::Files).isEmpty());
}

// QTEST_MAIN supplies main with an application object, and the .moc include is needed because
// Q_OBJECT is declared in this .cpp.
QTEST_MAIN(TstCartasUi)
#include "tst_cartas_ui.moc"
