/*
 * Drives the appointments panel through the real desk window. Each test builds a Fixture that
 * points the program folder at a temporary directory, creates the schema, seeds three users and
 * installs the appointments feature as user 1. Rows are seeded straight through DadosDeInserir.
 * The panel is then worked by object name, by clicking, typing and setting fields, and results are
 * checked in the grid model, the scripted message log and the COMPROMISSO table. The scripted
 * services fix the clock and queue answers to questions, which makes "today" and every yes/no
 * reply repeatable. Observers record the panel's notices so that their kinds and order can be
 * compared.
 */
#include "agenda/appointments/ComemoracoesDb.h"
#include "agenda/appointments/CompromissoDb.h"
#include "agenda/appointments/RegrasCompromisso.h"
#include "agenda/appointments/ui/CompromissosApi.h"
#include "agenda/appointments/ui/GradeCompromissos.h"
#include "agenda/appointments/ui/InstallAppointments.h"
#include "agenda/appointments/ui/ListaCompromissos.h"
#include "agenda/appointments/ui/TForm_calendario.h"
#include "agenda/appointments/ui/TPanel_compromissos.h"
#include "agenda/contacts/email/EmailApi.h"
#include "agenda/core/PasswordHash.h"
#include "agenda/core/data/DataSet.h"
#include "agenda/core/data/Schema.h"
#include "agenda/core/print/ui/TForm_impressao.h"
#include "agenda/core/ui/TForm1_plus.h"
#include "agenda/core/ui/TForm_login.h"
#include "agenda/core/ui/kit/Modal.h"
#include "platform/ProgramFolder.h"
#include "platform/Services.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using namespace agenda;
using platform::Answer;
using platform::MsgIcon;

namespace {

// Records what the panel tells its observers.
struct Observador : CompromissosObserver
{
    // Each notice is stored as "kind code" text so that a whole sequence can be compared in one
    // QCOMPARE.
    QStringList avisos;
    void compromissoIncluido(qint64 c) override { avisos << QStringLiteral("incluido %1").arg(c); }
    void compromissoAlterado(qint64 c) override { avisos << QStringLiteral("alterado %1").arg(c); }
    void compromissoExcluido(qint64 c) override { avisos << QStringLiteral("excluido %1").arg(c); }
    void editorFechado() override { avisos << QStringLiteral("fechado"); }
};

// Matches the scripted clock's date, so rows seeded on it count as today's and earlier times today
// count as past.
const QDate kHoje(2026, 12, 14); // a Monday

// Types text as the keyboard would, accented letters included.
void digitar(QWidget* w, const QString& texto)
{
    // Sends a press and release carrying each character's text instead of calling setText, so the
    // widget's own key handling and change tracking run; the key code is 0 and the character
    // travels as text, so accented letters arrive too.
    for (const QChar c : texto) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &release);
    }
}

// A program folder with a fresh database, three users and the desk with the
// appointment feature installed, logged in as ANA (code 1).
struct Fixture
{
    // Declared first, so it is destroyed last, after the destructor has already closed the forms
    // and the connection that use files inside it.
    QTemporaryDir dir;
    platform::ScriptedServices services;
    std::unique_ptr<data::Connection> con;
    CurrentUser user;
    std::unique_ptr<TForm1_plus> main;
    std::unique_ptr<TForm_login> login;
    // Not owned here: it points at the object that installAppointments registered with the desk,
    // and it stays null when that object is not a TPanel_compromissos.
    TPanel_compromissos* painel = nullptr;

    Fixture()
    {
        // The folder must be set before the schema and connection are created, because both are
        // built from this path.
        platform::setProgramFolder(dir.path());
        data::Schema::create(dir.path());
        con = std::make_unique<data::Connection>(dir.path());
        const QList<QPair<int, QString>> users = { { 1, QStringLiteral("ANA CAROLINA SOUZA") },
            { 2, QStringLiteral("BRUNO") }, { 3, QStringLiteral("CARLA") } };
        // Inserts codes 1 to 3 with TIPO 'SEMPRE'. Users 2 and 3 later show up in the share list
        // and receive shared copies.
        for (const auto& [code, name] : users)
            con->execute(QStringLiteral("INSERT INTO SENHAS (COD_USU, USUARIO, TIPO) VALUES (:C, :U, 'SEMPRE')"),
                { { QStringLiteral("C"), code }, { QStringLiteral("U"), name } });
        // 09:30:15 on kHoje: the save check treats 09:30 on this day as not later than now.
        services.clock.set(QDateTime(kHoje, QTime(9, 30, 15)));
        user.code = 1;
        user.name = QStringLiteral("ANA CAROLINA SOUZA");
        user.lockMode = QStringLiteral("SEMPRE");
        // Both forms receive the same user object. Tests later change f.user and call
        // perUserRefresh, or read it back after a login change.
        main = std::make_unique<TForm1_plus>(*con, user);
        login = std::make_unique<TForm_login>(*con, user);
        installAppointments(*main);
        painel = dynamic_cast<TPanel_compromissos*>(main->services().find<CompromissosApi>());
        services.messages.clear(); // the desk's own notices about missing pictures
    }
    ~Fixture()
    {
        // Closes the forms before the connection they use, then clears the program folder so later
        // tests do not resolve paths into the removed directory.
        login.reset();
        main.reset();
        con.reset();
        platform::setProgramFolder(QString());
    }

    // Writes a row directly, bypassing the editor and its checks. Defaults are not done ("N"),
    // zero duration and type LEMBRETE; it returns the new row's code for later queries.
    qint64 inserir(int dono, const QDate& data, const QTime& hora, const QString& titulo,
        const QString& cumprido = QStringLiteral("N"), const QTime& duracao = QTime(0, 0),
        const QString& tipo = QStringLiteral("LEMBRETE"))
    {
        appointments::NovoCompromisso c;
        c.titulo = titulo;
        c.data = data;
        c.hora = hora;
        c.duracao = duracao;
        c.tipo = tipo;
        c.cumprido = cumprido;
        c.dono = dono;
        return appointments::DadosDeInserir(*con, c, dono, QString());
    }

    // qFatal stops the whole run when a name is missing, so a renamed control fails clearly
    // instead of crashing on a null pointer.
    template <typename T> T* w(const char* name) const
    {
        T* found = main->findChild<T*>(QString::fromLatin1(name));
        if (!found)
            qFatal("control %s not found", name);
        return found;
    }

    // Reads display text from one grid column. In these tests column 1 holds the time or date and
    // column 2 the title.
    QStringList colunaDaGrade(int col) const
    {
        auto* grade = w<QTableView>("DBGrid1");
        QStringList l;
        for (int r = 0; r < grade->model()->rowCount(); ++r)
            l << grade->model()->index(r, col).data().toString();
        return l;
    }

    // The where text is appended as is to a COUNT query; values are bound by name from p.
    int contar(const QString& where, const data::Params& p = {}) const
    {
        return con->scalar(QStringLiteral("SELECT COUNT(*) FROM COMPROMISSO WHERE ") + where, p).toInt();
    }

    // Fills the editor of a new appointment as the user types it.
    void novo(
        const QString& titulo, const QString& data, const QString& hora, const QString& durar = QStringLiteral("00:00"))
    {
        // Clicking New first resets the editor. The title is cleared and then typed key by key so
        // it counts as user input, while the date, time and duration are set directly. An empty
        // title is left empty.
        w<QPushButton>("BTN_NOVO")->click();
        auto* t = w<QLineEdit>("T_TITULO");
        t->clear();
        if (!titulo.isEmpty())
            digitar(t, titulo);
        auto* d = w<QLineEdit>("T_DATA");
        d->setText(data);
        w<QComboBox>("T_HORARIO")->setEditText(hora);
        w<QComboBox>("cmb_durar")->setEditText(durar);
    }

