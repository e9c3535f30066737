/*
 * Drives the quotation window the way a user does, then checks both the screen and the database.
 * For every test, init builds a fresh fixture database holding two items, PARAFUSO at 10,00 and
 * PORCA at 5,50, a stub desk whose user may use quotations, and a new TForm_orca. Dialogs are
 * answered by callbacks given to setModalRunner, yes/no prompts by queued answers, and refusals
 * are checked against the last message recorded. cleanup clears those global hooks and the printer
 * target before it destroys the window, the desk and the fixture, in that order.
 */
#include "agenda/core/ui/kit/Modal.h"
#include "agenda/finance/emitente/EmitenteDb.h"
#include "agenda/finance/orcamento/OrcamentoDb.h"
#include "agenda/finance/orcamento/RegrasOrcamento.h"
#include "agenda/finance/orcamento/ui/InstallOrcamento.h"
#include "agenda/finance/orcamento/ui/TForm_orca.h"
#include "agenda/finance/orcamento/ui/TForm_produtos.h"
#include "platform/widgets/PrinterTarget.h"

#include "support/AgendaFixture.h"
#include "support/Controls.h"
#include "support/ShellStub.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

using agenda::TForm_orca;
using platform::Money;

class TstOrcamentoUi : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void orcamentoCompleto();
    void codigoInvalido_data();
    void codigoInvalido();
    void quantidadeInteira();
    void salvarSemItens();
    void cancelarNovoNaoDeixaNada();
    void cancelarDescartaExclusaoDeLinha();
    void fecharEmEdicaoRecusado();
    void descontoSobreSubtotalZero();
    void localizarEAbrir();
    void cadastroDeItens();
    void imprimirPdf();
    void semPermissao();
    void emitenteNaoCresceAJanela();

private:
    // Looks up a control inside the quotation window through testkit::control.
    template <class T> T* c(const char* nome) { return testkit::control<T>(m_janela.get(), nome); }
    void incluir(qint64 codigo, const QString& qte);
    // Counts rows through the fixture's connection. The table name is pasted into the SQL as is,
    // so only fixed names are passed.
    int contar(const char* tabela) const
    {
        return m_fx->connection->scalar(QStringLiteral("SELECT COUNT(*) FROM ") + QString::fromLatin1(tabela)).toInt();
    }
    // Returns the text of the last message recorded by the fixture's message service.
    QString ultima() const { return m_fx->services.messages.lastText(); }

    // Recreated by init before each test, so every test starts from a database holding only the
    // two items.
    std::unique_ptr<testkit::AgendaFixture> m_fx;
    std::unique_ptr<testkit::ShellStub> m_desk;
    std::unique_ptr<TForm_orca> m_janela;
    // Codes returned by gravarItem in init; incluir types them into ED_CODIGO.
    qint64 m_parafuso = 0;
    qint64 m_porca = 0;
};

void TstOrcamentoUi::init()
{
    m_fx = std::make_unique<testkit::AgendaFixture>();
    m_parafuso
        = agenda::OrcamentoDb::gravarItem(*m_fx->connection, { 0, QStringLiteral("PARAFUSO"), Money::fromUnits(10) });
    m_porca = agenda::OrcamentoDb::gravarItem(*m_fx->connection, { 0, QStringLiteral("PORCA"), Money::fromCents(550) });
    m_desk = std::make_unique<testkit::ShellStub>(*m_fx->connection);
    m_desk->current.name = QStringLiteral("ANA");
    m_desk->current.permOrca = true;
    // The window is built last because it is given the desk, which was itself given the fixture's
    // connection.
    m_janela = std::make_unique<TForm_orca>(*m_desk);
}

void TstOrcamentoUi::cleanup()
{
    // The global modal runner and printer target are cleared first, so no callback or
    // PdfPrinterTarget from a finished test stays registered. Then the objects are destroyed in
    // the reverse of init's order.
    agenda::setModalRunner({});
    platform::PrinterTarget::setInstance(nullptr);
    m_janela.reset();
    m_desk.reset();
    m_fx.reset();
}

