/*
 * Drives the contact window, the contact list and the birthday panel through their widgets, on a
 * new database in a temporary folder for each test. Fixture creates the schema, adds three users
 * and the given contacts, reads the list for the current user and builds the contacts panel, whose
 * form() is the contact window shown for every contact opened. Tests set widget text or click,
 * then check what the scripted services recorded (message boxes, queued answers, file dialogs,
 * opened files, the clock) and read columns back with coluna. Services of other features are small
 * fakes provided on the shell, and features not provided show featureNotAvailableText.
 */
#include "agenda/contacts/ContatosApi.h"
#include "agenda/contacts/ContatosDb.h"
#include "agenda/contacts/email/EmailApi.h"
#include "agenda/contacts/ui/ListaContatos.h"
#include "agenda/contacts/ui/Panel_aniversario.h"
#include "agenda/contacts/ui/Panel_contatos.h"
#include "agenda/contacts/ui/TForm_contato.h"
#include "agenda/core/data/Schema.h"
#include "agenda/core/shell/AgendaShell.h"
#include "agenda/core/ui/kit/Modal.h"
#include "agenda/finance/receber/ReceberApi.h"
#include "platform/ProgramFolder.h"
#include "platform/Services.h"
#include "platform/widgets/PrinterTarget.h"
#include "support/ShellStub.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace contacts;
using platform::Answer;

namespace {

using StubShell = testkit::ShellStub;

// The e-mail feature as the contacts see it: its recipient list.
struct EmailFalso : agenda::EmailApi
{
    // Recipients in the order they were added; tests seed it to see whether limparDestinatarios
    // ran.
    QStringList para;
    void enviarAviso(int, const QString&, const QString&, std::function<void(Resultado)>) override { }
    bool temConta(int) override { return true; }
    void acrescentarAoTextoEAbrir(const QString&) override { }
    void limparDestinatarios() override { para.clear(); }
    void adicionarDestinatario(const QString& email) override { para << email; }
};

// What the contacts' observers were told, in order: "alterado:<code>", "excluido:<code>".
struct Observador : contacts::ContatosObserver
{
    QStringList avisos;
    void contatoAlterado(int codigo) override { avisos << QStringLiteral("alterado:%1").arg(codigo); }
    void contatoExcluido(int codigo) override { avisos << QStringLiteral("excluido:%1").arg(codigo); }
};

// One contact to insert: the type defaults to Pessoal, and an empty day or month is written as
// NULL rather than as empty text.
struct Contato
{
    QString nome;
    int usuario;
    QString compart;
    QString tipo = QStringLiteral("Pessoal");
    QString dia = {};
    QString mes = {};
    QString email = {};
};

// A database with three users and some contacts, the contact list and its panels.
struct Fixture
{
    // Holds the program folder and the database, and is removed with the fixture.
    QTemporaryDir dir;
    // Records every message box and answers questions from queued answers; tests also script the
    // clock, file dialogs and the shell through it.
    platform::ScriptedServices services;
    std::unique_ptr<data::Connection> con;
    std::unique_ptr<StubShell> shell;
    std::unique_ptr<ListaContatos> lista;
    std::unique_ptr<Panel_contatos> panel;

    // The list is read for the given user before the panel that shows it is built. The clock is
    // fixed at 14/12/2026 09:30 so date-dependent behaviour does not follow the day the test runs.
    explicit Fixture(const QList<Contato>& contatos, int usuario = 1)
    {
        platform::setProgramFolder(dir.path());
        data::Schema::create(dir.path());
        con = std::make_unique<data::Connection>(dir.path());
        // Users 1, 2 and 3 get these names; the sharing warning shows the sharer's name from here
        // in capitals.
        const QStringList nomes = { QStringLiteral("ana"), QStringLiteral("bruno"), QStringLiteral("carla") };
        for (int i = 0; i < nomes.size(); ++i)
            con->execute(QStringLiteral("INSERT INTO SENHAS (COD_USU, USUARIO) VALUES (:C, :U)"),
                { { QStringLiteral("C"), i + 1 }, { QStringLiteral("U"), nomes.at(i) } });
        // COMPART_POR is the owner only for shared contacts and NULL otherwise; empty day or month
        // go in as NULL.
        for (const Contato& c : contatos)
            con->execute(QStringLiteral("INSERT INTO FONES (NOMEAG, COD_USU, COMPART, COMPART_POR, TIPO, DIANASC, "
                                        "MESNASC, EMAIL) VALUES (:N, :U, :C, :P, :T, :D, :M, :E)"),
                { { QStringLiteral("N"), c.nome }, { QStringLiteral("U"), c.usuario },
                    { QStringLiteral("C"), c.compart },
                    { QStringLiteral("P"), c.compart == QLatin1String("S") ? QVariant(c.usuario) : QVariant() },
                    { QStringLiteral("T"), c.tipo },
                    { QStringLiteral("D"), c.dia.isEmpty() ? QVariant() : QVariant(c.dia) },
                    { QStringLiteral("M"), c.mes.isEmpty() ? QVariant() : QVariant(c.mes) },
                    { QStringLiteral("E"), c.email } });
        shell = std::make_unique<StubShell>(*con);
        shell->current.code = usuario;
        lista = std::make_unique<ListaContatos>(*con);
        lista->reabrir(usuario);
        panel = std::make_unique<Panel_contatos>(*shell, *lista);
        services.clock.set(QDateTime(QDate(2026, 12, 14), QTime(9, 30)));
        // Dialogs are shown without a nested event loop, so a test can keep driving a modal window
        // after it opens.
        agenda::setModalRunner([](QDialog& d) { d.show(); });
    }
    // The panel goes first, while the modal runner is still set; the runner and the program folder
    // are then put back to their empty values so the next test does not inherit them.
    ~Fixture()
    {
        panel.reset();
        agenda::setModalRunner(nullptr);
        platform::setProgramFolder(QString());
    }