    // Text of the most recent message shown through the scripted services.
    QString ultima() const { return services.messages.lastText(); }
    // Converts a message constant to the form the message service displays, so it can be compared
    // with ultima().
    static QString tela(const QString& t) { return platform::MessageService::toDisplay(t); }
};

} // namespace

// QtTest runs each private slot as a test, and each _data slot supplies the rows of the slot with
// the same name.
class TstCompromissosUi : public QObject
{
    Q_OBJECT
private slots:
    void trocaDeUsuarioAbreOPainel();
    void listaDoDiaEDoMes();
    void gradeMarcaCumpridos();
    void verificacoesDoSalvar_data();
    void verificacoesDoSalvar();
    void novoGravaLinhaEMes();
    void novoChamadoDeOutroPainel();
    void conflitoNasDuasPontas_data();
    void conflitoNasDuasPontas();
    void edicaoNaoConflitaConsigo();
    void compartilhamento_data();
    void compartilhamento();
    void replicasNoSalvar();
    void cumprirDescumprirPendenciaExcluir();
    void fecharComAlteracoesPergunta_data();
    void fecharComAlteracoesPergunta();
    void excluirCumpridos();
    void caixaDeEmailExigeConta();
    void impressaoDoPainel();
    void calendarioAnualEDatasComemorativas();
    void horaEDuracaoInvalidas();
    void teclasDoEditor_data();
    void teclasDoEditor();
    void deskAbrePainelEAvisoDePendencias();
    void escritasDeOutraFuncaoAvisam_data();
    void escritasDeOutraFuncaoAvisam();
    void falhaDoBancoNaoPerdeNada();
};

void TstCompromissosUi::listaDoDiaEDoMes()
{
    Fixture f;
    // Seeds two open rows of user 1 today, one done and one pending today, one of user 2, and rows
    // later in December and in January.
    f.inserir(1, kHoje, QTime(10, 0), QStringLiteral("Dentista"), QStringLiteral("N"), QTime(0, 0),
        QStringLiteral("CONSULTA"));
    f.inserir(1, kHoje, QTime(8, 0), QStringLiteral("Café"), QStringLiteral("S"));
    f.inserir(1, kHoje, QTime(11, 0), QStringLiteral("Pendente"), QStringLiteral("PEND"));
    f.inserir(2, kHoje, QTime(9, 0), QStringLiteral("Do Bruno"));
    f.inserir(1, QDate(2026, 12, 20), QTime(7, 0), QStringLiteral("Dia 20"));
    f.inserir(1, QDate(2027, 1, 3), QTime(7, 0), QStringLiteral("Janeiro"));

    f.main->show();
    f.main->clickIcon(QStringLiteral("img_compromissos"));
    QVERIFY(f.painel->isVisible());
    // Checks the model's consistency on every later reload and reports any breach as a QtTest
    // failure.
    QAbstractItemModelTester tester(
        f.w<QTableView>("DBGrid1")->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);

    // The day: the user's own rows of that date, by time, pending ones left out.
    QCOMPARE(f.colunaDaGrade(2), (QStringList { "Café", "Dentista" }));
    // The day view shows times in HH:mm in column 1, under the HORA header, with column width 57.
    QCOMPARE(f.colunaDaGrade(1), (QStringList { "08:00", "10:00" }));
    QCOMPARE(f.w<QTableView>("DBGrid1")->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("HORA"));
    QCOMPARE(f.w<QLabel>("LBL_COMP_DIA_MES")->text(), QStringLiteral("Compromissos do dia"));
    QCOMPARE(f.main->dateLabel()->text(), QStringLiteral("segunda-feira, 14 de dezembro de 2026"));
    QCOMPARE(f.w<QTableView>("DBGrid1")->columnWidth(1), 57);

    // The type filter.
    auto* tipo = f.w<QComboBox>("CMB_TIPOCOMPROMISSO");
    QCOMPARE(tipo->count(), 10);
    QCOMPARE(tipo->itemText(0), QStringLiteral("Todos"));
    tipo->setCurrentIndex(tipo->findText(QStringLiteral("CONSULTA")));
    // MonthCalendar1Click rebuilds the list using the type now selected.
    f.painel->MonthCalendar1Click();
    QCOMPARE(f.colunaDaGrade(2), QStringList { "Dentista" });
    // Resets the filter so the month checks below see every type.
    tipo->setCurrentIndex(0);

    // The month: every row of December, dated.
    f.w<QRadioButton>("RB_MENSAIS")->click();
    // The month view keeps done rows but still leaves out pending ones. It lists by date then time
    // and shows dd/MM/yy under the DATA header, with width 67.
    QCOMPARE(f.colunaDaGrade(2), (QStringList { "Café", "Dentista", "Dia 20" }));
    QCOMPARE(f.colunaDaGrade(1), (QStringList { "14/12/26", "14/12/26", "20/12/26" }));
    QCOMPARE(f.w<QTableView>("DBGrid1")->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("DATA"));
    QCOMPARE(f.w<QTableView>("DBGrid1")->columnWidth(1), 67);
    QCOMPARE(f.w<QLabel>("LBL_COMP_DIA_MES")->text(), QStringLiteral("Compromissos do mês"));
    // Moving the calendar into January and clicking reloads the month view for the new month.
    f.painel->setDataDoCalendario(QDate(2027, 1, 10));
    f.painel->MonthCalendar1Click();
    QCOMPARE(f.colunaDaGrade(2), QStringList { "Janeiro" });
    QCOMPARE(f.w<QLabel>("LBL_COMP_DIA_MES")->text(), QStringLiteral("Compromissos do Mês"));

    // Back to the day view; a click on the calendar rebuilds the list.
    f.w<QRadioButton>("RB_DIARIOS")->click();
    QCOMPARE(f.w<QTableView>("DBGrid1")->columnWidth(1), 57);
    // Selecting a date on the calendar rebuilds the list by itself, with no explicit click call.
    f.w<QCalendarWidget>("MonthCalendar1")->setSelectedDate(QDate(2026, 12, 20));
    QCOMPARE(f.colunaDaGrade(2), QStringList { "Dia 20" });

    // Another user sees only his own.
    f.user.code = 2;
    f.user.name = QStringLiteral("BRUNO");
    f.main->perUserRefresh();
    f.painel->MonthCalendar1Click();
    QCOMPARE(f.colunaDaGrade(2), QStringList { "Do Bruno" });
    auto* lista = f.w<QListWidget>("CheckList");
    QCOMPARE(lista->count(), 2);
    QCOMPARE(lista->item(0)->text(), QStringLiteral("1-ANA CAROLINA SOUZA"));
    QCOMPARE(lista->item(1)->text(), QStringLiteral("3-CARLA"));
}

