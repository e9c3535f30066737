/*
 * Drives the receivables window TForm_receber against a fixture database, in place of the full
 * desktop. init gives every test, and every data row, a fresh fixture, a shell whose user 1 holds
 * the receivables permission, the contact JOSE DA SILVA and a shown window. cleanup tears these
 * down in reverse order. Dialogs that the window opens are handled by a modal-runner lambda.
 * Questions are answered from a queue on the fixture's message service, which also holds the last
 * message that ultima reads.
 */
#include "agenda/core/ui/kit/Modal.h"
#include "agenda/finance/caixa/CaixaDb.h"
#include "agenda/finance/emitente/EmitenteDb.h"
#include "agenda/finance/receber/ReceberApi.h"
#include "agenda/finance/receber/ReceberDb.h"
#include "agenda/finance/receber/ui/InstallReceber.h"
#include "agenda/finance/receber/ui/TForm_baixa.h"
#include "agenda/finance/receber/ui/TForm_pesquisa.h"
#include "agenda/finance/receber/ui/TForm_receber.h"
#include "agenda/finance/recibo/ReciboApi.h"
#include "platform/widgets/PrinterTarget.h"

#include "support/AgendaFixture.h"
#include "support/Controls.h"
#include "support/ShellStub.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

using agenda::Parcela;
using agenda::TForm_receber;
using platform::Answer;
using platform::Money;
namespace ReceberDb = agenda::ReceberDb;
namespace Regras = agenda::RegrasReceber;

// The fixture's clock reads 10/03/2026.
namespace {
// Expected dates and the overdue, today and future cases below are all worked out from this value,
// so it has to match the fixture's clock.
const QDate kHoje(2026, 3, 10);

// Records the last receipt request, joining payer and reference with '|' so that one comparison
// checks both.
class ReciboFalso : public agenda::ReciboApi
{
public:
    void abrirRecibo(Money v, const QString& pagador, const QString& referente) override
    {
        valor = v;
        texto = pagador + QLatin1Char('|') + referente;
    }
    Money valor;
    QString texto;
};
} // namespace

class TstReceberUi : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void permissaoEF10();
    void novoSemContato();
    void confirmarRecusas_data();
    void confirmarRecusas();
    void vencimentoPassado();
    void dezParcelasECores();
    void baixaCurtaComResto();
    void restoCancelado();
    void dataPagamentoAntiga();
    void parcelaPagaEMenu();
    void pesquisa();
    void movimentoGeral();
    void carneEmPdf();
    void colunasNoTamanhoPadrao_data();
    void colunasNoTamanhoPadrao();

private:
    int contato(const QString& nome, const QString& cidade = {});
    void digitar(const QString& descricao, const QString& valor, const QString& parcelas, const QDate& venc);
    void vender(int parcelas, const QDate& primeiro);
    // Shorthand for testkit::control on the window under test, looked up by object name.
    template <class T> T* c(const char* nome) { return testkit::control<T>(m_janela.get(), nome); }
    // Last message text shown through the fixture, whether an information or a question.
    QString ultima() const { return m_fx->services.messages.lastText(); }

    // The window is built from the shell and the shell from the fixture's connection, so they must
    // be destroyed window first, as cleanup does.
    std::unique_ptr<testkit::AgendaFixture> m_fx;
    std::unique_ptr<testkit::ShellStub> m_desk;
    std::unique_ptr<TForm_receber> m_janela;
    int m_jose = 0;
};

// QtTest calls this before each test function and each data row, so no database rows or window
// state carry over.
void TstReceberUi::init()
{
    m_fx = std::make_unique<testkit::AgendaFixture>();
    m_desk = std::make_unique<testkit::ShellStub>(*m_fx->connection);
    m_desk->current.code = 1;
    m_desk->current.name = QStringLiteral("ANA");
    m_desk->current.permRec = true;
    // The contact exists before the window is built, and most tests attach it with setContato.
    m_jose = contato(QStringLiteral("JOSE DA SILVA"), QStringLiteral("CAMPINAS"));
    m_janela = std::make_unique<TForm_receber>(*m_desk);
    m_janela->FormShow();
    m_janela->show();
}

