/*
 * Drives the receipt window TForm_recibo the way a user would: it types into named controls, calls
 * the window's exit and click handlers directly, and answers its dialogs through a modal runner
 * callback instead of a real event loop. init saves an issuer with a city and state, builds a
 * ShellStub for user ANA on the fixture's connection, then creates the window and calls FormShow,
 * so every test starts from the defaults FormShow fills in. The fixture's message service records
 * each message shown, ultima reads the newest one, and queueAnswer sets the reply the window gets
 * when it asks a question. cleanup clears the global modal runner and printer target before
 * destroying the window, the stub and the fixture.
 */
#include "agenda/core/ui/kit/Modal.h"
#include "agenda/finance/emitente/EmitenteDb.h"
#include "agenda/finance/extenso/TZQVExtenso.h"
#include "agenda/finance/recibo/ReciboApi.h"
#include "agenda/finance/recibo/ReciboDb.h"
#include "agenda/finance/recibo/ui/InstallRecibo.h"
#include "agenda/finance/recibo/ui/TForm_recibo.h"
#include "agenda/finance/recibo/ui/TForm_recibo_janelas.h"
#include "platform/widgets/PrinterTarget.h"

#include "support/AgendaFixture.h"
#include "support/Controls.h"
#include "support/ShellStub.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using agenda::TForm_recibo;
using platform::Answer;
using platform::Money;

class TstReciboUi : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void abreComCidadeDoEmitente();
    void extensoAoSairDoValor();
    void cpfAoSair();
    void modelo2UmaVia();
    void salvarRecusas();
    void salvarESubstituir();
    void abrirPorTitulo();
    void imprimirPdf_data();
    void imprimirPdf();
    void valorSemExtenso();
    void emitirReciboDaParcela();

private:
    // Finds a child of the window by object name and type through testkit::control, so tests use
    // the form's own control names.
    template <class T> T* c(const char* nome) { return testkit::control<T>(m_janela.get(), nome); }
    void preencher();
    // The text of the most recent message the window showed through the fixture's services.
    QString ultima() const { return m_fx->services.messages.lastText(); }

    std::unique_ptr<testkit::AgendaFixture> m_fx;
    std::unique_ptr<testkit::ShellStub> m_desk;
    // Declared last, so even without cleanup it is destroyed before the ShellStub it was built
    // with and before the fixture.
    std::unique_ptr<TForm_recibo> m_janela;
};

void TstReciboUi::init()
{
    m_fx = std::make_unique<testkit::AgendaFixture>();
    agenda::Emitente e;
    e.razaoSocial = QStringLiteral("BOA COMERCIO LTDA");
    e.endereco = QStringLiteral("RUA A, 1");
    e.bairro = QStringLiteral("CENTRO");
    e.cidade = QStringLiteral("Campinas");
    e.uf = QStringLiteral("SP");
    // Saved before the window is created, because FormShow reads the issuer's city and state into
    // ED_CIDADE.
    agenda::EmitenteDb::gravar(*m_fx->connection, std::nullopt, e);
    m_desk = std::make_unique<testkit::ShellStub>(*m_fx->connection);
    m_desk->current.name = QStringLiteral("ANA");
    m_janela = std::make_unique<TForm_recibo>(*m_desk);
    // Fills in the defaults that abreComCidadeDoEmitente checks: city, lead-in, date and model.
    m_janela->FormShow();
}

void TstReciboUi::cleanup()
{
    // Several runners capture local variables of a test by reference, so leaving one installed
    // would let it reach variables that no longer exist.
    agenda::setModalRunner({});
    // imprimirPdf installs a PdfPrinterTarget that lives on its stack, so the global pointer is
    // cleared before that object is gone.
    platform::PrinterTarget::setInstance(nullptr);
    m_janela.reset();
    m_desk.reset();
    m_fx.reset();
}

