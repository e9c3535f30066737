/*
 * Checks how contact reports pick their rows, and the window that runs them. A helper seeds five
 * contacts for users 1 and 2. selecao passes each report item and its filter fields to
 * selecaoRelatorio, runs the returned SQL with its bound parameters, and compares the names found;
 * rejected input must yield the fixed failure message instead. janela_relatorioDoContato installs
 * the reports feature on a desk stub, drives TFORM_PEN from inside the modal runner, and reads the
 * host's data set and report label after the preview button.
 */
#include "agenda/contacts/reports/FiltrosRelatorio.h"
#include "agenda/contacts/reports/RelatoriosContatosApi.h"
#include "agenda/contacts/reports/ui/InstallRelatoriosContatos.h"
#include "agenda/contacts/reports/ui/TFORM_PEN.h"
#include "agenda/core/data/DataSet.h"
#include "agenda/core/ui/kit/Modal.h"
#include "platform/Money.h"
#include "report/Report.h"
#include "support/AgendaFixture.h"
#include "support/Controls.h"
#include "support/ShellStub.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

using namespace contacts;
using testkit::control;

namespace {

// Contacts of user 1 and 2; CAIO is shared, EVA is user 2's own.
void contatos(data::Connection& con)
{
    const QString ins = QStringLiteral(
        "INSERT INTO FONES (NOMEAG, CIDADE, BAIRRO, UF, CEP, EST_CIVIL, RENDA, DATANASC, DIANASC, MESNASC, TIPO, "
        "COD_USU, COMPART) VALUES (:N, :C, :B, :UF, :CEP, :EC, :R, :DN, :D, :M, :T, :U, :S)");
    // DIANASC and MESNASC are derived from nasc as two-digit strings, so 3 May 1927 gives "03" and
    // "05".
    const struct
    {
        const char *n, *c, *b, *uf;
        int renda;
        QDate nasc;
        const char* tipo;
        int u;
        const char* s;
    } linhas[] = {
        { "ANA", "ARACAJU", "CENTRO", "SE", 1500, QDate(1927, 5, 3), "Pessoal", 1, "N" },
        { "BETO", "ARARAQUARA", "CENTRO NORTE", "SP", 900, QDate(1985, 5, 20), "Clientes", 1, "N" },
        { "CAIO", "ARACAJU", "JARDINS", "SE", 2000, QDate(2027 - 100, 12, 31), "Clientes", 2, "S" },
        { "DORA", "SAO PAULO", "CENTRO", "SP", 3000, QDate(2001, 5, 9), "Pessoal", 1, "N" },
        { "EVA", "ARACAJU", "CENTRO", "SE", 1500, QDate(1927, 5, 4), "Pessoal", 2, "N" },
    };
    for (const auto& l : linhas)
        con.execute(ins,
            { { "N", l.n }, { "C", l.c }, { "B", l.b }, { "UF", l.uf }, { "CEP", QStringLiteral("49000-000") },
                { "EC", QStringLiteral("CASADO") }, { "R", QVariant::fromValue(platform::Money::fromUnits(l.renda)) },
                { "DN", l.nasc }, { "D", QStringLiteral("%1").arg(l.nasc.day(), 2, 10, QLatin1Char('0')) },
                { "M", QStringLiteral("%1").arg(l.nasc.month(), 2, 10, QLatin1Char('0')) }, { "T", l.tipo },
                { "U", l.u }, { "S", l.s } });
}

} // namespace

class TstPen : public QObject
{
    Q_OBJECT

private slots:
    void selecao_data();
    void selecao();
    void janela_relatorioDoContato();
};

void TstPen::selecao_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<bool>("inicia");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("de");
    QTest::addColumn<QString>("ate");
    QTest::addColumn<QStringList>("nomes"); // in the order selected; empty with a message
    QTest::addColumn<bool>("ok");

    QTest::newRow("cidade igual") << "Relatório por Cidade" << false << "ARACAJU"
                                  << ""
                                  << "" << QStringList { "ANA", "CAIO" } << true;
    // A starts-with match on "ARA" adds BETO from ARARAQUARA to the two ARACAJU contacts.
    QTest::newRow("cidade inicia por") << "Relatório por Cidade" << true << "ARA"
                                       << ""
                                       << "" << QStringList { "ANA", "BETO", "CAIO" } << true;
    QTest::newRow("bairro igual") << "Relatório por Bairro" << false << "CENTRO"
                                  << ""
                                  << "" << QStringList { "ANA", "DORA" } << true;
    // A starts-with match on "CENTRO" adds BETO's "CENTRO NORTE", which an exact match leaves out.
    QTest::newRow("bairro inicia por") << "Relatório por Bairro" << true << "CENTRO"
                                       << ""
                                       << "" << QStringList { "ANA", "BETO", "DORA" } << true;
    QTest::newRow("estado") << "Relatório por Estado" << false << "SE"
                            << ""
                            << "" << QStringList { "ANA", "CAIO" } << true;
    // The quotes and OR are taken as part of the state value, so the search succeeds and finds
    // nothing.
    QTest::newRow("aspas ficam no valor") << "Relatório por Estado" << false << "SE' OR '1'='1"
                                          << ""
                                          << "" << QStringList {} << true;
    // Both ends are inclusive: "1.000,00" in the local format and "2000" take ANA at 1500 and CAIO
    // at exactly 2000, but not BETO at 900 or DORA at 3000.
    QTest::newRow("renda") << "Relatório por faixa de Renda" << false << ""
                           << "1.000,00"
                           << "2000" << QStringList { "ANA", "CAIO" } << true;
    QTest::newRow("renda inválida") << "Relatório por faixa de Renda" << false << ""
                                    << "mil"
                                    << "2000" << QStringList {} << false;
    QTest::newRow("código") << "Relatório por Código do contato" << false << "2"
                            << ""
                            << "" << QStringList { "BETO" } << true;
    // Extra text after the number must fail validation instead of widening the query.
    QTest::newRow("código com texto") << "Relatório por Código do contato" << false << "2 OR 1=1"
                                      << ""
                                      << "" << QStringList {} << false;
    QTest::newRow("nascidos antes de 1930") << "Relatório por Data de Nascimento" << false << ""
                                            << "01/01/1920"
                                            << "31/12/1929" << QStringList { "ANA", "CAIO" } << true;
    QTest::newRow("nascimento, último dia incluído") << "Relatório por Data de Nascimento" << false << ""
                                                     << "09/05/2001"
                                                     << "09/05/2001" << QStringList { "DORA" } << true;
    QTest::newRow("grupo ordenado por nome") << "Relatório de contatos por grupos" << false << "Clientes"
                                             << ""
                                             << "" << QStringList { "BETO", "CAIO" } << true;
    // This list is in the order checked, Clientes before Pessoal with names sorted within each.
    QTest::newRow("todos os meus") << "Relatório de todos os meus contatos" << false << ""
                                   << ""
                                   << "" << QStringList { "BETO", "CAIO", "ANA", "DORA" } << true;
    QTest::newRow("dia e mês") << "Relatório por Dia e Mês do Aniversário" << false << ""
                               << "01/05"
                               << "10/05" << QStringList { "ANA", "DORA" } << true;
    QTest::newRow("compartilhados") << "Relatório de contatos compartilhados" << false << ""
                                    << ""
                                    << "" << QStringList { "CAIO" } << true;
}