void TstReceberUi::cleanup()
{
    // Clears the global hooks a test may set, the modal runner and the printer target, so they
    // cannot reach the next test.
    agenda::setModalRunner({});
    platform::PrinterTarget::setInstance(nullptr);
    // Reset in reverse order of construction, because the window refers to the shell and the shell
    // to the connection.
    m_janela.reset();
    m_desk.reset();
    m_fx.reset();
}

// Inserts an unshared contact owned by user 1 and returns its generated code. The city is empty
// unless one is given.
int TstReceberUi::contato(const QString& nome, const QString& cidade)
{
    m_fx->connection->execute(
        QStringLiteral("INSERT INTO FONES (NOMEAG, CIDADE, COD_USU, COMPART) VALUES (:N, :C, 1, 'N')"),
        { { QStringLiteral("N"), nome }, { QStringLiteral("C"), cidade } });
    return int(m_fx->connection->lastInsertId());
}

// The count goes into the combo's edit text and not through a list choice, so blank, out-of-range
// and non-numeric counts reach the confirm checks.
void TstReceberUi::digitar(const QString& descricao, const QString& valor, const QString& parcelas, const QDate& venc)
{
    testkit::typeInto(c<QLineEdit>("ED_DESCRICAO"), descricao);
    testkit::typeInto(c<QLineEdit>("ED_VALOR"), valor);
    c<QComboBox>("CB_PARCELAS")->setEditText(parcelas);
    c<QDateEdit>("DT_VENCIMENTO")->setDate(venc);
}

// ED_VALOR is the amount of each instalment. With 10 instalments, for example, every row shows
// 100,00 and the totals add up to 1000,00.
void TstReceberUi::vender(int parcelas, const QDate& primeiro)
{
    m_janela->setContato(m_jose, QStringLiteral("JOSE DA SILVA"));
    m_janela->BTN_NOVOClick();
    digitar(QStringLiteral("GELADEIRA"), QStringLiteral("100,00"), QString::number(parcelas), primeiro);
    // A first due date on or before today raises the past-due question, as vencimentoPassado
    // shows. Yes is queued only then, so no answer is left over for a later question.
    if (primeiro <= kHoje)
        m_fx->services.messages.queueAnswer(Answer::Yes);
    m_janela->BTN_CONFIRMARClick();
}

// Runs the icon and the F10 service path with and without permission. The runner checks the window
// title and records the contact code shown.
void TstReceberUi::permissaoEF10()
{
    agenda::installReceber(*m_desk);
    QStringList abertas;
    agenda::setModalRunner([&](QDialog& d) {
        QCOMPARE(d.windowTitle(), TForm_receber::caption());
        abertas << testkit::control<QLabel>(&d, "LBL_CODIGO")->text();
    });
    m_desk->current.permRec = false;
    // clickIcon returns true in both cases, so the refusal is checked through the missing dialog
    // and the message.
    QVERIFY(m_desk->clickIcon(QStringLiteral("img_receber")));
    QVERIFY(abertas.isEmpty());
    QVERIFY(ultima().startsWith(QStringLiteral("Você não está com a permissão")));
    m_desk->current.permRec = true;
    QVERIFY(m_desk->clickIcon(QStringLiteral("img_receber")));
    // With no contact set, the code shows as 000. Contact 7 is padded to three digits, 007.
    QCOMPARE(abertas, QStringList { QStringLiteral("000") });
    // F10 of the contact window presets the contact, through the receivables' service.
    auto* receber = m_desk->services().find<agenda::ReceberApi>();
    QVERIFY(receber);
    receber->abrirContasDoContato(7, QStringLiteral("JOSE"));
    QCOMPARE(abertas.last(), QStringLiteral("007"));
    m_desk->current.permRec = false;
    // Without permission the service path opens nothing either, so the list stays at its two
    // entries.
    receber->abrirContasDoContato(7, QStringLiteral("JOSE"));
    QCOMPARE(abertas.size(), 2);
}

