/*
 * Drives the task window through the desk shell over a fixture database, clicking its buttons and
 * menu actions and checking the grids, the message log and the stored rows. Each test builds a
 * Mesa, which installs the task manager for user code 1 and sets a modal runner that answers each
 * input box from a queue while recording its title and length limit. Tasks and activities are
 * often created straight through the tarefas database functions before the window opens, so its
 * first listing already shows them. Percentages, colours and selection are read back from two
 * grids: DBGrid1 for tasks and DBGrid2 for the current task's activities.
 */
#include "agenda/appointments/tasks/TarefasDb.h"
#include "agenda/appointments/tasks/ui/InstallTarefas.h"
#include "agenda/appointments/tasks/ui/TForm_tarefas.h"
#include "agenda/appointments/ui/CompromissosApi.h"
#include "agenda/appointments/ui/InstallAppointments.h"
#include "agenda/core/ui/kit/Modal.h"
#include "support/AgendaFixture.h"
#include "support/Controls.h"
#include "support/ShellStub.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <deque>

using namespace agenda;
using platform::Answer;
using testkit::control;

namespace {

// Fixed day of the fixture clock, also used as the creation day of tasks, so a new task row is
// expected to show it as "10/03/26".
const QDate kHoje(2026, 3, 10);

// The desk stand-in with the task manager installed, as ANA (code 1). The
// input boxes are answered from a queue (a null text cancels).
struct Mesa
{
    // Two users, ANA first and BRUNO second, with the clock at 9:30 on kHoje; the done time
    // "09:30:00" that atividades expects comes from this clock.
    testkit::AgendaFixture fx { { QStringLiteral("ANA"), QStringLiteral("BRUNO") }, QDateTime(kHoje, QTime(9, 30)) };
    testkit::ShellStub desk { *fx.connection };
    // Answers for the input boxes, consumed front first, one per box; once the queue is empty
    // every further box gets a null answer and is cancelled.
    std::deque<QString> respostas;
    // Title and maximum length of each input box, in the order the boxes appeared, so a test can
    // check both what was asked and how long the answer may be.
    QStringList titulosDasCaixas;
    QList<int> limites;

    Mesa()
    {
        // Makes ANA the current user, so the window lists only tasks of code 1 and a task created
        // for code 2 stays out, as atividades checks.
        desk.current.code = 1;
        installTarefas(desk);
        // Any dialog other than an input box returns from the runner untouched, neither accepted
        // nor rejected.
        setModalRunner([this](QDialog& d) {
            if (d.objectName() != QLatin1String("InputBox"))
                return;
            titulosDasCaixas << d.windowTitle();
            auto* edit = control<QLineEdit>(&d, "Edit");
            limites << edit->maxLength();
            // Reads the front answer before popping it; with nothing queued the null string below
            // rejects the box instead of leaving it waiting.
            const QString r = respostas.empty() ? QString() : respostas.front();
            if (!respostas.empty())
                respostas.pop_front();
            // Only a null string rejects; an empty string is still accepted, so the window itself
            // must turn empty or blank text into a cancel, as the rows of criarTarefa check.
            if (r.isNull()) {
                d.reject();
                return;
            }
            // Typed as a paste, accented letters included.
            edit->clear();
            edit->insert(r);
            d.accept();
        });
    }
    ~Mesa() { setModalRunner({}); }

    // Shown without exec so the test can click in it; declare the returned pointer after the Mesa
    // so the window is destroyed first.
    std::unique_ptr<TForm_tarefas> abrir()
    {
        auto w = std::make_unique<TForm_tarefas>(desk, desk.main.get());
        w->show();
        return w;
    }
    // Texts of column c from top to bottom; every row must have an item in that column.
    static QStringList coluna(QTableWidget* g, int c)
    {
        QStringList s;
        for (int r = 0; r < g->rowCount(); ++r)
            s << g->item(r, c)->text();
        return s;
    }
    // Counts every recorded message, questions included, so zero proves the window neither asked
    // nor reported anything.
    int mensagens() const { return int(fx.services.messages.messages.size()); }
};

} // namespace