    // The same window object is reused each time a contact is opened, so widget pointers taken
    // from it stay usable after reopening.
    TForm_contato& form() { return panel->contato(); }
    // w searches the contact window and p the panel, by object name; both give null when no child
    // has that name.
    template <typename T> T* w(const char* name) { return form().findChild<T*>(QString::fromLatin1(name)); }
    template <typename T> T* p(const char* name) { return panel->findChild<T*>(QString::fromLatin1(name)); }
    // Reads the rows now in the list's data set, in its own order and after any filter; after
    // trocarUsuario this call is what reads the list.
    QStringList nomes()
    {
        QStringList r;
        data::DataSet& ds = lista->dataSet();
        for (int i = 0; i < ds.recordCount(); ++i)
            r << ds.valueAt(i, QStringLiteral("NOMEAG")).toString();
        return r;
    }
    // Opens the contact window on the list row of that name.
    void abrir(const QString& nome)
    {
        // locate makes the contact the list's current row; the double-click opens the window on
        // that row.
        QVERIFY(lista->dataSet().locate(QStringLiteral("NOMEAG"), { nome }));
        panel->DBGrid1DblClick();
        QVERIFY(form().isVisible());
    }
    // The column name is pasted in and comes only from tests; the contact name is bound. A missing
    // row gives an invalid QVariant and a NULL column a null one, which tests tell apart with
    // isValid and isNull.
    QVariant coluna(const QString& nome, const QString& coluna)
    {
        return con->scalar(
            QStringLiteral("SELECT %1 FROM FONES WHERE NOMEAG=:N").arg(coluna), { { QStringLiteral("N"), nome } });
    }
};

// User 1 owns four contacts whose names test searches (a quote, a percent sign); user 2 owns one
// private and one shared contact. ANA SILVA, O'BRIEN and both of user 2's are Pessoal, DA SILVA
// JOSE is Clientes and LOJA 50% OFF is Comercial.
const QList<Contato> kContatos = {
    { QStringLiteral("ANA SILVA"), 1, QStringLiteral("N") },
    { QStringLiteral("DA SILVA JOSE"), 1, QStringLiteral("N"), QStringLiteral("Clientes") },
    { QStringLiteral("O'BRIEN"), 1, QStringLiteral("N") },
    { QStringLiteral("LOJA 50% OFF"), 1, QStringLiteral("N"), QStringLiteral("Comercial") },
    { QStringLiteral("BRUNO PRIVADO"), 2, QStringLiteral("N") },
    { QStringLiteral("BRUNO COMPARTILHADO"), 2, QStringLiteral("S") },
};

} // namespace

class TstContatosUi : public QObject
{
    Q_OBJECT
private slots:
    void visibilidade_data();
    void visibilidade();
    void trocaDeUsuarioLeNoUso();
    void recusasDoSalvar_data();
    void recusasDoSalvar();
    void novoContatoGravaTudo();
    void cpfCnpj_data();
    void cpfCnpj();
    void compartilhamento();
    void anexos();
    void f10ContasReceber();
    void teclas();
    void pesquisa_data();
    void pesquisa();
    void avisoDeAniversario_data();
    void avisoDeAniversario();
    void aniversariantesPorPeriodo_data();
    void aniversariantesPorPeriodo();
    void aniversariantesImpressos_data();
    void aniversariantesImpressos();
    void observadores_data();
    void observadores();
    void destinatariosDasCartas();
    void falhaDoBancoNaoPerdeNada_data();
    void falhaDoBancoNaoPerdeNada();
};

void TstContatosUi::visibilidade_data()
{
    QTest::addColumn<int>("usuario");
    QTest::addColumn<QStringList>("esperados");
    // The list comes in name order, and user 1 also sees user 2's shared contact.
    QTest::newRow("ana") << 1
                         << QStringList { "ANA SILVA", "BRUNO COMPARTILHADO", "DA SILVA JOSE", "LOJA 50% OFF",
                                "O'BRIEN" };
    QTest::newRow("bruno") << 2 << QStringList { "BRUNO COMPARTILHADO", "BRUNO PRIVADO" };
    // User 3 owns nothing and sees only what is shared.
    QTest::newRow("carla") << 3 << QStringList { "BRUNO COMPARTILHADO" };
}

void TstContatosUi::visibilidade()
{
    QFETCH(int, usuario);
    QFETCH(QStringList, esperados);
    Fixture f(kContatos, usuario);
    QCOMPARE(f.nomes(), esperados);
    // The user's code is bound, never pasted into the statement.
    QVERIFY(ListaContatos::consulta().contains(QLatin1String(":COD_USU")));
    // The total label follows the visible row count when asked to update.
    f.panel->atualizarTotal();
    QCOMPARE(f.p<QLabel>("LBL_TOTAL")->text(), QString::number(esperados.size()));
}

void TstContatosUi::trocaDeUsuarioLeNoUso()
{
    Fixture f(kContatos, 1);
    // Counts how often the list actually reads the database.
    QSignalSpy lidas(f.lista.get(), &ListaContatos::reaberta);
    // A change of user reads nothing until the list is used; the panel's count waits too.
    f.lista->trocarUsuario(2);
    f.panel->resetar();
    QVERIFY(!f.lista->lida());
    QCOMPARE(lidas.size(), 0);
    QCOMPARE(f.p<QLabel>("LBL_TOTAL")->text(), QStringLiteral("0"));
    // The first use reads the new user's list once, and the count follows.
    QCOMPARE(f.nomes(), (QStringList { "BRUNO COMPARTILHADO", "BRUNO PRIVADO" }));
    QVERIFY(f.lista->lida());
    QCOMPARE(lidas.size(), 1);
    QCOMPARE(f.p<QLabel>("LBL_TOTAL")->text(), QStringLiteral("2"));
    // A second use reads nothing more.
    f.nomes();
    QCOMPARE(lidas.size(), 1);

    // A read that fails is reported once and leaves the list closed, not the previous user's rows.
    QStringList falhas;
    // Failures are collected here instead of shown in a box.
    f.lista->setAoFalhar([&falhas](const data::DbError& e) { falhas << e.text(); });
    QSqlQuery direto(f.con->database());
    // Renaming the table through a raw query makes the next read fail without touching the list
    // objects.
    QVERIFY(direto.exec(QStringLiteral("ALTER TABLE FONES RENAME TO FONES_FORA")));
    f.lista->trocarUsuario(3);
    QVERIFY(!f.lista->dataSet().isOpen());
    QVERIFY(!f.lista->dataSet().isOpen());
    QCOMPARE(falhas.size(), 1);
    QVERIFY(!f.lista->lida());
    // "Refresh" reads it again once the table is back.
    QVERIFY(direto.exec(QStringLiteral("ALTER TABLE FONES_FORA RENAME TO FONES")));
    // Asks again for user 3's list, whose only visible contact is the shared one.
    f.lista->reabrir(3);
    QCOMPARE(f.nomes(), QStringList { "BRUNO COMPARTILHADO" });
}

void TstContatosUi::recusasDoSalvar_data()
{
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QString>("dia");
    QTest::addColumn<QString>("mes");
    QTest::addColumn<QString>("ano");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<QString>("foco");
    // Each row breaks one rule while the earlier ones pass, so the message shows which check comes
    // first.
    QTest::newRow("nome vazio vem antes do tipo") << "  "
                                                  << ""
                                                  << ""
                                                  << ""
                                                  << ""
                                                  << "Favor, informe o nome do contato!"
                                                  << "EDT_NOME";
    // A day with no month is also present, yet the missing type is what is reported.
    QTest::newRow("tipo vazio") << "ANA SILVA"
                                << ""
                                << "31"
                                << ""
                                << ""
                                << "Informe o tipo de contato..."
                                << "CMB_TIPO";
    QTest::newRow("dia sem mes") << "ANA SILVA"
                                 << "Pessoal"
                                 << "12"
                                 << ""
                                 << ""
                                 << "Informe um mês para a data de aniversário!"
                                 << "EDT_DIA";
    QTest::newRow("31/04 sem ano") << "ANA SILVA"
                                   << "Pessoal"
                                   << "31"
                                   << "04"
                                   << ""
                                   << "Informe um Dia e Mês válidos para Data de Aniversário!"
                                   << "EDT_DIA";
    QTest::newRow("29/02/2023") << "ANA SILVA"
                                << "Pessoal"
                                << "29"
                                << "02"
                                << "2023"
                                << "Informe uma Data válida de Aniversário ou Nascimento!"
                                << "EDT_DIA";
}

