/*
 * Drives the cash window through its handlers over a fixture database and a stub desk. init builds
 * the fixture, a desk whose user has cash permission, and a shown TForm_caixa, fresh for each
 * test. cleanup resets the modal runner and printer target, then destroys the three in reverse
 * order. Tests type into named controls, call click handlers directly, and queue answers for
 * confirmation questions. They then check CaixaDb rows, the window's lines, its labels and the
 * last message shown.
 */
#include "agenda/core/ui/kit/Modal.h"
#include "agenda/finance/caixa/CaixaDb.h"
#include "agenda/finance/caixa/RegrasCaixa.h"
#include "agenda/finance/caixa/ui/InstallCaixa.h"
#include "agenda/finance/caixa/ui/TForm_caixa.h"
#include "agenda/finance/caixa/ui/TForm_caixa_relatorio.h"
#include "platform/widgets/PrinterTarget.h"

#include "support/AgendaFixture.h"
#include "support/Controls.h"
#include "support/ShellStub.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

using agenda::LancamentoCaixa;
using agenda::TForm_caixa;
using platform::Answer;
using platform::Money;
namespace CaixaDb = agenda::CaixaDb;
namespace Regras = agenda::RegrasCaixa;

// The fixture's clock reads 10/03/2026.
namespace {
const QDate kHoje(2026, 3, 10);
// The day before the fixture's day, used to enter or move an entry on a day other than today.
const QDate kOntem(2026, 3, 9);
} // namespace

class TstCaixaUi : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void permissao();
    void incluirRecusas_data();
    void incluirRecusas();
    void incluirLimpaCampos();
    void diaDiferente();
    void alterarEMover();
    void excluir();
    void saldoAnterior();
    void relatorioEmPdf();
    void exportar();

private:
    // Fills description, value and type only; CB_ESPECIE keeps whatever it holds.
    void digitar(const QString& descricao, const QString& valor, const QString& tipo);
    // Alterar, Excluir and OutraData act on the row selected in DBGrid1, so tests select it first.
    void selecionar(int linha) { m_janela->findChild<QTableWidget*>(QStringLiteral("DBGrid1"))->selectRow(linha); }
    // Text of the most recent message the fixture recorded; it stays the earlier text if an action
    // shows nothing new.
    QString ultima() const { return m_fx->services.messages.lastText(); }

    // Declared in dependency order: the window is built on the desk, and the desk on the fixture's
    // connection.
    std::unique_ptr<testkit::AgendaFixture> m_fx;
    std::unique_ptr<testkit::ShellStub> m_desk;
    std::unique_ptr<TForm_caixa> m_janela;
};

void TstCaixaUi::init()
{
    m_fx = std::make_unique<testkit::AgendaFixture>();
    m_desk = std::make_unique<testkit::ShellStub>(*m_fx->connection);
    m_desk->current.code = 1;
    m_desk->current.name = QStringLiteral("ANA");
    m_desk->current.permCaixa = true;
    m_janela = std::make_unique<TForm_caixa>(*m_desk);
    m_janela->FormShow();
    m_janela->show();
}

void TstCaixaUi::cleanup()
{
    // The runner and printer target are set by static calls. Some tests replace them with lambdas
    // that capture locals by reference, so they are cleared before the window is destroyed.
    agenda::setModalRunner({});
    platform::PrinterTarget::setInstance(nullptr);
    m_janela.reset();
    m_desk.reset();
    m_fx.reset();
}

void TstCaixaUi::digitar(const QString& descricao, const QString& valor, const QString& tipo)
{
    testkit::typeInto(testkit::control<QLineEdit>(m_janela.get(), "ED_DESCRICAO"), descricao);
    testkit::typeInto(testkit::control<QLineEdit>(m_janela.get(), "ED_VALOR"), valor);
    testkit::control<QComboBox>(m_janela.get(), "CB_TIPO")->setCurrentText(tipo);
}