// Fills a complete receipt for 1.234,56 with payer, CPF, motive and first complement. ED_VALORExit
// is called by hand because typing alone does not leave the field, and leaving it is what fills in
// the amount in words.
void TstReciboUi::preencher()
{
    testkit::typeInto(c<QLineEdit>("ED_VALOR"), QStringLiteral("1.234,56"));
    m_janela->ED_VALORExit();
    testkit::typeInto(c<QLineEdit>("ED_PAGADOR"), QStringLiteral("JOSE DA SILVA"));
    testkit::typeInto(c<QLineEdit>("ED_CNPJ_CPF"), QStringLiteral("52998224725"));
    // CB_CORRESP is editable, so a motive outside its list is set as edit text.
    c<QComboBox>("CB_CORRESP")->setEditText(QStringLiteral("ao Pagamento do aluguel Ref.:"));
    c<QLineEdit>("ED_COMPL1")->setText(QStringLiteral("março/2026"));
}

void TstReciboUi::abreComCidadeDoEmitente()
{
    // The city field joins the issuer's city and UF with a slash.
    QCOMPARE(c<QLineEdit>("ED_CIDADE")->text(), QStringLiteral("Campinas/SP"));
    QCOMPARE(c<QLineEdit>("ED_RECEBI")->text(), QStringLiteral("Recebi de"));
    // The date is the fixture's fixed day, not the day the test runs.
    QCOMPARE(c<QDateEdit>("DT_DATA")->date(), QDate(2026, 3, 10));
    QVERIFY(c<QRadioButton>("RB_MODELO1")->isChecked());
    // The combo holds the same nine motives that RegrasRecibo::motivos returns.
    QCOMPARE(c<QComboBox>("CB_CORRESP")->count(), 9);
    QCOMPARE(c<QLineEdit>("ED_PAGADOR")->maxLength(), 62);
}

void TstReciboUi::extensoAoSairDoValor()
{
    // The window must be visible for Return to move the keyboard focus.
    m_janela->show();
    testkit::typeInto(c<QLineEdit>("ED_VALOR"), QStringLiteral("1.234,56"));
    // Return leaves the value field, which writes the amount in words and moves on to the next
    // field.
    QTest::keyClick(c<QLineEdit>("ED_VALOR"), Qt::Key_Return);
    QCOMPARE(c<QPlainTextEdit>("MEMO_EXTENSO")->toPlainText(),
        QStringLiteral("O valor de um mil e duzentos e trinta e quatro reais e cinquenta e seis centavos"));
    // Enter went on to the lead-in.
    QCOMPARE(m_janela->focusWidget(), c<QLineEdit>("ED_RECEBI"));
}

void TstReciboUi::cpfAoSair()
{
    testkit::typeInto(c<QLineEdit>("ED_CNPJ_CPF"), QStringLiteral("52998224726"));
    // The exit handler returns false and shows the message when the document is invalid, and
    // returns true silently when it is valid.
    QVERIFY(!m_janela->ED_CNPJ_CPFExit());
    QCOMPARE(ultima(), QStringLiteral("CPF Inválido!"));
    testkit::typeInto(c<QLineEdit>("ED_CNPJ_CPF"), QStringLiteral("11.222.333/0001-81"));
    // Clearing the messages first makes the empty check apply only to the second exit.
    m_fx->services.messages.clear();
    QVERIFY(m_janela->ED_CNPJ_CPFExit());
    QVERIFY(m_fx->services.messages.messages.empty());
}

void TstReciboUi::modelo2UmaVia()
{
    // Picking the second copy count first makes it visible when model 2 forces the combo back to
    // "01".
    c<QComboBox>("CB_VIAS")->setCurrentIndex(1);
    c<QRadioButton>("RB_MODELO2")->setChecked(true);
    QCOMPARE(c<QComboBox>("CB_VIAS")->currentText(), QStringLiteral("01"));
    // While model 2 is chosen, the copy count is fixed at one and the combo is disabled. Going
    // back to model 1 enables it again.
    QVERIFY(!c<QComboBox>("CB_VIAS")->isEnabled());
    c<QRadioButton>("RB_MODELO1")->setChecked(true);
    QVERIFY(c<QComboBox>("CB_VIAS")->isEnabled());
}