void TstCompromissosUi::gradeMarcaCumpridos()
{
    Fixture f;
    f.inserir(1, kHoje, QTime(8, 0), QStringLiteral("Feito"), QStringLiteral("S"));
    f.inserir(1, kHoje, QTime(10, 0), QStringLiteral("Aberto"));
    f.main->clickIcon(QStringLiteral("img_compromissos"));
    QAbstractItemModel* m = f.w<QTableView>("DBGrid1")->model();
    QCOMPARE(m->rowCount(), 2);
    QCOMPARE(m->index(0, 2).data().toString(), QStringLiteral("Feito"));
    // Done rows are struck out in black, and open rows are plain navy (0,0,128); the time column
    // is centred.
    QVERIFY(m->index(0, 2).data(Qt::FontRole).value<QFont>().strikeOut());
    QCOMPARE(m->index(0, 2).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::black));
    QVERIFY(!m->index(1, 2).data(Qt::FontRole).value<QFont>().strikeOut());
    QCOMPARE(m->index(1, 2).data(Qt::ForegroundRole).value<QColor>(), QColor(0, 0, 128));
    QCOMPARE(Qt::Alignment(m->index(1, 1).data(Qt::TextAlignmentRole).toInt()) & Qt::AlignHCenter, Qt::AlignHCenter);

    // The selected row is painted light yellow.
    auto* grade = f.w<QTableView>("DBGrid1");
    // The window must be shown so that grab() paints real pixels. The sample is taken three pixels
    // inside column 3's right edge at mid-row, away from the grid lines.
    f.main->show();
    grade->selectRow(1);
    const QRect linha = grade->visualRect(m->index(1, 3));
    const QImage imagem = grade->viewport()->grab().toImage();
    QCOMPARE(QColor(imagem.pixel(linha.right() - 3, linha.center().y())), QColor(255, 255, 128));
    const QRect outra = grade->visualRect(m->index(0, 3));
    QVERIFY(QColor(imagem.pixel(outra.right() - 3, outra.center().y())) != QColor(255, 255, 128));
}

void TstCompromissosUi::verificacoesDoSalvar_data()
{
    QTest::addColumn<QString>("titulo");
    QTest::addColumn<QString>("data");
    QTest::addColumn<QString>("hora");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<int>("icone");

    // The icon is compared as an int so that rows can carry it through an int column.
    const int info = int(MsgIcon::Information);
    const int erro = int(MsgIcon::Error);
    // The rows fill each field before the one under test, so exactly one check fails; with
    // everything empty, the title message wins.
    const QString passado = QStringLiteral("Não é permitido informar compromisso para Data atual (Hoje) com horário "
                                           "igual ou inferior a Atual!");
    // The title is checked first, then the date, then the time.
    QTest::newRow("sem título") << ""
                                << ""
                                << ""
                                << "Preencha o campo Título do Compromisso" << info;
    QTest::newRow("sem data") << "Reunião"
                              << ""
                              << "10:00"
                              << "Preencha o campo Data do Compromisso" << info;
    QTest::newRow("sem hora") << "Reunião"
                              << "15/12/26"
                              << ""
                              << "Preencha o campo Horário do Compromisso" << info;
    // 09:30 is the clock's own minute, so it counts as not later than now and is refused with the
    // error icon.
    QTest::newRow("hoje, minuto atual") << "Reunião"
                                        << "14/12/26"
                                        << "09:30" << passado << erro;
    QTest::newRow("hoje, mais cedo") << "Reunião"
                                     << "14/12/26"
                                     << "08:00" << passado << erro;
}

void TstCompromissosUi::verificacoesDoSalvar()
{
    QFETCH(QString, titulo);
    QFETCH(QString, data);
    QFETCH(QString, hora);
    QFETCH(QString, mensagem);
    QFETCH(int, icone);
    Fixture f;
    f.main->clickIcon(QStringLiteral("img_compromissos"));
    f.novo(titulo, data, hora);
    // Cleared after novo so that the single message counted comes from the save.
    f.services.messages.clear();
    f.w<QPushButton>("BTN_SALVAR")->click();
    QCOMPARE(f.services.messages.messages.size(), size_t(1));
    QCOMPARE(f.ultima(), mensagem);
    QCOMPARE(int(f.services.messages.messages.back().icon), icone);
    // Nothing written, the editor still open with what was typed.
    QCOMPARE(f.contar(QStringLiteral("1=1")), 0);
    QVERIFY(f.painel->editorAberto());
    QCOMPARE(f.w<QLineEdit>("T_TITULO")->text(), titulo);
}

void TstCompromissosUi::novoGravaLinhaEMes()
{
    Fixture f;
    f.main->clickIcon(QStringLiteral("img_compromissos"));
    // A new appointment starts with the last type used, "00:00" and no replica.
    f.w<QPushButton>("BTN_NOVO")->click();
    // A new editor uses the last type chosen, "00:00" duration and no replica. Delete and Complete
    // stay disabled because no row exists yet, while Replicate is enabled.
    QCOMPARE(f.w<QComboBox>("cmb_tipo")->currentText(), QStringLiteral("LEMBRETE"));
    QCOMPARE(f.w<QComboBox>("cmb_durar")->currentText(), QStringLiteral("00:00"));
    QVERIFY(f.w<QRadioButton>("RB_SEM_REPLICA")->isChecked());
    QVERIFY(!f.w<QPushButton>("BTN_EXCLUIR")->isEnabled());
    QVERIFY(!f.w<QPushButton>("BTN_CUMPRIR")->isEnabled());
    QVERIFY(f.w<QPushButton>("BTN_REPLICAR")->isEnabled());

    // Yesterday is accepted.
    f.novo(QStringLiteral("Ontem"), QStringLiteral("13/12/26"), QStringLiteral("10:00"), QStringLiteral("01:30"));
    f.w<QComboBox>("cmb_tipo")->setCurrentIndex(f.w<QComboBox>("cmb_tipo")->findText(QStringLiteral("REUNIÃO")));
    digitar(f.w<QPlainTextEdit>("T_CONTEUDO"), QStringLiteral("Sala 2"));
    f.w<QPushButton>("BTN_SALVAR")->click();
    QCOMPARE(f.ultima(), QStringLiteral("Compromisso Gravado Com Sucesso!"));
    QVERIFY(!f.painel->editorAberto());

    data::DataSet ds(*f.con);
    ds.setSql(QStringLiteral("SELECT * FROM COMPROMISSO"));
    ds.open();
    QCOMPARE(ds.recordCount(), 1);
    QCOMPARE(ds.asString(QStringLiteral("TITULO")), QStringLiteral("Ontem"));
    QCOMPARE(ds.asString(QStringLiteral("DETALHE")), QStringLiteral("Sala 2"));
    QCOMPARE(ds.asDate(QStringLiteral("DATAMAR")), QDate(2026, 12, 13));
    QCOMPARE(ds.asTime(QStringLiteral("HORAMAR")), QTime(10, 0));
    QCOMPARE(ds.asTime(QStringLiteral("DURACAO")), QTime(1, 30));
    // The month key is the lower-case month abbreviation and the year, taken from the
    // appointment's date.
    QCOMPARE(ds.asString(QStringLiteral("MES")), QStringLiteral("dez/2026"));
    QCOMPARE(ds.asString(QStringLiteral("CUMPRIDO")), QStringLiteral("N"));
    QCOMPARE(ds.asString(QStringLiteral("TIPO")), QStringLiteral("REUNIÃO"));
    QCOMPARE(ds.asInteger(QStringLiteral("COD_USU")), 1);
    // A row saved without a replica has an empty REPLICA.
    QCOMPARE(ds.asString(QStringLiteral("REPLICA")), QString());
    // HORAMAR is stored as a date-time on the 1899-12-30 base day; only its time part carries
    // meaning.
    QCOMPARE(ds.value(QStringLiteral("HORAMAR")).toString().left(10), QStringLiteral("1899-12-30"));

    // The type just used comes first next time.
    f.w<QPushButton>("BTN_NOVO")->click();
    // The type saved last becomes the default for the next new appointment.
    QCOMPARE(f.w<QComboBox>("cmb_tipo")->currentText(), QStringLiteral("REUNIÃO"));
}