void TstContatosUi::recusasDoSalvar()
{
    QFETCH(QString, nome);
    QFETCH(QString, tipo);
    QFETCH(QString, dia);
    QFETCH(QString, mes);
    QFETCH(QString, ano);
    QFETCH(QString, mensagem);
    QFETCH(QString, foco);
    Fixture f(kContatos);
    // Activates the window so the focus the form sets after a refusal can be read below.
    f.form().activateWindow();
    f.abrir(QStringLiteral("ANA SILVA"));
    f.w<QLineEdit>("EDT_NOME")->setText(nome);
    // Index −1 first so no list entry stays selected and the typed text alone is the type.
    f.w<QComboBox>("CMB_TIPO")->setCurrentIndex(-1);
    f.w<QComboBox>("CMB_TIPO")->setEditText(tipo);
    f.w<QLineEdit>("EDT_DIA")->setText(dia);
    f.w<QLineEdit>("EDT_MES")->setText(mes);
    f.w<QLineEdit>("EDT_ANO")->setText(ano);
    // A change that would show in the database if anything were written.
    f.w<QLineEdit>("EDT_CIDADE")->setText(QStringLiteral("RECIFE"));
    f.form().BTN_SALVARClick();
    QCOMPARE(f.services.messages.lastText(), mensagem);
    // Exactly one box: saving stops at the first refusal.
    QCOMPARE(f.services.messages.messages.size(), size_t(1));
    // Nothing written, the list row as it was, the window still open.
    QVERIFY(f.form().isVisible());
    QCOMPARE(f.lista->dataSet().state(), data::DataSet::State::Browse);
    QCOMPARE(f.lista->dataSet().asString(QStringLiteral("NOMEAG")), QStringLiteral("ANA SILVA"));
    QVERIFY(f.coluna(QStringLiteral("ANA SILVA"), QStringLiteral("CIDADE")).isNull());
    // Checked only when some widget has focus; a combo box's edit line has no name, so its
    // parent's name (CMB_TIPO) is compared.
    if (QApplication::focusWidget())
        QCOMPARE(QApplication::focusWidget()->objectName().isEmpty()
                ? QApplication::focusWidget()->parentWidget()->objectName()
                : QApplication::focusWidget()->objectName(),
            foco);
}

void TstContatosUi::novoContatoGravaTudo()
{
    // User 2 already sees two contacts, so the total after saving is 3.
    Fixture f(kContatos, 2);
    f.panel->BTN_NOVOClick();
    QVERIFY(f.form().novoContato());
    f.w<QLineEdit>("EDT_NOME")->setText(QStringLiteral("ZÉ NOVO"));
    f.w<QComboBox>("CMB_TIPO")->setEditText(QStringLiteral("Clientes"));
    f.w<QLineEdit>("EDT_DIA")->setText(QStringLiteral("29"));
    f.w<QLineEdit>("EDT_MES")->setText(QStringLiteral("02"));
    // The CEP typed as bare digits is stored with its mask, and the income in Brazilian format
    // becomes 123456 cents.
    f.w<QLineEdit>("EDT_CEP")->setText(QStringLiteral("12345678"));
    f.w<QLineEdit>("EDT_RENDA")->setText(QStringLiteral("1.234,56"));
    f.w<QLineEdit>("EDT_EMAIL")->setText(QStringLiteral("Ze@Exemplo.com"));
    f.form().BTN_SALVARClick();
    QCOMPARE(f.services.messages.lastText(), QStringLiteral("Dados Gravados com Sucesso!"));
    QVERIFY(!f.form().isVisible());
    const QString nome = QStringLiteral("ZÉ NOVO");
    // Day and month without a year: both text columns written, DATANASC left NULL.
    QCOMPARE(f.coluna(nome, QStringLiteral("DIANASC")).toString(), QStringLiteral("29"));
    QCOMPARE(f.coluna(nome, QStringLiteral("MESNASC")).toString(), QStringLiteral("02"));
    QVERIFY(f.coluna(nome, QStringLiteral("DATANASC")).isNull());
    QCOMPARE(f.coluna(nome, QStringLiteral("CEP")).toString(), QStringLiteral("12.345-678"));
    QCOMPARE(f.coluna(nome, QStringLiteral("EMAIL")).toString(), QStringLiteral("ze@exemplo.com"));
    QCOMPARE(f.coluna(nome, QStringLiteral("COD_USU")).toInt(), 2);
    QCOMPARE(f.coluna(nome, QStringLiteral("COMPART")).toString(), QStringLiteral("N"));
    QVERIFY(f.coluna(nome, QStringLiteral("COMPART_POR")).isNull());
    // Read through the list's current row, showing the list picked up the saved contact.
    QCOMPARE(f.lista->dataSet().asMoney(QStringLiteral("RENDA")), platform::Money::fromCents(123456));
    // The saved contact is at once in the list, and the total follows.
    QVERIFY(f.nomes().contains(nome));
    QCOMPARE(f.p<QLabel>("LBL_TOTAL")->text(), QStringLiteral("3"));

    // Reopened: day and month, no year; an untouched CEP mask stores nothing.
    f.abrir(nome);
    QCOMPARE(f.w<QLineEdit>("EDT_DIA")->text(), QStringLiteral("29"));
    QCOMPARE(f.w<QLineEdit>("EDT_ANO")->text(), QString());
    // The contact's code label holds three characters.
    QCOMPARE(f.w<QLabel>("DBText_AutoCod")->text().size(), 3);
    f.w<QLineEdit>("EDT_CEP")->setText(QString());
    // Changing CIDADE gives the save something to do, so the emptied CEP is written as NULL.
    f.w<QLineEdit>("EDT_CIDADE")->setText(QStringLiteral("X"));
    f.form().BTN_SALVARClick();
    QVERIFY(f.coluna(nome, QStringLiteral("CEP")).isNull());
}

void TstContatosUi::cpfCnpj_data()
{
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<QString>("exibido");
    QTest::addColumn<QString>("gravado");
    QTest::newRow("cpf valido") << "52998224725"
                                << ""
                                << "529.982.247-25"
                                << "52998224725";
    // When refused, the box keeps what was typed, so its text is not compared.
    QTest::newRow("cpf com digito errado") << "52998224724"
                                           << "CPF inválido"
                                           << ""
                                           << "";
    // Twelve characters are judged as a CNPJ, hence a CNPJ message.
    QTest::newRow("12 caracteres") << "529982247251"
                                   << "CNPJ inválido"
                                   << ""
                                   << "";
    QTest::newRow("cnpj valido") << "11222333000181"
                                 << ""
                                 << "11.222.333/0001-81"
                                 << "11222333000181";
}

