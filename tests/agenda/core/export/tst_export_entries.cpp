// The export entries of the appointment and contact lists, through the
// installed features: what each entry sends to the workbook.
#include "agenda/appointments/ui/CompromissosApi.h"
#include "agenda/appointments/ui/InstallAppointments.h"
#include "agenda/appointments/ui/TPanel_compromissos.h"
#include "agenda/contacts/ui/InstallContacts.h"
#include "agenda/core/data/DataSet.h"
#include "support/AgendaFixture.h"
#include "support/ShellStub.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

using namespace agenda;

namespace {

// Reads the first worksheet's XML out of a workbook by running the external unzip tool with -p,
// which prints that member to standard output, and waits at most 30 seconds. If unzip cannot start
// or the member is absent, the result is empty, so the row checks fail with a count of 0 instead
// of crashing.
QString planilha(const QString& xlsx)
{
    QProcess p;
    p.start(QStringLiteral("unzip"), { QStringLiteral("-p"), xlsx, QStringLiteral("xl/worksheets/sheet1.xml") });
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Counts rows by their opening tags. The space after "row" keeps longer tag names that begin with
// "row" out of the count. The header row is counted too, which is why the tests expect one more
// than the number of records.
int linhas(const QString& sheet)
{
    return int(sheet.count(QRegularExpression(QStringLiteral("<row "))));
}

// Returns the first action anywhere below raiz whose text matches exactly. When none matches,
// qFatal ends the whole test run, so callers never receive the null return.
QAction* acao(QWidget* raiz, const QString& texto)
{
    for (QAction* a : raiz->findChildren<QAction*>()) {
        if (a->text() == texto)
            return a;
    }
    qFatal("no action %s", qPrintable(texto));
    return nullptr;
}

} // namespace

class TestExportEntries : public QObject
{
    Q_OBJECT

    std::unique_ptr<testkit::AgendaFixture> m_fx;
    // Stub shell the features are installed into. Its opened list holds every file it was asked to
    // open, which the tests read and cleanup deletes.
    std::unique_ptr<testkit::ShellStub> m_desk;

private slots:
    // Runs before each test, so every test starts from a fresh fixture database and shell.
    void init()
    {
        // Workbooks go to the test's own documents folder.
        QVERIFY(QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)));
        m_fx = std::make_unique<testkit::AgendaFixture>();
        auto& con = *m_fx->connection;
        const QDateTime hoje(QDate(2026, 3, 10), QTime(0, 0));
        // Four appointments of user 1, codes 1 to 4 and titles "ASSUNTO 1" to "ASSUNTO 4", with
        // CUMPRIDO set to "S", "N", null and "PEND" in that order and times 9:01 to 9:04. Only the
        // first is marked done, so three are expected in the full export.
        int n = 0;
        for (const QVariant& cumprido : { QVariant(QStringLiteral("S")), QVariant(QStringLiteral("N")), QVariant(),
                 QVariant(QStringLiteral("PEND")) }) {
            con.execute(QStringLiteral("INSERT INTO COMPROMISSO (CODIGO, TITULO, DATAMAR, HORAMAR, CUMPRIDO, COD_USU, "
                                       "TIPO) VALUES (:C, :T, :D, :H, :S, 1, 'Reunião')"),
                { { QStringLiteral("C"), ++n }, { QStringLiteral("T"), QStringLiteral("ASSUNTO %1").arg(n) },
                    { QStringLiteral("D"), hoje }, { QStringLiteral("H"), QDateTime(QDate(1899, 12, 30), QTime(9, n)) },
                    { QStringLiteral("S"), cumprido } });
        }
        // Code 9 is not done but belongs to user 2, so it shows whether the full export filters by
        // the current user.
        con.execute(QStringLiteral("INSERT INTO COMPROMISSO (CODIGO, TITULO, DATAMAR, CUMPRIDO, COD_USU) VALUES "
                                   "(9, 'DE OUTRO', :D, 'N', 2)"),
            { { QStringLiteral("D"), hoje } });
        // Two unshared contacts of user 1 with a postal code, which the full contact export must
        // carry.
        for (const char* nome : { "ANA PROPRIA 1", "ANA PROPRIA 2" })
            con.execute(QStringLiteral("INSERT INTO FONES (NOMEAG, CEP, COD_USU, COMPART) VALUES (:N, '01310-100', 1, "
                                       "'N')"),
                { { QStringLiteral("N"), QString::fromLatin1(nome) } });
        // User 2's contacts: the shared one may appear only in the listed export, and the private
        // one in neither.
        con.execute(
            QStringLiteral("INSERT INTO FONES (NOMEAG, COD_USU, COMPART) VALUES ('BRUNO COMPARTILHADO', 2, 'S')"));
        con.execute(QStringLiteral("INSERT INTO FONES (NOMEAG, COD_USU, COMPART) VALUES ('BRUNO PRIVADO', 2, 'N')"));