// Both clicks must report the icon as handled. Only the click with permission opens a dialog, and
// that dialog's title must be the window's caption.
void TstCaixaUi::permissao()
{
    agenda::installCaixa(*m_desk);
    int abertas = 0;
    agenda::setModalRunner([&](QDialog& d) {
        ++abertas;
        QCOMPARE(d.windowTitle(), TForm_caixa::caption());
    });
    // Permission is changed after installCaixa, so the check is made at click time, not at install
    // time.
    m_desk->current.permCaixa = false;
    QVERIFY(m_desk->clickIcon(QStringLiteral("img_caixa")));
    QCOMPARE(abertas, 0);
    QVERIFY(ultima().startsWith(QStringLiteral("Você não está com a permissão")));
    m_desk->current.permCaixa = true;
    QVERIFY(m_desk->clickIcon(QStringLiteral("img_caixa")));
    QCOMPARE(abertas, 1);
}

// Each row is an input that inclusion refuses. mensagem is the expected last message.
void TstCaixaUi::incluirRecusas_data()
{
    QTest::addColumn<QString>("descricao");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("sem descrição") << ""
                                   << "10,00"
                                   << "C" << Regras::textoFaltaDescricao.toString();
    // A zero value is refused silently, so the expected last message is an empty string.
    QTest::newRow("valor zero: nada") << "VENDA"
                                      << "0,00"
                                      << "C" << QString();
    QTest::newRow("sem tipo") << "VENDA"
                              << "10,00"
                              << "" << Regras::textoFaltaTipo.toString();
    // An unreadable value gets its own fixed text rather than one of the RegrasCaixa texts.
    QTest::newRow("valor ilegível") << "VENDA"
                                    << "dez"
                                    << "C"
                                    << "O Valor informado não é válido!";
}

void TstCaixaUi::incluirRecusas()
{
    QFETCH(QString, descricao);
    QFETCH(QString, valor);
    QFETCH(QString, tipo);
    QFETCH(QString, mensagem);
    digitar(descricao, valor, tipo);
    m_janela->BTN_INCLUIRClick();
    QCOMPARE(ultima(), mensagem);
    // No entry may reach the database for the fixture day when inclusion is refused.
    QVERIFY(CaixaDb::doDia(*m_fx->connection, kHoje).isEmpty());
    // What was typed stays for the user to complete.
    QCOMPARE(testkit::control<QLineEdit>(m_janela.get(), "ED_DESCRICAO")->text(), descricao);
    QCOMPARE(testkit::control<QLineEdit>(m_janela.get(), "ED_VALOR")->text(), valor);
}

void TstCaixaUi::incluirLimpaCampos()
{
    // The long-date label shows the fixture day in Portuguese as soon as the window is shown.
    QCOMPARE(testkit::control<QLabel>(m_janela.get(), "LBL_DATA_EXTENSO")->text(),
        QStringLiteral("terça-feira, 10 de março de 2026"));
    digitar(QStringLiteral("VENDA BALCÃO"), QStringLiteral("100,00"), QStringLiteral("C"));
    m_janela->BTN_INCLUIRClick();
    QCOMPARE(ultima(), Regras::textoConcluido.toString());
    digitar(QStringLiteral("TROCA"), QStringLiteral("50,00"), QStringLiteral("C"));
    // The second entry is a 50,00 credit with species Permuta. It appears in the list, but the
    // totals below expect it not to count.
    testkit::control<QComboBox>(m_janela.get(), "CB_ESPECIE")->setCurrentText(QStringLiteral("Permuta"));
    m_janela->BTN_INCLUIRClick();
    digitar(QStringLiteral("CAFÉ"), QStringLiteral("30,00"), QStringLiteral("D"));
    m_janela->BTN_INCLUIRClick();

    QCOMPARE(m_janela->linhas().size(), 3);
    // Traced: only the 100,00 Dinheiro credit counts, giving credit 100,00. The debit is 30,00,
    // and the balance is 100,00 − 30,00 = 70,00.
    QCOMPARE(testkit::control<QLabel>(m_janela.get(), "LBL_CREDITO")->text(), QStringLiteral("100,00"));
    QCOMPARE(testkit::control<QLabel>(m_janela.get(), "LBL_DEBITO")->text(), QStringLiteral("30,00"));
    QCOMPARE(testkit::control<QLabel>(m_janela.get(), "LBL_SALDO")->text(), QStringLiteral("70,00"));
    auto* grade = testkit::control<QTableWidget>(m_janela.get(), "DBGrid1");
    // Row 2 is the CAFÉ debit, drawn in red; the credit in row 0 is black.
    QCOMPARE(grade->item(2, 0)->foreground().color(), QColor(Qt::red));
    QCOMPARE(grade->item(0, 0)->foreground().color(), QColor(Qt::black));
    QCOMPARE(grade->item(0, 1)->text(), QStringLiteral("100,00"));
    const LancamentoCaixa l = m_janela->linhas().at(0);
    // An entry typed in the window records the current user's code (1) as operator and "L" as
    // origin.
    QCOMPARE(l.codOper, 1);
    QCOMPARE(l.docOrig, QStringLiteral("L"));
    // The entry takes the window's day, which is the fixture's today.
    QCOMPARE(l.data, kHoje);
    // Emptied for the next one.
    QCOMPARE(testkit::control<QLineEdit>(m_janela.get(), "ED_DESCRICAO")->text(), QString());
    // After inclusion the value returns to "0,00" rather than empty, the type is cleared, and the
    // species goes back to Dinheiro.
    QCOMPARE(testkit::control<QLineEdit>(m_janela.get(), "ED_VALOR")->text(), QStringLiteral("0,00"));
    QCOMPARE(testkit::control<QComboBox>(m_janela.get(), "CB_TIPO")->currentText(), QString());
    QCOMPARE(testkit::control<QComboBox>(m_janela.get(), "CB_ESPECIE")->currentText(), QStringLiteral("Dinheiro"));
}

