/*
 * Widget tests for the payroll window TForm_PagtoFunc, the employee register TForm_funcionario and
 * the desk entries added by installFolha. init() builds a fixture and stores one employee with a
 * salary of 1000. It then creates a ShellStub desk whose current user holds the payroll
 * permission, and builds the window on that desk. Tests work the window through its named child
 * controls and public slot methods, and count stored periods through a second connection, separate
 * from the one the window uses. cleanup() clears the modal runner and the printer target, then
 * destroys the window, the desk and the fixture in that order.
 */
#include "agenda/core/ui/kit/Modal.h"
#include "agenda/finance/emitente/EmitenteDb.h"
#include "agenda/finance/folha/FolhaDb.h"
#include "agenda/finance/folha/RegrasFolha.h"
#include "agenda/finance/folha/ui/InstallFolha.h"
#include "agenda/finance/folha/ui/TForm_PagtoFunc.h"
#include "agenda/finance/folha/ui/TForm_funcionario.h"
#include "platform/widgets/PrinterTarget.h"

#include "support/AgendaFixture.h"
#include "support/Controls.h"
#include "support/ShellStub.h"

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

using agenda::TForm_PagtoFunc;
using platform::Money;

class TstFolhaUi : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void abrirECancelarNaoDeixaPeriodo();
    void fecharJanelaSemPagamentoNaoDeixaPeriodo();
    void pagamentosETotais();
    void codigoInvalido_data();
    void codigoInvalido();
    void segundoPeriodoAbertoRecusado();
    void imprimirComprovanteERelatorio();
    void cadastroDeFuncionario();
    void entradasDoDesk();
    void salarioSoComPermissao_data();
    void salarioSoComPermissao();

private:
    // Finds a named child control of the window under test.
    template <class T> T* c(const char* nome) { return testkit::control<T>(m_janela.get(), nome); }
    void escolherFuncionario();
    bool pagar(const QString& descricao, const QString& valor);
    // Counts periods through the fixture's second connection rather than the window's.
    int periodos() const
    {
        return m_fx->secondConnection()->scalar(QStringLiteral("SELECT COUNT(*) FROM PAGTO_FUNC")).toInt();
    }
    QString ultima() const { return m_fx->services.messages.lastText(); }

    std::unique_ptr<testkit::AgendaFixture> m_fx;
    std::unique_ptr<testkit::ShellStub> m_desk;
    std::unique_ptr<TForm_PagtoFunc> m_janela;
    // Code of the employee stored in init(), typed into ED_CODFUNC by the tests.
    qint64 m_joao = 0;
};

void TstFolhaUi::init()
{
    m_fx = std::make_unique<testkit::AgendaFixture>();
    agenda::Funcionario f;
    f.nome = QStringLiteral("JOAO PEREIRA");
    f.salario = Money::fromUnits(1000);
    // The empty first argument stores a new employee, and gravarFuncionario returns its code.
    m_joao = agenda::FolhaDb::gravarFuncionario(*m_fx->connection, {}, f);
    m_desk = std::make_unique<testkit::ShellStub>(*m_fx->connection);
    m_desk->current.name = QStringLiteral("ANA");
    m_desk->current.permFolha = true;
    m_janela = std::make_unique<TForm_PagtoFunc>(*m_desk);
}

void TstFolhaUi::cleanup()
{
    agenda::setModalRunner({});
    // A test's PdfPrinterTarget lives on its stack, so the global target must not keep pointing at
    // it afterwards.
    platform::PrinterTarget::setInstance(nullptr);
    // The window is built on the desk and the desk on the fixture's connection, so they are
    // destroyed in the reverse of creation order.
    m_janela.reset();
    m_desk.reset();
    m_fx.reset();
}