// New entry without a contact is refused and stays idle. With a contact it enables entry and turns
// the button into a cancel button, and a second click returns to idle.
void TstReceberUi::novoSemContato()
{
    m_janela->BTN_NOVOClick();
    QCOMPARE(ultima(), Regras::textoSemContato.toString());
    QCOMPARE(m_janela->modo(), TForm_receber::Modo::Ocioso);
    QVERIFY(!c<QLineEdit>("ED_DESCRICAO")->isEnabled());
    m_janela->setContato(m_jose, QStringLiteral("JOSE DA SILVA"));
    m_janela->BTN_NOVOClick();
    QCOMPARE(m_janela->modo(), TForm_receber::Modo::Novo);
    QVERIFY(c<QLineEdit>("ED_DESCRICAO")->isEnabled());
    QCOMPARE(c<QPushButton>("BTN_NOVO")->text(), QStringLiteral("CANCELAR..."));
    m_janela->BTN_NOVOClick();
    QCOMPARE(m_janela->modo(), TForm_receber::Modo::Ocioso);
    QCOMPARE(c<QPushButton>("BTN_NOVO")->text(), QStringLiteral("&NOVO LANÇAMENTO (F4)"));
}

// A description of one space counts as missing. Counts of 0 and 25 are both out of range, while 10
// and 12 are accepted elsewhere in this file. The unreadable amount has its own literal message.
void TstReceberUi::confirmarRecusas_data()
{
    QTest::addColumn<QString>("descricao");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QString>("parcelas");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("sem descrição") << " "
                                   << "100,00"
                                   << "3" << Regras::textoSemDescricao.toString();
    QTest::newRow("sem parcelas") << "TV"
                                  << "100,00"
                                  << "" << Regras::textoSemQuantidade.toString();
    QTest::newRow("zero parcelas") << "TV"
                                   << "100,00"
                                   << "0" << Regras::textoQuantidadeInvalida.toString();
    QTest::newRow("25 parcelas") << "TV"
                                 << "100,00"
                                 << "25" << Regras::textoQuantidadeInvalida.toString();
    QTest::newRow("parcelas em texto") << "TV"
                                       << "100,00"
                                       << "dez" << Regras::textoQuantidadeInvalida.toString();
    QTest::newRow("valor ilegível") << "TV"
                                    << "cem"
                                    << "3"
                                    << "O Valor informado não é válido!";
}

void TstReceberUi::confirmarRecusas()
{
    QFETCH(QString, descricao);
    QFETCH(QString, valor);
    QFETCH(QString, parcelas);
    QFETCH(QString, mensagem);
    m_janela->setContato(m_jose, QStringLiteral("JOSE DA SILVA"));
    m_janela->BTN_NOVOClick();
    // The due date lies five days ahead, so the past-due question does not come before the check
    // under test.
    digitar(descricao, valor, parcelas, kHoje.addDays(5));
    m_janela->BTN_CONFIRMARClick();
    QCOMPARE(ultima(), mensagem);
    QCOMPARE(m_fx->connection->scalar(QStringLiteral("SELECT COUNT(*) FROM RECEBER")).toInt(), 0);
    // What was typed stays, still in entry mode.
    QCOMPARE(m_janela->modo(), TForm_receber::Modo::Novo);
    QCOMPARE(c<QLineEdit>("ED_VALOR")->text(), valor);
    QCOMPARE(c<QComboBox>("CB_PARCELAS")->currentText(), parcelas);
}

// A due date equal to today already counts as past. The question defaults to No, and a No writes
// nothing, while a Yes then saves both instalments and returns to idle.
void TstReceberUi::vencimentoPassado()
{
    m_janela->setContato(m_jose, QStringLiteral("JOSE DA SILVA"));
    m_janela->BTN_NOVOClick();
    digitar(QStringLiteral("TV"), QStringLiteral("50,00"), QStringLiteral("2"), kHoje);
    m_fx->services.messages.queueAnswer(Answer::No);
    m_janela->BTN_CONFIRMARClick();
    const auto& pergunta = m_fx->services.messages.messages.back();
    QCOMPARE(pergunta.text, Regras::textoVencimentoPassado.toString());
    QCOMPARE(pergunta.defaultButton, Answer::No);
    QCOMPARE(m_fx->connection->scalar(QStringLiteral("SELECT COUNT(*) FROM RECEBER")).toInt(), 0);
    m_fx->services.messages.queueAnswer(Answer::Yes);
    m_janela->BTN_CONFIRMARClick();
    QCOMPARE(ultima(), Regras::textoRegistradas.toString());
    QCOMPARE(m_janela->linhas().size(), 2);
    QCOMPARE(m_janela->modo(), TForm_receber::Modo::Ocioso);
}