void TstOrcamentoUi::incluir(qint64 codigo, const QString& qte)
{
    testkit::typeInto(c<QLineEdit>("ED_CODIGO"), QString::number(codigo));
    // ED_CODIGOExit returns true only when the typed code names an existing item, and the quantity
    // is typed only after that.
    QVERIFY(m_janela->ED_CODIGOExit());
    testkit::typeInto(c<QLineEdit>("ED_QTE"), qte);
    c<QPushButton>("BTN_INCLUIR")->click();
}

void TstOrcamentoUi::orcamentoCompleto()
{
    // BTN_NOVO puts the window into editing: NOVO and ITENS become disabled and SALVAR enabled.
    c<QPushButton>("BTN_NOVO")->click();
    QVERIFY(m_janela->editando());
    QVERIFY(!c<QPushButton>("BTN_NOVO")->isEnabled());
    QVERIFY(!c<QPushButton>("BTN_ITENS")->isEnabled());
    QVERIFY(c<QPushButton>("BTN_SALVAR")->isEnabled());
    testkit::typeInto(c<QLineEdit>("ED_ORCAPARA"), QStringLiteral("JOSE DA SILVA"));
    incluir(m_parafuso, QStringLiteral("2"));
    QCOMPARE(c<QTableWidget>("DBGrid1")->rowCount(), 1);
    QCOMPARE(c<QLineEdit>("ED_CODIGO")->text(), QString()); // the entry is emptied
    incluir(m_porca, QStringLiteral("1"));
    QCOMPARE(c<QLabel>("LBL_SUBTOTAL")->text(), QStringLiteral("25,50"));
    // 10% of 25,50 fills in a discount of 2,55 and a total of 22,95. Typing a value of 5,10
    // afterwards works back to 20% and a total of 20,40.
    testkit::typeInto(c<QLineEdit>("ED_PCT_DESC"), QStringLiteral("10"));
    QCOMPARE(c<QLineEdit>("ED_VLR_DESC")->text(), QStringLiteral("2,55"));
    QCOMPARE(c<QLabel>("LBL_TOTAL")->text(), QStringLiteral("22,95"));
    testkit::typeInto(c<QLineEdit>("ED_VLR_DESC"), QStringLiteral("5,10"));
    QCOMPARE(c<QLineEdit>("ED_PCT_DESC")->text(), QStringLiteral("20"));
    QCOMPARE(c<QLabel>("LBL_TOTAL")->text(), QStringLiteral("20,40"));
    // Nothing is written before SALVAR.
    QCOMPARE(contar("ORCAMENTO"), 0);
    QCOMPARE(contar("ORCA_DET"), 0);
    QVERIFY(m_janela->BTN_SALVARClick());
    QVERIFY(!m_janela->editando());
    // Number 1 is shown padded to four digits, as 0001.
    QCOMPARE(c<QLineEdit>("ED_NUM_ORC")->text(), QStringLiteral("0001"));
    QVERIFY(ultima().startsWith(agenda::RegrasOrcamento::textoGravado()));
    QVERIFY(ultima().contains(QStringLiteral("0001")));
    QCOMPARE(contar("ORCA_DET"), 2);
    const auto lido = agenda::OrcamentoDb::ler(*m_fx->connection, 1);
    QVERIFY(lido);
    QCOMPARE(lido->para, QStringLiteral("JOSE DA SILVA"));
    QCOMPARE(lido->percentual, QStringLiteral("20"));
    QCOMPARE(lido->total(), Money::fromCents(2040));
}

void TstOrcamentoUi::codigoInvalido_data()
{
    QTest::addColumn<QString>("codigo");
    // A fraction and an unknown code both end in the same message and an emptied code field.
    QTest::newRow("fração") << "1,5";
    QTest::newRow("inexistente") << "99";
}

void TstOrcamentoUi::codigoInvalido()
{
    QFETCH(QString, codigo);
    testkit::typeInto(c<QLineEdit>("ED_CODIGO"), codigo);
    QVERIFY(!m_janela->ED_CODIGOExit());
    QCOMPARE(ultima(), agenda::RegrasOrcamento::textoItemInexistente());
    QCOMPARE(c<QLineEdit>("ED_CODIGO")->text(), QString());
}

