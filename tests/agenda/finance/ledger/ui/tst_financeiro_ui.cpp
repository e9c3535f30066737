/*
 * Drives the ledger panel through its widgets as a user would and checks what reaches the
 * database, the labels and the message log. Every test slot builds its own Mesa: a stub desk
 * logged in as user 1, three categories and two species, the ledger installed and the window
 * active. Mesa::linha writes entries straight through the finance layer with a forced OCORRIDO
 * flag, and the tests then click buttons, type into fields or trigger QActions by object name.
 * Results are read back through lerLancamento, SQL counts, the grid's row count and label texts.
 * Dialogs are answered by setModalRunner callbacks and questions by answers queued in the message
 * log, both set before the click that opens them, while setImpressao lets a report be inspected
 * instead of printed.
 */
#include "agenda/core/data/DataSet.h"
#include "agenda/core/ui/kit/Modal.h"
#include "agenda/finance/ledger/FinanceiroDb.h"
#include "agenda/finance/ledger/ui/InstallFinanceiro.h"
#include "agenda/finance/ledger/ui/Panel_detalhes.h"
#include "agenda/finance/ledger/ui/TPanel_financeiro.h"
#include "agenda/finance/ledger/ui/Tform_copia.h"
#include "platform/widgets/PrinterTarget.h"
#include "report/Report.h"
#include "support/AgendaFixture.h"
#include "support/Controls.h"
#include "support/ShellStub.h"

#include <QAction>
#include <QComboBox>
#include <QFileInfo>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace agenda;
using platform::Answer;
using platform::Money;
using testkit::control;

namespace {

// Today in every test: Tuesday 10/03/2026, 09:30.
const QDate kHoje(2026, 3, 10);

// The desk stand-in with the ledger installed, logged in as ANA (code 1), the
// lists filled and the panel opened from its icon.
struct Mesa
{
    testkit::AgendaFixture fx;
    // Declared after fx because members are built in declaration order and the stub desk takes
    // fx's connection.
    testkit::ShellStub desk { *fx.connection };
    // Stays null if the registered FinanceiroApi is not a TPanel_financeiro; instalacao checks
    // this first.
    TPanel_financeiro* painel = nullptr;

    Mesa()
    {
        desk.current.code = 1;
        desk.current.name = QStringLiteral("ANA");
        auto& con = *fx.connection;
        for (const char* c : { "CASA", "LAZER", "MERCADO" })
            finance::incluirNaLista(con, finance::Lista::Categoria, QString::fromLatin1(c));
        for (const char* e : { "DINHEIRO", "CARTÃO" })
            finance::incluirNaLista(con, finance::Lista::Especie, QString::fromUtf8(e));
        installFinanceiro(desk);
        painel = dynamic_cast<TPanel_financeiro*>(desk.services().find<FinanceiroApi>());
        desk.main->resize(800, 600);
        desk.main->show();
        desk.main->activateWindow();
        // The window must be active for the focus checks in campoDR and enterPassaAoProximoCampo;
        // if it never becomes active, the failure is recorded against the running test.
        QVERIFY(QTest::qWaitForWindowActive(desk.main.get()));
    }
    // Clears the modal runner so a callback that captured one test's locals by reference does not
    // carry over into the next test.
    ~Mesa() { setModalRunner({}); }

    template <class T> T* w(const char* nome) const { return control<T>(painel, nome); }
    QString texto(const char* label) const { return w<QLabel>(label)->text(); }
    auto& msgs() { return fx.services.messages; }

    // Writes one entry straight through the finance layer, bypassing the panel: a set desp makes
    // it an expense, otherwise rec must hold the amount, both in cents, so 5000 is R$ 50,00; usu
    // defaults to the logged user 1.
    qint64 linha(const QDate& d, std::optional<qint64> desp, std::optional<qint64> rec, const QString& oc,
        const QString& descr = QStringLiteral("CONTA"), int usu = 1)
    {
        finance::Lancamento l;
        l.descricao = descr;
        l.categoria = QStringLiteral("CASA");
        l.especie = QStringLiteral("DINHEIRO");
        l.tipo = desp ? finance::Tipo::Despesa : finance::Tipo::Receita;
        l.valor = Money::fromCents(desp ? *desp : *rec);
        l.data = d;
        // incluirLancamento returns the ids it wrote; only the first is kept.
        const qint64 id = finance::incluirLancamento(*fx.connection, usu, l, kHoje).first();
        // OCORRIDO is then forced to oc, 'S' for occurred or 'N' for forecast, whatever
        // incluirLancamento set for the date.
        fx.connection->execute(
            QStringLiteral("UPDATE FINANCEIRO SET OCORRIDO=:O WHERE AUTOCOD_F=:I"), { { "O", oc }, { "I", id } });
        return id;
    }
    // Counts the rows held by the grid's model, which depend on the month, the user and any day
    // restriction.
    int linhasNaGrade() const { return w<QTableView>("DBGrid_financeiro")->model()->rowCount(); }
    // ComboBox3Select reloads the grid and totals for the month in ComboBox3 and drops any day
    // restriction, as restricaoDoDia shows.
    void reabrir() { painel->ComboBox3Select(); }
    // Fails the test when selecionar finds no row with that id.
    void escolherLinha(qint64 id) { QVERIFY(painel->selecionar(id)); }
    void acionar(const char* acao) { control<QAction>(painel, acao)->trigger(); }

    // Types an entry as a user would, from "&NOVO" to the last field.
    void digitarLancamento(const QString& descr, const QString& dr, const QString& valor, const QString& data,
        const QString& parcelas = QStringLiteral("1"))
    {
        QTest::mouseClick(w<QPushButton>("BitBtn26"), Qt::LeftButton);
        testkit::typeInto(w<QLineEdit>("Edit_descricao"), descr);
        // Edit_DR gets real key clicks because it reacts per key: it keeps only d or r, uppercases
        // it, sets LBL_TIPO and moves the focus on to the category.
        QTest::keyClicks(w<QLineEdit>("Edit_DR"), dr);
        auto* cat = w<QComboBox>("ComboBox_categoria");
        // The category is always MERCADO, whatever the caller.
        cat->setCurrentIndex(cat->findText(QStringLiteral("MERCADO")));
        testkit::typeInto(w<QLineEdit>("Edit_valor"), valor);
        auto* esp = w<QComboBox>("ComboBox_especie");
        // Typing r already picks the first species, so CARTÃO is set only when nothing was chosen.
        if (esp->currentIndex() < 0)
            esp->setCurrentIndex(esp->findText(QStringLiteral("CARTÃO")));
        testkit::typeInto(w<QLineEdit>("Edit_data"), data);
        auto* p = w<QComboBox>("ComboBox_parcelas");
        // findText gives -1 for a count not in the list, and index -1 leaves no count chosen.
        p->setCurrentIndex(p->findText(parcelas));
    }
};

} // namespace