        m_desk = std::make_unique<testkit::ShellStub>(con);
        // The current user is set before the features are installed, and the user change is fired
        // after both installs, so the installed panels load user 1's data.
        m_desk->current.code = 1;
        installAppointments(*m_desk);
        installContacts(*m_desk);
        m_desk->fireUserChanged();
        m_desk->main->show();
    }
    // Deletes each workbook the stub was asked to open, then destroys the shell before the fixture
    // because the shell was built on the fixture's connection.
    void cleanup()
    {
        for (const QString& f : m_desk->opened)
            QFile::remove(f);
        m_desk.reset();
        m_fx.reset();
    }

    void appointmentsAll()
    {
        auto* api = m_desk->services().find<CompromissosApi>();
        QVERIFY(api);
        // The API object found is the appointments panel itself, cast to reach the menu of its
        // grid.
        acao(dynamic_cast<TPanel_compromissos*>(api)->menuDaGrade(), QStringLiteral("Exportar para o Excel ( todos )"))
            ->trigger();
        const auto& msgs = m_fx->services.messages.messages;
        // The first message explains the export and the second gives the count.
        QVERIFY(msgs.size() >= 2);
        QVERIFY(msgs[0].text.startsWith(QStringLiteral("Esse processo, exporta para o excel todos os compromissos")));
        // Not done: "N", "PEND" and the one without a mark; never the other user's.
        QCOMPARE(msgs[1].text, QStringLiteral("Total de compromissos a serem exportados....:3"));
        QCOMPARE(m_desk->opened.size(), 1);
        const QString sheet = planilha(m_desk->opened.constFirst());
        // The header plus the three exported appointments.
        QCOMPARE(linhas(sheet), 4);
        // The trailing '<' ends the cell text, so only a cell holding exactly that title matches.
        QVERIFY(!sheet.contains(QStringLiteral("ASSUNTO 1<")));
        QVERIFY(sheet.contains(QStringLiteral("ASSUNTO 3<")));
        QVERIFY(!sheet.contains(QStringLiteral("DE OUTRO")));
    }

    void appointmentsOnScreen()
    {
        auto* api = m_desk->services().find<CompromissosApi>();
        QVERIFY(api);
        QVERIFY(m_desk->clickIcon(QStringLiteral("img_compromissos")));
        QVERIFY(m_fx->services.messages.messages.empty());
        // The expected row count comes from what the panel lists after the icon click, not from
        // the seeded data.
        const int listados = int(api->codigosListados().size());
        QVERIFY(listados > 0); // the day's appointments the list shows
        acao(dynamic_cast<TPanel_compromissos*>(api)->menuDaGrade(), QStringLiteral("Exportar para o Excel (tela)"))
            ->trigger();
        QCOMPARE(m_desk->opened.size(), 1);
        const QString sheet = planilha(m_desk->opened.constFirst());
        // One row per listed appointment plus the header.
        QCOMPARE(linhas(sheet), listados + 1);
        for (const char* t : { ">COD<", ">HORA<", ">ASSUNTO<", ">TIPO<" })
            QVERIFY2(sheet.contains(QLatin1String(t)), t);
    }

    // Each row gives the menu entry, the number of contacts expected, texts that must appear and
    // texts that must not. ">NOME<" and ">NOMEAG<" are header cells, so the two entries title the
    // name column differently.
    void contactsListedAndAll_data()
    {
        QTest::addColumn<QString>("entrada");
        QTest::addColumn<int>("contatos");
        QTest::addColumn<QStringList>("presentes");
        QTest::addColumn<QStringList>("ausentes");
        QTest::newRow("listed: own and shared")
            << "Exportar para o Excel Esses (Resumido)" << 3
            << QStringList { "ANA PROPRIA 1", "BRUNO COMPARTILHADO", ">NOME<" } << QStringList { "BRUNO PRIVADO" };
        // Only user 1's two contacts. The absent text "BRUNO" covers both of user 2's contacts,
        // and the postal code shows that the full export carries that column.
        QTest::newRow("all: the user's own")
            << "Exportar para o Excel Todos os Contatos" << 2
            << QStringList { "ANA PROPRIA 2", ">NOMEAG<", "01310-100" } << QStringList { "BRUNO" };
    }
    void contactsListedAndAll()
    {
        QFETCH(QString, entrada);
        QFETCH(int, contatos);
        QFETCH(QStringList, presentes);
        QFETCH(QStringList, ausentes);
        // The contacts panel is looked up by its icon name, and the action is searched only inside
        // that panel.
        QWidget* painel = m_desk->panels.value(QStringLiteral("img_contatos"));
        QVERIFY(painel);
        QVERIFY(m_desk->clickIcon(QStringLiteral("img_contatos")));
        acao(painel, entrada)->trigger();
        QCOMPARE(m_desk->opened.size(), 1);
        const QString sheet = planilha(m_desk->opened.constFirst());
        QCOMPARE(linhas(sheet), contatos + 1);
        for (const QString& p : presentes)
            QVERIFY2(sheet.contains(p), qPrintable(p));
        for (const QString& a : ausentes)
            QVERIFY2(!sheet.contains(a), qPrintable(a));
    }
};

QTEST_MAIN(TestExportEntries)
#include "tst_export_entries.moc"