void TstReciboUi::salvarRecusas()
{
    int janelas = 0;
    // The counting runner proves that a failed check returns before the title window opens.
    agenda::setModalRunner([&](QDialog&) { ++janelas; });
    // A freshly opened window fails first on its zero value.
    m_janela->BTN_SALVARClick();
    QCOMPARE(ultima(), QStringLiteral("Informe o Valor!"));
    testkit::typeInto(c<QLineEdit>("ED_VALOR"), QStringLiteral("10,00"));
    // With a value given, the next check to fail is the empty lead-in, and after that the empty
    // payer.
    testkit::typeInto(c<QLineEdit>("ED_RECEBI"), QString());
    m_janela->BTN_SALVARClick();
    QCOMPARE(ultima(), QStringLiteral("Informe Dados para o campo 1!"));
    testkit::typeInto(c<QLineEdit>("ED_RECEBI"), QStringLiteral("Recebi de"));
    m_janela->BTN_SALVARClick();
    QCOMPARE(ultima(), QStringLiteral("Informe Dados para o campo 2!"));
    QCOMPARE(janelas, 0);
    // An empty title in the save window.
    testkit::typeInto(c<QLineEdit>("ED_PAGADOR"), QStringLiteral("JOSE"));
    agenda::setModalRunner([&](QDialog& d) {
        ++janelas;
        // Saving with an empty title rejects the title window, shows "Informe o Título" and writes
        // no row.
        testkit::typeInto(testkit::control<QLineEdit>(&d, "ED_TITULO"), QString());
        testkit::control<QPushButton>(&d, "BTN_SALVAR_TITULO")->click();
        QCOMPARE(d.result(), int(QDialog::Rejected));
    });
    m_janela->BTN_SALVARClick();
    QCOMPARE(janelas, 1);
    QCOMPARE(ultima(), QStringLiteral("Informe o Título"));
    QCOMPARE(m_fx->connection->scalar(QStringLiteral("SELECT COUNT(*) FROM RECIBO")).toInt(), 0);
}

void TstReciboUi::salvarESubstituir()
{
    // Installs a runner that types the title and presses save in the title window, then starts the
    // save. The title is captured by value because the runner is stored globally beyond this call.
    const auto salvarComo = [&](const QString& titulo) {
        agenda::setModalRunner([titulo](QDialog& d) {
            testkit::typeInto(testkit::control<QLineEdit>(&d, "ED_TITULO"), titulo);
            testkit::control<QPushButton>(&d, "BTN_SALVAR_TITULO")->click();
        });
        m_janela->BTN_SALVARClick();
    };
    preencher();
    salvarComo(QStringLiteral("ALUGUEL"));
    QCOMPARE(ultima(), QStringLiteral("Recibo Gravado com Sucesso!"));
    // The window is reset for the next receipt.
    QCOMPARE(c<QLineEdit>("ED_VALOR")->text(), QStringLiteral("0,00"));
    QCOMPARE(c<QLineEdit>("ED_PAGADOR")->text(), QString());
    // After a successful save the city is cleared as well and is not filled in again from the
    // issuer.
    QCOMPARE(c<QLineEdit>("ED_CIDADE")->text(), QString());
    preencher();
    salvarComo(QStringLiteral("OUTRO"));

    preencher();
    // Only the stored amount changes here. ED_VALORExit is not called, so the words on screen
    // still show the old value.
    testkit::typeInto(c<QLineEdit>("ED_VALOR"), QStringLiteral("99,00"));
    // No answers the overwrite question that saving under an existing title asks.
    m_fx->services.messages.queueAnswer(Answer::No);
    salvarComo(QStringLiteral("ALUGUEL"));
    QCOMPARE(ultima(), QStringLiteral("Gravação Cancelada!"));
    // The second-to-last message is the overwrite question, and the last one is the cancel notice
    // that followed it.
    const auto& pergunta = m_fx->services.messages.messages.at(m_fx->services.messages.messages.size() - 2);
    QCOMPARE(pergunta.title, QStringLiteral("Recibos"));
    QCOMPARE(pergunta.defaultButton, Answer::No);
    QCOMPARE(
        agenda::ReciboDb::porTitulo(*m_fx->connection, QStringLiteral("ALUGUEL"))->valor, Money::fromCents(123456));
    m_fx->services.messages.queueAnswer(Answer::Yes);
    salvarComo(QStringLiteral("ALUGUEL"));
    QCOMPARE(ultima(), QStringLiteral("Recibo Gravado com Sucesso!"));
    // Confirming replaced ALUGUEL in place, so there are still two rows and OUTRO keeps its
    // amount.
    QCOMPARE(m_fx->connection->scalar(QStringLiteral("SELECT COUNT(*) FROM RECIBO")).toInt(), 2);
    QCOMPARE(agenda::ReciboDb::porTitulo(*m_fx->connection, QStringLiteral("ALUGUEL"))->valor, Money::fromCents(9900));
    QCOMPARE(agenda::ReciboDb::porTitulo(*m_fx->connection, QStringLiteral("OUTRO"))->valor, Money::fromCents(123456));
}