void TstContatosUi::cpfCnpj()
{
    QFETCH(QString, digitado);
    QFETCH(QString, mensagem);
    QFETCH(QString, exibido);
    QFETCH(QString, gravado);
    Fixture f(kContatos);
    f.abrir(QStringLiteral("ANA SILVA"));
    QLineEdit* cpf = f.w<QLineEdit>("EDT_CPF");
    cpf->setText(digitado);
    // Runs what leaving the box runs: it returns whether the text was accepted and, if so,
    // reformats it.
    const bool aceito = f.form().EDT_CPFExit();
    QCOMPARE(aceito, mensagem.isEmpty());
    QCOMPARE(f.services.messages.lastText(), mensagem);
    if (aceito)
        QCOMPARE(cpf->text(), exibido);
    // Saving checks again: an invalid number is never stored.
    f.services.messages.clear();
    f.form().BTN_SALVARClick();
    if (aceito) {
        QCOMPARE(f.services.messages.lastText(), QStringLiteral("Dados Gravados com Sucesso!"));
        QCOMPARE(f.coluna(QStringLiteral("ANA SILVA"), QStringLiteral("CPF_CNPJ")).toString(), gravado);
    } else {
        QCOMPARE(f.services.messages.lastText(), mensagem);
        QVERIFY(f.coluna(QStringLiteral("ANA SILVA"), QStringLiteral("CPF_CNPJ")).isNull());
    }
}

void TstContatosUi::compartilhamento()
{
    Fixture f(kContatos, 3);
    // Carla cannot withdraw what Bruno shared.
    f.abrir(QStringLiteral("BRUNO COMPARTILHADO"));
    QCheckBox* compart = f.w<QCheckBox>("Check_compart");
    // User 3 opens user 2's shared contact: the click is undone, the box stays ticked and a
    // warning names the sharer.
    QVERIFY(compart->isChecked());
    compart->click();
    QVERIFY(compart->isChecked());
    QCOMPARE(f.services.messages.messages.back().icon, platform::MsgIcon::Warning);
    QVERIFY(f.services.messages.lastText().startsWith(
        QStringLiteral("ESTE CONTATO FOI CRIADO E COMPARTILHADO PELO USUÁRIO: BRUNO, ENTÃO")));
    // The refused untick leaves nothing to save.
    QVERIFY(!f.form().salvarHabilitado());
    // Editing it makes Carla its owner and, while shared, its sharer.
    f.w<QLineEdit>("EDT_CIDADE")->setText(QStringLiteral("NATAL"));
    f.form().BTN_SALVARClick();
    const QString nome = QStringLiteral("BRUNO COMPARTILHADO");
    // After user 3's save, both owner and sharer are user 3.
    QCOMPARE(f.coluna(nome, QStringLiteral("COD_USU")).toInt(), 3);
    QCOMPARE(f.coluna(nome, QStringLiteral("COMPART_POR")).toInt(), 3);

    // Now Carla shared it: she may untick; saved unshared it has no sharer.
    f.abrir(nome);
    // The same check box pointer still works, the window being reused.
    compart->click();
    QVERIFY(!compart->isChecked());
    QVERIFY(f.form().salvarHabilitado());
    f.form().BTN_SALVARClick();
    QCOMPARE(f.coluna(nome, QStringLiteral("COMPART")).toString(), QStringLiteral("N"));
    QVERIFY(f.coluna(nome, QStringLiteral("COMPART_POR")).isNull());

    // The first user may untick anyone's sharing.
    f.con->execute(QStringLiteral("UPDATE FONES SET COMPART='S', COMPART_POR=2 WHERE NOMEAG=:N"),
        { { QStringLiteral("N"), nome } });
    f.shell->current.code = 1;
    f.lista->reabrir(1);
    f.abrir(nome);
    compart->click();
    QVERIFY(!compart->isChecked());
}

void TstContatosUi::anexos()
{
    Fixture f(kContatos);
    const QString arquivo = f.dir.filePath(QStringLiteral("contrato.pdf"));
    {
        QFile file(arquivo);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("pdf");
    }
    // Attachments of a contact not yet saved are kept under contact code 0, which is what
    // contarAnexos(0) counts.
    auto contarAnexos = [&](int codigo) {
        return f.con
            ->scalar(
                QStringLiteral("SELECT COUNT(*) FROM ANEXOS WHERE COD_CONTATO=:C"), { { QStringLiteral("C"), codigo } })
            .toInt();
    };

    // A name that does not exist is refused.
    f.panel->BTN_NOVOClick();
    // File dialog answers are used in order, one per Add click.
    f.services.fileDialogs.answers.push_back(f.dir.filePath(QStringLiteral("sumiu.pdf")));
    f.form().BTN_ADDANEXOClick();
    QCOMPARE(f.services.messages.lastText(), QStringLiteral("Arquivo não existente ou Inválido!"));
    QCOMPARE(contarAnexos(0), 0);

    // Added to a new contact and abandoned: the attachment goes with it.
    f.services.fileDialogs.answers.push_back(arquivo);
    f.form().BTN_ADDANEXOClick();
    QCOMPARE(contarAnexos(0), 1);
    QVERIFY(f.form().salvarHabilitado());
    f.services.messages.queueAnswer(Answer::Yes); // leave without saving
    f.form().BTN_FECHARClick();
    QVERIFY(!f.form().isVisible());
    QCOMPARE(contarAnexos(0), 0);

    // Added to a new contact that is saved: it follows the new code.
    f.panel->BTN_NOVOClick();
    // The new contact starts empty: the abandoned one's attachment is gone.
    QCOMPARE(f.form().anexos().recordCount(), 0);
    f.services.fileDialogs.answers.push_back(arquivo);
    f.form().BTN_ADDANEXOClick();
    f.w<QLineEdit>("EDT_NOME")->setText(QStringLiteral("COM ANEXO"));
    f.w<QComboBox>("CMB_TIPO")->setEditText(QStringLiteral("Pessoal"));
    f.form().BTN_SALVARClick();
    // AUTOCOD is the code the attachment must now point to.
    const int codigo = f.coluna(QStringLiteral("COM ANEXO"), QStringLiteral("AUTOCOD")).toInt();
    QCOMPARE(contarAnexos(0), 0);
    QCOMPARE(contarAnexos(codigo), 1);

    // Opened through the shell; a file gone since says so and opens nothing.
    f.abrir(QStringLiteral("COM ANEXO"));
    QCOMPARE(f.form().anexos().recordCount(), 1);
    // Opening goes through the shell service, which here records the path.
    f.form().GRID_ANEXOSDblClick();
    QCOMPARE(f.services.shell.opened, QStringList { arquivo });
    QVERIFY(QFile::remove(arquivo));
    f.form().GRID_ANEXOSDblClick();
    // The file is gone: the shell's error text number 2 is shown and the opened list does not
    // grow.
    QCOMPARE(f.services.messages.lastText(), platform::Shell::errorText(2));
    QCOMPARE(f.services.shell.opened.size(), 1);

    // Deleting asks first; No keeps it.
    f.services.messages.queueAnswer(Answer::No);
    f.form().ExcluirAnexoClick();
    QCOMPARE(contarAnexos(codigo), 1);
    f.services.messages.queueAnswer(Answer::Yes);
    f.form().ExcluirAnexoClick();
    QCOMPARE(contarAnexos(codigo), 0);
}

