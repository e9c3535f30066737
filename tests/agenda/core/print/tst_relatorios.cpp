/*
 * Tests the appointment and contact reports of TForm_impress and the export helpers in
 * maintenance, against a database built fresh in a temporary folder for each test. init creates
 * the tables and a fixed set of appointments in early 2026 for two users. The data-driven tests
 * select these by day, week or month and compare the titles, including their order. The report
 * tests read named labels and expressions from the prepared report. The export tests set the
 * program folder themselves, then write, overwrite and reload RelatorioExp.QRP, and the tip test
 * uses the scripted settings store made in init.
 */
#include "agenda/core/data/Connection.h"
#include "agenda/core/data/DataSet.h"
#include "agenda/core/data/Schema.h"
#include "agenda/core/print/ExportacaoRelatorio.h"
#include "agenda/core/print/RelatorioCompromissos.h"
#include "agenda/core/print/TForm_impress.h"
#include "platform/BrFormat.h"
#include "platform/ProgramFolder.h"
#include "platform/Services.h"
#include "report/PageSet.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using maintenance::PeriodoRelatorio;

// Registers the period enum with Qt's meta-type system so it can serve as a QTest data column and
// be read back with QFETCH.
Q_DECLARE_METATYPE(PeriodoRelatorio)

class TstRelatorios : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void inicioDaSemana_data();
    void inicioDaSemana();
    void consultaSeleciona_data();
    void consultaSeleciona();
    void rotulosDoCabecalho_data();
    void rotulosDoCabecalho();
    void diaSemCompromissosNaoTemPaginas();
    void layoutsDeContatos_data();
    void layoutsDeContatos();
    void exportacaoSubstituiArquivo();
    void exportacaoComErroNaoGrava();
    void dicaUmaVezPorExecucao();

private:
    // Inserts one appointment for the given user code; the detail is derived from the title, and
    // MES gets br::monthKey of the same date, so each row carries the month key of its own day.
    void compromisso(const QString& titulo, const QDate& data, const QTime& hora, int usuario);
    // Inserts one contact of the given type with a fixed phone, always under user 1.
    void contato(const QString& nome, const QString& tipo);
    // Collects TITULO from the first row to the end in the dataset's own order, so the comparisons
    // check order as well as content.
    QStringList titulos(data::DataSet& ds);

    std::unique_ptr<platform::ScriptedServices> m_services;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<data::Connection> m_con;
};

void TstRelatorios::init()
{
    m_services = std::make_unique<platform::ScriptedServices>();
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    data::Connection::Options o;
    o.createIfMissing = true;
    // The database lives inside the temporary folder, so every test starts from empty V35 tables.
    m_con = std::make_unique<data::Connection>(m_dir->path(), o);
    data::Schema::createTables(*m_con, data::Schema::Version::V35);

    // 1 March 2026 is a Sunday, since 8 March is one in the week table below, so addDays(n) is day
    // n+1 of March: addDays(4) is the 5th.
    const QDate mar(2026, 3, 1);
    // User 3 through early March; the 5th has two, out of order of insertion.
    compromisso(QStringLiteral("dia 4"), mar.addDays(3), QTime(9, 0), 3);
    compromisso(QStringLiteral("dia 5 tarde"), mar.addDays(4), QTime(15, 30), 3);
    // Inserted after the afternoon one, so the day query has to order by time to list it first.
    compromisso(QStringLiteral("dia 5 manha"), mar.addDays(4), QTime(8, 15), 3);
    compromisso(QStringLiteral("dia 7"), mar.addDays(6), QTime(10, 0), 3);
    compromisso(QStringLiteral("dia 8"), mar.addDays(7), QTime(7, 0), 3);
    compromisso(QStringLiteral("dia 11"), mar.addDays(10), QTime(11, 0), 3);
    compromisso(QStringLiteral("dia 14"), mar.addDays(13), QTime(18, 0), 3);
    compromisso(QStringLiteral("dia 15"), mar.addDays(14), QTime(9, 0), 3);
    // These fall outside March on both sides: the month query must leave them out, and 28 February
    // also lies just before the week that opens on Sunday 1 March.
    compromisso(QStringLiteral("abril"), QDate(2026, 4, 5), QTime(9, 0), 3);
    compromisso(QStringLiteral("fev"), QDate(2026, 2, 28), QTime(9, 0), 3);
    // Another user on the same days.
    compromisso(QStringLiteral("outro 5"), mar.addDays(4), QTime(9, 0), 1);
    compromisso(QStringLiteral("outro 11"), mar.addDays(10), QTime(9, 0), 1);
}