class TestTarefasUi : public QObject
{
    Q_OBJECT

private slots:
    void iconeAbreJanela()
    {
        Mesa m;
        QString titulo;
        // Replaces the Mesa's runner only to capture the title of the window the icon runs; that
        // window is left unanswered.
        setModalRunner([&titulo](QDialog& d) { titulo = d.windowTitle(); });
        QVERIFY(m.desk.clickIcon(QStringLiteral("img_tarefas")));
        QCOMPARE(titulo, QStringLiteral("TARVO AGENDA 3.0 - TAREFAS"));
    }

    void criarTarefa_data()
    {
        QTest::addColumn<QString>("resposta");
        QTest::addColumn<QStringList>("tarefas");
        QTest::addColumn<QString>("mensagem");
        // Typed text is stored upper-cased; the other three rows (empty, only blanks, cancelled)
        // all end with the cancel message and no task.
        QTest::newRow("typed") << QStringLiteral("reforma da sala") << QStringList { QStringLiteral("REFORMA DA SALA") }
                               << QString();
        QTest::newRow("empty") << QString("") << QStringList() << QStringLiteral("Processo Cancelado!");
        QTest::newRow("blanks") << QStringLiteral("   ") << QStringList() << QStringLiteral("Processo Cancelado!");
        QTest::newRow("cancelled") << QString() << QStringList() << QStringLiteral("Processo Cancelado!");
    }

    void criarTarefa()
    {
        QFETCH(QString, resposta);
        QFETCH(QStringList, tarefas);
        QFETCH(QString, mensagem);
        Mesa m;
        auto w = m.abrir();
        m.respostas.push_back(resposta);
        // One click asks for the title through a single input box limited to 75 characters.
        QTest::mouseClick(control<QPushButton>(w.get(), "BTN_CRIAR_TAREFA"), Qt::LeftButton);
        QCOMPARE(m.titulosDasCaixas, QStringList { QStringLiteral("Informe o Título da Tarefa") });
        QCOMPARE(m.limites, QList<int> { 75 });
        auto* g = control<QTableWidget>(w.get(), "DBGrid1");
        QCOMPARE(Mesa::coluna(g, 0), tarefas);
        // A created task shows no message, so the last text stays empty.
        QCOMPARE(m.fx.services.messages.lastText(), mensagem);
        // The stored count for code 1 must match the grid, so a cancel writes nothing.
        QCOMPARE(int(tarefas::listarTarefas(*m.fx.connection, 1, false).size()), tarefas.size());
        if (!tarefas.isEmpty()) {
            // A new task shows its creation day, 0% done and blue text, and becomes the current
            // row; completaSaiNaProximaListagem shows black at 100%.
            QCOMPARE(Mesa::coluna(g, 1), QStringList { QStringLiteral("10/03/26") });
            QCOMPARE(Mesa::coluna(g, 2), QStringList { QStringLiteral("0%") });
            QCOMPARE(g->item(0, 0)->foreground().color(), QColor(Qt::blue));
            QCOMPARE(g->currentRow(), 0);
        }
    }