void TstContatosUi::f10ContasReceber()
{
    Fixture f(kContatos);
    f.panel->BTN_NOVOClick();
    f.form().F10ContasReceber(); // not saved yet: nothing
    QVERIFY(f.services.messages.messages.empty());
    f.form().BTN_FECHARClick();

    f.abrir(QStringLiteral("ANA SILVA"));
    // Without receivables permission F10 shows a refusal instead of opening anything.
    f.shell->current.permRec = false;
    f.form().F10ContasReceber();
    QVERIFY(f.services.messages.lastText().startsWith(QStringLiteral("Você não está com a permissão")));
    f.shell->current.permRec = true;
    f.form().F10ContasReceber();
    // Allowed, but no receivables feature is provided yet.
    QCOMPARE(f.services.messages.lastText(), agenda::featureNotAvailableText());
    // The receivables, once installed, get the contact shown.
    struct ReceberFalso : agenda::ReceberApi
    {
        QString recebido;
        // Records what the receivables feature was asked to open.
        void abrirContasDoContato(int codigo, const QString& nome) override
        {
            recebido = QString::number(codigo) + u' ' + nome;
        }
    } receber;
    f.shell->services().provide<agenda::ReceberApi>(&receber);
    // F10 pressed in the name box reaches the same action; the fake receives AUTOCOD, a space and
    // the name.
    QTest::keyClick(f.w<QLineEdit>("EDT_NOME"), Qt::Key_F10);
    QCOMPARE(receber.recebido,
        f.coluna(QStringLiteral("ANA SILVA"), QStringLiteral("AUTOCOD")).toString() + QStringLiteral(" ANA SILVA"));
}

void TstContatosUi::teclas()
{
    Fixture f(kContatos);
    f.abrir(QStringLiteral("ANA SILVA"));
    // Enter walks the chain; typed letters become capitals; two digits pass the day on.
    QLineEdit* nome = f.w<QLineEdit>("EDT_NOME");
    // Cursor to the end so the typed letter is appended.
    nome->setCursorPosition(nome->text().size());
    QTest::keyClicks(nome, QStringLiteral("x"));
    QCOMPARE(nome->text(), QStringLiteral("ANA SILVAX"));
    // Esc in CIDADE saves; Esc in the name closes.
    f.w<QLineEdit>("EDT_CIDADE")->setText(QStringLiteral("OLINDA"));
    QTest::keyClick(f.w<QLineEdit>("EDT_CIDADE"), Qt::Key_Escape);
    // Esc saved under the changed name ANA SILVAX, so the name edit went into the same save.
    QCOMPARE(f.coluna(QStringLiteral("ANA SILVAX"), QStringLiteral("CIDADE")).toString(), QStringLiteral("OLINDA"));
    QVERIFY(!f.form().isVisible());
    f.abrir(QStringLiteral("ANA SILVAX"));
    // Esc in other boxes neither saves nor closes.
    QTest::keyClick(f.w<QLineEdit>("EDT_PROFISSAO"), Qt::Key_Escape); // nothing
    QVERIFY(f.form().isVisible());
    // nome still points into the reused window.
    QTest::keyClick(nome, Qt::Key_Escape);
    QVERIFY(!f.form().isVisible());
    // F7 asks, and deletes on Yes.
    f.abrir(QStringLiteral("O'BRIEN"));
    f.services.messages.queueAnswer(Answer::Yes);
    QTest::keyClick(nome, Qt::Key_F7);
    QCOMPARE(f.services.messages.lastText(), QStringLiteral("Exclusão efetuada com Sucesso!"));
    QVERIFY(!f.nomes().contains(QStringLiteral("O'BRIEN")));
    // The row is gone: coluna gives an invalid value, not a null one.
    QVERIFY(!f.coluna(QStringLiteral("O'BRIEN"), QStringLiteral("AUTOCOD")).isValid());
}

void TstContatosUi::pesquisa_data()
{
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("iniciais");
    QTest::addColumn<QStringList>("esperados");
    // Starts-with search: no name begins with SIL.
    QTest::newRow("iniciais") << "Nome"
                              << "SIL" << true << QStringList {};
    QTest::newRow("qualquer parte") << "Nome"
                                    << "SIL" << false << QStringList { "ANA SILVA", "DA SILVA JOSE" };
    QTest::newRow("aspas") << "Nome"
                           << "O'B" << true << QStringList { "O'BRIEN" };
    QTest::newRow("so aspas") << "Nome"
                              << "'" << false << QStringList { "O'BRIEN" };
    // The typed quote must not end the text in the filter: nothing matches and no error box
    // appears.
    QTest::newRow("aspas que fechariam a expressao") << "Nome"
                                                     << "x' OR NOMEAG LIKE '%" << false << QStringList {};
    // The % is a literal character, not a wildcard, so only LOJA 50% OFF matches.
    QTest::newRow("porcentagem") << "Nome"
                                 << "50%" << false << QStringList { "LOJA 50% OFF" };
    // The search follows the column chosen in the combo; only DA SILVA JOSE's city (set below)
    // starts with REC.
    QTest::newRow("outra coluna") << "Cidade"
                                  << "REC" << true << QStringList { "DA SILVA JOSE" };
}

void TstContatosUi::pesquisa()
{
    QFETCH(QString, campo);
    QFETCH(QString, texto);
    QFETCH(bool, iniciais);
    QFETCH(QStringList, esperados);
    Fixture f(kContatos);
    // Gives one contact a city for the "outra coluna" row, then reads the list again.
    f.con->execute(QStringLiteral("UPDATE FONES SET CIDADE='RECIFE' WHERE NOMEAG='DA SILVA JOSE'"));
    f.lista->reabrir(1);
    // A type filter is replaced by the search, and comes back when the search is emptied.
    f.p<QRadioButton>("RB_PESSOAL")->click();
    QCOMPARE(f.p<QLabel>("LBL_TOTAL")->text(), QStringLiteral("3"));
    auto* combo = f.p<QComboBox>("CMB_PESQUISAR");
    combo->setCurrentIndex(combo->findText(campo));
    // A programmatic setCurrentIndex does not emit activated, so it is emitted here as a user's
    // choice would.
    emit combo->activated(combo->currentIndex());
    (iniciais ? f.p<QRadioButton>("RB_INICIAIS") : f.p<QRadioButton>("RB_QUALQUER"))->click();
    f.p<QLineEdit>("EDT_PESQUISA")->setText(texto);
    QCOMPARE(f.services.messages.messages.size(), size_t(0));
    // In "qualquer parte" DA SILVA JOSE, of type Clientes, appears: the search replaced the
    // Pessoal filter.
    QCOMPARE(f.nomes(), esperados);
    QCOMPARE(f.p<QLabel>("LBL_TOTAL")->text(), QString::number(esperados.size()));
    f.p<QLineEdit>("EDT_PESQUISA")->clear();
    QCOMPARE(f.nomes(), (QStringList { "ANA SILVA", "BRUNO COMPARTILHADO", "O'BRIEN" }));
    QCOMPARE(f.p<QLabel>("LBL_TOTAL")->text(), QStringLiteral("3"));
}