// Released in reverse order of creation: the connection closes before the temporary folder holding
// its database is removed.
void TstRelatorios::cleanup()
{
    m_con.reset();
    m_dir.reset();
    m_services.reset();
}

void TstRelatorios::compromisso(const QString& titulo, const QDate& data, const QTime& hora, int usuario)
{
    m_con->execute(QStringLiteral("INSERT INTO COMPROMISSO (TITULO, DETALHE, DATAMAR, HORAMAR, COD_USU, MES) "
                                  "VALUES (:T, :DET, :D, :H, :U, :M)"),
        { { QStringLiteral("T"), titulo }, { QStringLiteral("DET"), QStringLiteral("detalhe de ") + titulo },
            { QStringLiteral("D"), data }, { QStringLiteral("H"), hora }, { QStringLiteral("U"), usuario },
            { QStringLiteral("M"), br::monthKey(data) } });
}

void TstRelatorios::contato(const QString& nome, const QString& tipo)
{
    m_con->execute(
        QStringLiteral("INSERT INTO FONES (NOMEAG, TIPO, FONE1, COD_USU) VALUES (:N, :T, '(11) 5555-0000', 1)"),
        { { QStringLiteral("N"), nome }, { QStringLiteral("T"), tipo } });
}

QStringList TstRelatorios::titulos(data::DataSet& ds)
{
    QStringList t;
    for (ds.first(); !ds.eof(); ds.next())
        t << ds.asString(QStringLiteral("TITULO"));
    return t;
}

void TstRelatorios::inicioDaSemana_data()
{
    QTest::addColumn<QDate>("data");
    QTest::addColumn<QDate>("domingo");
    // Each row maps a date to the Sunday that opens its week: Wednesday 11 March goes back three
    // days to Sunday 8.
    QTest::newRow("quarta 11/03") << QDate(2026, 3, 11) << QDate(2026, 3, 8);
    QTest::newRow("segunda 09/03") << QDate(2026, 3, 9) << QDate(2026, 3, 8);
    QTest::newRow("sabado 14/03") << QDate(2026, 3, 14) << QDate(2026, 3, 8);
    // A Sunday is its own week start, not the Sunday before it.
    QTest::newRow("domingo 08/03 abre a semana") << QDate(2026, 3, 8) << QDate(2026, 3, 8);
    // Thursday 1 January 2026 goes back four days into the previous year, to Sunday 28 December
    // 2025.
    QTest::newRow("virada do ano") << QDate(2026, 1, 1) << QDate(2025, 12, 28);
}

void TstRelatorios::inicioDaSemana()
{
    QFETCH(QDate, data);
    QFETCH(QDate, domingo);
    QCOMPARE(maintenance::inicioDaSemana(data), domingo);
    QCOMPARE(maintenance::inicioDaSemana(data).dayOfWeek(), Qt::Sunday);
}