void TstOrcamentoUi::quantidadeInteira()
{
    c<QPushButton>("BTN_NOVO")->click();
    testkit::typeInto(c<QLineEdit>("ED_CODIGO"), QString::number(m_parafuso));
    QVERIFY(m_janela->ED_CODIGOExit());
    // Neither 1,5 nor 0 adds a line. Only the empty quantity is checked for its message.
    for (const QString& q : { QStringLiteral("1,5"), QStringLiteral("0") }) {
        testkit::typeInto(c<QLineEdit>("ED_QTE"), q);
        m_janela->BTN_INCLUIRClick();
        QCOMPARE(c<QTableWidget>("DBGrid1")->rowCount(), 0);
    }
    c<QLineEdit>("ED_QTE")->clear();
    m_janela->BTN_INCLUIRClick();
    QCOMPARE(ultima(), QStringLiteral("Informe uma Quantidade!"));
}

void TstOrcamentoUi::salvarSemItens()
{
    c<QPushButton>("BTN_NOVO")->click();
    // Saving with no lines is refused with a message, the window stays in editing and nothing
    // reaches ORCAMENTO.
    QVERIFY(!m_janela->BTN_SALVARClick());
    QCOMPARE(ultima(), agenda::RegrasOrcamento::textoSemItens());
    QVERIFY(m_janela->editando());
    QCOMPARE(contar("ORCAMENTO"), 0);
}

void TstOrcamentoUi::cancelarNovoNaoDeixaNada()
{
    c<QPushButton>("BTN_NOVO")->click();
    testkit::typeInto(c<QLineEdit>("ED_ORCAPARA"), QStringLiteral("MARIA"));
    incluir(m_parafuso, QStringLiteral("3"));
    // Another feature writes meanwhile: its row is committed on its own.
    m_fx->connection->execute(QStringLiteral("INSERT INTO NOTAS (COD_USU) VALUES (1)"));
    c<QPushButton>("BTN_CANCELAR")->click();
    QVERIFY(!m_janela->editando());
    QCOMPARE(c<QTableWidget>("DBGrid1")->rowCount(), 0);
    // The counts are read through a second connection so they show only committed data. The NOTAS
    // row survives while the quotation and its lines do not.
    const auto outra = m_fx->secondConnection();
    QCOMPARE(outra->scalar(QStringLiteral("SELECT COUNT(*) FROM ORCAMENTO")).toInt(), 0);
    QCOMPARE(outra->scalar(QStringLiteral("SELECT COUNT(*) FROM ORCA_DET")).toInt(), 0);
    QCOMPARE(outra->scalar(QStringLiteral("SELECT COUNT(*) FROM NOTAS")).toInt(), 1);
}

void TstOrcamentoUi::cancelarDescartaExclusaoDeLinha()
{
    c<QPushButton>("BTN_NOVO")->click();
    incluir(m_parafuso, QStringLiteral("2"));
    incluir(m_porca, QStringLiteral("1"));
    QVERIFY(m_janela->BTN_SALVARClick());
    auto* grade = c<QTableWidget>("DBGrid1");
    // The first row, PARAFUSO 2 × 10,00, is selected and a Yes is queued for the delete
    // confirmation. Deleting leaves PORCA's 5,50 as the subtotal and puts the window back into
    // editing.
    grade->setCurrentCell(0, 0);
    m_fx->services.messages.queueAnswer(platform::Answer::Yes);
    m_janela->ExcluirItemClick();
    QCOMPARE(grade->rowCount(), 1);
    QVERIFY(m_janela->editando());
    QCOMPARE(c<QLabel>("LBL_SUBTOTAL")->text(), QStringLiteral("5,50"));
    // Cancelling after the line was deleted shows both lines again, and ORCA_DET still holds two
    // rows.
    c<QPushButton>("BTN_CANCELAR")->click();
    QCOMPARE(grade->rowCount(), 2);
    QCOMPARE(contar("ORCA_DET"), 2);
}