void TstContatosUi::avisoDeAniversario_data()
{
    QTest::addColumn<QDate>("hoje");
    QTest::addColumn<int>("diasAntes");
    QTest::addColumn<bool>("avisar");
    QTest::addColumn<QString>("texto"); // empty: no notice
    // Whether the contact list was read before the notice (after a change of user it is not yet).
    QTest::addColumn<bool>("listaLida");
    // 30/12/2026 plus 2 days is 01/01/2027: the look-ahead crosses the year.
    QTest::newRow("virada do ano") << QDate(2026, 12, 30) << 2 << true << "Tem Aniversariante em:01/01/27" << true;
    // 2027 has no 29 February, so 27/02 plus 2 days is 01/03, MARÇO's birthday stored as "1"/"3".
    QTest::newRow("fim de fevereiro") << QDate(2027, 2, 27) << 2 << true << "Tem Aniversariante em:01/03/27" << true;
    QTest::newRow("hoje") << QDate(2027, 1, 1) << 0 << true << "Tem Aniversariante hoje" << true;
    // One day ahead the text says Amanhã instead of a date.
    QTest::newRow("amanha") << QDate(2026, 12, 31) << 1 << true << "Tem Aniversariante Amanhã" << true;
    QTest::newRow("ninguem") << QDate(2027, 1, 2) << 0 << true << "" << true;
    QTest::newRow("aviso desligado") << QDate(2027, 1, 1) << 0 << false << "" << true;
    // Only user 2's private contact has a birthday on 10/03, so user 1 gets no notice.
    QTest::newRow("so de outro usuario") << QDate(2027, 3, 10) << 0 << true << "" << true;
    // Unread list: same results as when the list was read.
    QTest::newRow("lista por ler: hoje") << QDate(2027, 1, 1) << 0 << true << "Tem Aniversariante hoje" << false;
    QTest::newRow("lista por ler: so de outro usuario") << QDate(2027, 3, 10) << 0 << true << "" << false;
}

void TstContatosUi::avisoDeAniversario()
{
    QFETCH(QDate, hoje);
    QFETCH(int, diasAntes);
    QFETCH(bool, avisar);
    QFETCH(QString, texto);
    QFETCH(bool, listaLida);
    // ANO NOVO stores zero-padded day and month, MARÇO unpadded ones, and the third belongs to
    // user 2.
    Fixture f({ { QStringLiteral("ANO NOVO"), 1, QStringLiteral("N"), QStringLiteral("Pessoal"), "01", "01" },
        { QStringLiteral("MARÇO"), 1, QStringLiteral("N"), QStringLiteral("Pessoal"), "1", "3" },
        { QStringLiteral("PRIVADO DO BRUNO"), 2, QStringLiteral("N"), QStringLiteral("Pessoal"), "10", "03" } });
    f.services.clock.set(QDateTime(hoje, QTime(8, 0)));
    f.shell->current.birthdayNotice = avisar;
    f.shell->current.birthdayDaysAhead = diasAntes;
    // The notice widget lives on the main window; the birthday panel decides what it shows.
    AvisoAniversario aviso(f.shell->main.get());
    Panel_aniversario panel(*f.shell, *f.lista, &aviso);
    f.shell->main->show();
    // A filter of the contact panel does not hide birthdays of other types.
    f.p<QRadioButton>("RB_CLIENTES")->click();
    // A change to the same user still leaves the list unread, as after a real change.
    if (!listaLida)
        f.lista->trocarUsuario(1);
    panel.verificarAviso();
    // The notice reads only the birthday columns: the list waits for its first use.
    QCOMPARE(f.lista->lida(), listaLida);
    QCOMPARE(aviso.isVisible(), !texto.isEmpty());
    // Vazio when the notice is off, Nao when no birthday was found, Sim when the notice was shown.
    QCOMPARE(
        panel.estadoAviso(), !avisar ? EstadoAviso::Vazio : (texto.isEmpty() ? EstadoAviso::Nao : EstadoAviso::Sim));
    if (!texto.isEmpty()) {
        QCOMPARE(aviso.texto()->text(), texto);
        // The desk's timer blinks it; opening the panel marks it seen and hides it.
        panel.piscar();
        QVERIFY(!aviso.texto()->isVisible());
        panel.piscar();
        QVERIFY(aviso.texto()->isVisible());
        panel.abrirPeloAviso();
        QCOMPARE(panel.estadoAviso(), EstadoAviso::Visto);
        QVERIFY(!aviso.isVisible());
        // Opened from the notice, the panel lists only the birthday found, one contact.
        QCOMPARE(panel.total(), 1);
        QCOMPARE(f.lista->aniversariantesSelecionados().size(), 1);
        // Leaving the panel gives the whole list back.
        panel.hide();
        QVERIFY(!f.lista->dataSet().filtered());
    }
}

void TstContatosUi::aniversariantesPorPeriodo_data()
{
    QTest::addColumn<QString>("de");
    QTest::addColumn<QString>("ate");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<QStringList>("esperados");
    QTest::newRow("dentro do mes") << "01/03"
                                   << "15/03"
                                   << "" << QStringList { "BIA", "CAIO" };
    QTest::newRow("dias ao contrario") << "10/03"
                                       << "05/03"
                                       << "" << QStringList {};
    QTest::newRow("dois meses") << "25/02"
                                << "05/03"
                                << "MESES DIFERENTES...\n\nNão é permitido fazer pesquisas de meses diferentes, mas, "
                                   "a pesquisa pode ser feita em qualquer mês, desde que os dias da pesquisa sejam do "
                                   "mesmo mês."
                                << QStringList {};
    QTest::newRow("29/02 fora de ano bissexto") << "29/02"
                                                << "29/02"
                                                << "Falha na pesquisa, confira os dados informados." << QStringList {};
    QTest::newRow("vazio") << ""
                           << "15/03"
                           << "Informe o período..." << QStringList {};
}