// Instalments are due monthly from 10/02/2026, so the tenth falls on 10/11/2026. Row 0 (10/02) is
// overdue and red, row 1 (10/03, today) is green, and row 2 (10/04) is black. The overdue total is
// 1 × 100,00 and the rest is 9 × 100,00 = 900,00.
void TstReceberUi::dezParcelasECores()
{
    vender(10, QDate(2026, 2, 10));
    QCOMPARE(ultima(), Regras::textoRegistradas.toString());
    QCOMPARE(m_janela->linhas().size(), 10);
    QCOMPARE(m_janela->linhas().last().vencimento, QDate(2026, 11, 10));
    auto* grade = c<QTableWidget>("DBGrid1");
    QCOMPARE(grade->item(0, 1)->foreground().color(), QColor(Qt::red));
    QCOMPARE(grade->item(1, 1)->foreground().color(), QColor(0, 128, 0));
    QCOMPARE(grade->item(2, 1)->foreground().color(), QColor(Qt::black));
    QCOMPARE(grade->item(0, 2)->text(), QStringLiteral("1"));
    QCOMPARE(grade->item(0, 3)->text(), QStringLiteral("100,00"));
    QCOMPARE(c<QLabel>("LBL_LEGENDA1")->text(), QStringLiteral("TOTAL VENCIDO:"));
    QCOMPARE(c<QLabel>("LBL_TOTAL1")->text(), QStringLiteral("R$ 100,00"));
    QCOMPARE(c<QLabel>("LBL_TOTAL2")->text(), QStringLiteral("R$ 900,00"));
    // The overdue filter leaves only row 0, and the first legend changes its wording.
    c<QRadioButton>("RB_ATRASO")->setChecked(true);
    QCOMPARE(m_janela->linhas().size(), 1);
    QCOMPARE(c<QLabel>("LBL_LEGENDA1")->text(), QStringLiteral("TOTAL A RECEBER:"));

    // Changing one instalment.
    c<QRadioButton>("RB_TODAS")->setChecked(true);
    // Row 2 is instalment 3. Editing shows that number in the count combo, and 120,50 is stored as
    // 12050 cents while the count stays at 10.
    grade->selectRow(2);
    m_janela->AlterarParcelaClick();
    QCOMPARE(m_janela->modo(), TForm_receber::Modo::Edicao);
    QCOMPARE(c<QComboBox>("CB_PARCELAS")->currentText(), QStringLiteral("3"));
    testkit::typeInto(c<QLineEdit>("ED_VALOR"), QStringLiteral("120,50"));
    m_janela->BTN_CONFIRMARClick();
    QCOMPARE(ultima(), Regras::textoAlterada.toString());
    QCOMPARE(m_janela->linhas().at(2).valor, Money::fromCents(12050));
    QCOMPARE(m_janela->linhas().size(), 10);
}