    // Activities created, done and undone through the window, the task's
    // percentage following in its row.
    void atividades()
    {
        Mesa m;
        // Only this task is ANA's, so OUTRA is row 0 and the code 2 task never shows.
        const qint64 outra = tarefas::criarTarefa(*m.fx.connection, 1, QStringLiteral("outra"), kHoje);
        tarefas::criarTarefa(*m.fx.connection, 2, QStringLiteral("de bruno"), kHoje);
        auto w = m.abrir();
        auto* tarefasG = control<QTableWidget>(w.get(), "DBGrid1");
        auto* ativG = control<QTableWidget>(w.get(), "DBGrid2");
        QCOMPARE(Mesa::coluna(tarefasG, 0), QStringList { QStringLiteral("OUTRA") });

        // One task title, three activity titles, then an empty answer that turns the fourth
        // activity click into a cancel.
        m.respostas = { QStringLiteral("mudança"), QStringLiteral("caixas"), QStringLiteral("transporte"),
            QStringLiteral("limpeza"), QString("") };
        QTest::mouseClick(control<QPushButton>(w.get(), "BTN_CRIAR_TAREFA"), Qt::LeftButton);
        // The new task is appended after OUTRA and becomes current, so the activities that follow
        // are created under it.
        QCOMPARE(tarefasG->currentRow(), 1);
        for (int i = 0; i < 4; ++i)
            QTest::mouseClick(control<QPushButton>(w.get(), "BTN_CRIAR_ATIV"), Qt::LeftButton);
        QCOMPARE(m.fx.services.messages.lastText(), QStringLiteral("Processo Cancelado!"));
        // mid(1) skips the task's own box; every activity box is titled with the current task's
        // upper-cased name, accent kept.
        QCOMPARE(m.titulosDasCaixas.mid(1), QStringList(4, QStringLiteral("Tarefa: MUDANÇA")));
        // Activity boxes allow 150 characters, twice the 75 of a task title.
        QCOMPARE(m.limites.last(), 150);
        QCOMPARE(Mesa::coluna(ativG, 0),
            (QStringList { QStringLiteral("CAIXAS"), QStringLiteral("TRANSPORTE"), QStringLiteral("LIMPEZA") }));
        // The last activity created becomes the current one.
        QCOMPARE(ativG->currentRow(), 2);

        // "Cumprir" on the first: asked with No as default; No changes nothing.
        ativG->setCurrentCell(0, 0);
        m.fx.services.messages.queueAnswer(Answer::No);
        QTest::mouseClick(control<QPushButton>(w.get(), "BTN_CUMPRIR"), Qt::LeftButton);
        const auto& pergunta = m.fx.services.messages.messages.back();
        QCOMPARE(pergunta.text, QStringLiteral("Deseja marcar como Cumprida essa Atividade?"));
        QCOMPARE(pergunta.title, QStringLiteral("Tarvo Agenda Devo - Tarefas"));
        QCOMPARE(pergunta.defaultButton, Answer::No);
        // Answering No leaves the task at 0%.
        QCOMPARE(tarefasG->item(1, 2)->text(), QStringLiteral("0%"));

        m.fx.services.messages.queueAnswer(Answer::Yes);
        QTest::mouseClick(control<QPushButton>(w.get(), "BTN_CUMPRIR"), Qt::LeftButton);
        // One of three done gives 33,33%, with two decimals and a comma; two of three below give
        // 66,67%, rounded.
        QCOMPARE(tarefasG->item(1, 2)->text(), QStringLiteral("33,33%"));
        // The done activity shows the fixture clock's day and time joined by "as".
        QCOMPARE(ativG->item(0, 2)->text(), QStringLiteral("10/03/26 as 09:30:00"));
        // Column 1 keeps the done flag in Qt::UserRole; the second activity is still not done.
        QCOMPARE(ativG->item(0, 1)->data(Qt::UserRole).toBool(), true);
        QCOMPARE(ativG->item(1, 1)->data(Qt::UserRole).toBool(), false);

        ativG->setCurrentCell(1, 0);
        m.fx.services.messages.queueAnswer(Answer::Yes);
        QTest::mouseClick(control<QPushButton>(w.get(), "BTN_CUMPRIR"), Qt::LeftButton);
        QCOMPARE(tarefasG->item(1, 2)->text(), QStringLiteral("66,67%"));

        // Acts on the current row, the second activity, taking the task back to one of three and
        // clearing that row's done time.
        control<QAction>(w.get(), "mnuDescumprir")->trigger();
        QCOMPARE(tarefasG->item(1, 2)->text(), QStringLiteral("33,33%"));
        QVERIFY(ativG->item(1, 2)->text().isEmpty());

        // Deleting the last done one: asked with the warning icon, No as default.
        ativG->setCurrentCell(0, 0);
        // Confirms deleting the first activity, the only one still done; the success message
        // follows the question, which is why the question is read second to last.
        m.fx.services.messages.queueAnswer(Answer::Yes);
        QTest::mouseClick(control<QPushButton>(w.get(), "BTN_EXCLUIR_ATIV"), Qt::LeftButton);
        QCOMPARE(m.fx.services.messages.lastText(), QStringLiteral("Atividade excluída com Sucesso!"));
        const auto& excluir = m.fx.services.messages.messages[m.fx.services.messages.messages.size() - 2];
        QCOMPARE(excluir.text, QStringLiteral("Deseja Realmente Excluir essa Atividade?"));
        QCOMPARE(excluir.title, QStringLiteral("TAREFAS"));
        QCOMPARE(excluir.icon, platform::MsgIcon::Warning);
        QCOMPARE(excluir.defaultButton, Answer::No);
        // With no done activity among the two left, the task drops to 0%.
        QCOMPARE(tarefasG->item(1, 2)->text(), QStringLiteral("0%"));
        QCOMPARE(Mesa::coluna(ativG, 0), (QStringList { QStringLiteral("TRANSPORTE"), QStringLiteral("LIMPEZA") }));

        // The other task's activities show when it is chosen.
        tarefasG->setCurrentCell(0, 0);
        // Choosing OUTRA reloads the activity grid for that task, which has no activities in the
        // database either.
        QCOMPARE(ativG->rowCount(), 0);
        QVERIFY(tarefas::listarAtividades(*m.fx.connection, outra).empty());
    }