class TstFinanceiroUi : public QObject
{
    Q_OBJECT
private slots:
    void instalacao();
    void compraEmDezParcelas();
    void validacoesNaOrdem_data();
    void validacoesNaOrdem();
    void campoDR_data();
    void campoDR();
    void enterPassaAoProximoCampo();
    void edicaoDeDespesaNegativa();
    void falhaNaGravacaoMantemOsCampos();
    void marcarOcorrido_data();
    void marcarOcorrido();
    void trocasEPrevisao();
    void botaoDireitoEscolheALinha();
    void restricaoDoDia_data();
    void restricaoDoDia();
    void zerarMes();
    void contasDeHoje();
    void consulta();
    void relatorioDoMes_data();
    void relatorioDoMes();
    void relatorioComDataInvalida();
    void listaDeCategorias();
};

void TstFinanceiroUi::instalacao()
{
    Mesa m;
    QVERIFY(m.painel);
    // The panel is registered under its icon name, and installFinanceiro adds both list entries to
    // the desk menu.
    QCOMPARE(m.desk.panels.value(QStringLiteral("img_financeiro")), m.painel);
    QVERIFY(m.desk.hasMenuEntry(QStringLiteral("mnuCategorias")));
    QVERIFY(m.desk.hasMenuEntry(QStringLiteral("mnuEspecies")));
    QVERIFY(m.desk.clickIcon(QStringLiteral("img_financeiro")));
    QCOMPARE(m.desk.openPanel(), m.painel);
    // Opening shows the month and year of the fixed today; the month caption keeps its mixed case
    // as shown.
    QCOMPARE(m.w<QComboBox>("ComboBox3")->currentText(), QStringLiteral("MARçO"));
    QCOMPARE(m.w<QLineEdit>("Edit_ano")->text(), QStringLiteral("2026"));
    QCOMPARE(m.w<QComboBox>("ComboBox_categoria")->count(), 3);
    QCOMPARE(m.w<QComboBox>("ComboBox_parcelas")->currentText(), QStringLiteral("1"));
    // BitBtn24 stays disabled while no entry is being typed.
    QVERIFY(!m.w<QPushButton>("BitBtn24")->isEnabled());
    QCOMPARE(m.texto("LBL_legenda_saldo_geral"), QStringLiteral("Saldo Geral no Final do Mês:"));
    QCOMPARE(m.texto("Lbl_saldo_geral"), QStringLiteral("R$ 0,00"));
    // The year arrows move the year; the month selector keeps its month.
    QTest::mouseClick(m.w<QWidget>("UpDown3_menos"), Qt::LeftButton);
    // UpDown3_menos lowers the year by one, and visao() follows the field.
    QCOMPARE(m.w<QLineEdit>("Edit_ano")->text(), QStringLiteral("2025"));
    QCOMPARE(m.painel->visao().ano, QStringLiteral("2025"));
}

void TstFinanceiroUi::compraEmDezParcelas()
{
    Mesa m;
    m.desk.clickIcon(QStringLiteral("img_financeiro"));
    // Ten instalments of the typed amount, the first dated today.
    m.digitarLancamento(QStringLiteral("GELADEIRA"), QStringLiteral("d"), QStringLiteral("1.500,00"),
        QStringLiteral("10/03/2026"), QStringLiteral("10"));
    QCOMPARE(m.w<QLineEdit>("Edit_DR")->text(), QStringLiteral("D"));
    QCOMPARE(m.texto("LBL_TIPO"), QStringLiteral("Despesas"));
    QTest::mouseClick(m.w<QPushButton>("BitBtn24"), Qt::LeftButton);
    QCOMPARE(m.msgs().lastText(), QStringLiteral("Dados gravado com Sucesso"));
    // Each instalment carries the full 1.500,00 rather than a tenth: ten rows for user 1, and only
    // the first, dated today, is already occurred, leaving 9 forecasts.
    QCOMPARE(m.fx.connection->scalar(QStringLiteral("SELECT COUNT(*) FROM FINANCEIRO WHERE COD_USU=1")).toInt(), 10);
    QCOMPARE(m.fx.connection->scalar(QStringLiteral("SELECT COUNT(*) FROM FINANCEIRO WHERE OCORRIDO='N'")).toInt(), 9);
    // Only this month's instalment is in the grid, its number appended after two spaces as '1/10'.
    QCOMPARE(m.linhasNaGrade(), 1);
    QCOMPARE(m.painel->tabela().asString(QStringLiteral("DESCRICAO")), QStringLiteral("GELADEIRA  1/10"));
    QCOMPARE(m.texto("LBL_Total_despesas_geral"), QStringLiteral("R$ 1.500,00"));
    // With no income the balance is -1.500,00, shown in red; the occurred balance is the same
    // because this month's instalment is occurred.
    QCOMPARE(m.texto("Lbl_saldo_geral"), QStringLiteral("-R$ 1.500,00"));
    QCOMPARE(m.w<QLabel>("Lbl_saldo_geral")->palette().color(QPalette::WindowText), QColor(Qt::red));
    QCOMPARE(m.texto("Lbl_saldo_ocor"), QStringLiteral("-R$ 1.500,00"));
    // A successful save returns the panel to idle and BitBtn26's caption to &NOVO.
    QCOMPARE(m.painel->modo(), TPanel_financeiro::Modo::Ocioso);
    QCOMPARE(m.w<QPushButton>("BitBtn26")->text(), QStringLiteral("&NOVO"));
    // The tenth instalment falls in December (March + 9 months), as a forecast.
    m.w<QComboBox>("ComboBox3")->setCurrentIndex(11);
    m.reabrir();
    QCOMPARE(m.painel->tabela().asString(QStringLiteral("DESCRICAO")), QStringLiteral("GELADEIRA  10/10"));
    // The December instalment is a forecast: it counts in the forecast totals, not in the occurred
    // balance.
    QCOMPARE(m.texto("Lbl_saldo_ocor"), QStringLiteral("R$ 0,00"));
    QCOMPARE(m.texto("LBL_Total_despesas_prev"), QStringLiteral("R$ 1.500,00"));
}