void TstFolhaUi::escolherFuncionario()
{
    testkit::typeInto(c<QLineEdit>("ED_CODFUNC"), QString::number(m_joao));
    // ED_CODFUNCExit loads the typed employee and returns whether it exists. The labels then show
    // the name and the salary in currency format.
    QVERIFY(m_janela->ED_CODFUNCExit());
    QCOMPARE(c<QLabel>("LBL_NOME")->text(), QStringLiteral("JOAO PEREIRA"));
    QCOMPARE(c<QLabel>("LBL_SALARIO")->text(), QStringLiteral("R$ 1.000,00"));
}

bool TstFolhaUi::pagar(const QString& descricao, const QString& valor)
{
    testkit::typeInto(c<QLineEdit>("ED_DESCRICAO"), descricao);
    testkit::typeInto(c<QLineEdit>("ED_VALOR"), valor);
    m_janela->ED_VALORExit(); // an empty date becomes today
    // BTN_INCLUIRClick returns whether the payment was stored.
    return m_janela->BTN_INCLUIRClick();
}

void TstFolhaUi::abrirECancelarNaoDeixaPeriodo()
{
    escolherFuncionario();
    QVERIFY(c<QPushButton>("BTN_ABRIR")->isEnabled());
    QVERIFY(!c<QPushButton>("BTN_FECHAR")->isEnabled());
    // BTN_ABRIR only marks the opening as pending: its text becomes Cancelar, closing is enabled
    // and nothing is written yet.
    c<QPushButton>("BTN_ABRIR")->click();
    QVERIFY(m_janela->pendente());
    QCOMPARE(c<QPushButton>("BTN_ABRIR")->text(), QStringLiteral("Cancelar"));
    QVERIFY(c<QPushButton>("BTN_FECHAR")->isEnabled());
    QCOMPARE(periodos(), 0);
    // A second click cancels the pending opening and restores the button.
    c<QPushButton>("BTN_ABRIR")->click();
    QVERIFY(!m_janela->pendente());
    QCOMPARE(c<QPushButton>("BTN_ABRIR")->text(), QStringLiteral("Abrir Movimento"));
    QCOMPARE(periodos(), 0);
    // With the opening cancelled a payment has no period.
    QVERIFY(!pagar(QStringLiteral("vale"), QStringLiteral("10,00")));
    QCOMPARE(ultima(), agenda::RegrasFolha::texto(agenda::RegrasFolha::Recusa::SemMovimento));
}

void TstFolhaUi::fecharJanelaSemPagamentoNaoDeixaPeriodo()
{
    escolherFuncionario();
    c<QPushButton>("BTN_ABRIR")->click();
    // Destroying the window while the opening is still pending writes no period.
    m_janela.reset();
    QCOMPARE(periodos(), 0);
    // The shared connection is free: another feature's write stands on its own.
    m_fx->connection->execute(QStringLiteral("INSERT INTO NOTAS (COD_USU) VALUES (1)"));
    // The insert on the main connection is seen through the second connection at once.
    QCOMPARE(m_fx->secondConnection()->scalar(QStringLiteral("SELECT COUNT(*) FROM NOTAS")).toInt(), 1);
}