void TstCompromissosUi::novoChamadoDeOutroPainel()
{
    Fixture f;
    auto* contatos = new QWidget;
    // Registers a plain widget as the contacts panel and opens it, so the test can check that the
    // request switches panels.
    f.main->setPanel(QStringLiteral("img_contatos"), contatos);
    f.main->show();
    f.main->clickIcon(QStringLiteral("img_contatos"));
    // The contact list marks an appointment with a contact through the panel's interface.
    CompromissosApi* api = f.main->services().find<CompromissosApi>();
    QVERIFY(api);
    // The request opens the appointments panel, hides the one that was open, and shows the
    // creation area with the given title filled in.
    api->novoCompromisso({ QStringLiteral("Falar com Maria"), {}, false });
    QCOMPARE(f.main->openPanel(), static_cast<QWidget*>(f.painel));
    QVERIFY(!contatos->isVisible());
    QVERIFY(f.w<QWidget>("panel_criar_compromisso")->isVisible());
    QCOMPARE(f.w<QLineEdit>("T_TITULO")->text(), QStringLiteral("Falar com Maria"));
}

void TstCompromissosUi::conflitoNasDuasPontas_data()
{
    QTest::addColumn<QString>("hora");
    QTest::addColumn<bool>("pergunta");
    // The appointment of the day runs from 10:00 for 30 minutes.
    QTest::newRow("antes") << "09:59" << false;
    QTest::newRow("no início") << "10:00" << true;
    QTest::newRow("no meio") << "10:15" << true;
    QTest::newRow("no fim") << "10:30" << true;
    QTest::newRow("depois") << "10:31" << false;
}

void TstCompromissosUi::conflitoNasDuasPontas()
{
    QFETCH(QString, hora);
    QFETCH(bool, pergunta);
    Fixture f;
    f.inserir(1, QDate(2026, 12, 15), QTime(10, 0), QStringLiteral("Reunião de pauta"), QStringLiteral("N"),
        QTime(0, 30), QStringLiteral("REUNIÃO"));
    f.inserir(2, QDate(2026, 12, 15), QTime(9, 0), QStringLiteral("Do Bruno"), QStringLiteral("N"), QTime(4, 0));
    f.main->clickIcon(QStringLiteral("img_compromissos"));
    f.novo(QStringLiteral("Novo"), QStringLiteral("15/12/26"), hora);
    f.services.messages.clear();
    // No answers the conflict question; in the rows that raise no question, the queued answer is
    // never used.
    f.services.messages.queueAnswer(Answer::No);
    f.w<QPushButton>("BTN_SALVAR")->click();
    const auto& msgs = f.services.messages.messages;
    QVERIFY(!msgs.empty());
    if (pergunta) {
        QVERIFY(msgs.front().question);
        QCOMPARE(msgs.front().title, QStringLiteral("[ AVISO IMPORTANTE ]"));
        QCOMPARE(int(msgs.front().icon), int(MsgIcon::Error));
        QCOMPARE(msgs.front().defaultButton, Answer::No);
        QVERIFY(msgs.front().text.contains(QStringLiteral("COMPROMISSOS: Reunião de pauta")));
        QVERIFY(msgs.front().text.contains(QStringLiteral("HORA: 10:00 --> PREVISÃO PARA DURAR POR [00:30]")));
        // After No, only the seeded row of user 1 exists.
        QCOMPARE(f.contar(QStringLiteral("COD_USU=1")), 1); // No stops the save
        QVERIFY(f.painel->editorAberto());
        // Yes goes on.
        f.services.messages.queueAnswer(Answer::Yes);
        f.w<QPushButton>("BTN_SALVAR")->click();
    } else {
        QVERIFY(!msgs.front().question);
    }
    QCOMPARE(f.ultima(), QStringLiteral("Compromisso Gravado Com Sucesso!"));
    QCOMPARE(f.contar(QStringLiteral("COD_USU=1")), 2);
}

void TstCompromissosUi::edicaoNaoConflitaConsigo()
{
    Fixture f;
    const qint64 codigo
        = f.inserir(1, QDate(2026, 12, 15), QTime(10, 0), QStringLiteral("Original"), QStringLiteral("N"), QTime(1, 0));
    f.main->clickIcon(QStringLiteral("img_compromissos"));
    f.painel->setDataDoCalendario(QDate(2026, 12, 15));
    f.painel->MonthCalendar1Click();
    // Loads grid row 0 into the editor. Save stays disabled until a change is made, and Replicate
    // is disabled for a saved row; the Complete label keeps its & mnemonic.
    f.painel->DBGrid1Click(0);
    QCOMPARE(f.w<QLineEdit>("T_TITULO")->text(), QStringLiteral("Original"));
    QCOMPARE(f.w<QComboBox>("T_HORARIO")->currentText(), QStringLiteral("10:00"));
    QCOMPARE(f.w<QComboBox>("cmb_durar")->currentText(), QStringLiteral("01:00"));
    QVERIFY(!f.w<QPushButton>("BTN_SALVAR")->isEnabled());
    QVERIFY(!f.w<QPushButton>("BTN_REPLICAR")->isEnabled());
    QCOMPARE(f.w<QPushButton>("BTN_CUMPRIR")->text(), QStringLiteral("&CUMPRIR"));

    // Moving it within its own interval asks nothing.
    digitar(f.w<QLineEdit>("T_TITULO"), QStringLiteral(" revisto"));
    QVERIFY(f.w<QPushButton>("BTN_SALVAR")->isEnabled());
    // 10:30 falls inside the row's own 10:00 to 11:00 span, so it would conflict if the row were
    // checked against itself.
    f.w<QComboBox>("T_HORARIO")->setEditText(QStringLiteral("10:30"));
    f.services.messages.clear();
    f.w<QPushButton>("BTN_SALVAR")->click();
    // A single message, the success notice, proves no conflict question was asked.
    QCOMPARE(f.services.messages.messages.size(), size_t(1));
    QCOMPARE(f.ultima(), QStringLiteral("Compromisso Alterado com Sucesso!"));
    QCOMPARE(f.contar(QStringLiteral("CODIGO_N=:C AND TITULO='Original revisto' AND COD_USU=1"),
                 { { QStringLiteral("C"), codigo } }),
        1);
    // Only one row exists, so the query needs no WHERE clause.
    QCOMPARE(f.con->scalar(QStringLiteral("SELECT HORAMAR FROM COMPROMISSO")).toDateTime(),
        QDateTime(QDate(1899, 12, 30), QTime(10, 30)));
}

void TstCompromissosUi::compartilhamento_data()
{
    // naoQuero leaves the owner without a copy: 3 rows in total with the owner's, 2 without.
    QTest::addColumn<bool>("naoQuero");
    QTest::addColumn<int>("linhas");
    QTest::newRow("para mim e os escolhidos") << false << 3;
    QTest::newRow("somente os escolhidos") << true << 2;
}