void TstFinanceiroUi::validacoesNaOrdem_data()
{
    QTest::addColumn<QString>("descr");
    QTest::addColumn<QString>("dr");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QString>("data");
    QTest::addColumn<QString>("mensagem");
    // Each row leaves exactly one field wrong and names the message its refusal must show.
    QTest::newRow("no date") << "X"
                             << "d"
                             << "1"
                             << ""
                             << "Por favor, informe a Data";
    QTest::newRow("no description") << ""
                                    << "d"
                                    << "1"
                                    << "10/03/26"
                                    << "Por favor, informe a descrição desse lançamento";
    QTest::newRow("no type") << "X"
                             << ""
                             << "1"
                             << "10/03/26"
                             << "Por favor, o Tipo Movimento: D-> Despesas   R-> Receitas";
    QTest::newRow("unreadable date") << "X"
                                     << "d"
                                     << "1"
                                     << "32/03/26"
                                     << "Data Inválida!";
    // 1,005 has three decimal places; the comma is the decimal separator in these amounts.
    QTest::newRow("three decimals") << "X"
                                    << "d"
                                    << "1,005"
                                    << "10/03/26"
                                    << "Valor inválido! Informe o valor com até duas casas decimais.";
}

void TstFinanceiroUi::validacoesNaOrdem()
{
    QFETCH(QString, descr);
    QFETCH(QString, dr);
    QFETCH(QString, valor);
    QFETCH(QString, data);
    QFETCH(QString, mensagem);
    Mesa m;
    m.desk.clickIcon(QStringLiteral("img_financeiro"));
    m.digitarLancamento(descr, dr, valor, data);
    QTest::mouseClick(m.w<QPushButton>("BitBtn24"), Qt::LeftButton);
    QCOMPARE(m.msgs().lastText(), mensagem);
    // Refused: nothing written, the entry stays as typed.
    QCOMPARE(m.fx.connection->scalar(QStringLiteral("SELECT COUNT(*) FROM FINANCEIRO")).toInt(), 0);
    // A refusal keeps the panel in Novo, so the user can correct the field and save again.
    QCOMPARE(m.painel->modo(), TPanel_financeiro::Modo::Novo);
    QCOMPARE(m.w<QLineEdit>("Edit_descricao")->text(), descr);
}

void TstFinanceiroUi::campoDR_data()
{
    QTest::addColumn<bool>("comEspecies");
    QTest::addColumn<QString>("teclas");
    QTest::addColumn<QString>("letra");
    QTest::addColumn<QString>("legenda");
    QTest::addColumn<QString>("especie");
    QTest::addColumn<QString>("mensagem");
    // Columns: whether species exist, the keys typed, then the field's text, LBL_TIPO's caption,
    // the species chosen and the last message, empty where none is expected.
    QTest::newRow("other letters dropped") << true << "xz1"
                                           << ""
                                           << ""
                                           << ""
                                           << "";
    QTest::newRow("d made a capital") << true << "d"
                                      << "D"
                                      << "Despesas"
                                      << ""
                                      << "";
    // DINHEIRO is the first species Mesa enters, and only r fills the species.
    QTest::newRow("r picks the first species") << true << "r"
                                               << "R"
                                               << "Receitas"
                                               << "DINHEIRO"
                                               << "";
    // With the species table emptied the letter is still accepted, but looking up the first
    // species fails with this message.
    QTest::newRow("r without species") << false << "R"
                                       << "R"
                                       << "Receitas"
                                       << ""
                                       << "Falha ao procurar um item no campo ESPÉCIE. Veririque se existe alguma "
                                          "espécie definida. É necessário pelo menos 1 Espécie Monetária";
}

void TstFinanceiroUi::campoDR()
{
    QFETCH(bool, comEspecies);
    QFETCH(QString, teclas);
    QFETCH(QString, letra);
    QFETCH(QString, legenda);
    QFETCH(QString, especie);
    QFETCH(QString, mensagem);
    Mesa m;
    // TIPOESP holds the species list; emptying it makes the lookup after r fail.
    if (!comEspecies)
        m.fx.connection->execute(QStringLiteral("DELETE FROM TIPOESP"));
    m.desk.clickIcon(QStringLiteral("img_financeiro"));
    QTest::mouseClick(m.w<QPushButton>("BitBtn26"), Qt::LeftButton);
    QTest::keyClicks(m.w<QLineEdit>("Edit_DR"), teclas);
    QCOMPARE(m.w<QLineEdit>("Edit_DR")->text(), letra);
    QCOMPARE(m.texto("LBL_TIPO"), legenda);
    QCOMPARE(m.w<QComboBox>("ComboBox_especie")->currentText(), especie);
    QCOMPARE(m.msgs().lastText(), mensagem);
    // An accepted letter moves the focus on to the category; with nothing accepted the focus is
    // not checked.
    if (!letra.isEmpty())
        QVERIFY(m.w<QComboBox>("ComboBox_categoria")->hasFocus());
}

void TstFinanceiroUi::enterPassaAoProximoCampo()
{
    Mesa m;
    m.desk.clickIcon(QStringLiteral("img_financeiro"));
    QTest::mouseClick(m.w<QPushButton>("BitBtn26"), Qt::LeftButton);
    // The Return order of the entry fields, ending on BitBtn24.
    const char* ordem[] = { "Edit_descricao", "Edit_DR", "ComboBox_categoria", "Edit_valor", "ComboBox_especie",
        "Edit_data", "ComboBox_parcelas", "BitBtn24" };
    m.w<QWidget>(ordem[0])->setFocus();
    // Seven presses for eight controls: each step checks the focus is on the expected control and
    // presses Return there, so after the last press BitBtn24 must hold the focus.
    for (int i = 0; i + 1 < 8; ++i) {
        QVERIFY2(m.w<QWidget>(ordem[i])->hasFocus(), ordem[i]);
        QTest::keyClick(m.w<QWidget>(ordem[i]), Qt::Key_Return);
    }
    QVERIFY(m.w<QWidget>("BitBtn24")->hasFocus());
}