// Three instalments from 20/03. The settle dialog opens on the selected instalment 1 and lists all
// three of the order. A double click on row 1 switches it to instalment 2, and 5,00 of interest
// makes the amount to pay 105,00. Paying 80,00 opens the remainder dialog: 105,00 − 80,00 = 25,00.
void TstReceberUi::baixaCurtaComResto()
{
    vender(3, QDate(2026, 3, 20));
    c<QTableWidget>("DBGrid1")->selectRow(0);
    QStringList janelas;
    agenda::setModalRunner([&](QDialog& d) {
        janelas << d.objectName();
        if (d.objectName() == QLatin1String("TForm_baixa")) {
            QCOMPARE(testkit::control<QLabel>(&d, "LBL_NPARC")->text(), QStringLiteral("1"));
            QCOMPARE(testkit::control<QTableWidget>(&d, "DBGrid1")->rowCount(), 3);
            // The second of the order is picked instead by a double click.
            static_cast<agenda::TForm_baixa&>(d).DBGrid1DblClick(1);
            QCOMPARE(testkit::control<QLabel>(&d, "LBL_NPARC")->text(), QStringLiteral("2"));
            testkit::typeInto(testkit::control<QLineEdit>(&d, "ED_JUROS"), QStringLiteral("5,00"));
            QCOMPARE(testkit::control<QLineEdit>(&d, "ED_PAGO")->text(), QStringLiteral("105,00"));
            // A date paid of tomorrow is refused.
            testkit::typeInto(testkit::control<QLineEdit>(&d, "ED_DATAPAG"), QStringLiteral("11/03/2026"));
            testkit::control<QPushButton>(&d, "BTN_CONFIRMAR")->click();
            QCOMPARE(ultima(), Regras::textoDataFutura.toString());
            testkit::typeInto(testkit::control<QLineEdit>(&d, "ED_DATAPAG"), QStringLiteral("05/03/2026"));
            testkit::typeInto(testkit::control<QLineEdit>(&d, "ED_PAGO"), QStringLiteral("80,00"));
            testkit::control<QPushButton>(&d, "BTN_CONFIRMAR")->click();
        } else {
            QCOMPARE(testkit::control<QLineEdit>(&d, "ED_APAGAR")->text(), QStringLiteral("105,00"));
            QCOMPARE(testkit::control<QLineEdit>(&d, "ED_RESTO")->text(), QStringLiteral("25,00"));
            testkit::control<QPushButton>(&d, "BTN_CONFIRMAR")->click();
        }
    });
    m_janela->EfetuarBaixaClick();
    QCOMPARE(janelas, (QStringList { QStringLiteral("TForm_baixa"), QStringLiteral("TForm_controleBaixa") }));
    QCOMPARE(ultima(), Regras::textoBaixaOk.toString());
    // Open now: 1, 3 and the remainder "2A" of 25,00 due as the settled one.
    QCOMPARE(m_janela->linhas().size(), 3);
    const Parcela resto = m_janela->linhas().at(1);
    QCOMPARE(resto.numero, QStringLiteral("2A"));
    QCOMPARE(resto.valor, Money::fromCents(2500));
    QCOMPARE(resto.vencimento, QDate(2026, 4, 20));
    // Only the 80,00 actually paid goes to the cash book, dated today.
    const QList<agenda::LancamentoCaixa> caixa = agenda::CaixaDb::doDia(*m_fx->connection, kHoje);
    QCOMPARE(caixa.size(), 1);
    QCOMPARE(caixa.at(0).valor, Money::fromCents(8000));
    QCOMPARE(caixa.at(0).descricao, QStringLiteral("Pagto da Parc.:2 Ped.: 1 JOSE DA SILVA"));
}

// Pays 60,00 of the single 100,00 instalment and cancels the remainder dialog. The table still
// holds one row and the open list is empty, so no remainder row was added.
void TstReceberUi::restoCancelado()
{
    vender(1, QDate(2026, 3, 20));
    c<QTableWidget>("DBGrid1")->selectRow(0);
    agenda::setModalRunner([&](QDialog& d) {
        if (d.objectName() == QLatin1String("TForm_baixa")) {
            testkit::typeInto(testkit::control<QLineEdit>(&d, "ED_PAGO"), QStringLiteral("60,00"));
            testkit::control<QPushButton>(&d, "BTN_CONFIRMAR")->click();
        } else {
            testkit::control<QPushButton>(&d, "BTN_CANCELAR")->click();
        }
    });
    m_janela->EfetuarBaixaClick();
    QCOMPARE(m_fx->connection->scalar(QStringLiteral("SELECT COUNT(*) FROM RECEBER")).toInt(), 1);
    QVERIFY(m_janela->linhas().isEmpty());
}

// 31/12/2024 raises the old-date question and 01/01/2025 does not. Both answers run within one
// settle dialog, because a No keeps it open.
void TstReceberUi::dataPagamentoAntiga()
{
    vender(1, QDate(2026, 3, 20));
    c<QTableWidget>("DBGrid1")->selectRow(0);
    agenda::setModalRunner([&](QDialog& d) {
        auto* dataPag = testkit::control<QLineEdit>(&d, "ED_DATAPAG");
        // Two years back asks; No writes nothing and keeps the window.
        testkit::typeInto(dataPag, QStringLiteral("31/12/2024"));
        m_fx->services.messages.queueAnswer(Answer::No);
        testkit::control<QPushButton>(&d, "BTN_CONFIRMAR")->click();
        QCOMPARE(ultima(), Regras::textoDataAntiga.toString());
        QCOMPARE(m_fx->services.messages.messages.back().title, QStringLiteral("MORVELANE"));
        // Read from the database, not the window's list, to show that the No wrote nothing.
        QVERIFY(!ReceberDb::porCodigo(*m_fx->connection, m_janela->linhas().at(0).codigo)->paga());
        // One year back settles without a question.
        testkit::typeInto(dataPag, QStringLiteral("01/01/2025"));
        testkit::control<QPushButton>(&d, "BTN_CONFIRMAR")->click();
        QCOMPARE(ultima(), Regras::textoBaixaOk.toString());
    });
    m_janela->EfetuarBaixaClick();
    QVERIFY(m_janela->linhas().isEmpty());
    // The cash row carries today, not the date paid.
    QCOMPARE(agenda::CaixaDb::doDia(*m_fx->connection, kHoje).size(), 1);
}