void TstCompromissosUi::compartilhamento()
{
    QFETCH(bool, naoQuero);
    QFETCH(int, linhas);
    Fixture f;
    // User 3's MSG is set beforehand so that the test can see it left unchanged while user 2's
    // becomes 'SIM'.
    f.con->execute(QStringLiteral("UPDATE SENHAS SET MSG='NAO' WHERE COD_USU=3"));
    f.main->clickIcon(QStringLiteral("img_compromissos"));
    f.novo(QStringLiteral("Almoço"), QStringLiteral("16/12/26"), QStringLiteral("12:00"));
    auto* compart = f.w<QCheckBox>("CK_COMPARTILHAR");
    QVERIFY(compart->isEnabled());
    compart->click();
    QVERIFY(!f.w<QWidget>("Panel_compartilhar")->isHidden());
    auto* lista = f.w<QListWidget>("CheckList");
    // The list holds the two other users.
    QCOMPARE(lista->count(), 2);
    // OK with nobody ticked leaves the box unticked.
    f.w<QPushButton>("BTN_OK_COMPART")->click();
    QVERIFY(!compart->isChecked());
    compart->click();
    lista->item(0)->setCheckState(Qt::Checked);
    lista->item(1)->setCheckState(Qt::Checked);
    // Ticking both users, then choosing whether the owner also keeps a row.
    f.w<QCheckBox>("check_naoquero")->setChecked(naoQuero);
    f.w<QPushButton>("BTN_OK_COMPART")->click();
    QVERIFY(compart->isChecked());
    // OK hides the share panel again.
    QVERIFY(!!f.w<QWidget>("Panel_compartilhar")->isHidden());
    f.w<QPushButton>("BTN_SALVAR")->click();
    QCOMPARE(f.ultima(), QStringLiteral("Compromisso Gravado Com Sucesso!"));

    QCOMPARE(f.contar(QStringLiteral("1=1")), linhas);
    QCOMPARE(f.contar(QStringLiteral("COD_USU=1 AND TITULO='Almoço'")), naoQuero ? 0 : 1);
    for (int dono : { 2, 3 })
        QCOMPARE(
            f.contar(QStringLiteral("COD_USU=:U AND TITULO='Almoço(ANA CAROLI)' AND (REPLICA IS NULL OR REPLICA='')"),
                { { QStringLiteral("U"), dono } }),
            1);
    // The receiver is told of the copy unless a notice was already there.
    QCOMPARE(f.con->scalar(QStringLiteral("SELECT MSG FROM SENHAS WHERE COD_USU=2")).toString(), QStringLiteral("SIM"));
    QCOMPARE(f.con->scalar(QStringLiteral("SELECT MSG FROM SENHAS WHERE COD_USU=3")).toString(), QStringLiteral("NAO"));
    // After the save, both share boxes return to unticked for the next appointment.
    QVERIFY(!f.w<QCheckBox>("check_naoquero")->isChecked());
    QVERIFY(!compart->isChecked());
}

void TstCompromissosUi::replicasNoSalvar()
{
    Fixture f;
    f.main->clickIcon(QStringLiteral("img_compromissos"));

    // Every remaining day of the month, for the current user only, even when shared.
    f.novo(QStringLiteral("Plantão"), QStringLiteral("29/12/26"), QStringLiteral("08:00"));
    // From 29/12, RB3_1 yields only the 30th and 31st.
    f.w<QPushButton>("BTN_REPLICAR")->click();
    QVERIFY(!f.w<QWidget>("Panel_replica")->isHidden());
    f.w<QRadioButton>("RB_RB3_1")->click();
    f.w<QPushButton>("BTN_OK_REPLICA")->click();
    QVERIFY(!!f.w<QWidget>("Panel_replica")->isHidden());
    f.w<QCheckBox>("CK_COMPARTILHAR")->click();
    f.w<QListWidget>("CheckList")->item(0)->setCheckState(Qt::Checked);
    f.w<QPushButton>("BTN_OK_COMPART")->click();
    f.w<QPushButton>("BTN_SALVAR")->click();
    QCOMPARE(f.ultima(), QStringLiteral("Compromisso Gravado Com Sucesso!"));
    // The original row has an empty REPLICA, and user 2 receives one copy with no replicas of it.
    QCOMPARE(f.contar(QStringLiteral("COD_USU=1 AND REPLICA=''")), 1);
    QCOMPARE(f.contar(QStringLiteral("COD_USU=2")), 1);
    data::DataSet ds(*f.con);
    ds.setSql(
        QStringLiteral("SELECT DATAMAR, MES, COD_USU, TITULO FROM COMPROMISSO WHERE REPLICA='RB3_1' ORDER BY DATAMAR"));
    ds.open();
    QCOMPARE(ds.recordCount(), 2);
    QCOMPARE(ds.asDate(QStringLiteral("DATAMAR")), QDate(2026, 12, 30));
    ds.next();
    QCOMPARE(ds.asDate(QStringLiteral("DATAMAR")), QDate(2026, 12, 31));
    QCOMPARE(ds.asInteger(QStringLiteral("COD_USU")), 1);
    QCOMPARE(ds.asString(QStringLiteral("TITULO")), QStringLiteral("Plantão"));

    // Monthly copies carry each month's key, so the month view finds them.
    f.novo(QStringLiteral("Aluguel"), QStringLiteral("31/10/26"), QStringLiteral("09:00"));
    f.w<QPushButton>("BTN_REPLICAR")->click();
    f.w<QRadioButton>("RB_RB2")->click();
    f.w<QPushButton>("BTN_OK_REPLICA")->click();
    f.w<QPushButton>("BTN_SALVAR")->click();
    // DATAMAR uses the #MM/dd/yyyy# literal form in these queries. From 31/10, day 30 carries into
    // both months, and each copy stores its own month key.
    QCOMPARE(f.contar(QStringLiteral("REPLICA='RB2' AND MES='nov/2026' AND DATAMAR=#11/30/2026#")), 1);
    QCOMPARE(f.contar(QStringLiteral("REPLICA='RB2' AND MES='dez/2026' AND DATAMAR=#12/30/2026#")), 1);
    // With the month view on November, the replicated copy is listed.
    f.w<QRadioButton>("RB_MENSAIS")->click();
    f.painel->setDataDoCalendario(QDate(2026, 11, 1));
    f.painel->MonthCalendar1Click();
    QCOMPARE(f.colunaDaGrade(2), QStringList { "Aluguel" });

    // Week copies from a Friday are refused with their message, and nothing is copied.
    f.novo(QStringLiteral("Sexta"), QStringLiteral("18/12/26"), QStringLiteral("09:00"));
    f.w<QPushButton>("BTN_REPLICAR")->click();
    f.w<QRadioButton>("RB_RB5")->click();
    f.w<QPushButton>("BTN_OK_REPLICA")->click();
    f.services.messages.clear();
    f.w<QPushButton>("BTN_SALVAR")->click();
    // anyContains is used because the refusal may not be the last message shown.
    QVERIFY(f.services.messages.anyContains(QStringLiteral("você já está no Sábado")));
    QCOMPARE(f.contar(QStringLiteral("REPLICA='RB5'")), 0);
    // The original row is still saved; only its copies are refused.
    QCOMPARE(f.contar(QStringLiteral("TITULO='Sexta'")), 1);
}