void TstFinanceiroUi::edicaoDeDespesaNegativa()
{
    Mesa m;
    // -2000 cents as an expense, already occurred, so its amount is -20,00.
    const qint64 id = m.linha(kHoje, -2000, std::nullopt, "S", QStringLiteral("ESTORNO"));
    m.desk.clickIcon(QStringLiteral("img_financeiro"));
    m.escolherLinha(id);
    m.acionar("AlterarDados1");
    QCOMPARE(m.painel->modo(), TPanel_financeiro::Modo::Edicao);
    QCOMPARE(m.w<QLineEdit>("Edit_DR")->text(), QStringLiteral("D"));
    // In edit mode the type caption comes back in capitals, unlike the 'Despesas' shown while
    // typing a new entry.
    QCOMPARE(m.texto("LBL_TIPO"), QStringLiteral("DESPESAS"));
    QCOMPARE(m.w<QLineEdit>("Edit_valor")->text(), QStringLiteral("-20,00"));
    // While editing, BitBtn26 becomes &Cancelar.
    QCOMPARE(m.w<QPushButton>("BitBtn26")->text(), QStringLiteral("&Cancelar"));
    testkit::typeInto(m.w<QLineEdit>("Edit_descricao"), QStringLiteral("ESTORNO LOJA"));
    QTest::mouseClick(m.w<QPushButton>("BitBtn24"), Qt::LeftButton);
    const auto r = finance::lerLancamento(*m.fx.connection, id);
    QCOMPARE(r->descricao, QStringLiteral("ESTORNO LOJA"));
    // The sign survives the edit: still an expense of -20,00, with no income set.
    QCOMPARE(r->despesas.value_or(Money()).raw(), Money::fromCents(-2000).raw());
    QVERIFY(!r->receitas);
    // A negative expense raises the balance: 0 - (-20,00) = R$ 20,00.
    QCOMPARE(m.texto("Lbl_saldo_geral"), QStringLiteral("R$ 20,00"));
    // Saving an edit updates the row in place instead of adding one.
    QCOMPARE(m.fx.connection->scalar(QStringLiteral("SELECT COUNT(*) FROM FINANCEIRO")).toInt(), 1);
}

void TstFinanceiroUi::falhaNaGravacaoMantemOsCampos()
{
    Mesa m;
    m.desk.clickIcon(QStringLiteral("img_financeiro"));
    m.digitarLancamento(QStringLiteral("TV"), QStringLiteral("d"), QStringLiteral("100"), QStringLiteral("10/03/2026"),
        QStringLiteral("3"));
    // Another copy of the program holds the database's write lock.
    auto outra = m.fx.secondConnection();
    // The transaction left open on the second connection makes the save fail for as long as it
    // lasts.
    outra->beginTrans();
    QTest::mouseClick(m.w<QPushButton>("BitBtn24"), Qt::LeftButton);
    outra->rollbackTrans();
    QVERIFY(m.msgs().lastText().startsWith(QStringLiteral("ERRO na Gravação da(s) Parcela(s)")));
    // None of the three instalments remains after the failed save, so the write is all or nothing.
    QCOMPARE(m.fx.connection->scalar(QStringLiteral("SELECT COUNT(*) FROM FINANCEIRO")).toInt(), 0);
    QCOMPARE(m.painel->modo(), TPanel_financeiro::Modo::Novo);
    QCOMPARE(m.w<QLineEdit>("Edit_descricao")->text(), QStringLiteral("TV"));
    // Once the lock is gone, the same click on the kept fields writes all three instalments.
    QTest::mouseClick(m.w<QPushButton>("BitBtn24"), Qt::LeftButton);
    QCOMPARE(m.fx.connection->scalar(QStringLiteral("SELECT COUNT(*) FROM FINANCEIRO")).toInt(), 3);
}

void TstFinanceiroUi::marcarOcorrido_data()
{
    QTest::addColumn<QString>("digitada");
    QTest::addColumn<int>("resposta"); // to the year/month question; -1 none expected
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<QString>("ocorrido");
    QTest::addColumn<QDate>("data");
    // A date in the shown month is accepted without a question and moves the entry to that day.
    QTest::newRow("same month") << "12/03/26" << -1 << ""
                                << "S" << QDate(2026, 3, 12);
    // On a refusal the entry stays a forecast on day 20, its original date.
    QTest::newRow("empty") << "" << -1 << "Informe a data que ocorreu"
                           << "N" << QDate(2026, 3, 20);
    QTest::newRow("unreadable") << "40/03/26" << -1 << "Data Inválida!"
                                << "N" << QDate(2026, 3, 20);
    // A date outside the month asks first; answering No leaves the entry as it was.
    QTest::newRow("other month, No")
        << "02/04/26" << int(Answer::No)
        << "Essa data não pertence ao MÊS em movimento, deseja realmente confirmar nesta data?"
        << "N" << QDate(2026, 3, 20);
    // Outside the year the question names the year, and Yes marks the entry occurred on the typed
    // date, moving it out of the shown month.
    QTest::newRow("other year, Yes")
        << "28/12/25" << int(Answer::Yes)
        << "Essa data não pertence ao ANO em movimento, deseja realmente confirmar nesta data?"
        << "S" << QDate(2025, 12, 28);
}

void TstFinanceiroUi::marcarOcorrido()
{
    QFETCH(QString, digitada);
    QFETCH(int, resposta);
    QFETCH(QString, mensagem);
    QFETCH(QString, ocorrido);
    QFETCH(QDate, data);
    Mesa m;
    // A forecast expense of R$ 50,00 on day 20.
    const qint64 id = m.linha(QDate(2026, 3, 20), 5000, std::nullopt, "N");
    m.desk.clickIcon(QStringLiteral("img_financeiro"));
    m.escolherLinha(id);
    m.acionar("Marcarprevisocomjocorrida1");
    QVERIFY(m.w<QWidget>("Panel_ocorreu")->isVisible());
    // The box opens prefilled with the entry's own date as dd/MM/yy.
    QCOMPARE(m.w<QLineEdit>("Edit_data_ocorreu")->text(), QStringLiteral("20/03/26"));
    // The answer is queued before Button1 is clicked, since the question comes during that click.
    if (resposta >= 0)
        m.msgs().queueAnswer(Answer(resposta));
    testkit::typeInto(m.w<QLineEdit>("Edit_data_ocorreu"), digitada);
    QTest::mouseClick(m.w<QPushButton>("Button1"), Qt::LeftButton);
    QCOMPARE(m.msgs().lastText(), mensagem);
    const auto r = finance::lerLancamento(*m.fx.connection, id);
    QCOMPARE(r->ocorrido, ocorrido);
    QCOMPARE(r->data, data);
    // The box stays open only while the entry is still a forecast, so another date can be typed.
    QCOMPARE(m.w<QWidget>("Panel_ocorreu")->isVisible(), ocorrido == QLatin1String("N"));
    // The occurred balance is checked only when the entry stayed in March, since a move to another
    // year takes it out of the month shown.
    if (ocorrido == QLatin1String("S") && data.month() == 3)
        QCOMPARE(m.texto("Lbl_saldo_ocor"), QStringLiteral("-R$ 50,00"));
}