void TstReciboUi::abrirPorTitulo()
{
    preencher();
    c<QRadioButton>("RB_MODELO2")->setChecked(true);
    // recibo reads the current screen into a Recibo. It is stored twice under different titles
    // straight through ReciboDb, bypassing the window's save.
    agenda::Recibo r = m_janela->recibo();
    r.titulo = QStringLiteral("ALUGUEL MARÇO");
    agenda::ReciboDb::gravar(*m_fx->connection, r, false);
    r.titulo = QStringLiteral("AGUA");
    agenda::ReciboDb::gravar(*m_fx->connection, r, false);
    // FormShow resets the window, so the fields checked later can only come from the receipt that
    // is opened.
    m_janela->FormShow();
    agenda::setModalRunner([](QDialog& d) {
        // The search dialog lists both titles, typing "alu" narrows the list to one, and a double
        // click on row 0 loads that receipt into the window.
        auto& busca = static_cast<agenda::TForm_recibo_localizar&>(d);
        QCOMPARE(busca.lista().size(), 2);
        testkit::typeInto(testkit::control<QLineEdit>(&d, "ED_BUSCA"), QStringLiteral("alu"));
        QCOMPARE(busca.lista().size(), 1);
        busca.DBGrid1DblClick(0);
    });
    m_janela->BTN_ABRIRClick();
    // Opening a receipt restores its title, payer and model, and writes the amount in words again.
    QCOMPARE(m_janela->titulo(), QStringLiteral("ALUGUEL MARÇO"));
    QCOMPARE(c<QLineEdit>("ED_PAGADOR")->text(), QStringLiteral("JOSE DA SILVA"));
    QVERIFY(c<QRadioButton>("RB_MODELO2")->isChecked());
    QCOMPARE(c<QPlainTextEdit>("MEMO_EXTENSO")->toPlainText(),
        QStringLiteral("O valor de um mil e duzentos e trinta e quatro reais e cinquenta e seis centavos"));
    // The title opened is proposed when saving again.
    agenda::setModalRunner([](QDialog& d) {
        // The title window starts out filled with the title of the receipt that was opened.
        QCOMPARE(testkit::control<QLineEdit>(&d, "ED_TITULO")->text(), QStringLiteral("ALUGUEL MARÇO"));
    });
    m_janela->BTN_SALVARClick();
}

void TstReciboUi::imprimirPdf_data()
{
    QTest::addColumn<bool>("modelo2");
    QTest::newRow("modelo 1") << false;
    QTest::newRow("modelo 2") << true;
}