    // A task with one activity: the window opens with both current, so Cumprir works without
    // choosing a row first.
    void completaSaiNaProximaListagem()
    {
        Mesa m;
        const qint64 t = tarefas::criarTarefa(*m.fx.connection, 1, QStringLiteral("pronta"), kHoje);
        tarefas::criarAtividade(*m.fx.connection, t, QStringLiteral("único passo"));
        auto w = m.abrir();
        auto* tarefasG = control<QTableWidget>(w.get(), "DBGrid1");
        m.fx.services.messages.queueAnswer(Answer::Yes);
        QTest::mouseClick(control<QPushButton>(w.get(), "BTN_CUMPRIR"), Qt::LeftButton);
        // One of one done gives 100%, and the finished task turns from blue to black.
        QCOMPARE(Mesa::coluna(tarefasG, 2), QStringList { QStringLiteral("100%") });
        QCOMPARE(tarefasG->item(0, 0)->foreground().color(), QColor(Qt::black));

        auto* filtro = control<QCheckBox>(w.get(), "CheckBox1");
        // Checked by default, the filter shows only unfinished tasks, yet the finished one stays
        // listed until the list is loaded again.
        QVERIFY(filtro->isChecked());
        QTest::mouseClick(filtro, Qt::LeftButton); // all tasks
        QCOMPARE(tarefasG->rowCount(), 1);
        QTest::mouseClick(filtro, Qt::LeftButton); // only the unfinished
        // Reloading with the filter on drops the finished task, and with no task chosen the
        // activity grid empties too.
        QCOMPARE(tarefasG->rowCount(), 0);
        QCOMPARE(control<QTableWidget>(w.get(), "DBGrid2")->rowCount(), 0);
    }

    void botaoDireitoEscolheALinha()
    {
        Mesa m;
        tarefas::criarTarefa(*m.fx.connection, 1, QStringLiteral("primeira"), kHoje);
        tarefas::criarTarefa(*m.fx.connection, 1, QStringLiteral("segunda"), kHoje);
        auto w = m.abrir();
        auto* g = control<QTableWidget>(w.get(), "DBGrid1");
        QCOMPARE(g->currentRow(), 0);
        // Emits the signal directly at the centre of row 1's first cell; the handler selects the
        // row under that point before showing the menu.
        emit g->customContextMenuRequested(g->visualItemRect(g->item(1, 0)).center());
        QCOMPARE(g->currentRow(), 1);
        auto* menu = control<QMenu>(w.get(), "PopupMenu_tarefas");
        QVERIFY(menu->isVisible());
        // Hides the popup so it is not left open when the window is destroyed.
        menu->hide();
    }