// Covers the list menu on a paid instalment: the blue colour, a refused second settlement, the
// receipt, undoing the settlement and deletion with confirmation.
void TstReceberUi::parcelaPagaEMenu()
{
    vender(2, QDate(2026, 3, 20));
    ReciboFalso recibos;
    // The receipt service is registered only after the window was built, and the receipt action
    // below still reaches it.
    m_desk->services().provide<agenda::ReciboApi>(&recibos);
    auto* menu = m_janela->menuLista();
    QStringList textos;
    for (QAction* a : menu->actions())
        textos << a->text();
    // The checks below trigger actions by index, so this order check guards those indexes too.
    QCOMPARE(textos,
        (QStringList { QStringLiteral("Efetuar Baixa"), QStringLiteral("Alterar Parcela"),
            QStringLiteral("Emitir Recibo"), QStringLiteral("Retirar Baixa"), QStringLiteral("Excluir Parcela") }));
    agenda::Baixa b;
    b.codigo = m_janela->linhas().at(0).codigo;
    b.pago = Money::fromCents(10000);
    b.dataPagamento = kHoje;
    b.hoje = kHoje;
    // Settled directly in the database for 100,00 today, without the dialog. RB_TODAS then shows
    // the paid row.
    ReceberDb::baixar(*m_fx->connection, b);
    c<QRadioButton>("RB_TODAS")->setChecked(true);
    auto* grade = c<QTableWidget>("DBGrid1");
    QCOMPARE(grade->item(0, 1)->foreground().color(), QColor(Qt::blue));
    grade->selectRow(0);
    int janelas = 0;
    agenda::setModalRunner([&](QDialog&) { ++janelas; });
    m_janela->EfetuarBaixaClick();
    QCOMPARE(ultima(), Regras::textoJaPaga.toString());
    // A paid instalment is refused before any dialog opens.
    QCOMPARE(janelas, 0);
    menu->actions().at(2)->trigger();
    QCOMPARE(recibos.valor, Money::fromCents(10000));
    // The payer is the contact's name and the reference is 1.
    QCOMPARE(recibos.texto, QStringLiteral("JOSE DA SILVA|1"));
    menu->actions().at(3)->trigger();
    QCOMPARE(ultima(), Regras::textoRetirada.toString());
    QVERIFY(!m_janela->linhas().at(0).paga());
    grade->selectRow(0);
    // The first delete is answered No and keeps both rows. The second is answered Yes and removes
    // one.
    m_fx->services.messages.queueAnswer(Answer::No);
    menu->actions().at(4)->trigger();
    QCOMPARE(m_janela->linhas().size(), 2);
    m_fx->services.messages.queueAnswer(Answer::Yes);
    menu->actions().at(4)->trigger();
    QCOMPARE(m_janela->linhas().size(), 1);
}

// With the initial JOSE DA SILVA (CAMPINAS), there are three contacts. Lower-case "jo" by name
// matches JOSE and JOAO, and by city it matches only JOINVILLE. BTN_TODOS brings back all three.
// Row 0 holds JOAO, not JOSE, which was inserted first, and Return on the grid picks it.
void TstReceberUi::pesquisa()
{
    contato(QStringLiteral("JOAO"), QStringLiteral("SANTOS"));
    contato(QStringLiteral("MARIA"), QStringLiteral("JOINVILLE"));
    agenda::setModalRunner([&](QDialog& d) {
        auto& p = static_cast<agenda::TForm_pesquisa&>(d);
        QVERIFY(testkit::control<QRadioButton>(&d, "RB_NOME")->isChecked());
        testkit::typeInto(testkit::control<QLineEdit>(&d, "ED_PESQUISA"), QStringLiteral("jo"));
        QCOMPARE(p.lista().size(), 2);
        testkit::control<QRadioButton>(&d, "RB_CIDADE")->setChecked(true);
        QCOMPARE(p.lista().size(), 1);
        QCOMPARE(p.lista().at(0).nome, QStringLiteral("MARIA"));
        testkit::control<QPushButton>(&d, "BTN_TODOS")->click();
        QCOMPARE(p.lista().size(), 3);
        auto* g = testkit::control<QTableWidget>(&d, "DBGrid1");
        g->setCurrentCell(0, 0);
        QTest::keyClick(g, Qt::Key_Return);
    });
    m_janela->BTN_PESQUISARClick();
    QCOMPARE(c<QLabel>("LBL_NOME")->text(), QStringLiteral("JOAO"));
    // The code label uses the same formatting rule as the rest of the window, applied to the
    // chosen contact.
    QCOMPARE(c<QLabel>("LBL_CODIGO")->text(), Regras::codigoFormatado(m_janela->contato()));
}