// "Botão Direito na Lista mostra diversas opções!": the right button picks the
// row under it and opens the list's menu, whose entries then act on that row.
void TstFinanceiroUi::botaoDireitoEscolheALinha()
{
    Mesa m;
    m.linha(QDate(2026, 3, 20), 5000, std::nullopt, "N", QStringLiteral("LUZ"));
    const qint64 segunda = m.linha(QDate(2026, 3, 21), 7000, std::nullopt, "N", QStringLiteral("AGUA"));
    m.desk.clickIcon(QStringLiteral("img_financeiro"));
    auto* grade = m.w<QTableView>("DBGrid_financeiro");
    QCOMPARE(m.linhasNaGrade(), 2);
    const QModelIndex alvo = grade->model()->index(1, 0);
    // Emitting the signal at the centre of row 1's rectangle acts as a right click there, with no
    // real mouse event.
    emit grade->customContextMenuRequested(grade->visualRect(alvo).center());
    auto* menu = m.w<QMenu>("PopupMenu_financeiro");
    QVERIFY(menu->isVisible());
    // The click made row 1 current, so the menu's actions now work on it.
    QCOMPARE(grade->currentIndex().row(), 1);
    menu->hide();
    m.acionar("Troca_P_Receita");
    const auto r = finance::lerLancamento(*m.fx.connection, segunda);
    // The picked row swapped: its amount moved from expense to income and its description is
    // unchanged.
    QVERIFY(!r->despesas && r->receitas);
    QCOMPARE(r->descricao, QStringLiteral("AGUA"));
}

void TstFinanceiroUi::trocasEPrevisao()
{
    Mesa m;
    // An occurred expense of R$ 30,00 dated today.
    const qint64 id = m.linha(kHoje, 3000, std::nullopt, "S");
    m.desk.clickIcon(QStringLiteral("img_financeiro"));
    m.escolherLinha(id);
    m.acionar("Troca_P_Receita");
    // After the swap the same 30,00 counts as income, so the balance goes from -30,00 to +30,00.
    QCOMPARE(m.texto("Lbl_saldo_geral"), QStringLiteral("R$ 30,00"));
    m.acionar("Troca_P_Receita"); // already an income: refused, nothing lost
    QCOMPARE(m.msgs().lastText(), QStringLiteral("Esse lançamento já é uma Receita."));
    QCOMPARE(
        finance::lerLancamento(*m.fx.connection, id)->receitas.value_or(Money()).raw(), Money::fromUnits(30).raw());
    // Desmarcaretornlaumaprevisso1 sets OCORRIDO back to 'N', so the 30,00 moves from the occurred
    // balance to the forecast income total.
    m.acionar("Desmarcaretornlaumaprevisso1");
    QCOMPARE(finance::lerLancamento(*m.fx.connection, id)->ocorrido, QStringLiteral("N"));
    QCOMPARE(m.texto("LBL_Total_receitas_prev"), QStringLiteral("R$ 30,00"));
    QCOMPARE(m.texto("Lbl_saldo_ocor"), QStringLiteral("R$ 0,00"));
    // Swapping a forecast keeps it a forecast, now counted among forecast expenses.
    m.acionar("Troca_P_Despesa");
    QCOMPARE(m.texto("LBL_Total_despesas_prev"), QStringLiteral("R$ 30,00"));
    // The month's list goes to a spreadsheet that the desktop then opens.
    m.acionar("Exportar1");
    // The desk stub records each file handed to it to open; exactly one spreadsheet was written,
    // and it is not empty.
    QCOMPARE(m.desk.opened.size(), 1);
    QVERIFY(m.desk.opened.first().endsWith(QStringLiteral(".xlsx")));
    QVERIFY(QFileInfo(m.desk.opened.first()).size() > 0);
    m.acionar("Excluir");
    // Excluir removes the selected row; with the only row gone the balance is back to zero.
    QCOMPARE(m.linhasNaGrade(), 0);
    QCOMPARE(m.texto("Lbl_saldo_geral"), QStringLiteral("R$ 0,00"));
}

void TstFinanceiroUi::restricaoDoDia_data()
{
    QTest::addColumn<QString>("acao");
    QTest::addColumn<QString>("resposta");
    QTest::addColumn<int>("linhas");
    QTest::addColumn<QString>("legenda");
    QTest::addColumn<QString>("mensagem");
    // Columns: the QAction under menuLimitar, the text typed in the day box, the grid rows and
    // balance caption expected, and the last message.
    QTest::newRow("today") << "ApenasHoje1"
                           << "" << 2 << "Saldo Geral Hoje..:"
                           << "";
    // Only tomorrow's forecast falls on the 11th.
    QTest::newRow("a typed day") << "ApenasDia1"
                                 << "11/03/26" << 1 << "Saldo Geral do Dia..:"
                                 << "";
    // A bare day number is not read as a date: the message shows and the full month stays.
    QTest::newRow("15 is no date") << "ApenasDia1"
                                   << "15" << 4 << "Saldo Geral no Final do Mês:"
                                   << "Data inválida";
    // An empty answer is dropped without a message, keeping the full month.
    QTest::newRow("empty answer") << "ApenasDia1"
                                  << "" << 4 << "Saldo Geral no Final do Mês:"
                                  << "";
}

void TstFinanceiroUi::restricaoDoDia()
{
    QFETCH(QString, acao);
    QFETCH(QString, resposta);
    QFETCH(int, linhas);
    QFETCH(QString, legenda);
    QFETCH(QString, mensagem);
    Mesa m;
    // Four entries this month: today an expense of 10,00 and an income of 4,00, tomorrow a
    // forecast of 7,00, and 1,00 on day 1.
    m.linha(kHoje, 1000, std::nullopt, "S");
    m.linha(kHoje, std::nullopt, 400, "S");
    m.linha(kHoje.addDays(1), 700, std::nullopt, "N");
    m.linha(QDate(2026, 3, 1), 100, std::nullopt, "S");
    m.desk.clickIcon(QStringLiteral("img_financeiro"));
    QCOMPARE(m.linhasNaGrade(), 4);
    // The day box is a QInputDialog; the runner checks its caption and prompt, types resposta and
    // accepts it.
    setModalRunner([&](QDialog& d) {
        auto* caixa = qobject_cast<QInputDialog*>(&d);
        QVERIFY(caixa);
        QCOMPARE(caixa->windowTitle(), QStringLiteral("Mostrar Lançamentos"));
        QCOMPARE(caixa->labelText(), QStringLiteral("Lançamentos de qual dia do mês atual?"));
        caixa->setTextValue(resposta);
        caixa->accept();
    });
    control<QAction>(m.painel->menuLimitar(), acao.toLatin1().constData())->trigger();
    QCOMPARE(m.linhasNaGrade(), linhas);
    QCOMPARE(m.texto("LBL_legenda_saldo_geral"), legenda);
    QCOMPARE(m.msgs().lastText(), mensagem);
    if (acao == QLatin1String("ApenasHoje1"))
        QCOMPARE(m.texto("Lbl_saldo_geral"), QStringLiteral("-R$ 6,00"));
    // Another month drops the restriction.
    m.reabrir();
    QCOMPARE(m.linhasNaGrade(), 4);
    QCOMPARE(m.texto("LBL_legenda_saldo_geral"), QStringLiteral("Saldo Geral no Final do Mês:"));
}