    void nadaEscolhidoNadaFaz()
    {
        Mesa m;
        auto w = m.abrir();
        // With no task listed, each of these buttons and the two actions below must return before
        // asking or reporting anything.
        for (const char* b : { "BTN_EXCLUIR_TAREFA", "BTN_CRIAR_ATIV", "BTN_EXCLUIR_ATIV", "BTN_CUMPRIR" })
            QTest::mouseClick(control<QPushButton>(w.get(), b), Qt::LeftButton);
        control<QAction>(w.get(), "mnuDescumprir")->trigger();
        control<QAction>(w.get(), "mnuCriarLembrete")->trigger();
        QCOMPARE(m.mensagens(), 0);
        QVERIFY(m.titulosDasCaixas.isEmpty());
        QVERIFY(w->isVisible());
    }

    void excluirTarefa()
    {
        Mesa m;
        const qint64 t = tarefas::criarTarefa(*m.fx.connection, 1, QStringLiteral("some"), kHoje);
        tarefas::criarAtividade(*m.fx.connection, t, QStringLiteral("a"));
        auto w = m.abrir();
        // Answering No keeps the task listed.
        m.fx.services.messages.queueAnswer(Answer::No);
        QTest::mouseClick(control<QPushButton>(w.get(), "BTN_EXCLUIR_TAREFA"), Qt::LeftButton);
        QCOMPARE(control<QTableWidget>(w.get(), "DBGrid1")->rowCount(), 1);
        m.fx.services.messages.queueAnswer(Answer::Yes);
        QTest::mouseClick(control<QPushButton>(w.get(), "BTN_EXCLUIR_TAREFA"), Qt::LeftButton);
        QCOMPARE(m.fx.services.messages.lastText(), QStringLiteral("Tarefa excluída com Sucesso!"));
        QCOMPARE(control<QTableWidget>(w.get(), "DBGrid1")->rowCount(), 0);
        // Deleting a task also removes its activities from TAREFAS_ATIV.
        QCOMPARE(m.fx.connection->scalar(QStringLiteral("SELECT COUNT(*) FROM TAREFAS_ATIV")).toInt(), 0);
    }

    void lembreteDaTarefa()
    {
        Mesa m;
        // Registers the appointment services, so the reminder action can find CompromissosApi.
        installAppointments(m.desk);
        tarefas::criarTarefa(*m.fx.connection, 1, QStringLiteral("pagar o aluguel"), kHoje);
        auto w = m.abrir();
        control<QAction>(w.get(), "mnuCriarLembrete")->trigger();
        // The action accepts and hides the task window, then opens the appointment editor in the
        // desk's panel.
        QCOMPARE(w->result(), int(QDialog::Accepted));
        QVERIFY(!w->isVisible());
        QWidget* painel = m.desk.openPanel();
        QVERIFY(painel);
        QVERIFY(m.desk.services().find<CompromissosApi>()->editorAberto());
        // The editor gets the task's title upper-cased and the LEMBRETE type.
        QCOMPARE(control<QLineEdit>(painel, "T_TITULO")->text(), QStringLiteral("PAGAR O ALUGUEL"));
        QCOMPARE(control<QComboBox>(painel, "cmb_tipo")->currentText(), QStringLiteral("LEMBRETE"));
    }

    void lembreteSemCompromissos()
    {
        Mesa m;
        tarefas::criarTarefa(*m.fx.connection, 1, QStringLiteral("x"), kHoje);
        auto w = m.abrir();
        control<QAction>(w.get(), "mnuCriarLembrete")->trigger();
        // Without the appointment services installed, the action only reports that the feature is
        // not available, and the window stays open.
        QCOMPARE(m.fx.services.messages.lastText(), featureNotAvailableText());
        QVERIFY(w->isVisible());
    }
};

// QTEST_MAIN creates a full application object, which the widgets need.
QTEST_MAIN(TestTarefasUi)
#include "tst_tarefas_ui.moc"