void TstCaixaUi::diaDiferente()
{
    // Moving the window to yesterday makes inclusion ask for confirmation first. The answer is
    // queued before the click that asks.
    m_janela->setDia(kOntem);
    digitar(QStringLiteral("VENDA"), QStringLiteral("10,00"), QStringLiteral("C"));
    m_fx->services.messages.queueAnswer(Answer::No);
    m_janela->BTN_INCLUIRClick();
    const auto& pergunta = m_fx->services.messages.messages.back();
    QCOMPARE(pergunta.text, Regras::textoDiaDiferente.toString());
    QCOMPARE(pergunta.title, QStringLiteral("MORVELANE"));
    // No is the default button, so simply dismissing the question stores nothing.
    QCOMPARE(pergunta.defaultButton, Answer::No);
    QVERIFY(CaixaDb::doDia(*m_fx->connection, kOntem).isEmpty());
    m_fx->services.messages.queueAnswer(Answer::Yes);
    // The same fields are still filled after the refusal, so answering Yes stores the entry on
    // yesterday.
    m_janela->BTN_INCLUIRClick();
    QCOMPARE(CaixaDb::doDia(*m_fx->connection, kOntem).size(), 1);
}

void TstCaixaUi::alterarEMover()
{
    digitar(QStringLiteral("VENDA"), QStringLiteral("10,00"), QStringLiteral("C"));
    m_janela->BTN_INCLUIRClick();
    selecionar(0);
    // Edit mode loads the selected row into the fields and relabels the include button ALTERAR.
    // The next BTN_INCLUIRClick saves the change, and the label returns to INCLUIR.
    m_janela->AlterarLancamentoClick();
    QCOMPARE(testkit::control<QPushButton>(m_janela.get(), "BTN_INCLUIR")->text(), QStringLiteral("ALTERAR"));
    QCOMPARE(testkit::control<QLineEdit>(m_janela.get(), "ED_VALOR")->text(), QStringLiteral("10,00"));
    // Dot thousands and comma decimals are parsed: "1.234,50" becomes 123450 cents.
    digitar(QStringLiteral("VENDA CORRIGIDA"), QStringLiteral("1.234,50"), QStringLiteral("D"));
    m_janela->BTN_INCLUIRClick();
    QCOMPARE(testkit::control<QPushButton>(m_janela.get(), "BTN_INCLUIR")->text(), QStringLiteral("INCLUIR"));
    QCOMPARE(m_janela->linhas().size(), 1);
    // The change rewrites the same entry rather than adding one: still one line, with the new
    // value and type D.
    QCOMPARE(m_janela->linhas().at(0).valor, Money::fromCents(123450));
    QCOMPARE(m_janela->linhas().at(0).tipo, QStringLiteral("D"));

    // A settlement's long description survives a change of its amount.
    LancamentoCaixa longa;
    longa.data = kHoje;
    // 12 + 88 = 100 characters, more than the 75 that ED_DESCRICAO accepts. Saving only a new
    // value must not cut the stored text to the field's length.
    longa.descricao = QStringLiteral("RECEBIMENTO ") + QString(88, QLatin1Char('X'));
    longa.valor = Money::fromCents(500);
    CaixaDb::lancar(*m_fx->connection, longa);
    // The row was written straight to the database, so the totals are recomputed to bring it into
    // the list as row 1.
    m_janela->TOTALIZAR();
    selecionar(1);
    m_janela->AlterarLancamentoClick();
    testkit::typeInto(testkit::control<QLineEdit>(m_janela.get(), "ED_VALOR"), QStringLiteral("6,00"));
    m_janela->BTN_INCLUIRClick();
    QCOMPARE(m_janela->linhas().at(1).descricao, longa.descricao);
    QCOMPARE(m_janela->linhas().at(1).valor, Money::fromCents(600));
    QCOMPARE(testkit::control<QLineEdit>(m_janela.get(), "ED_DESCRICAO")->maxLength(), 75);

    // Moved to yesterday through the date panel.
    selecionar(0);
    // Opens Panel_data for the selected entry, with its description shown in LBL_DESCRICAO_MOVER.
    m_janela->OutraDataClick();
    auto* painel = testkit::control<QWidget>(m_janela.get(), "Panel_data");
    QVERIFY(painel->isVisible());
    QCOMPARE(
        testkit::control<QLabel>(m_janela.get(), "LBL_DESCRICAO_MOVER")->text(), QStringLiteral("VENDA CORRIGIDA"));
    testkit::control<QDateEdit>(m_janela.get(), "DT_NOVA")->setDate(kOntem);
    // Confirming moves the entry to DT_NOVA's day and hides the panel. The entry leaves today's
    // list, so two lines become one.
    m_janela->BTN_CONFIRMAR_DATAClick();
    QVERIFY(!painel->isVisible());
    QCOMPARE(ultima(), Regras::textoConcluido.toString());
    QCOMPARE(m_janela->linhas().size(), 1);
    QCOMPARE(CaixaDb::doDia(*m_fx->connection, kOntem).size(), 1);
}