void TstRelatorios::consultaSeleciona_data()
{
    QTest::addColumn<PeriodoRelatorio>("periodo");
    QTest::addColumn<QDate>("data");
    QTest::addColumn<int>("usuario");
    QTest::addColumn<QStringList>("esperados");
    // On the 5th for user 3, the morning row comes first though inserted last, and user 1's row on
    // that day is left out.
    QTest::newRow("dia 05/03 usuario 3") << PeriodoRelatorio::Dia << QDate(2026, 3, 5) << 3
                                         << QStringList { "dia 5 manha", "dia 5 tarde" };
    QTest::newRow("dia 05/03 usuario 1") << PeriodoRelatorio::Dia << QDate(2026, 3, 5) << 1
                                         << QStringList { "outro 5" };
    // 6 March holds no appointment, so the expected list is empty.
    QTest::newRow("dia sem nada") << PeriodoRelatorio::Dia << QDate(2026, 3, 6) << 3 << QStringList {};
    // The week runs from Sunday 8 to Saturday 14, so dia 15, on the next Sunday, is left out.
    QTest::newRow("semana de quarta 11/03")
        << PeriodoRelatorio::Semana << QDate(2026, 3, 11) << 3 << QStringList { "dia 8", "dia 11", "dia 14" };
    QTest::newRow("semana de domingo 08/03")
        << PeriodoRelatorio::Semana << QDate(2026, 3, 8) << 3 << QStringList { "dia 8", "dia 11", "dia 14" };
    // Saturday 7 March closes the week opened on Sunday 1 March: 28 February stays out, and 8
    // March already belongs to the next week.
    QTest::newRow("semana de sabado 07/03") << PeriodoRelatorio::Semana << QDate(2026, 3, 7) << 3
                                            << QStringList { "dia 4", "dia 5 manha", "dia 5 tarde", "dia 7" };
    // Only March for user 3, in date and time order, with abril and fev left out; 20 March selects
    // the same month as the 5th would.
    QTest::newRow("mes de marco") << PeriodoRelatorio::Mes << QDate(2026, 3, 20) << 3
                                  << QStringList { "dia 4", "dia 5 manha", "dia 5 tarde", "dia 7", "dia 8", "dia 11",
                                         "dia 14", "dia 15" };
}

void TstRelatorios::consultaSeleciona()
{
    QFETCH(PeriodoRelatorio, periodo);
    QFETCH(QDate, data);
    QFETCH(int, usuario);
    QFETCH(QStringList, esperados);
    // The host form runs the query on this connection, and prepararCompromissos fills
    // ADO_REL_COMP, which is then read back title by title.
    agenda::TForm_impress host(*m_con);
    host.prepararCompromissos(maintenance::consultaCompromissos(periodo, data, usuario), QStringLiteral("ZE"));
    QCOMPARE(titulos(host.ADO_REL_COMP()), esperados);
}

void TstRelatorios::rotulosDoCabecalho_data()
{
    QTest::addColumn<PeriodoRelatorio>("periodo");
    QTest::addColumn<QString>("rotulo");
    QTest::addColumn<QString>("texto");
    // All three rows use 5 March 2026, a Thursday: the day caption spells out weekday and date,
    // the week caption only month and year, and the month caption an upper-case short month.
    QTest::newRow("dia") << PeriodoRelatorio::Dia << "MOVIMENTO DO DIA:"
                         << "quinta-feira 05 março/2026";
    QTest::newRow("semana") << PeriodoRelatorio::Semana << "MOVIMENTO SEMANAL:"
                            << "março/2026";
    QTest::newRow("mes") << PeriodoRelatorio::Mes << "MOVIMENTO DO MÊS:"
                         << "MAR/2026";
}

void TstRelatorios::rotulosDoCabecalho()
{
    QFETCH(PeriodoRelatorio, periodo);
    QFETCH(QString, rotulo);
    QFETCH(QString, texto);
    agenda::TForm_impress host(*m_con);
    // The header labels are looked up by their object names in the report the host returned.
    report::Report& r = host.prepararCompromissos(
        maintenance::consultaCompromissos(periodo, QDate(2026, 3, 5), 3), QStringLiteral("ZE DA SILVA"));
    QCOMPARE(r.find<report::Label>(QStringLiteral("QRLabel19"))->caption(), rotulo);
    QCOMPARE(r.find<report::Label>(QStringLiteral("QRLbl_comp_mes"))->caption(), texto);
    QCOMPARE(r.find<report::Label>(QStringLiteral("QRLBL_USUARIO_COMP"))->caption(), QStringLiteral("ZE DA SILVA"));
    // The report renders the rows it selected and counts them in its summary.
    QVERIFY(r.prepare()->pageCount() >= 1);
    // The summary total has to equal the number of rows the dataset selected, whichever period is
    // used.
    QCOMPARE(r.find<report::ExpressionItem>(QStringLiteral("QRExpr_total"))->value().toInt(),
        host.ADO_REL_COMP().recordCount());
    // Any error the report collected while preparing goes into the failure text.
    QVERIFY2(r.errors().isEmpty(), qPrintable(r.errors().join(u'\n')));
}