void TstOrcamentoUi::fecharEmEdicaoRecusado()
{
    m_janela->show();
    c<QPushButton>("BTN_NOVO")->click();
    // Closing while editing is refused with a message. After BTN_CANCELAR, the same reject hides
    // the window.
    m_janela->reject();
    QVERIFY(m_janela->isVisible());
    QCOMPARE(ultima(), agenda::RegrasOrcamento::textoEmEdicao());
    c<QPushButton>("BTN_CANCELAR")->click();
    m_janela->reject();
    QVERIFY(!m_janela->isVisible());
}

void TstOrcamentoUi::descontoSobreSubtotalZero()
{
    c<QPushButton>("BTN_NOVO")->click();
    // With a zero subtotal, a discount of 5,00 shows 0 percent and a total of -5,00.
    testkit::typeInto(c<QLineEdit>("ED_VLR_DESC"), QStringLiteral("5,00"));
    QCOMPARE(c<QLineEdit>("ED_PCT_DESC")->text(), QStringLiteral("0"));
    QCOMPARE(c<QLabel>("LBL_TOTAL")->text(), QStringLiteral("-5,00"));
}

void TstOrcamentoUi::localizarEAbrir()
{
    agenda::Orcamento o;
    o.para = QStringLiteral("CARLOS");
    o.percentual = QStringLiteral("10");
    o.desconto = Money::fromCents(100);
    // Both quotations have one 10,00 line with 10% and a 1,00 discount and differ only in the
    // name. CARLOS is saved first, so it gets 0001 and reopens with a total of 9,00.
    o.linhas = { agenda::LinhaOrcamento { m_parafuso, QString(), 1, Money::fromUnits(10) } };
    agenda::OrcamentoDb::salvar(*m_fx->connection, o);
    o.para = QStringLiteral("BEATRIZ");
    agenda::OrcamentoDb::salvar(*m_fx->connection, o);
    // The runner stands in for the modal search dialog. It types "CAR", expects a single match and
    // chooses row 0, and it runs when BTN_LOCALIZAR opens the dialog.
    agenda::setModalRunner([](QDialog& d) {
        testkit::typeInto(testkit::control<QLineEdit>(&d, "ED_PESQUISA"), QStringLiteral("CAR"));
        auto* lista = testkit::control<QTableWidget>(&d, "DBGrid_pesquisa");
        QCOMPARE(lista->rowCount(), 1);
        static_cast<agenda::TForm_produtos&>(d).escolher(0);
    });
    c<QPushButton>("BTN_LOCALIZAR")->click();
    QCOMPARE(c<QLineEdit>("ED_NUM_ORC")->text(), QStringLiteral("0001"));
    QCOMPARE(c<QLineEdit>("ED_ORCAPARA")->text(), QStringLiteral("CARLOS"));
    QCOMPARE(c<QLineEdit>("ED_PCT_DESC")->text(), QStringLiteral("10"));
    QCOMPARE(c<QLabel>("LBL_TOTAL")->text(), QStringLiteral("9,00"));
    // A quotation opened from the search is shown without entering editing.
    QVERIFY(!m_janela->editando());
}

void TstOrcamentoUi::cadastroDeItens()
{
    agenda::TForm_produtos itens(*m_desk, agenda::TForm_produtos::Modo::Itens);
    // The item register opens showing PORCA, the second item created in init.
    QCOMPARE(testkit::control<QLineEdit>(&itens, "ED_DESCRICAO")->text(), QStringLiteral("PORCA"));
    itens.BTN_NOVOClick();
    QVERIFY(!testkit::control<QPushButton>(&itens, "BTN_NOVO")->isEnabled());
    testkit::typeInto(testkit::control<QLineEdit>(&itens, "ED_DESCRICAO"), QStringLiteral("ARRUELA"));
    // A new item without a value is refused with a message. Once 0,75 is typed, the save succeeds
    // and the new item gets code 0003.
    QVERIFY(!itens.BTN_SALVARClick());
    QCOMPARE(ultima(), agenda::TForm_produtos::textoInformeValor());
    testkit::typeInto(testkit::control<QLineEdit>(&itens, "ED_VALOR_ITEM"), QStringLiteral("0,75"));
    QVERIFY(itens.BTN_SALVARClick());
    QCOMPARE(ultima(), agenda::TForm_produtos::textoItemGravado());
    QCOMPARE(itens.itens().size(), 3);
    QCOMPARE(testkit::control<QLineEdit>(&itens, "ED_CODITEM")->text(), QStringLiteral("0003"));
    // The queued Yes confirms deleting the current item, which leaves two rows in ITENS.
    m_fx->services.messages.queueAnswer(platform::Answer::Yes);
    itens.BTN_EXCLUIRClick();
    QCOMPARE(contar("ITENS"), 2);
}