void TstCaixaUi::excluir()
{
    digitar(QStringLiteral("VENDA"), QStringLiteral("10,00"), QStringLiteral("C"));
    m_janela->BTN_INCLUIRClick();
    selecionar(0);
    // Answering No to the delete question shows the refusal text and keeps the row.
    m_fx->services.messages.queueAnswer(Answer::No);
    m_janela->ExcluirLancamentoClick();
    QCOMPARE(ultima(), Regras::textoExclusaoNegada.toString());
    QCOMPARE(m_janela->linhas().size(), 1);
    m_fx->services.messages.queueAnswer(Answer::Yes);
    // With Yes the entry goes from both the window and the database.
    m_janela->ExcluirLancamentoClick();
    QVERIFY(m_janela->linhas().isEmpty());
    QVERIFY(CaixaDb::doDia(*m_fx->connection, kHoje).isEmpty());
}

void TstCaixaUi::saldoAnterior()
{
    // With no earlier movement at all, the button only reports that there is none.
    m_janela->BTN_SALDO_ANTClick();
    QCOMPARE(ultima(), Regras::textoSemMovimento.toString());
    LancamentoCaixa l;
    l.data = QDate(2026, 3, 6);
    l.descricao = QStringLiteral("VENDA");
    l.valor = Money::fromCents(2000);
    l.tipo = QStringLiteral("D");
    // A 20,00 debit on 06/03, four days before the fixture day, becomes the previous balance.
    CaixaDb::lancar(*m_fx->connection, l);
    m_janela->BTN_SALDO_ANTClick();
    QCOMPARE(ultima(), Regras::textoSaldoIncluido.toString());
    QCOMPARE(m_janela->linhas().size(), 1);
    // The balance line names the source day as dd/MM/yy, and the window balance becomes −20,00.
    QCOMPARE(m_janela->linhas().at(0).descricao, QStringLiteral("****** SALDO ANTERIOR ( DIA: 06/03/26 ) ******"));
    QCOMPARE(testkit::control<QLabel>(m_janela.get(), "LBL_SALDO")->text(), QStringLiteral("-20,00"));
    // A second click updates the existing balance line instead of adding another: still one line,
    // with a different message.
    m_janela->BTN_SALDO_ANTClick();
    QCOMPARE(ultima(), Regras::textoSaldoAtualizado.toString());
    QCOMPARE(m_janela->linhas().size(), 1);
}