// Instalments fall on 15/02, 15/03 and 15/04, so choosing month 3 sets 01/03 to 31/03 and keeps
// one row of 100,00. None of them is paid, so the received filter is empty.
void TstReceberUi::movimentoGeral()
{
    vender(3, QDate(2026, 2, 15));
    auto* menu = m_janela->menuGeral();
    QCOMPARE(menu->actions().size(), 3);
    m_janela->mesEscolhido(3);
    QCOMPARE(c<QDateEdit>("DT_DE")->date(), QDate(2026, 3, 1));
    QCOMPARE(c<QDateEdit>("DT_ATE")->date(), QDate(2026, 3, 31));
    QCOMPARE(m_janela->linhasGerais().size(), 1);
    QCOMPARE(c<QLabel>("LBL_TOTAL_ARECEBER")->text(), QStringLiteral("R$ 100,00"));
    QCOMPARE(c<QTableWidget>("DBGrid2")->item(0, 1)->text(), QStringLiteral("JOSE DA SILVA"));
    c<QRadioButton>("RB_G_RECEBIDAS")->setChecked(true);
    QVERIFY(m_janela->linhasGerais().isEmpty());
    c<QRadioButton>("RB_G_TODAS")->setChecked(true);
    // Clearing the contact first proves that the menu's third action sets JOSE again and reloads
    // his three instalments from the general grid's selected row.
    m_janela->setContato(0, {});
    m_janela->ConsultaRec();
    c<QTableWidget>("DBGrid2")->selectRow(0);
    menu->actions().at(2)->trigger();
    QCOMPARE(m_janela->contato(), m_jose);
    QCOMPARE(m_janela->linhas().size(), 3);
}

void TstReceberUi::colunasNoTamanhoPadrao_data()
{
    QTest::addColumn<QString>("grade");
    QTest::newRow("contas do contato") << "DBGrid1";
    QTest::newRow("Movimento Geral") << "DBGrid2";
}

// Twelve instalments of 1250,00 from 20/03, with the month chosen to match, so both grids have
// rows. Each column must be wider than its widest text, and the sum of widths must fit the
// viewport at the default 980×640.
void TstReceberUi::colunasNoTamanhoPadrao()
{
    // At the window's own size every column shows its title and its cells whole, the
    // description and the client's name included (they used to be squeezed to "…").
    QFETCH(QString, grade);
    m_janela->setContato(m_jose, QStringLiteral("JOSE DA SILVA"));
    m_janela->BTN_NOVOClick();
    digitar(QStringLiteral("CONSERTO DO TELHADO E TROCA DAS CALHAS"), QStringLiteral("1250,00"), QStringLiteral("12"),
        kHoje.addDays(10));
    m_janela->BTN_CONFIRMARClick();
    m_janela->mesEscolhido(kHoje.addDays(10).month());
    // The QByteArray from toLatin1 lives until the end of this full expression, which covers the
    // lookup.
    auto* tabela = c<QTableWidget>(grade.toLatin1().constData());
    auto* paginas = c<QTabWidget>("PageControl1");
    // Shows the page holding the measured grid, 0 for DBGrid1 and 1 for DBGrid2, so its layout
    // applies.
    paginas->setCurrentIndex(grade == QLatin1String("DBGrid1") ? 0 : 1);
    // Waiting for exposure and then processing events lets the column sizing settle before any
    // width is read.
    QVERIFY(QTest::qWaitForWindowExposed(m_janela.get()));
    QApplication::processEvents();
    QVERIFY(tabela->rowCount() > 0);
    QCOMPARE(m_janela->size(), QSize(980, 640));
    const QFontMetrics fm(tabela->font());
    const QFontMetrics fmTitulo(tabela->horizontalHeader()->font());
    int total = 0;
    for (int col = 0; col < tabela->columnCount(); ++col) {
        // The title is measured with the header font and the cells with the table font. Empty
        // cells are skipped.
        int texto = fmTitulo.horizontalAdvance(tabela->horizontalHeaderItem(col)->text());
        for (int r = 0; r < tabela->rowCount(); ++r)
            if (tabela->item(r, col))
                texto = qMax(texto, fm.horizontalAdvance(tabela->item(r, col)->text()));
        QVERIFY2(tabela->columnWidth(col) > texto, qPrintable(tabela->horizontalHeaderItem(col)->text()));
        total += tabela->columnWidth(col);
    }
    // All of it within the window: nothing to scroll at the default size.
    QVERIFY2(total <= tabela->viewport()->width(), qPrintable(QString::number(total)));
}