void TstRelatorios::diaSemCompromissosNaoTemPaginas()
{
    agenda::TForm_impress host(*m_con);
    report::Report& r = host.prepararCompromissos(
        maintenance::consultaCompromissos(PeriodoRelatorio::Dia, QDate(2026, 3, 6), 3), QStringLiteral("ZE"));
    // With no rows for the day, the report produces no pages and preview returns false.
    QCOMPARE(r.prepare()->pageCount(), 0);
    QVERIFY(!r.preview());
    // Asked to print when empty, the same report gives its page.
    r.setPrintIfEmpty(true);
    // Only the print-if-empty flag changes between the two prepares; the dataset is still empty.
    QCOMPARE(r.prepare()->pageCount(), 1);
}

void TstRelatorios::layoutsDeContatos_data()
{
    QTest::addColumn<maintenance::ModeloContatos>("modelo");
    QTest::addColumn<QString>("nome");
    // Each contact model maps to the object name of the report the host must return for it.
    QTest::newRow("mod I") << maintenance::ModeloContatos::Completo << "QR_Contatos";
    QTest::newRow("mod II") << maintenance::ModeloContatos::Detalhado << "QR_Contatos2";
    QTest::newRow("resumido") << maintenance::ModeloContatos::Resumido << "QR_ContatosRes";
}

void TstRelatorios::layoutsDeContatos()
{
    QFETCH(maintenance::ModeloContatos, modelo);
    QFETCH(QString, nome);
    // Seventy contacts named Contato 00 to Contato 69 with two-digit zero padding; i % 3 == 0
    // makes 24 of them Clientes and 46 Pessoal.
    for (int i = 0; i < 70; ++i)
        contato(QStringLiteral("Contato %1").arg(i, 2, 10, QLatin1Char('0')),
            i % 3 == 0 ? QStringLiteral("Clientes") : QStringLiteral("Pessoal"));
    agenda::TForm_impress host(*m_con);
    report::Report& r = host.prepararContatos(modelo, QStringLiteral("MARIA"));
    QCOMPARE(r.name(), nome);
    // The report returned is the very object the host keeps for that model.
    QCOMPARE(&r, &host.contatos(modelo));
    QCOMPARE(r.find<report::Label>(QStringLiteral("QRLBL_USUARIO_FONE"))->caption(), QStringLiteral("MARIA"));
    const auto paginas = r.prepare();
    QVERIFY(paginas->pageCount() >= 1);
    // The total counts all 70 contacts across both types.
    QCOMPARE(r.find<report::ExpressionItem>(QStringLiteral("QRExpr_total"))->value().toInt(), 70);
    QVERIFY2(r.errors().isEmpty(), qPrintable(r.errors().join(u'\n')));
    // These contacts have no birthday: the summary layout leaves the column empty.
    if (auto* aniversario = r.find<report::ExpressionItem>(QStringLiteral("QRExpr_aniversario")))
        QCOMPARE(aniversario->text(), QString());

    // No contact: no pages.
    m_con->execute(QStringLiteral("DELETE FROM FONES"));
    // After the table is emptied, preparing the same model again gives no pages.
    QCOMPARE(host.prepararContatos(modelo, QStringLiteral("MARIA")).prepare()->pageCount(), 0);
}