void TstFinanceiroUi::zerarMes()
{
    Mesa m;
    // Three entries for user 1 (today, day 2 of this month and one next month) and one for user 2
    // today; only the first two are in user 1's grid for this month.
    m.linha(kHoje, 1000, std::nullopt, "S");
    m.linha(QDate(2026, 3, 2), 1000, std::nullopt, "S");
    m.linha(QDate(2026, 4, 2), 1000, std::nullopt, "N");
    m.linha(kHoje, 1000, std::nullopt, "S", QStringLiteral("DE OUTRO"), 2);
    m.desk.clickIcon(QStringLiteral("img_financeiro"));
    // The answer is queued before Image34 is clicked, since it answers the confirmation that click
    // raises.
    m.msgs().queueAnswer(Answer::No);
    QTest::mouseClick(m.w<QPushButton>("Image34"), Qt::LeftButton);
    // The confirmation defaults to No and carries a warning icon.
    QCOMPARE(m.msgs().messages.front().defaultButton, Answer::No);
    QCOMPARE(m.msgs().messages.front().icon, platform::MsgIcon::Warning);
    QCOMPARE(m.msgs().lastText(), QStringLiteral("Exclusão Cancelada!"));
    QCOMPARE(m.linhasNaGrade(), 2);
    // Zeroing under a day restriction deletes only that day.
    control<QAction>(m.painel->menuLimitar(), "ApenasHoje1")->trigger();
    m.msgs().queueAnswer(Answer::Yes);
    QTest::mouseClick(m.w<QPushButton>("Image34"), Qt::LeftButton);
    QCOMPARE(m.msgs().lastText(), QStringLiteral("Mês zerado com sucesso!"));
    // Under ApenasHoje1 only user 1's row dated today is deleted, taking the table from 4 rows to
    // 3.
    QCOMPARE(m.fx.connection->scalar(QStringLiteral("SELECT COUNT(*) FROM FINANCEIRO")).toInt(), 3);
    m.msgs().queueAnswer(Answer::Yes);
    control<QAction>(m.painel->menuLimitar(), "TodosMes1")->trigger();
    QTest::mouseClick(m.w<QPushButton>("Image34"), Qt::LeftButton);
    QCOMPARE(m.fx.connection->scalar(QStringLiteral("SELECT COUNT(*) FROM FINANCEIRO")).toInt(), 2);
}

void TstFinanceiroUi::contasDeHoje()
{
    Mesa m;
    m.linha(kHoje, 1000, std::nullopt, "N");
    m.linha(QDate(2026, 3, 2), 1000, std::nullopt, "S");
    auto* api = m.desk.services().find<FinanceiroApi>();
    // Only user 1's forecast dated today counts; user 2 owns no rows.
    QCOMPARE(api->contasAPagar(1, kHoje), 1);
    QCOMPARE(api->contasAPagar(2, kHoje), 0);
    // Behind the password: the panel waits for the login.
    api->abrirLancamentosDeHoje(false);
    QCOMPARE(m.desk.openPanel(), nullptr);
    m.desk.fireLoginAccepted();
    // Accepting the login opens the panel with today's notice shown and the grid limited to today.
    QCOMPARE(m.desk.openPanel(), m.painel);
    QVERIFY(m.w<QWidget>("Panel_aviso_hoje")->isVisible());
    QCOMPARE(m.texto("LBL_legenda_saldo_geral"), QStringLiteral("Saldo Geral Hoje..:"));
    QCOMPARE(m.linhasNaGrade(), 1);
    QTest::mouseClick(m.w<QPushButton>("BTN_FECHAR_AVISO"), Qt::LeftButton);
    QVERIFY(!m.w<QWidget>("Panel_aviso_hoje")->isVisible());
    control<QAction>(m.painel->menuLimitar(), "TodosMes1")->trigger();
    QCOMPARE(m.linhasNaGrade(), 2);
}