// Booklet printing: refused without a contact, then without an order number, then for an order not
// found. Order 1 then prints to a PDF through one print dialog, and the open-instalments list
// prints through the same dialog.
void TstReceberUi::carneEmPdf()
{
    agenda::Emitente e;
    e.razaoSocial = QStringLiteral("BOA COMERCIO LTDA");
    e.nomeFantasia = QStringLiteral("LOJA BOA");
    agenda::EmitenteDb::gravar(*m_fx->connection, std::nullopt, e);
    vender(10, QDate(2026, 4, 15));
    // Contact code 0 with an empty name leaves the window without a contact.
    m_janela->setContato(0, {});
    m_janela->BTN_CARNEClick();
    QCOMPARE(ultima(), Regras::textoCarneSemContato.toString());
    m_janela->setContato(m_jose, QStringLiteral("JOSE DA SILVA"));
    m_janela->ConsultaRec();
    m_janela->BTN_CARNEClick();
    QVERIFY(c<QWidget>("Panel_carne")->isVisible());
    testkit::typeInto(c<QLineEdit>("ED_PEDIDO_CARNE"), QString());
    m_janela->BTN_INICIARClick();
    QCOMPARE(ultima(), Regras::textoCarneSemPedido.toString());
    testkit::typeInto(c<QLineEdit>("ED_PEDIDO_CARNE"), QStringLiteral("999"));
    m_janela->BTN_INICIARClick();
    QCOMPARE(ultima(), Regras::textoCarneNaoLocalizado.toString());

    const QString pdf = m_fx->dir.filePath(QStringLiteral("carne.pdf"));
    // A local target set as the global printer. cleanup clears it again.
    platform::PdfPrinterTarget alvo(pdf);
    platform::PrinterTarget::setInstance(&alvo);
    QStringList subtitulos;
    agenda::setModalRunner([&](QDialog& d) {
        subtitulos << d.windowTitle();
        // Each print dialog chooses printing and starts, and its title is recorded to count how
        // many opened.
        testkit::control<QRadioButton>(&d, "RB_imprimir")->setChecked(true);
        testkit::control<QPushButton>(&d, "btnIniciar")->click();
    });
    testkit::typeInto(c<QLineEdit>("ED_PEDIDO_CARNE"), QStringLiteral("1"));
    c<QCheckBox>("CK_LOGO")->setChecked(true);
    c<QCheckBox>("CK_FANTASIA")->setChecked(true);
    m_janela->BTN_INICIARClick();
    // No logo defined: said, and the booklet still prints with the names.
    QVERIFY(m_fx->services.messages.anyContains(QStringLiteral("Não foi possível localizar uma Imagem")));
    QCOMPARE(subtitulos.size(), 1);
    QVERIFY(QFileInfo(pdf).size() > 1000);

    // The open-instalments list through the same path.
    QFile::remove(pdf);
    m_janela->BTN_IMPRIMIRClick();
    QCOMPARE(subtitulos.size(), 2);
    QVERIFY(QFileInfo(pdf).size() > 1000);
}

QTEST_MAIN(TstReceberUi)
#include "tst_receber_ui.moc"