void TstFolhaUi::pagamentosETotais()
{
    escolherFuncionario();
    c<QPushButton>("BTN_ABRIR")->click();
    // The first payment creates the period and its payment together. After that nothing is
    // pending, Abrir is disabled and Fechar is enabled.
    QVERIFY(pagar(QStringLiteral("vale"), QStringLiteral("300,00")));
    QCOMPARE(ultima(), agenda::RegrasFolha::textoPagamentoIncluso());
    QCOMPARE(periodos(), 1);
    QVERIFY(!m_janela->pendente());
    QVERIFY(!c<QPushButton>("BTN_ABRIR")->isEnabled());
    QVERIFY(c<QPushButton>("BTN_FECHAR")->isEnabled());
    QVERIFY(pagar(QStringLiteral("vale"), QStringLiteral("200,00")));
    QCOMPARE(c<QLabel>("LBL_TOTAL_PAGO")->text(), QStringLiteral("R$ 500,00"));
    QCOMPARE(c<QLabel>("LBL_SALDO")->text(), QStringLiteral("R$ 500,00"));
    QCOMPARE(c<QLabel>("LBL_EXTRAS")->text(), QStringLiteral("R$ 0,00"));
    QVERIFY(pagar(QStringLiteral("salario mes"), QStringLiteral("700,00")));
    // 300 + 200 + 700 = 1200 paid against a salary of 1000, so saldo is 0 and extras is 200.
    QCOMPARE(c<QLabel>("LBL_TOTAL_PAGO")->text(), QStringLiteral("R$ 1.200,00"));
    QCOMPARE(c<QLabel>("LBL_SALDO")->text(), QStringLiteral("R$ 0,00"));
    QCOMPARE(c<QLabel>("LBL_EXTRAS")->text(), QStringLiteral("R$ 200,00"));
    QCOMPARE(c<QTableWidget>("DBGrid1")->rowCount(), 3);
    // A zero value moves the focus to the value without a message.
    m_fx->services.messages.clear();
    QVERIFY(!pagar(QStringLiteral("nada"), QStringLiteral("0")));
    QVERIFY(m_fx->services.messages.messages.empty());
    // Deleting a payment recomputes.
    c<QTableWidget>("DBGrid1")->setCurrentCell(2, 0);
    m_fx->services.messages.queueAnswer(platform::Answer::Yes);
    m_janela->ExcluirPagamentoClick();
    QCOMPARE(c<QLabel>("LBL_TOTAL_PAGO")->text(), QStringLiteral("R$ 500,00"));
    // Closing.
    m_fx->services.messages.queueAnswer(platform::Answer::Yes);
    c<QPushButton>("BTN_FECHAR")->click();
    QCOMPARE(c<QLabel>("LBL_STATUS")->text(), QStringLiteral("FECHADA"));
    QVERIFY(c<QPushButton>("BTN_ABRIR")->isEnabled());
    QVERIFY(!c<QPushButton>("BTN_FECHAR")->isEnabled());
}

void TstFolhaUi::codigoInvalido_data()
{
    // A fractional code and a code with no employee both give the same message and clear the
    // field.
    QTest::addColumn<QString>("codigo");
    QTest::newRow("fração") << "1,5";
    QTest::newRow("inexistente") << "77";
}

void TstFolhaUi::codigoInvalido()
{
    QFETCH(QString, codigo);
    testkit::typeInto(c<QLineEdit>("ED_CODFUNC"), codigo);
    QVERIFY(!m_janela->ED_CODFUNCExit());
    QCOMPARE(ultima(), agenda::RegrasFolha::textoFuncionarioInexistente());
    QCOMPARE(c<QLineEdit>("ED_CODFUNC")->text(), QString());
}

void TstFolhaUi::segundoPeriodoAbertoRecusado()
{
    escolherFuncionario();
    c<QPushButton>("BTN_ABRIR")->click();
    QVERIFY(pagar(QStringLiteral("vale"), QStringLiteral("50,00")));
    // Another copy's window still shows no open period when it opens one.
    TForm_PagtoFunc outra(*m_desk);
    testkit::typeInto(testkit::control<QLineEdit>(&outra, "ED_CODFUNC"), QString::number(m_joao));
    outra.ED_CODFUNCExit();
    // The second window is refused when it tries to open the period, before any payment. The
    // message is textoJaAberto followed by the open period's date, and the period count stays at
    // one.
    outra.BTN_ABRIRClick();
    QVERIFY(ultima().startsWith(agenda::RegrasFolha::textoJaAberto()));
    QVERIFY(ultima().endsWith(QStringLiteral("10/03/2026")));
    QCOMPARE(periodos(), 1);
}