void TstFinanceiroUi::consulta()
{
    Mesa m;
    // A forecast of 10,00 on day 5 and an occurred 25,00 on day 6, both paid in DINHEIRO.
    m.linha(QDate(2026, 3, 5), 1000, std::nullopt, "N");
    m.linha(QDate(2026, 3, 6), 2500, std::nullopt, "S");
    m.desk.clickIcon(QStringLiteral("img_financeiro"));
    QTest::mouseClick(m.w<QPushButton>("Img_consulta"), Qt::LeftButton);
    Panel_detalhes* d = m.painel->detalhes();
    QVERIFY(d->isVisible());
    // Img_consulta stays disabled while the details panel is open and is enabled again on close.
    QVERIFY(!m.w<QPushButton>("Img_consulta")->isEnabled());
    QCOMPARE(control<QLabel>(d, "LBL_mes_ref")->text(), QStringLiteral("MARçO"));
    // Printing before any consultation has nothing to print.
    QTest::mouseClick(control<QWidget>(d, "Img_imprimir_consulta"), Qt::LeftButton);
    QCOMPARE(m.msgs().lastText(), QStringLiteral("Execute a consulta antes de imprimir (botão Executar)."));

    QTest::mouseClick(control<QPushButton>(d, "BTN_EXECUTAR"), Qt::LeftButton);
    auto* prev = control<QTableWidget>(d, "St_previsto");
    // The forecast table starts with a header row, ESPECIE, then the species rows; amounts are
    // right-aligned to twelve characters, as in '       10,00'.
    QCOMPARE(prev->rowCount(), 7);
    QCOMPARE(prev->item(0, 0)->text(), QStringLiteral("ESPECIE"));
    QCOMPARE(prev->item(1, 0)->text(), QStringLiteral("DINHEIRO"));
    QCOMPARE(prev->item(1, 1)->text(), QStringLiteral("       10,00"));
    QCOMPARE(control<QLabel>(d, "LBL_ocor_col2")->text(), QStringLiteral("   TOTAL   "));
    // The occurred 25,00 lands in the occurred total, apart from the forecast table.
    QCOMPARE(control<QLabel>(d, "LBL_total_ocorrido")->text(), QStringLiteral("25,00"));

    // Detailed by day: day 5 is stored as "05".
    QTest::mouseClick(control<QRadioButton>(d, "RB_diario"), Qt::LeftButton);
    QTest::mouseClick(control<QRadioButton>(d, "RB_especifica"), Qt::LeftButton);
    auto* escolha = control<QComboBox>(d, "ComboBox_escolha");
    // ComboBox_escolha lists 31 days; index 4 is day 5, the forecast entry's day.
    QCOMPARE(escolha->count(), 31);
    escolha->setCurrentIndex(4);
    QTest::mouseClick(control<QPushButton>(d, "BTN_EXECUTAR"), Qt::LeftButton);
    // By day, the columns take type headers and the rows show the entries' descriptions.
    QCOMPARE(prev->item(0, 1)->text(), QStringLiteral("  DESPESA  "));
    QCOMPARE(prev->item(1, 0)->text(), QStringLiteral("CONTA"));
    QCOMPARE(control<QLabel>(d, "LBL_total_previsto")->text(), QStringLiteral("10,00"));

    // Another month on the ledger changes only the caption.
    m.w<QComboBox>("ComboBox3")->setCurrentIndex(3);
    m.reabrir();
    QCOMPARE(control<QLabel>(d, "LBL_mes_ref")->text(), QStringLiteral("ABRIL"));
    // The previous results stay on screen until BTN_EXECUTAR runs again.
    QCOMPARE(prev->item(1, 0)->text(), QStringLiteral("CONTA"));

    // The direct print goes to the default printer.
    QTemporaryDir dir;
    platform::PdfPrinterTarget pdf(dir.filePath(QStringLiteral("consulta.pdf")));
    // While this target is installed, printing goes to a PDF file in dir; it is unset right after
    // the click.
    platform::PrinterTarget::setInstance(&pdf);
    m.msgs().queueAnswer(Answer::Yes);
    QTest::mouseClick(control<QWidget>(d, "Img_imprimir_consulta"), Qt::LeftButton);
    platform::PrinterTarget::setInstance(nullptr);
    // The confirmation before printing defaults to No; the queued Yes lets it go ahead, and the
    // PDF is written.
    QCOMPARE(m.msgs().messages.back().defaultButton, Answer::No);
    QVERIFY(QFileInfo(pdf.path()).size() > 0);

    QTest::mouseClick(control<QWidget>(d, "Img_fechar_detalhes"), Qt::LeftButton);
    QVERIFY(!d->isVisible());
    QVERIFY(m.w<QPushButton>("Img_consulta")->isEnabled());
}

void TstFinanceiroUi::relatorioDoMes_data()
{
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QString>("lanc");
    QTest::addColumn<QString>("grupo");
    QTest::addColumn<QString>("dia");
    QTest::addColumn<QString>("periodo");
    QTest::addColumn<QString>("legendaSaldo");
    QTest::addColumn<QString>("saldo");
    // Entries: income 5,00 occurred today, expense 10,00 forecast on day 20, and an occurred
    // 999,00 last month that reaches no balance; the whole month gives 5,00 - 10,00 = -5,00.
    QTest::newRow("month, all, by category") << "RB_mes_atual"
                                             << "RB_todos"
                                             << "RB_categoria"
                                             << ""
                                             << "O Mês todo"
                                             << "Saldo Final...: -"
                                             << "-R$ 5,00";
    // Forecasts only give -10,00; with a negative balance the legend ends in '-'.
    QTest::newRow("month, forecast, by date") << "RB_mes_atual"
                                              << "RB_previstos"
                                              << "RB_data"
                                              << ""
                                              << "O Mês todo"
                                              << "Saldo de Lanç. Previstos...: -"
                                              << "-R$ 10,00";
    // Up to today and occurred: only the 5,00 income.
    QTest::newRow("up to today, occurred") << "RB_ate_hoje"
                                           << "RB_ocorridos"
                                           << "RB_especie"
                                           << ""
                                           << "Até Hoje:10/03/26"
                                           << "Saldo de Lanç. Ocorridos...:"
                                           << "R$ 5,00";
    // One day, today: again only the 5,00 income.
    QTest::newRow("one day") << "RB_dia"
                             << "RB_todos"
                             << "RB_categoria"
                             << "10/03/26"
                             << "Em 10/03/26"
                             << "Saldo em 10/03/26..:"
                             << "R$ 5,00";
}

void TstFinanceiroUi::relatorioDoMes()
{
    QFETCH(QString, tipo);
    QFETCH(QString, lanc);
    QFETCH(QString, grupo);
    QFETCH(QString, dia);
    QFETCH(QString, periodo);
    QFETCH(QString, legendaSaldo);
    QFETCH(QString, saldo);
    Mesa m;
    m.linha(kHoje, std::nullopt, 500, "S");
    m.linha(QDate(2026, 3, 20), 1000, std::nullopt, "N");
    m.linha(QDate(2026, 2, 20), 99900, std::nullopt, "S");
    m.desk.clickIcon(QStringLiteral("img_financeiro"));
    QString legenda, valorSaldo, periodoImpresso, sub;
    bool dataVisivel = true;
    int paginas = 0;
    // setImpressao routes the print to this callback, which reads the prepared report's labels and
    // expression instead of printing.
    m.painel->setImpressao([&](report::Report& r, const QString& subtitulo) {
        sub = subtitulo;
        // A failed prepare() counts as zero pages.
        paginas = int(r.prepare() ? r.pageCount() : 0);
        legenda = r.find<report::Label>(QStringLiteral("QRLbl_saldo"))->caption();
        periodoImpresso = r.find<report::Label>(QStringLiteral("QRLbl_periodo"))->caption();
        valorSaldo = r.find<report::ExpressionItem>(QStringLiteral("QRExpr_saldo"))->text();
        dataVisivel = r.find<report::Label>(QStringLiteral("QRLbl_data"))->isVisible();
        QCOMPARE(r.title(), QStringLiteral("Finanças - Tarvo Agenda 2.7 Devo"));
    });
    // The report dialog's radio buttons are chosen by object name from the row; Edit_dia is filled
    // only for the one-day row.
    setModalRunner([&](QDialog& d) {
        QCOMPARE(d.windowTitle(), QStringLiteral("Tarvo Agenda 3.1 Devo"));
        control<QRadioButton>(&d, tipo.toLatin1().constData())->click();
        control<QRadioButton>(&d, lanc.toLatin1().constData())->click();
        control<QRadioButton>(&d, grupo.toLatin1().constData())->click();
        if (!dia.isEmpty())
            control<QLineEdit>(&d, "Edit_dia")->setText(dia);
        QTest::mouseClick(control<QPushButton>(&d, "BitBtn_imprimir"), Qt::LeftButton);
    });
    QTest::mouseClick(m.w<QPushButton>("Img_imprimir"), Qt::LeftButton);
    QCOMPARE(sub, QStringLiteral("Relatório de Finanças"));
    QCOMPARE(paginas, 1);
    QCOMPARE(periodoImpresso, periodo);
    QCOMPARE(legenda, legendaSaldo);
    QCOMPARE(valorSaldo, saldo);
    // The date label is hidden when the report is grouped by date.
    QCOMPARE(dataVisivel, grupo != QLatin1String("RB_data"));
}