void TstPen::selecao()
{
    QFETCH(QString, item);
    QFETCH(bool, inicia);
    QFETCH(QString, texto);
    QFETCH(QString, de);
    QFETCH(QString, ate);
    QFETCH(QStringList, nomes);
    QFETCH(bool, ok);
    testkit::AgendaFixture f;
    contatos(*f.connection);
    // The request carries the item, the starts-with choice, the text, both range ends, 1 and 2026.
    const SelecaoRelatorio s = selecaoRelatorio({ item, inicia, texto, de, ate, 1, 2026 });
    QCOMPARE(s.ok, ok);
    if (!ok) {
        QCOMPARE(s.mensagem, QStringLiteral("Falha na pesquisa, verifique os dados informados"));
        return;
    }
    // The typed text must never follow a quote in the SQL, meaning it goes in as a bound parameter
    // and not as inlined literal text.
    QVERIFY(texto.isEmpty() || !s.sql.contains(QLatin1Char('\'') + texto));
    data::DataSet ds(*f.connection);
    ds.setSql(s.sql);
    for (auto it = s.params.cbegin(); it != s.params.cend(); ++it)
        ds.setParam(it.key(), it.value());
    ds.open();
    QStringList achados;
    for (int r = 0; r < ds.recordCount(); ++r)
        achados << ds.valueAt(r, QStringLiteral("NOMEAG")).toString();
    // Without ORDER BY the row order is not fixed, so the names are sorted; with it, the order is
    // compared as given.
    if (!s.sql.contains(QStringLiteral("ORDER BY")))
        achados.sort();
    QCOMPARE(achados, nomes);
}

// "Relatório" of the contact list opens the window; "Visualizar/Imprimir"
// hands the chosen layout, filled for the user, to the print path.
void TstPen::janela_relatorioDoContato()
{
    testkit::AgendaFixture f;
    contatos(*f.connection);
    testkit::ShellStub desk(*f.connection);
    desk.current.code = 1;
    desk.current.name = QStringLiteral("ANA");
    agenda::installRelatoriosContatos(desk);
    auto* relatorios = desk.services().find<contacts::RelatoriosContatosApi>();
    QVERIFY(relatorios);

    QStringList janelas;
    int linhas = -1;
    QString usuario;
    agenda::setModalRunner([&](QDialog& d) {
        janelas << d.objectName();
        if (auto* pen = qobject_cast<TFORM_PEN*>(&d)) {
            // Picks the first report, starts-with matching and layout model 2, types "ARA", then
            // previews; three rows are expected.
            control<QListWidget>(pen, "ListBox_relatorios")->setCurrentRow(0);
            control<QRadioButton>(pen, "rb_inicia")->setChecked(true);
            control<QRadioButton>(pen, "rb_modelo2")->setChecked(true);
            testkit::typeInto(control<QLineEdit>(pen, "Edit_filtro"), QStringLiteral("ARA"));
            control<QPushButton>(pen, "BTN_VISUALIZAR")->click();
            // The host's data set and report are read while the window still exists, before the
            // runner returns.
            linhas = pen->host().ADO_REL_FONE().recordCount();
            usuario = pen->host().QR_Contatos2().find<report::Label>(QStringLiteral("QRLBL_USUARIO_FONE"))->caption();
        }
    });
    relatorios->abrirRelatorios();
    // The runner captures locals by reference, so it is cleared before they go out of scope.
    agenda::setModalRunner({});
    // TFORM_PEN runs first and the preview opens a second window from inside it.
    QCOMPARE(janelas.size(), 2);
    QCOMPARE(janelas[0], QStringLiteral("TFORM_PEN"));
    QCOMPARE(linhas, 3);
    QCOMPARE(usuario, QStringLiteral("ANA"));
}

QTEST_MAIN(TstPen)
#include "tst_pen.moc"