void TstCompromissosUi::cumprirDescumprirPendenciaExcluir()
{
    Fixture f;
    const qint64 a = f.inserir(1, QDate(2026, 12, 15), QTime(10, 0), QStringLiteral("A"));
    const qint64 b = f.inserir(1, QDate(2026, 12, 15), QTime(11, 0), QStringLiteral("B"));
    const data::Params pa { { QStringLiteral("C"), a } };
    f.main->clickIcon(QStringLiteral("img_compromissos"));
    f.painel->setDataDoCalendario(QDate(2026, 12, 15));
    f.painel->MonthCalendar1Click();
    Observador observador;
    // From here on, the observer records each notice the panel sends.
    f.painel->adicionarObservador(&observador);

    f.painel->DBGrid1Click(0);
    f.w<QPushButton>("BTN_CUMPRIR")->click();
    QCOMPARE(f.ultima(), QStringLiteral("Compromisso cumprido com Sucesso!"));
    QCOMPARE(f.con->scalar(QStringLiteral("SELECT CUMPRIDO FROM COMPROMISSO WHERE CODIGO_N=:C"), pa).toString(),
        QStringLiteral("S"));
    QVERIFY(!f.painel->editorAberto());
    // Completing sends "alterado" for the row and then "fechado" as the editor closes.
    QCOMPARE(observador.avisos, (QStringList { QStringLiteral("alterado %1").arg(a), QStringLiteral("fechado") }));

    // A done appointment reopens with "&Descumprir".
    QVERIFY(f.painel->Chamar_dados_compromisso(a));
    QCOMPARE(f.w<QPushButton>("BTN_CUMPRIR")->text(), QStringLiteral("&Descumprir"));
    observador.avisos.clear();
    f.w<QPushButton>("BTN_CUMPRIR")->click();
    QCOMPARE(f.ultima(), QStringLiteral("Seu compromisso voltou à ativa e foi Descumprido!"));
    QCOMPARE(f.con->scalar(QStringLiteral("SELECT CUMPRIDO FROM COMPROMISSO WHERE CODIGO_N=:C"), pa).toString(),
        QStringLiteral("N"));
    QCOMPARE(observador.avisos, (QStringList { QStringLiteral("alterado %1").arg(a), QStringLiteral("fechado") }));

    // Pending: out of the list.
    QVERIFY(f.painel->Chamar_dados_compromisso(a));
    observador.avisos.clear();
    // Marking a row pending removes it from the list and closes the editor, yet the only notice
    // sent is "alterado".
    f.w<QPushButton>("BTN_PENDENCIA")->click();
    QCOMPARE(f.ultima(), QStringLiteral("Compromisso retirado e Lançado na Lista de pendências!"));
    QCOMPARE(f.con->scalar(QStringLiteral("SELECT CUMPRIDO FROM COMPROMISSO WHERE CODIGO_N=:C"), pa).toString(),
        QStringLiteral("PEND"));
    QCOMPARE(f.colunaDaGrade(2), QStringList { "B" });
    QVERIFY(!f.painel->editorAberto());
    QCOMPARE(observador.avisos, QStringList { QStringLiteral("alterado %1").arg(a) });

    // Delete: at once, no question.
    f.painel->DBGrid1Click(0);
    f.services.messages.clear();
    observador.avisos.clear();
    f.w<QPushButton>("BTN_EXCLUIR")->click();
    // One message only: the delete runs with no confirmation question.
    QCOMPARE(f.services.messages.messages.size(), size_t(1));
    QCOMPARE(f.ultima(), QStringLiteral("Compromisso Excluído com sucesso!"));
    QCOMPARE(f.contar(QStringLiteral("CODIGO_N=:C"), { { QStringLiteral("C"), b } }), 0);
    QCOMPARE(f.colunaDaGrade(2), QStringList());
    QCOMPARE(observador.avisos, (QStringList { QStringLiteral("excluido %1").arg(b), QStringLiteral("fechado") }));
    // A deleted code can no longer be loaded.
    QVERIFY(!f.painel->Chamar_dados_compromisso(b));

    // An observer that left is told nothing more.
    f.painel->removerObservador(&observador);
    observador.avisos.clear();
    QVERIFY(f.painel->Chamar_dados_compromisso(a));
    f.w<QPushButton>("BTN_FECHAR")->click();
    // Closing the editor after removal sends nothing to the removed observer.
    QVERIFY(observador.avisos.isEmpty());
}

void TstCompromissosUi::fecharComAlteracoesPergunta_data()
{
    QTest::addColumn<int>("resposta");
    QTest::addColumn<QString>("tituloGravado");
    // Yes saves the edited title and No keeps the stored one; in both cases the editor closes.
    QTest::newRow("sim grava") << int(Answer::Yes) << "Consulta alterada";
    QTest::newRow("não descarta") << int(Answer::No) << "Consulta";
}

void TstCompromissosUi::fecharComAlteracoesPergunta()
{
    QFETCH(int, resposta);
    QFETCH(QString, tituloGravado);
    Fixture f;
    f.inserir(1, QDate(2026, 12, 15), QTime(10, 0), QStringLiteral("Consulta"));
    f.main->clickIcon(QStringLiteral("img_compromissos"));
    f.painel->setDataDoCalendario(QDate(2026, 12, 15));
    f.painel->MonthCalendar1Click();

    // Closing without a change asks nothing.
    f.painel->DBGrid1Click(0);
    f.services.messages.clear();
    f.w<QPushButton>("BTN_FECHAR")->click();
    QVERIFY(f.services.messages.messages.empty());
    QVERIFY(!f.painel->editorAberto());

    // Typing a date does not count as a change; typing in the title does.
    f.painel->DBGrid1Click(0);
    // A key typed into the date field does not mark the editor as changed.
    digitar(f.w<QLineEdit>("T_DATA"), QStringLiteral("1"));
    QVERIFY(!f.painel->alterado());
    digitar(f.w<QLineEdit>("T_TITULO"), QStringLiteral(" alterada"));
    // Restores a valid date so the save under Yes succeeds.
    f.w<QLineEdit>("T_DATA")->setText(QStringLiteral("15/12/26"));
    QVERIFY(f.painel->alterado());
    f.services.messages.queueAnswer(Answer(resposta));
    f.w<QPushButton>("BTN_FECHAR")->click();
    const auto& first = f.services.messages.messages.front();
    QVERIFY(first.question);
    QCOMPARE(first.title, QStringLiteral("Tarvo Agenda 3.5 Devo"));
    QCOMPARE(first.text, QStringLiteral("Você não salvou as alterações atuais, deseja salvar?"));
    QVERIFY(!f.painel->editorAberto());
    QCOMPARE(f.con->scalar(QStringLiteral("SELECT TITULO FROM COMPROMISSO")).toString(), tituloGravado);
}

void TstCompromissosUi::excluirCumpridos()
{
    Fixture f;
    // Done rows of user 1 on two different dates, one open row, and one done row of user 2.
    f.inserir(1, kHoje, QTime(8, 0), QStringLiteral("Feito 1"), QStringLiteral("S"));
    f.inserir(1, QDate(2026, 11, 2), QTime(8, 0), QStringLiteral("Feito 2"), QStringLiteral("S"));
    f.inserir(1, kHoje, QTime(10, 0), QStringLiteral("Aberto"));
    f.inserir(2, kHoje, QTime(8, 0), QStringLiteral("Feito do Bruno"), QStringLiteral("S"));
    f.main->clickIcon(QStringLiteral("img_compromissos"));
    // Opening the panel with nothing pending shows no message.
    QVERIFY(f.services.messages.messages.empty());

    f.services.messages.queueAnswer(Answer::No);
    f.main->runEntry(QStringLiteral("mnuExcluirCumpridos"));
    QCOMPARE(f.services.messages.messages.front().title, QStringLiteral("Tarvo Agenda 3.5"));
    QVERIFY(f.services.messages.messages.front().text.startsWith(
        QStringLiteral("Você deseja excluir os compromissos já cumpridos?")));
    QCOMPARE(f.ultima(), QStringLiteral("Exclusão cancelada."));
    // After No, all three done rows remain, user 2's included.
    QCOMPARE(f.contar(QStringLiteral("CUMPRIDO='S'")), 3);

    f.services.messages.queueAnswer(Answer::Yes);
    f.main->runEntry(QStringLiteral("mnuExcluirCumpridos"));
    QVERIFY(f.ultima().startsWith(QStringLiteral("Exclusão efetuada com sucesso.")));
    // Yes removes only the current user's done rows, whatever their date; the open row stays, and
    // the grid refreshes to show it.
    QCOMPARE(f.contar(QStringLiteral("COD_USU=1")), 1);
    QCOMPARE(f.contar(QStringLiteral("COD_USU=2 AND CUMPRIDO='S'")), 1);
    QCOMPARE(f.colunaDaGrade(2), QStringList { "Aberto" });
}