void TstCaixaUi::relatorioEmPdf()
{
    digitar(QStringLiteral("VENDA"), QStringLiteral("100,00"), QStringLiteral("C"));
    m_janela->BTN_INCLUIRClick();
    digitar(QStringLiteral("CAFÉ"), QStringLiteral("30,00"), QStringLiteral("D"));
    m_janela->BTN_INCLUIRClick();
    const QString pdf = m_fx->dir.filePath(QStringLiteral("caixa.pdf"));
    platform::PdfPrinterTarget alvo(pdf);
    // Printing goes to a PDF file in the fixture's directory instead of a real printer.
    platform::PrinterTarget::setInstance(&alvo);
    QStringList janelas;
    // Called once for each modal dialog: first the report window, then any other dialog opened
    // from it, which is answered by choosing print and starting.
    agenda::setModalRunner([&](QDialog& d) {
        janelas << d.objectName();
        if (d.objectName() == QLatin1String("TForm_caixa_relatorio")) {
            // A period that ends before it starts is refused; the window stays.
            testkit::control<QDateEdit>(&d, "DT_INICIAL")->setDate(kHoje.addDays(1));
            // The first print click uses a start after the end and must be refused without opening
            // the print dialog.
            testkit::control<QPushButton>(&d, "BTN_IMPRIMIR")->click();
            QCOMPARE(ultima(), agenda::TForm_caixa_relatorio::textoPeriodoInvalido());
            testkit::control<QDateEdit>(&d, "DT_INICIAL")->setDate(kHoje);
            testkit::control<QPushButton>(&d, "BTN_IMPRIMIR")->click();
        } else {
            testkit::control<QRadioButton>(&d, "RB_imprimir")->setChecked(true);
            testkit::control<QPushButton>(&d, "btnIniciar")->click();
        }
    });
    m_janela->BTN_RELATORIOSClick();
    // Two dialogs in all: the refused click opened nothing.
    QCOMPARE(janelas.size(), 2);
    // More than 1000 bytes is taken as evidence that the report was actually rendered.
    QVERIFY(QFileInfo(pdf).size() > 1000);
}

void TstCaixaUi::exportar()
{
    digitar(QStringLiteral("VENDA"), QStringLiteral("100,00"), QStringLiteral("C"));
    m_janela->BTN_INCLUIRClick();
    // The list's context menu must have four actions, the fourth being the Excel export.
    auto* menu = m_janela->menuLista();
    QCOMPARE(menu->actions().size(), 4);
    QCOMPARE(menu->actions().at(3)->text(), QStringLiteral("Exportar para o Excel"));
    menu->actions().at(3)->trigger();
    // The stub desk records the path it was asked to open instead of launching it. The xlsx must
    // exist and be non-empty, and it is deleted afterwards.
    QCOMPARE(m_desk->opened.size(), 1);
    QVERIFY(m_desk->opened.at(0).endsWith(QLatin1String(".xlsx")));
    QVERIFY(QFileInfo(m_desk->opened.at(0)).size() > 0);
    QFile::remove(m_desk->opened.at(0));
}

QTEST_MAIN(TstCaixaUi)
#include "tst_caixa_ui.moc"