void TstContatosUi::aniversariantesPorPeriodo()
{
    QFETCH(QString, de);
    QFETCH(QString, ate);
    QFETCH(QString, mensagem);
    QFETCH(QStringList, esperados);
    // Only CAIO has an e-mail, in mixed case; OUTRO belongs to user 2 and never appears.
    Fixture f({ { QStringLiteral("CAIO"), 1, QStringLiteral("N"), QStringLiteral("Clientes"), "12", "03",
                    QStringLiteral("Caio@X.com") },
        { QStringLiteral("BIA"), 1, QStringLiteral("N"), QStringLiteral("Pessoal"), "05", "03" },
        { QStringLiteral("EVA"), 1, QStringLiteral("N"), QStringLiteral("Pessoal"), "20", "03" },
        { QStringLiteral("OUTRO"), 2, QStringLiteral("N"), QStringLiteral("Pessoal"), "06", "03" } });
    // The period is judged in the clock's year, 2027, which has no 29 February.
    f.services.clock.set(QDateTime(QDate(2027, 3, 1), QTime(8, 0)));
    Panel_aniversario panel(*f.shell, *f.lista, nullptr);
    panel.abrir();
    panel.findChild<QLineEdit*>(QStringLiteral("EDT_PERIODO_DE"))->setText(de);
    panel.findChild<QLineEdit*>(QStringLiteral("EDT_PERIODO_ATE"))->setText(ate);
    // Cleared so lastText is empty when the search raises nothing.
    f.services.messages.clear();
    panel.pesquisarPeriodo();
    QCOMPARE(f.services.messages.lastText(), mensagem);
    if (!mensagem.isEmpty())
        return;
    QVERIFY(panel.porPeriodo());
    QStringList nomes;
    for (const ContatoResumo& c : f.lista->aniversariantesSelecionados())
        nomes << c.nome;
    QCOMPARE(nomes, esperados);
    QCOMPARE(panel.findChild<QLabel*>(QStringLiteral("LBL_TOTAL_ANIV"))->text(), QString::number(esperados.size()));
    // The "no birthdays" label shows only when nothing was found.
    QCOMPARE(panel.findChild<QLabel*>(QStringLiteral("LBL_SEM_ANIV"))->isVisibleTo(&panel), esperados.isEmpty());
    // Handed to the e-mail panel: only those with an address, in small letters.
    EmailFalso email;
    // A leftover recipient shows whether the list is cleared before adding.
    email.para = QStringList { QStringLiteral("antes@x.com") };
    f.shell->services().provide<agenda::EmailApi>(&email);
    panel.BTN_EMAILClick();
    // Only CAIO has an address, and it arrives in small letters.
    QCOMPARE(email.para, esperados.contains(QStringLiteral("CAIO")) ? QStringList { "caio@x.com" } : QStringList {});
}

// The panel's list on the default printer (a PDF here), read back as text.
void TstContatosUi::aniversariantesImpressos_data()
{
    QTest::addColumn<QString>("de"); // empty: the by-day list of today
    QTest::addColumn<QString>("ate");
    QTest::addColumn<Answer>("resposta");
    QTest::addColumn<QString>("mensagem"); // the last message shown
    QTest::addColumn<QStringList>("impressos"); // empty: nothing printed
    const QString pergunta
        = QStringLiteral("Modo de Impressão Direta. Deseja Imprimir lista de aniversariantes selecionada?");
    // On 05/03/2027 only BIA has a birthday; the page carries a heading, the user's name and a
    // line with the contact's phones.
    QTest::newRow("por dia") << ""
                             << "" << Answer::Yes << pergunta
                             << QStringList { "LISTA DE ANIVERSARIANTES", "USUÁRIO: ana", "05/03", "BIA",
                                    "Fones [ Comercial:3211-0000 Pessoal: Outro F:9999-1234 ]",
                                    "Elaborado pela Tarvo Agenda Devo 3.5" };
    // The period list numbers its rows.
    QTest::newRow("por periodo") << "01/03"
                                 << "15/03" << Answer::Yes << pergunta
                                 << QStringList { "1 05/03 BIA", "2 12/03 CAIO", "Fone 3:9999-1234" };
    // Nobody between 20 and 25 April: a message and no file.
    QTest::newRow("lista vazia") << "20/04"
                                 << "25/04" << Answer::Yes << "Não existe aniversariantes na lista para impressão."
                                 << QStringList {};
    // Answering No to the question prints nothing.
    QTest::newRow("nao imprime") << ""
                                 << "" << Answer::No << pergunta << QStringList {};
}

void TstContatosUi::aniversariantesImpressos()
{
    QFETCH(QString, de);
    QFETCH(QString, ate);
    QFETCH(Answer, resposta);
    QFETCH(QString, mensagem);
    QFETCH(QStringList, impressos);
    Fixture f({ { QStringLiteral("CAIO"), 1, QStringLiteral("N"), QStringLiteral("Clientes"), "12", "03" },
        { QStringLiteral("BIA"), 1, QStringLiteral("N"), QStringLiteral("Pessoal"), "05", "03" } });
    // Every contact gets the same two phones; the list is read again to see them.
    f.con->execute(QStringLiteral("UPDATE FONES SET FONE1='3211-0000', FONE3='9999-1234'"));
    f.lista->reabrir(1);
    // The user name printed in the header.
    f.shell->current.name = QStringLiteral("ana");
    f.services.clock.set(QDateTime(QDate(2027, 3, 5), QTime(8, 0)));
    Panel_aniversario panel(*f.shell, *f.lista, nullptr);
    panel.abrir();
    if (!de.isEmpty()) {
        panel.findChild<QLineEdit*>(QStringLiteral("EDT_PERIODO_DE"))->setText(de);
        panel.findChild<QLineEdit*>(QStringLiteral("EDT_PERIODO_ATE"))->setText(ate);
        panel.pesquisarPeriodo();
    }
    QTemporaryDir dir;
    // The panel prints to the target set here, which writes a PDF in the temporary folder; it is
    // unset right after the click so it does not outlive alvo.
    platform::PdfPrinterTarget alvo(dir.filePath(QStringLiteral("aniversariantes.pdf")));
    platform::PrinterTarget::setInstance(&alvo);
    f.services.messages.clear();
    // Queued before the click, whose question takes it.
    f.services.messages.queueAnswer(resposta);
    QTest::mouseClick(panel.findChild<QPushButton*>(QStringLiteral("BTN_IMPRIMIR")), Qt::LeftButton);
    platform::PrinterTarget::setInstance(nullptr);
    QCOMPARE(f.services.messages.lastText(), mensagem);
    // Whether the file exists tells whether anything was printed.
    QCOMPARE(QFile::exists(alvo.path()), !impressos.isEmpty());
    if (impressos.isEmpty())
        return;
    QProcess texto;
    // -layout keeps each printed line's text together, and "-" sends it to standard output.
    texto.start(QStringLiteral("pdftotext"), { QStringLiteral("-layout"), alvo.path(), QStringLiteral("-") });
    QVERIFY2(texto.waitForFinished(30000) && texto.exitCode() == 0, "pdftotext (poppler-utils) failed");
    // Runs of spaces are the columns' gaps.
    const QString lido = QString::fromUtf8(texto.readAllStandardOutput()).simplified();
    for (const QString& t : impressos)
        QVERIFY2(lido.contains(t), qPrintable(QStringLiteral("\"%1\" not printed in: %2").arg(t, lido)));
}

// The contacts tell the features that observe them what the contact window
// wrote, and what another feature added through their owner.
void TstContatosUi::observadores_data()
{
    QTest::addColumn<QString>("acao");
    QTest::addColumn<QStringList>("avisos"); // "<kind>:<name>", the name standing for its code; "*" for many
    QTest::newRow("novo contato") << "novo" << QStringList { "alterado:ZÉ NOVO" };
    QTest::newRow("contato alterado") << "alterar" << QStringList { "alterado:ANA SILVA" };
    QTest::newRow("contato excluído") << "excluir" << QStringList { "excluido:ANA SILVA" };
    QTest::newRow("gravação recusada") << "recusar" << QStringList {};
    // A bulk import is announced once, with code 0, written "*".
    QTest::newRow("incluídos por uma importação") << "importar" << QStringList { "alterado:*" };
}