void TstCompromissosUi::caixaDeEmailExigeConta()
{
    Fixture f;
    f.main->clickIcon(QStringLiteral("img_compromissos"));
    f.w<QPushButton>("BTN_NOVO")->click();
    auto* email = f.w<QCheckBox>("CK_EMAIL");
    // Without the e-mail feature there is no account to send through.
    email->click();
    QVERIFY(!email->isChecked());
    QVERIFY(f.ultima().startsWith(QStringLiteral("Você precisa ter uma Conta de E-mail")));

    // The e-mail feature answers for the user's own account only.
    struct Contas : agenda::EmailApi
    {
        // User codes that have an account; temConta answers only from this set, and every other
        // member does nothing.
        QSet<int> comConta;
        void enviarAviso(int, const QString&, const QString&, std::function<void(Resultado)>) override { }
        void acrescentarAoTextoEAbrir(const QString&) override { }
        void limparDestinatarios() override { }
        void adicionarDestinatario(const QString&) override { }
        bool temConta(int codUsu) override { return comConta.contains(codUsu); }
    } contas;
    contas.comConta.insert(2);
    f.main->services().provide<agenda::EmailApi>(&contas);
    // Only user 2 has an account, so user 1 is still refused.
    email->click();
    QVERIFY(!email->isChecked());
    contas.comConta.insert(1);
    f.services.messages.clear();
    email->click();
    // With an account for user 1, the box stays ticked and no message is shown.
    QVERIFY(email->isChecked());
    QVERIFY(f.services.messages.messages.empty());
}

void TstCompromissosUi::impressaoDoPainel()
{
    Fixture f;
    f.main->clickIcon(QStringLiteral("img_compromissos"));
    auto* menu = f.w<QMenu>("PopupMenu_imprimir");
    const QList<QAction*> acoes = menu->actions();
    QCOMPARE(acoes.size(), 3);
    QCOMPARE(acoes[0]->text(), QStringLiteral("Imprimir Compromissos do Dia"));
    QCOMPARE(acoes[1]->text(), QStringLiteral("Imprimir Comprimissos da Semana"));
    QCOMPARE(acoes[2]->text(), QStringLiteral("Imprimir Comprimissos do Mês"));
    // The appointments bring their own reports: the entry reaches the print dialog.
    QString subtitulo;
    // Intercepts modal dialogs so the test never blocks, and records the print dialog's subtitle;
    // the empty runner set afterwards removes the interception.
    setModalRunner([&](QDialog& d) {
        if (auto* dialogo = qobject_cast<TForm_impressao*>(&d))
            subtitulo = dialogo->subtitulo();
    });
    acoes[1]->trigger();
    setModalRunner({});
    QCOMPARE(subtitulo, QStringLiteral("Relatório de Compromissos"));
    QVERIFY(f.services.messages.anyContains(QStringLiteral("Favor, aguarde")));
    // Each entry's period and the calendar's date: tst_impressao_compromissos.
}

void TstCompromissosUi::calendarioAnualEDatasComemorativas()
{
    Fixture f;
    // Fills the commemorative dates table so the calendar click can list the day's entries.
    appointments::preencherDataComemora(*f.con);
    f.main->clickIcon(QStringLiteral("img_compromissos"));
    auto* hojedia = f.w<QListWidget>("List_hojedia");

    // Christmas: one text and an empty line after it, in any year.
    f.painel->setDataDoCalendario(QDate(2031, 12, 25));
    f.painel->MonthCalendar1Click();
    QVERIFY(!hojedia->isHidden());
    QCOMPARE(hojedia->count(), 2);
    QVERIFY(hojedia->item(0)->text().contains(QStringLiteral("Natal")));
    QCOMPARE(hojedia->item(1)->text(), QString());
    // A day with nothing hides the list.
    f.painel->setDataDoCalendario(QDate(2026, 12, 15));
    f.painel->MonthCalendar1Click();
    QVERIFY(hojedia->isHidden());

    TForm_calendario cal;
    cal.show();
    auto* ano = cal.findChild<QComboBox*>(QStringLiteral("CMB_ANO"));
    // The year list runs from 1900 to 2099, 200 entries, and starts on the clock's year; data()
    // starts at 1 January of that year.
    QCOMPARE(ano->count(), 200);
    QCOMPARE(ano->itemText(0), QStringLiteral("1900"));
    QCOMPARE(ano->itemText(199), QStringLiteral("2099"));
    QCOMPARE(ano->currentText(), QStringLiteral("2026"));
    QCOMPARE(cal.data(), QDate(2026, 1, 1));
    ano->setCurrentIndex(199);
    QCOMPARE(cal.data(), QDate(2026, 1, 1)); // only "Ir Para" moves it
    cal.findChild<QPushButton*>(QStringLiteral("BTN_IR"))->click();
    QCOMPARE(cal.data(), QDate(2099, 1, 1));
    // After "Ir Para", the December calendar shows the chosen year.
    auto* dezembro = cal.findChild<QCalendarWidget*>(QStringLiteral("Mes12"));
    QCOMPARE(dezembro->yearShown(), 2099);
    QCOMPARE(dezembro->monthShown(), 12);
}

void TstCompromissosUi::horaEDuracaoInvalidas()
{
    Fixture f;
    f.main->clickIcon(QStringLiteral("img_compromissos"));
    // "25:10" is not a valid time and "1h" is not a valid duration.
    f.novo(QStringLiteral("Teste"), QStringLiteral("20/12/26"), QStringLiteral("25:10"), QStringLiteral("1h"));
    // Leaving the time with a value that is not a time clears it.
    f.painel->T_HORARIOExit();
    QCOMPARE(f.ultima(), QStringLiteral("Hora Inválida"));
    // After the message, the time field is back to its empty mask text.
    QVERIFY(appointments::textoDeMascaraVazio(f.w<QComboBox>("T_HORARIO")->currentText()));
    f.painel->cmb_durarExit();
    QCOMPARE(f.ultima(), f.tela(appointments::mensagemDuracaoInvalida.toString()));
    // A duration that is not a time stops the save with the same message.
    f.w<QComboBox>("T_HORARIO")->setEditText(QStringLiteral("10:00"));
    f.services.messages.clear();
    // With a valid time, the save is stopped by the invalid duration and nothing is written.
    f.w<QPushButton>("BTN_SALVAR")->click();
    QCOMPARE(f.ultima(), f.tela(appointments::mensagemDuracaoInvalida.toString()));
    QCOMPARE(f.contar(QStringLiteral("1=1")), 0);
    // Picking a time from the list writes it into the field.
    auto* hora = f.w<QComboBox>("T_HORARIO");
    // The list runs from 07:00 to 20:00 in 43 entries.
    QCOMPARE(hora->count(), 43);
    QCOMPARE(hora->itemText(0), QStringLiteral("07:00"));
    QCOMPARE(hora->itemText(42), QStringLiteral("20:00"));
    QCOMPARE(hora->itemText(19), QStringLiteral("12:30"));
    // Activating an entry writes its text into the field and marks the editor as changed.
    emit hora->activated(2);
    QCOMPARE(hora->currentText(), QStringLiteral("08:00"));
    QVERIFY(f.painel->alterado());
}

void TstCompromissosUi::teclasDoEditor_data()
{
    QTest::addColumn<QString>("origem");
    QTest::addColumn<int>("tecla");
    QTest::addColumn<QString>("destino");
    // Enter moves through the fields in a set order and ends on Save; Esc from the title, duration
    // or details jumps back to the date.
    QTest::newRow("tipo Enter") << "cmb_tipo" << int(Qt::Key_Return) << "T_TITULO";
    QTest::newRow("título Enter") << "T_TITULO" << int(Qt::Key_Return) << "cmb_durar";
    QTest::newRow("duração Enter") << "cmb_durar" << int(Qt::Key_Return) << "T_CONTEUDO";
    QTest::newRow("data Enter") << "T_DATA" << int(Qt::Key_Return) << "T_HORARIO";
    QTest::newRow("hora Enter") << "T_HORARIO" << int(Qt::Key_Return) << "BTN_SALVAR";
    QTest::newRow("título Esc") << "T_TITULO" << int(Qt::Key_Escape) << "T_DATA";
    QTest::newRow("duração Esc") << "cmb_durar" << int(Qt::Key_Escape) << "T_DATA";
    QTest::newRow("detalhes Esc") << "T_CONTEUDO" << int(Qt::Key_Escape) << "T_DATA";
}