void TstFinanceiroUi::relatorioComDataInvalida()
{
    Mesa m;
    m.desk.clickIcon(QStringLiteral("img_financeiro"));
    int impressos = 0;
    m.painel->setImpressao([&](report::Report&, const QString&) { ++impressos; });
    setModalRunner([&](QDialog& d) {
        // RB_periodo shows the from and until fields and hides the single-day field.
        control<QRadioButton>(&d, "RB_periodo")->click();
        QVERIFY(!control<QLineEdit>(&d, "Edit_de")->isHidden());
        QVERIFY(control<QLineEdit>(&d, "Edit_dia")->isHidden());
        control<QLineEdit>(&d, "Edit_de")->setText(QStringLiteral("01/03/26"));
        QTest::mouseClick(control<QPushButton>(&d, "BitBtn_imprimir"), Qt::LeftButton); // "Até" empty
        control<QLineEdit>(&d, "Edit_ate")->setText(QStringLiteral("31/02/26"));
        // 31/02/26 is no real date and is refused like the empty field.
        QTest::mouseClick(control<QPushButton>(&d, "BitBtn_imprimir"), Qt::LeftButton);
        control<QLineEdit>(&d, "Edit_ate")->setText(QStringLiteral("31/03/26"));
        // Only this third click reaches the print callback.
        QTest::mouseClick(control<QPushButton>(&d, "BitBtn_imprimir"), Qt::LeftButton);
        // F1 in the dialog asks the desk for help, which helps counts.
        QTest::keyClick(&d, Qt::Key_F1);
    });
    QTest::mouseClick(m.w<QPushButton>("Img_imprimir"), Qt::LeftButton);
    // The two refused prints (leaving a box may add its own notice).
    QVERIFY(m.msgs().messages.size() >= 2);
    // Every message, including any added on leaving a box, must be the same date refusal.
    for (const auto& msg : m.msgs().messages)
        QCOMPARE(msg.text, QStringLiteral("Data inválida"));
    QCOMPARE(impressos, 1);
    QCOMPARE(m.desk.helps, 1);
}

void TstFinanceiroUi::listaDeCategorias()
{
    Mesa m;
    m.desk.clickIcon(QStringLiteral("img_financeiro"));
    QCOMPARE(m.w<QComboBox>("ComboBox_categoria")->count(), 3);
    setModalRunner([&](QDialog& d) {
        QCOMPARE(d.windowTitle(), QStringLiteral("C A T E G O R I A S"));
        auto* novo = control<QPushButton>(&d, "BTN_NOVO");
        auto* grade = control<QTableWidget>(&d, "DBGrid_lista");
        QCOMPARE(grade->rowCount(), 4); // three names and the append line
        // The first BTN_NOVO click opens the name field and disables the grid; each later click
        // saves the typed name.
        QTest::mouseClick(novo, Qt::LeftButton);
        QVERIFY(!grade->isEnabled());
        testkit::typeInto(control<QLineEdit>(&d, "Edit_nome"), QStringLiteral("casa"));
        QTest::mouseClick(novo, Qt::LeftButton);
        // 'casa' is refused against CASA, so the duplicate check ignores case.
        QCOMPARE(m.msgs().lastText(), QStringLiteral("Categoria já existente!"));
        testkit::typeInto(control<QLineEdit>(&d, "Edit_nome"), QStringLiteral("SAÚDE"));
        QTest::mouseClick(novo, Qt::LeftButton);
        QCOMPARE(m.msgs().lastText(), QStringLiteral("Nova Categoria gravada com Sucesso!"));
        // The saved name adds one row ahead of the append line, 4 rows to 5.
        QCOMPARE(grade->rowCount(), 5);
        // The append line refuses typing; a name is renamed in place.
        grade->item(4, 0)->setText(QStringLiteral("NOVA"));
        QVERIFY(m.msgs().lastText().startsWith(QStringLiteral("Não é permitido inserir Novas Categorias")));
        QCOMPARE(grade->item(4, 0)->text(), QString());
        // Row 1 holds LAZER and is renamed in place by editing its cell; row 0, CASA, is then made
        // current and deleted with a queued Yes.
        grade->item(1, 0)->setText(QStringLiteral("DIVERSÃO"));
        grade->setCurrentCell(0, 0);
        m.msgs().queueAnswer(Answer::Yes);
        QTest::mouseClick(control<QPushButton>(&d, "BTN_EXCLUIR"), Qt::LeftButton);
        QCOMPARE(m.msgs().messages.back().title, QStringLiteral("Tarvo Agenda 2.2"));
        d.accept();
    });
    m.desk.runEntry(QStringLiteral("mnuCategorias"));
    // CASA deleted, LAZER renamed to DIVERSÃO and SAÚDE added, read back from the database.
    QCOMPARE(finance::nomesDaLista(*m.fx.connection, finance::Lista::Categoria),
        QStringList({ "DIVERSÃO", "MERCADO", QStringLiteral("SAÚDE") }));
    // The drop-down is read again at the next opening.
    QCOMPARE(m.w<QComboBox>("ComboBox_categoria")->count(), 0);
    m.desk.clickIcon(QStringLiteral("img_financeiro"));
    QCOMPARE(m.w<QComboBox>("ComboBox_categoria")->count(), 3);
}

QTEST_MAIN(TstFinanceiroUi)
#include "tst_financeiro_ui.moc"