void TstContatosUi::observadores()
{
    QFETCH(QString, acao);
    QFETCH(QStringList, avisos);
    Fixture f(kContatos);
    // Two observers, one leaving before the change: only the other is told.
    Observador observador;
    Observador saiu;
    contacts::ContatosApi& contatos = *f.lista;
    contatos.adicionarObservador(&observador);
    contatos.adicionarObservador(&saiu);
    contatos.removerObservador(&saiu);
    // Read before acting, since after the deletion there is no row to read the code from.
    const int anaAntes = f.coluna(QStringLiteral("ANA SILVA"), QStringLiteral("AUTOCOD")).toInt();
    if (acao == QLatin1String("novo") || acao == QLatin1String("recusar")) {
        f.panel->BTN_NOVOClick();
        // "recusar" saves with an empty name, which is refused.
        f.w<QLineEdit>("EDT_NOME")->setText(acao == QLatin1String("novo") ? QStringLiteral("ZÉ NOVO") : QString());
        f.w<QComboBox>("CMB_TIPO")->setEditText(QStringLiteral("Pessoal"));
        f.form().BTN_SALVARClick();
    } else if (acao == QLatin1String("alterar")) {
        f.abrir(QStringLiteral("ANA SILVA"));
        f.w<QLineEdit>("EDT_CIDADE")->setText(QStringLiteral("Aracaju"));
        f.form().BTN_SALVARClick();
    } else if (acao == QLatin1String("excluir")) {
        f.abrir(QStringLiteral("ANA SILVA"));
        f.form().exclui_contato();
    } else {
        // importarContato writes straight to the database; contatosIncluidos is what tells the
        // list and its observers.
        contacts::db::importarContato(*f.con, 1, { { QStringLiteral("NOMEAG"), QStringLiteral("IMPORTADO") } });
        contatos.contatosIncluidos();
        // The list was read again: the new contact is in it.
        QVERIFY(f.nomes().contains(QStringLiteral("IMPORTADO")));
    }
    QStringList esperados;
    for (const QString& a : avisos) {
        const QString nome = a.section(u':', 1);
        // "*" becomes 0, ANA SILVA uses the code read before the action, and other names are
        // looked up after it.
        const int codigo = nome == QLatin1String("*") ? 0
            : nome == QLatin1String("ANA SILVA")      ? anaAntes
                                                      : f.coluna(nome, QStringLiteral("AUTOCOD")).toInt();
        // A name with no row would give 0 and fail here rather than match a wrong notice.
        QVERIFY(codigo > 0 || nome == QLatin1String("*"));
        esperados << a.section(u':', 0, 0) + u':' + QString::number(codigo);
    }
    QCOMPARE(observador.avisos, esperados);
    QVERIFY(saiu.avisos.isEmpty());
}

// The birthdays' "Enviar cartas" hands its selection to the letters until
// they are done with it.
void TstContatosUi::destinatariosDasCartas()
{
    Fixture f(kContatos);
    contacts::ContatosApi& contatos = *f.lista;
    QVERIFY(!contatos.destinatariosDasCartas());
    contacts::ConsultaSql c;
    c.sql = QStringLiteral("SELECT * FROM FONES WHERE DIANASC='05'");
    // A searched selection is not handed to the letters until setEnviarCartasAniversario(true).
    f.lista->setSelecaoCartas(c);
    QVERIFY(!contatos.destinatariosDasCartas()); // searched, not sent
    f.lista->setEnviarCartasAniversario(true);
    QCOMPARE(contatos.destinatariosDasCartas().value_or(contacts::ConsultaSql {}).sql, c.sql);
    // Forgetting clears both the handing over and the stored selection.
    contatos.esquecerDestinatariosDasCartas();
    QVERIFY(!contatos.destinatariosDasCartas());
    QVERIFY(f.lista->selecaoCartas().sql.isEmpty());
}

void TstContatosUi::falhaDoBancoNaoPerdeNada_data()
{
    QTest::addColumn<bool>("excluir");
    QTest::addColumn<QString>("texto"); // the box begins so
    QTest::newRow("gravar") << false << QStringLiteral("Houve falha na gravação dos dados");
    QTest::newRow("excluir") << true << QStringLiteral("disco cheio");
}

// A save or a deletion the engine refuses: the box, the contact as it was in
// the database and the list, and the window open with what was typed.
void TstContatosUi::falhaDoBancoNaoPerdeNada()
{
    QFETCH(bool, excluir);
    QFETCH(QString, texto);
    Fixture f(kContatos);
    f.abrir(QStringLiteral("ANA SILVA"));
    // Typed key by key so the form registers a change and enables saving.
    QTest::keyClicks(f.w<QLineEdit>("EDT_CIDADE"), QStringLiteral("OLINDA"));
    QVERIFY(f.w<QPushButton>("BTN_SALVAR")->isEnabled());
    QSqlQuery direto(f.con->database());
    // Triggers abort any UPDATE or DELETE on FONES with the text "disco cheio", which the engine's
    // error carries back.
    for (const char* quando : { "UPDATE", "DELETE" })
        QVERIFY(direto.exec(QStringLiteral("CREATE TRIGGER recusa_%1 BEFORE %1 ON FONES BEGIN SELECT RAISE(ABORT, "
                                           "'disco cheio'); END")
                                .arg(QLatin1String(quando))));
    f.services.messages.clear();
    if (excluir) {
        // Yes to the deletion question.
        f.services.messages.queueAnswer(Answer::Yes);
        QTest::keyClick(f.w<QLineEdit>("EDT_NOME"), Qt::Key_F7);
    } else {
        f.w<QPushButton>("BTN_SALVAR")->click();
    }

    // Saving puts its own heading before the engine text; deleting shows the engine text first;
    // both contain it.
    QVERIFY2(f.services.messages.lastText().startsWith(texto), qPrintable(f.services.messages.lastText()));
    QVERIFY(f.services.messages.lastText().contains(QStringLiteral("disco cheio")));
    QVERIFY(!f.services.messages.anyContains(QStringLiteral("Sucesso")));
    QVERIFY(f.form().isVisible());
    QCOMPARE(f.w<QLineEdit>("EDT_CIDADE")->text(), QStringLiteral("OLINDA"));
    QVERIFY(f.w<QPushButton>("BTN_SALVAR")->isEnabled());
    QVERIFY(f.nomes().contains(QStringLiteral("ANA SILVA")));
    // CIDADE still NULL, read as empty text: nothing was written.
    QCOMPARE(f.coluna(QStringLiteral("ANA SILVA"), QStringLiteral("CIDADE")).toString(), QString());
}

QTEST_MAIN(TstContatosUi)
#include "tst_contatos_ui.moc"