void TstFolhaUi::imprimirComprovanteERelatorio()
{
    agenda::Emitente e;
    e.razaoSocial = QStringLiteral("BOA COMERCIO LTDA");
    agenda::EmitenteDb::gravar(*m_fx->connection, std::nullopt, e);
    escolherFuncionario();
    c<QPushButton>("BTN_ABRIR")->click();
    QVERIFY(pagar(QStringLiteral("adiantamento"), QStringLiteral("400,00")));
    QVERIFY(pagar(QStringLiteral("salario mes"), QStringLiteral("600,00")));
    // Each print shows a choice dialog. The runner picks RB_imprimir and starts, so the output
    // goes to the current printer target.
    agenda::setModalRunner([&](QDialog& d) {
        testkit::control<QRadioButton>(&d, "RB_imprimir")->setChecked(true);
        testkit::control<QPushButton>(&d, "btnIniciar")->click();
    });
    // imprimir routes printing to a PDF file for the length of the action. The file must be larger
    // than 1000 bytes and start with the PDF header.
    const auto imprimir = [&](const QString& nome, const std::function<void()>& acao) {
        const QString pdf = m_fx->dir.filePath(nome);
        platform::PdfPrinterTarget alvo(pdf);
        platform::PrinterTarget::setInstance(&alvo);
        acao();
        platform::PrinterTarget::setInstance(nullptr);
        QVERIFY(QFileInfo(pdf).size() > 1000);
        QFile f(pdf);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.read(5) == "%PDF-");
    };
    // The receipt prints the selected payment, here the first row.
    c<QTableWidget>("DBGrid1")->setCurrentCell(0, 0);
    imprimir(QStringLiteral("comprovante.pdf"), [&] { c<QPushButton>("BTN_IMPRIMIR")->click(); });
    // F9 opens the report panel.
    QTest::keyClick(m_janela.get(), Qt::Key_F9);
    QVERIFY(!c<QWidget>("Panel_relatorio")->isHidden());
    imprimir(QStringLiteral("relatorio.pdf"), [&] { m_janela->BTN_IMPRIMIR_RELClick(); });
    // Closed periods need both dates.
    c<QRadioButton>("RB_FECHADO")->setChecked(true);
    // Neither date is filled in, so the closed-period report is refused with a message asking for
    // them.
    m_janela->BTN_IMPRIMIR_RELClick();
    QVERIFY(ultima().startsWith(QStringLiteral("Informe as datas")));
}

void TstFolhaUi::cadastroDeFuncionario()
{
    agenda::Emitente e;
    e.nomeFantasia = QStringLiteral("BOA LOJA");
    agenda::EmitenteDb::gravar(*m_fx->connection, std::nullopt, e);
    agenda::TForm_funcionario cad(*m_desk);
    // The register opens on the first stored employee and shows the employer from the issuer's
    // nome fantasia.
    QCOMPARE(testkit::control<QLabel>(&cad, "LBL_EMPREGADOR")->text(), QStringLiteral("EMPREGADOR: BOA LOJA"));
    QCOMPARE(testkit::control<QLineEdit>(&cad, "ED_NOME")->text(), QStringLiteral("JOAO PEREIRA"));
    QVERIFY(!cad.editando());
    // BTN_NOVOClick enters editing mode and disables Novo until the record is saved.
    cad.BTN_NOVOClick();
    QVERIFY(cad.editando());
    QVERIFY(!testkit::control<QPushButton>(&cad, "BTN_NOVO")->isEnabled());
    testkit::typeInto(testkit::control<QLineEdit>(&cad, "ED_NOME"), QStringLiteral("MARIA"));
    testkit::typeInto(testkit::control<QLineEdit>(&cad, "ED_CPF"), QStringLiteral("52998224726"));
    // ED_CPFExit checks the CPF's check digits: a number that differs only in its last digit is
    // refused.
    QVERIFY(!cad.ED_CPFExit());
    QCOMPARE(ultima(), QStringLiteral("CPF inválido"));
    testkit::typeInto(testkit::control<QLineEdit>(&cad, "ED_CPF"), QStringLiteral("52998224725"));
    QVERIFY(cad.ED_CPFExit());
    // An accepted CPF is shown with its punctuation but stored as bare digits, as the later check
    // shows.
    QCOMPARE(testkit::control<QLineEdit>(&cad, "ED_CPF")->text(), QStringLiteral("529.982.247-25"));
    testkit::typeInto(testkit::control<QLineEdit>(&cad, "ED_EMAIL"), QStringLiteral("maria-sem-arroba"));
    // An e-mail without "@" blocks the save.
    QVERIFY(!cad.BTN_SALVARClick());
    QCOMPARE(ultima(), QStringLiteral("Esse e-mail está inválido!"));
    testkit::typeInto(testkit::control<QLineEdit>(&cad, "ED_EMAIL"), QStringLiteral("maria@boa.com"));
    testkit::typeInto(testkit::control<QLineEdit>(&cad, "ED_SALARIO"), QStringLiteral("1.500,00"));
    QVERIFY(cad.BTN_SALVARClick());
    QCOMPARE(ultima(), QStringLiteral("Dados Cadastrados com sucesso!"));
    // After saving, the list holds both employees and the position moves to the new one, at index
    // 1.
    QCOMPARE(cad.lista().size(), 2);
    QCOMPARE(cad.posicao(), 1);
    const auto maria = agenda::FolhaDb::funcionario(*m_fx->connection, cad.lista().at(1).codigo);
    QCOMPARE(maria->cpf, QStringLiteral("52998224725"));
    // The salary typed in local format is stored as 1500 whole units.
    QCOMPARE(maria->salario, Money::fromUnits(1500));
}