// Printing goes to a PDF file through the global PrinterTarget, and the runner picks the print
// option in the print dialog and starts it.
void TstReciboUi::imprimirPdf()
{
    QFETCH(bool, modelo2);
    preencher();
    if (modelo2)
        c<QRadioButton>("RB_MODELO2")->setChecked(true);
    const QString pdf = m_fx->dir.filePath(QStringLiteral("recibo.pdf"));
    platform::PdfPrinterTarget alvo(pdf);
    platform::PrinterTarget::setInstance(&alvo);
    agenda::setModalRunner([&](QDialog& d) {
        testkit::control<QRadioButton>(&d, "RB_imprimir")->setChecked(true);
        testkit::control<QPushButton>(&d, "btnIniciar")->click();
    });
    // dadosParaImprimir carries the issuer and the model index: 0 for the first radio button, 1
    // for the second.
    const auto dados = m_janela->dadosParaImprimir();
    QVERIFY(dados);
    QCOMPARE(dados->emitente->razaoSocial, QStringLiteral("BOA COMERCIO LTDA"));
    QCOMPARE(dados->modelo, modelo2 ? 1 : 0);
    m_janela->BTN_IMPRIMIRClick();
    // A file over 1000 bytes that starts with the PDF header shows that a real page was written.
    QVERIFY(QFileInfo(pdf).size() > 1000);
    QFile f(pdf);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QVERIFY(f.read(5) == "%PDF-");
    // Printing writes nothing.
    QCOMPARE(m_fx->connection->scalar(QStringLiteral("SELECT COUNT(*) FROM RECIBO")).toInt(), 0);
}

void TstReciboUi::valorSemExtenso()
{
    int janelas = 0;
    agenda::setModalRunner([&](QDialog&) { ++janelas; });
    // This amount is beyond what TZQVExtenso can write in words, so printing stops with its limit
    // message. Non-numeric text stops with a separate message, and neither case opens a dialog.
    testkit::typeInto(c<QLineEdit>("ED_VALOR"), QStringLiteral("1.000.000.000,00"));
    m_janela->BTN_IMPRIMIRClick();
    QCOMPARE(ultima(), agenda::TZQVExtenso::textoForaDoLimite());
    testkit::typeInto(c<QLineEdit>("ED_VALOR"), QStringLiteral("abc"));
    m_janela->BTN_IMPRIMIRClick();
    QCOMPARE(ultima(), QStringLiteral("O Valor informado não é válido!"));
    QCOMPARE(janelas, 0);
}

void TstReciboUi::emitirReciboDaParcela()
{
    // installRecibo registers ReciboApi in the stub's services and provides the desk icon used at
    // the end of this test.
    agenda::installRecibo(*m_desk);
    auto* api = m_desk->services().find<agenda::ReciboApi>();
    QVERIFY(api);
    QString pagador;
    QString motivo;
    QString compl1;
    QString extenso;
    agenda::setModalRunner([&](QDialog& d) {
        QCOMPARE(d.objectName(), QStringLiteral("TForm_recibo"));
        pagador = testkit::control<QLineEdit>(&d, "ED_PAGADOR")->text();
        motivo = testkit::control<QComboBox>(&d, "CB_CORRESP")->currentText();
        compl1 = testkit::control<QLineEdit>(&d, "ED_COMPL1")->text();
        extenso = testkit::control<QPlainTextEdit>(&d, "MEMO_EXTENSO")->toPlainText();
    });
    // abrirRecibo opens the window as a modal dialog already filled in: the payer, the installment
    // motive, and the installment number as the first complement.
    api->abrirRecibo(Money::fromCents(25000), QStringLiteral("MARIA SOUZA"), QStringLiteral("3"));
    QCOMPARE(pagador, QStringLiteral("MARIA SOUZA"));
    QCOMPARE(motivo, QStringLiteral("Recebimento da Parcela "));
    QCOMPARE(compl1, QStringLiteral("3"));
    // 25000 cents is 250,00, so the text has no cents part.
    QCOMPARE(extenso, QStringLiteral("O valor de duzentos e cinquenta reais"));
    // The desk's receipt icon opens the same window.
    bool abriu = false;
    agenda::setModalRunner([&](QDialog& d) { abriu = d.objectName() == QLatin1String("TForm_recibo"); });
    // clickIcon returns whether the icon was found, and abriu shows that it opened the receipt
    // window.
    QVERIFY(m_desk->clickIcon(QStringLiteral("img_recibo")));
    QVERIFY(abriu);
}

QTEST_MAIN(TstReciboUi)
#include "tst_recibo_ui.moc"