void TstCompromissosUi::teclasDoEditor()
{
    QFETCH(QString, origem);
    QFETCH(int, tecla);
    QFETCH(QString, destino);
    Fixture f;
    f.main->show();
    // Makes the window active so that focusWidget reports where key focus went.
    QApplication::setActiveWindow(f.main.get());
    f.w<QPushButton>("BTN_NOVO")->click();
    QWidget* de = f.main->findChild<QWidget*>(origem);
    QVERIFY(de);
    // Editable lists take their keys in their line edit.
    if (auto* combo = qobject_cast<QComboBox*>(de); combo && combo->isEditable())
        de = combo->lineEdit();
    de->setFocus();
    QTest::keyClick(de, Qt::Key(tecla));
    QWidget* foco = QApplication::focusWidget();
    QVERIFY(foco);
    QWidget* esperado = f.main->findChild<QWidget*>(destino);
    // Focus may land on a child of the expected widget, such as a combo's line edit.
    QVERIFY2(foco == esperado || esperado->isAncestorOf(foco), qPrintable(foco->objectName()));
}

void TstCompromissosUi::deskAbrePainelEAvisoDePendencias()
{
    {
        // Nothing today: the desk shows without the panel.
        Fixture f;
        // The only row is for tomorrow, so the panel stays hidden when the desk is shown.
        f.inserir(1, kHoje.addDays(1), QTime(10, 0), QStringLiteral("Amanhã"));
        f.main->show();
        QVERIFY(f.painel->isHidden());
    }
    Fixture f;
    f.inserir(1, kHoje, QTime(10, 0), QStringLiteral("Hoje"));
    // A row for today opens the panel by itself when the desk is shown, and a pending row from
    // three days earlier raises the notice.
    f.inserir(1, kHoje.addDays(-3), QTime(10, 0), QStringLiteral("Parado"), QStringLiteral("PEND"));
    f.main->show();
    QVERIFY(f.painel->isVisible());
    QCOMPARE(f.main->openPanel(), static_cast<QWidget*>(f.painel));
    QCOMPARE(f.colunaDaGrade(2), QStringList { "Hoje" });
    QVERIFY(!f.painel->avisoPendencias()->isHidden());
    QCOMPARE(f.painel->avisoPendencias()->text(), QStringLiteral("Há compromissos pendentes !!"));
    // The blink ends with the notice visible.
    for (int i = 0; i < 8; ++i)
        f.main->Timer2Timer();
    QVERIFY(f.painel->avisoPendencias()->isVisible());
}

void TstCompromissosUi::escritasDeOutraFuncaoAvisam_data()
{
    QTest::addColumn<int>("mudanca");
    QTest::addColumn<qint64>("codigo");
    QTest::addColumn<QString>("aviso");
    // Code 0 stands for the import row, which has no single code.
    QTest::newRow("an import") << int(CompromissosApi::Mudanca::Incluidos) << qint64(0) << "incluido 0";
    QTest::newRow("a note set done") << int(CompromissosApi::Mudanca::Alterados) << qint64(7) << "alterado 7";
    QTest::newRow("deleted elsewhere") << int(CompromissosApi::Mudanca::Excluidos) << qint64(9) << "excluido 9";
}

// Another feature wrote through the owner and says so: the list shows the
// rows at once and every observer is told, once.
void TstCompromissosUi::escritasDeOutraFuncaoAvisam()
{
    QFETCH(int, mudanca);
    QFETCH(qint64, codigo);
    QFETCH(QString, aviso);
    Fixture f;
    f.main->clickIcon(QStringLiteral("img_compromissos"));
    CompromissosApi* api = f.main->services().find<CompromissosApi>();
    api->mostrarDia(QDate(2026, 12, 15));
    // Nothing is listed for that day before the write.
    QVERIFY(api->codigosListados().isEmpty());
    Observador um;
    Observador outro;
    api->adicionarObservador(&um);
    api->adicionarObservador(&outro);
    // Adding the same observer twice must still give it one notice per change.
    api->adicionarObservador(&um);
    // Written straight to the table, so the panel only lists it after being told through
    // compromissosGravados.
    const qint64 novo = f.inserir(1, QDate(2026, 12, 15), QTime(10, 0), QStringLiteral("Importado"));
    api->compromissosGravados(CompromissosApi::Mudanca(mudanca), codigo);
    QCOMPARE(api->codigosListados(), QList<qint64> { novo });
    QCOMPARE(um.avisos, QStringList { aviso });
    QCOMPARE(outro.avisos, QStringList { aviso });
    // The observers are locals destroyed before the fixture, so they are removed while the panel
    // is still alive.
    api->removerObservador(&um);
    api->removerObservador(&outro);
}

void TstCompromissosUi::falhaDoBancoNaoPerdeNada()
{
    Fixture f;
    f.main->clickIcon(QStringLiteral("img_compromissos"));
    f.novo(QStringLiteral("Importante"), QStringLiteral("20/12/26"), QStringLiteral("10:00"));
    // Dropping the table makes the save fail inside the database engine.
    f.con->execute(QStringLiteral("DROP TABLE COMPROMISSO"));
    f.services.messages.clear();
    f.w<QPushButton>("BTN_SALVAR")->click();
    QCOMPARE(f.services.messages.messages.size(), size_t(1));
    QVERIFY(f.ultima().startsWith(QStringLiteral("Houve falha ao acessa o Banco de Dados da Agenda.")));
    // The fixed text is followed by the engine's own error text, which makes the message longer
    // than the constant alone.
    QVERIFY(f.ultima().size()
        > f.tela(appointments::mensagemFalhaLista.toString()).size() + 2); // the engine's text follows
    QCOMPARE(int(f.services.messages.messages.back().icon), int(MsgIcon::Error));
    // The editor stays open with the typed title, so nothing typed is lost.
    QVERIFY(f.painel->editorAberto());
    QCOMPARE(f.w<QLineEdit>("T_TITULO")->text(), QStringLiteral("Importante"));
}

// QTEST_MAIN builds a full QApplication, which the widgets need, unlike the GUI-less main of the
// rules test.
QTEST_MAIN(TstCompromissosUi)
void TstCompromissosUi::trocaDeUsuarioAbreOPainel()
{
    Fixture f;
    f.inserir(2, kHoje, QTime(15, 0), QStringLiteral("Reunião do Bruno"));
    // Gives user 2 a password so that the login change can check it.
    f.con->execute(QStringLiteral("UPDATE SENHAS SET SENHA_AG=:S WHERE COD_USU=2"),
        { { QStringLiteral("S"), agenda::password::hash(QStringLiteral("bruno")) } });
    f.login->setMainWindow(f.main.get());
    f.main->show();
    // Closes every panel so the test can see the user change open the panel again.
    f.main->fechar_paineis();
    QCOMPARE(f.main->openPanel(), nullptr);

    // Starts a user change, selects user 2 and types the password; acceptChange then switches the
    // current user.
    f.login->beginChangeUser(false);
    f.login->findChild<QComboBox*>(QStringLiteral("cmb_usuario"))->setCurrentText(QStringLiteral("BRUNO"));
    f.login->findChild<QLineEdit*>(QStringLiteral("MaskEdit2"))->setText(QStringLiteral("bruno"));
    f.login->acceptChange();
    QCOMPARE(f.user.code, 2);
    // The desk opens on the new user's appointments.
    QCOMPARE(f.main->openPanel(), static_cast<QWidget*>(f.painel));
    QCOMPARE(f.colunaDaGrade(2), QStringList { QStringLiteral("Reunião do Bruno") });
}

#include "tst_compromissos_ui.moc"