void TstFolhaUi::entradasDoDesk()
{
    agenda::installFolha(*m_desk);
    QStringList abertas;
    // The runner only records each dialog's object name, so the list shows which windows actually
    // opened.
    agenda::setModalRunner([&](QDialog& d) { abertas << d.objectName(); });
    m_desk->runEntry(QStringLiteral("mnuFuncionario"));
    // Without the payroll permission the payment icon shows the permission message and opens no
    // dialog; only the two permitted openings end up in the list.
    m_desk->current.permFolha = false;
    QVERIFY(m_desk->clickIcon(QStringLiteral("img_pagtofuncionario")));
    QVERIFY(ultima().startsWith(QStringLiteral("Você não está com a permissão")));
    m_desk->current.permFolha = true;
    m_desk->clickIcon(QStringLiteral("img_pagtofuncionario"));
    QCOMPARE(abertas, (QStringList { QStringLiteral("TForm_funcionario"), QStringLiteral("TForm_PagtoFunc") }));
}

void TstFolhaUi::salarioSoComPermissao_data()
{
    QTest::addColumn<bool>("permissao");
    QTest::newRow("with the payroll permission") << true;
    QTest::newRow("without it: the register opens, salaries stay hidden and kept") << false;
}

// The register needs no permission; the salary in it is payroll data.
void TstFolhaUi::salarioSoComPermissao()
{
    // Without the permission, the salary label and box are hidden and the box stays empty. Saving
    // another field must not write that empty box over the stored salary.
    QFETCH(bool, permissao);
    m_desk->current.permFolha = permissao;
    agenda::TForm_funcionario cad(*m_desk);
    // isVisible is false for every widget of a window that was never shown, so the window must be
    // shown for the checks to mean anything.
    cad.show();
    auto* salario = testkit::control<QLineEdit>(&cad, "ED_SALARIO");
    QCOMPARE(testkit::control<QLabel>(&cad, "LBL_ED_SALARIO")->isVisible(), permissao);
    QCOMPARE(salario->isVisible(), permissao);
    QCOMPARE(salario->text(), permissao ? QStringLiteral("1.000,00") : QString());
    // Another field changed and saved: the stored salary stays as it was.
    testkit::typeInto(testkit::control<QLineEdit>(&cad, "ED_CIDADE"), QStringLiteral("RECIFE"));
    QVERIFY(cad.BTN_SALVARClick());
    const auto joao = agenda::FolhaDb::funcionario(*m_fx->connection, m_joao);
    QCOMPARE(joao->cidade, QStringLiteral("RECIFE"));
    QCOMPARE(joao->salario, Money::fromUnits(1000));
}

QTEST_MAIN(TstFolhaUi)
#include "tst_folha_ui.moc"