void TstRelatorios::exportacaoSubstituiArquivo()
{
    // A program folder with blanks in its path.
    const QString programa = m_dir->filePath(QStringLiteral("Meus Programas/Tarvo Agenda"));
    QVERIFY(QDir().mkpath(programa));
    platform::setProgramFolder(programa);

    agenda::TForm_impress host(*m_con);
    // The first export holds all of March for user 3: eight appointments.
    report::Report& semana = host.prepararCompromissos(
        maintenance::consultaCompromissos(PeriodoRelatorio::Mes, QDate(2026, 3, 5), 3), QStringLiteral("ZE"));
    QString erro;
    QVERIFY2(maintenance::salvarExportacao(*semana.prepare(), &erro), qPrintable(erro));
    const QString arquivo = maintenance::arquivoExportacao();
    // The export path is the program folder plus exportados/RelatorioExp.QRP, kept as is even with
    // blanks in the folder names.
    QCOMPARE(arquivo, programa + QStringLiteral("/exportados/RelatorioExp.QRP"));
    const qint64 tamanhoMes = QFileInfo(arquivo).size();

    // The next export replaces the file with the new pages.
    report::Report& dia = host.prepararCompromissos(
        maintenance::consultaCompromissos(PeriodoRelatorio::Dia, QDate(2026, 3, 11), 3), QStringLiteral("ZE"));
    // The second export holds one day, 11 March, with a single appointment.
    const auto paginasDia = dia.prepare();
    QVERIFY2(maintenance::salvarExportacao(*paginasDia, &erro), qPrintable(erro));
    QVERIFY(QFileInfo(arquivo).size() != tamanhoMes);
    report::PageSet lido;
    // Reading the file back shows it holds the second export only: the same page count and an
    // equal first page.
    QVERIFY2(lido.loadFromFile(arquivo), qPrintable(lido.errorString()));
    QCOMPARE(lido.pageCount(), paginasDia->pageCount());
    QCOMPARE(lido.page(1), paginasDia->page(1));
}

void TstRelatorios::exportacaoComErroNaoGrava()
{
    // The program folder is the temporary folder itself, so the export target is
    // exportados/RelatorioExp.QRP inside it.
    platform::setProgramFolder(m_dir->path());
    // A folder where the file should be: the file cannot be written.
    QVERIFY(QDir().mkpath(m_dir->filePath(QStringLiteral("exportados/RelatorioExp.QRP"))));
    agenda::TForm_impress host(*m_con);
    report::Report& r = host.prepararCompromissos(
        maintenance::consultaCompromissos(PeriodoRelatorio::Dia, QDate(2026, 3, 5), 3), QStringLiteral("ZE"));
    QString erro;
    // The save fails, and the error text names the file it could not write.
    QVERIFY(!maintenance::salvarExportacao(*r.prepare(), &erro));
    QVERIFY2(erro.contains(QStringLiteral("RelatorioExp.QRP")), qPrintable(erro));
}

void TstRelatorios::dicaUmaVezPorExecucao()
{
    // Starts a fresh run first, so nothing marked by an earlier test counts.
    maintenance::iniciarExecucaoExportacao();
    QVERIFY(!maintenance::dicaExportacaoMostrada());
    maintenance::marcarDicaExportacaoMostrada();
    QVERIFY(maintenance::dicaExportacaoMostrada());
    // A store that fails still remembers the tip for this run.
    m_services->settings.failReads = true;
    // With reads failing, the answer still comes from what this run marked.
    QVERIFY(maintenance::dicaExportacaoMostrada());
    m_services->settings.failReads = false;
    // The next run starts without it.
    maintenance::iniciarExecucaoExportacao();
    QVERIFY(!maintenance::dicaExportacaoMostrada());
    // Splitting the tip text on carriage returns gives four pieces, so it has three separators.
    QCOMPARE(maintenance::textoDicaExportacao().split(u'\r').size(), 4);
}

QTEST_MAIN(TstRelatorios)
#include "tst_relatorios.moc"