void TstOrcamentoUi::imprimirPdf()
{
    agenda::Emitente e;
    e.nomeFantasia = QStringLiteral("BOA LOJA");
    e.razaoSocial = QStringLiteral("BOA COMERCIO LTDA");
    // An issuer is saved so the printed quotation has header data.
    agenda::EmitenteDb::gravar(*m_fx->connection, e);
    c<QPushButton>("BTN_NOVO")->click();
    testkit::typeInto(c<QLineEdit>("ED_ORCAPARA"), QStringLiteral("JOSE"));
    incluir(m_parafuso, QStringLiteral("2"));
    incluir(m_porca, QStringLiteral("1"));
    incluir(m_parafuso, QStringLiteral("4"));
    QVERIFY(m_janela->BTN_SALVARClick());
    const QString pdf = m_fx->dir.filePath(QStringLiteral("orcamento.pdf"));
    platform::PdfPrinterTarget alvo(pdf);
    // Printing goes to a PDF file through the global printer target, which cleanup sets back to
    // null before the local alvo goes away.
    platform::PrinterTarget::setInstance(&alvo);
    // The print dialog's runner selects the print option and starts it. The file must then exceed
    // 1000 bytes and begin with %PDF-.
    agenda::setModalRunner([&](QDialog& d) {
        testkit::control<QRadioButton>(&d, "RB_imprimir")->setChecked(true);
        testkit::control<QPushButton>(&d, "btnIniciar")->click();
    });
    c<QPushButton>("BTN_IMPRIMIR")->click();
    QVERIFY(QFileInfo(pdf).size() > 1000);
    QFile f(pdf);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QVERIFY(f.read(5) == "%PDF-");
}

void TstOrcamentoUi::emitenteNaoCresceAJanela()
{
    // The issuer panel opens in the quotation's place: the window keeps its size, within a
    // 1024x768 screen, and the quotation comes back when the panel closes.
    m_janela->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_janela.get()));
    const QSize antes = m_janela->size();
    // The window must fit a 768-pixel-high screen both before and after the issuer panel is shown,
    // which is why its minimum size hint is checked too.
    QVERIFY(antes.height() <= 700);
    c<QPushButton>("BTN_EMITENTE")->click();
    QApplication::processEvents();
    auto* painel = c<QWidget>("Panel_emitente");
    QVERIFY(painel->isVisible());
    QVERIFY(!c<QWidget>("Panel_orcamento")->isVisible());
    QCOMPARE(m_janela->size(), antes);
    QVERIFY(m_janela->minimumSizeHint().height() <= 700);
    c<QAbstractButton>("BTN_FECHAR_EMITENTE")->click();
    QApplication::processEvents();
    QVERIFY(!painel->isVisible());
    QVERIFY(c<QWidget>("Panel_orcamento")->isVisible());
    QCOMPARE(m_janela->size(), antes);
}

void TstOrcamentoUi::semPermissao()
{
    // Without permOrca, abrirOrcamento shows a refusal and never runs the modal. Once the
    // permission is granted and installOrcamento is run, clicking the img_orca icon opens it.
    m_desk->current.permOrca = false;
    bool abriu = false;
    agenda::setModalRunner([&](QDialog&) { abriu = true; });
    agenda::abrirOrcamento(*m_desk);
    QVERIFY(!abriu);
    QVERIFY(ultima().startsWith(QStringLiteral("Você não está com a permissão")));
    m_desk->current.permOrca = true;
    agenda::installOrcamento(*m_desk);
    QVERIFY(m_desk->clickIcon(QStringLiteral("img_orca")));
    QVERIFY(abriu);
}

QTEST_MAIN(TstOrcamentoUi)
#include "tst_orcamento_ui.moc"
