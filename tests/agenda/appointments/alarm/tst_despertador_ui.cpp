/*
 * Drives the alarm panel the way a user does, through a ShellStub desk with the feature installed
 * and, in the last test, through the real TForm1_plus window. Mesa builds each test's setup: an
 * AgendaFixture holding two WAV files, XDG_DATA_HOME pointed inside it so the alarm file lands
 * there, the clock at 09:00 on kHoje, and a desk logged in as user code 1. Time moves only through
 * Mesa::segundos, one desk tick and then one second, so the tick at step i sees 09:00 + i.
 * Messages, questions and played sounds are read back from the fixture's services.
 */
#include "agenda/appointments/alarm/ArquivoDespertador.h"
#include "agenda/appointments/alarm/DespertadorDb.h"
#include "agenda/appointments/alarm/ui/InstallDespertador.h"
#include "agenda/appointments/alarm/ui/Panel_despertador.h"
#include "agenda/core/ui/TForm1_plus.h"
#include "platform/ProgramFolder.h"
#include "support/AgendaFixture.h"
#include "support/Controls.h"
#include "support/ShellStub.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QtEndian>

using namespace agenda;
using platform::Answer;
using testkit::control;

namespace {

// Today for every test; Mesa sets the clock to 09:00 on this day.
const QDate kHoje(2026, 3, 10);

// The answer to the set and save buttons while the alarm is on.
const QString kLigado
    = QStringLiteral("Seu despertador está ligado. Desligou antes de usar qualquer opção do Despertador.");

// A WAV file of one second (8 kHz, 8 bits, mono).
void gravarWav(const QString& caminho)
{
    // The RIFF chunk size is 36 + data: 4 for WAVE, 8 for the fmt header, 16 for its body and 8
    // for the data header.
    QByteArray w("RIFF");
    const quint32 dados = 8000;
    auto le32 = [&w](quint32 v) {
        char b[4];
        qToLittleEndian(v, b);
        w.append(b, 4);
    };
    auto le16 = [&w](quint16 v) {
        char b[2];
        qToLittleEndian(v, b);
        w.append(b, 2);
    };
    le32(36 + dados);
    w += "WAVEfmt ";
    le32(16);
    // PCM, one channel, 8000 samples per second, 8000 bytes per second (one byte per sample),
    // 1-byte blocks, 8 bits.
    le16(1);
    le16(1);
    le32(8000);
    le32(8000);
    le16(1);
    le16(8);
    w += "data";
    le32(dados);
    // 8-bit PCM is unsigned, so 128 is the midpoint, which makes one second of silence.
    w += QByteArray(dados, char(128));
    QFile f(caminho);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(w);
}

// The agenda's folder with two alarm sounds, the user's data folder of its
// own (where the alarm file lives) and the desk stand-in with the alarm
// clock installed, as ANA (code 1).
struct Mesa
{
    testkit::AgendaFixture fx;
    // Captured when the member is built, before the constructor body overrides it.
    QByteArray dadosAntes = qgetenv("XDG_DATA_HOME");
    std::unique_ptr<testkit::ShellStub> desk;
    Panel_despertador* painel = nullptr;

    Mesa()
    {
        // Set before instalar so every path from caminhoPadrao falls inside the fixture's folder.
        qputenv("XDG_DATA_HOME", QDir(fx.folder()).filePath(QStringLiteral("dados")).toLocal8Bit());
        QDir(fx.folder()).mkpath(QStringLiteral("DISP"));
        // Written through programPath into the DISP folder just created; abrirPainel expects both
        // files in the sound list and the full path when one plays.
        gravarWav(platform::programPath(QStringLiteral("DISP/sino.wav")));
        gravarWav(platform::programPath(QStringLiteral("DISP/bipes.wav")));
        fx.services.clock.set(QDateTime(kHoje, QTime(9, 0)));
        instalar();
    }
    ~Mesa()
    {
        // The desk goes first, while the variable still points at the fixture's folder.
        desk.reset();
        qputenv("XDG_DATA_HOME", dadosAntes);
    }

    // The program starting (again): a new desk, the feature installed.
    void instalar()
    {
        // The old desk is destroyed before the new one is built on the same connection, so a
        // restart never has two desks alive.
        desk.reset();
        desk = std::make_unique<testkit::ShellStub>(*fx.connection);
        // The user is set before installDespertador; abrirPainel shows that the panel then lists
        // only this user's saved settings.
        desk->current.code = 1;
        desk->current.name = QStringLiteral("ANA");
        installDespertador(*desk);
        painel = desk->main->findChild<Panel_despertador*>(QStringLiteral("Panel_despertador"));
        QVERIFY(painel);
    }

    template <class T> T* w(const char* nome) const { return control<T>(painel, nome); }
    void clicar(const char* nome) const { QTest::mouseClick(w<QPushButton>(nome), Qt::LeftButton); }
    QString ultima() const { return fx.services.messages.lastText(); }
    int mensagens() const { return int(fx.services.messages.messages.size()); }
    // Each step ticks, then advances: after n calls the clock is n seconds later, and the last
    // tick saw n - 1.
    void segundos(int n)
    {
        for (int i = 0; i < n; ++i) {
            desk->tick();
            fx.services.clock.advanceSeconds(1);
        }
    }
    void ligarPara(const QDate& data, const QString& hora)
    {
        // Opens the panel, fills in the date and time, then presses the on button.
        desk->clickIcon(QStringLiteral("img_despertador"));
        w<QDateEdit>("DataDispertador")->setDate(data);
        testkit::typeInto(w<QLineEdit>("MaskEdit1"), hora);
        clicar("LigaVerde_img");
    }
    QByteArray arquivo() const
    {
        QFile f(despertador::caminhoPadrao());
        // A missing file yields a marker, so it never compares equal to 22 zero bytes.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("ausente");
    }
};

} // namespace

class TestDespertadorUi : public QObject
{
    Q_OBJECT

private slots:
    void abrirPainel()
    {
        Mesa m;
        // User 2's setting must not reach user 1's list.
        despertador::gravarProgramacao(*m.fx.connection, 1, kHoje.addDays(2), QTime(6, 0));
        despertador::gravarProgramacao(*m.fx.connection, 2, kHoje, QTime(7, 0));
        QVERIFY(m.desk->clickIcon(QStringLiteral("img_despertador")));
        QCOMPARE(m.desk->openPanel(), m.painel);
        QCOMPARE(m.w<QDateEdit>("DataDispertador")->date(), kHoje);
        auto* sons = m.w<QComboBox>("CMB_ALERTA");
        QCOMPARE(sons->count(), 2);
        QCOMPARE(sons->currentText(), QStringLiteral("bipes.wav"));
        auto* lista = m.w<QListWidget>("ListBox3");
        QCOMPARE(lista->count(), 1);
        QCOMPARE(lista->item(0)->text(), QStringLiteral("12/03/26  06:00:00"));
        // The burst fields start at two minutes and ten rings, the same values Rajada falls back
        // to.
        QCOMPARE(m.w<QLineEdit>("Edit1")->text(), QStringLiteral("2"));
        QCOMPARE(m.w<QLineEdit>("Edit2")->text(), QStringLiteral("10"));
        // A missing alarm file is created with one empty record.
        QCOMPARE(m.arquivo(), QByteArray(22, '\0'));

        // BTN_TESTAR plays the chosen sound once, by its full path.
        m.clicar("BTN_TESTAR");
        QCOMPARE(m.fx.services.sound.played, QStringList { platform::programPath(QStringLiteral("DISP/bipes.wav")) });
    }

    void ligarRecusado_data()
    {
        QTest::addColumn<QStringList>("gravadas");
        QTest::addColumn<int>("selecionada");
        QTest::addColumn<QString>("hora");
        QTest::addColumn<QString>("mensagem");

        QTest::newRow("nothing saved, no time")
            << QStringList() << -1 << QString()
            << QStringLiteral("Não há programação do dispertador para ser ativada. Marque um dia e horário. Caso "
                              "queira marcar um horário temporário sem acrescentar na grade de programação, escolha o "
                              "dia e horário e clique direto no botão LIGAR");
        QTest::newRow("saved, none chosen, no time")
            << QStringList { QStringLiteral("11/03/26  07:00:00") } << -1 << QString()
            << QStringLiteral("Clique ao lado, na programação a despertar!\n\nIMPORTANTE: Caso você queira programar "
                              "um horário para despertar sem Marcá-la, escolha a data e horário e automaticamente já "
                              "clique no botão LIGAR, pois o mesmo irá despertá-lo na data e hora marcada!");
        QTest::newRow("no time of day") << QStringList() << -1 << QStringLiteral("99:99:99")
                                        << QStringLiteral("Hora inválida!");
        QTest::newRow("half a time") << QStringList() << -1 << QStringLiteral("12:3")
                                     << QStringLiteral("Hora inválida!");
        QTest::newRow("saved setting with no time of day") << QStringList { QStringLiteral("11/03/26  99:99:99") } << 0
                                                           << QString() << QStringLiteral("Hora inválida!");
    }

    void ligarRecusado()
    {
        QFETCH(QStringList, gravadas);
        QFETCH(int, selecionada);
        QFETCH(QString, hora);
        QFETCH(QString, mensagem);
        Mesa m;
        // Inserted directly so malformed text such as 99:99:99 can sit in the table.
        for (const QString& p : gravadas)
            m.fx.connection->execute(
                QStringLiteral("INSERT INTO DESPERTADOR (COD_USU, PROGRAMACAO) VALUES (1, :P)"), { { "P", p } });
        m.desk->clickIcon(QStringLiteral("img_despertador"));
        if (selecionada >= 0)
            m.w<QListWidget>("ListBox3")->setCurrentRow(selecionada);
        if (!hora.isEmpty())
            testkit::typeInto(m.w<QLineEdit>("MaskEdit1"), hora);
        m.clicar("LigaVerde_img");
        QCOMPARE(m.ultima(), mensagem);
        QVERIFY(!m.painel->ligado());
        QVERIFY(!m.w<QPushButton>("DesVermelho_img")->isEnabled());
        // Opening the panel created the empty record; a refusal leaves it unchanged.
        QCOMPARE(m.arquivo(), QByteArray(22, '\0'));
        // Three ticks with no sound show that nothing was armed.
        m.segundos(3);
        QVERIFY(m.fx.services.sound.played.isEmpty());
    }

    // Tomorrow 08:00: silent today, rings at 08:00:00 with the desk brought
    // up from the notification area, and off again puts the desk back.
    void tocaNoMomento()
    {
        Mesa m;
        m.ligarPara(kHoje.addDays(1), QStringLiteral("08:00:00"));
        QVERIFY(m.painel->ligado());
        QCOMPARE(m.w<QLabel>("Lbl_disp")->text(), QStringLiteral("08:00:00"));
        // The record starts with the length byte 8 followed by the date.
        QCOMPARE(m.arquivo().mid(0, 9),
            QByteArray("\x08"
                       "11/03/26"));
        QVERIFY(!m.w<QLineEdit>("MaskEdit1")->isEnabled());
        QVERIFY(!m.w<QDateEdit>("DataDispertador")->isEnabled());
        QVERIFY(!m.w<QPushButton>("BTN_EXCLUIR")->isEnabled());
        QVERIFY(m.w<QPushButton>("DesVermelho_img")->isEnabled());

        // The on state answers the other buttons.
        for (const char* botao : { "LigaVerde_img", "marcar_amarelo" }) {
            m.fx.services.messages.clear();
            m.clicar(botao);
            QCOMPARE(m.ultima(), kLigado);
        }

        // The panels are closed and the desk is in the tray; the alarm keeps counting.
        m.desk->fechar_paineis();
        m.desk->hideToTray();
        m.segundos(60);
        // Jumps to two seconds before the alarm, so the next two ticks see 07:59:58 and 07:59:59.
        m.fx.services.clock.set(QDateTime(kHoje.addDays(1), QTime(7, 59, 58)));
        m.segundos(2);
        QVERIFY(m.fx.services.sound.played.isEmpty());
        QVERIFY(!m.desk->alarmRinging());
        QCOMPARE(m.desk->deskShows, 0);

        m.segundos(1); // 08:00:00
        // Ringing brings the desk back once and leaves tray mode with the panel open.
        QCOMPARE(m.fx.services.sound.played.size(), 1);
        QVERIFY(m.desk->alarmRinging());
        QCOMPARE(m.desk->deskShows, 1);
        QVERIFY(!m.desk->inTrayMode());
        QCOMPARE(m.desk->openPanel(), m.painel);

        // Switching off sends the desk back to the tray, frees the time field, clears the label
        // and empties the file.
        m.clicar("DesVermelho_img");
        QVERIFY(!m.painel->ligado());
        QVERIFY(!m.desk->alarmRinging());
        QVERIFY(m.desk->inTrayMode());
        QVERIFY(m.w<QLineEdit>("MaskEdit1")->isEnabled());
        QVERIFY(m.w<QLabel>("Lbl_disp")->text().isEmpty());
        QCOMPARE(m.arquivo(), QByteArray(22, '\0'));
        // 130 s is past the default 120-second interval, so a second sound would mean the bursts
        // kept going.
        m.segundos(130);
        QCOMPARE(m.fx.services.sound.played.size(), 1);
    }

    void rajadasDoPainel_data()
    {
        QTest::addColumn<QString>("intervalo");
        QTest::addColumn<QString>("toques");
        QTest::addColumn<int>("segundos");
        QTest::addColumn<int>("sons");
        // The alarm has passed, so the first tick rings: 1201 ticks cover 0..1200, with rings at
        // 0, 1, 600, 601 and 1200, five sounds.
        QTest::newRow("2 rings, 10 minutes") << QStringLiteral("10") << QStringLiteral("2") << 1201 << 5;
        // 241 ticks cover 0..240: ten rings at 0..9, ten at 120..129 and one at 240, twenty-one
        // sounds.
        QTest::newRow("10 rings, 2 minutes") << QStringLiteral("2") << QStringLiteral("10") << 241 << 21;
        // Emptied fields ring like the defaults of 2 minutes and 10 rings.
        QTest::newRow("fields emptied: the defaults") << QString() << QString() << 241 << 21;
    }

    void rajadasDoPainel()
    {
        QFETCH(QString, intervalo);
        QFETCH(QString, toques);
        QFETCH(int, segundos);
        QFETCH(int, sons);
        Mesa m;
        m.desk->clickIcon(QStringLiteral("img_despertador"));
        testkit::typeInto(m.w<QLineEdit>("Edit1"), intervalo);
        testkit::typeInto(m.w<QLineEdit>("Edit2"), toques);
        m.ligarPara(kHoje, QStringLiteral("08:30:00")); // passed: rings on the next second
        m.segundos(segundos);
        QCOMPARE(m.fx.services.sound.played.size(), sons);
        // Still counted as ringing after the last second checked.
        QVERIFY(m.desk->alarmRinging());
    }

    void fecharPainelTocandoDesliga()
    {
        Mesa m;
        m.ligarPara(kHoje, QStringLiteral("09:00:00"));
        m.desk->fechar_paineis(); // on, not ringing yet: stays on
        QVERIFY(m.painel->ligado());
        m.segundos(1);
        // An alarm for 09:00:00 set at 09:00: the first tick rings and opens the panel.
        QVERIFY(m.desk->alarmRinging());
        QCOMPARE(m.desk->openPanel(), m.painel);
        // Closing the panels while the alarm rings switches it off and empties the file.
        m.desk->fechar_paineis();
        QVERIFY(!m.painel->ligado());
        QVERIFY(!m.desk->alarmRinging());
        QCOMPARE(m.arquivo(), QByteArray(22, '\0'));
    }

    void trocaDeUsuarioComDespertadorLigado()
    {
        Mesa m;
        // Allowed while the alarm is off.
        QVERIFY(m.desk->requestUserChange());
        m.ligarPara(kHoje.addDays(1), QStringLiteral("08:00:00"));
        m.fx.services.messages.clear();
        // Refused while the alarm is on, even though it has not rung yet.
        QVERIFY(!m.desk->requestUserChange());
        QCOMPARE(m.ultima(),
            QStringLiteral("ATENÇÃO...\n\nVocê deixou o despertador ligado, então não é permitido fazer troca de "
                           "usuário.Para fazer, tem que desligá-lo"));
        m.clicar("DesVermelho_img");
        QVERIFY(m.desk->requestUserChange());
    }

    void reinicioRestaura_data()
    {
        QTest::addColumn<QDateTime>("alarme");
        QTest::addColumn<int>("segundosAteTocar");
        QTest::newRow("later today") << QDateTime(kHoje, QTime(9, 0, 30)) << 30;
        // Yesterday's alarm rings on the first tick after the restart.
        QTest::newRow("yesterday 23:00: at once") << QDateTime(kHoje.addDays(-1), QTime(23, 0)) << 0;
    }

    void reinicioRestaura()
    {
        QFETCH(QDateTime, alarme);
        QFETCH(int, segundosAteTocar);
        Mesa m;
        // Switched on in an earlier run (the file alone says so).
        despertador::ArquivoDespertador().gravar(
            { despertador::textoData(alarme.date()), despertador::textoHora(alarme.time()) });
        // A new desk reads the file written through the default path, as a program start would.
        m.instalar();
        QVERIFY(m.painel->ligado());
        QCOMPARE(m.desk->openPanel(), m.painel);
        QCOMPARE(m.w<QLabel>("Lbl_disp")->text(), despertador::textoHora(alarme.time()));
        QCOMPARE(m.w<QDateEdit>("DataDispertador")->date(), alarme.date());
        QVERIFY(m.w<QPushButton>("DesVermelho_img")->isEnabled());
        // The 30 silent ticks see 09:00:00..09:00:29; the 31st, at 09:00:30, rings. For
        // yesterday's alarm there are none.
        m.segundos(segundosAteTocar);
        QVERIFY(m.fx.services.sound.played.isEmpty());
        m.segundos(1);
        QCOMPARE(m.fx.services.sound.played.size(), 1);

        // Ringing, the program restarts: still on, rings again.
        m.instalar();
        // The file still holds the alarm while it rings, so a restart restores it and the next
        // tick rings again.
        QVERIFY(m.painel->ligado());
        m.segundos(1);
        QVERIFY(m.desk->alarmRinging());
    }

    void restauraNoDiaSeguinte()
    {
        Mesa m;
        // Another copy of the program left an alarm in the file after this one started.
        despertador::ArquivoDespertador().gravar({ QStringLiteral("11/03/26"), QStringLiteral("07:00:00") });
        // Shown on the day the desk started, the panel does not pick up the file written since.
        m.desk->fireShown(false);
        QVERIFY(!m.painel->ligado());
        m.fx.services.clock.set(QDateTime(kHoje.addDays(1), QTime(6, 0)));
        // Once the clock has moved to the next day, showing the desk reads the file and switches
        // the alarm on.
        m.desk->fireShown(false);
        QVERIFY(m.painel->ligado());
        QCOMPARE(m.w<QLabel>("Lbl_disp")->text(), QStringLiteral("07:00:00"));
    }

    void arquivoIlegivel()
    {
        Mesa m;
        QFile f(despertador::caminhoPadrao());
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Four bytes, short of the 22-byte record, make the restore fail.
        f.write("lixo");
        f.close();
        m.fx.services.messages.clear();
        // On restart the alarm stays off and the message names the file's native path.
        m.instalar();
        QVERIFY(!m.painel->ligado());
        QVERIFY(m.ultima().startsWith(QStringLiteral(
            "Houve um erro ao acessar o arquivo TVGDESP.DAT que se encontra na unidace C: do seu computador. "
            "Sugerimos que exclua este arquivo manualmente e inicie a agenda novamente")));
        QVERIFY(m.ultima().contains(QDir::toNativeSeparators(despertador::caminhoPadrao())));
    }

    void criarProgramacao_data()
    {
        QTest::addColumn<Answer>("resposta");
        QTest::addColumn<QDate>("data");
        QTest::addColumn<QString>("hora");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<QStringList>("lista");

        const QStringList existente { QStringLiteral("12/03/26  07:15:30") };
        // Answering no saves nothing and adds no message after the question.
        QTest::newRow("answered no") << Answer::No << kHoje << QStringLiteral("10:00:00") << QString() << existente;
        QTest::newRow("no time") << Answer::Yes << kHoje << QString() << QStringLiteral("Por favor, informe o horário")
                                 << existente;
        QTest::newRow("no time of day") << Answer::Yes << kHoje << QStringLiteral("25:00:00")
                                        << QStringLiteral("Hora inválida!") << existente;
        // The same date and time as the existing setting.
        QTest::newRow("duplicate") << Answer::Yes << kHoje.addDays(2) << QStringLiteral("07:15:30")
                                   << QStringLiteral(
                                          "Já existe uma programação do despertador para essa data e horário.")
                                   << existente;
        // The new setting lists before the existing one on 12/03, by date.
        QTest::newRow("saved") << Answer::Yes << kHoje << QStringLiteral("10:00:05")
                               << QStringLiteral("Dia e Hora para desperta, Gravados!")
                               << QStringList { QStringLiteral("10/03/26  10:00:05"), existente.first() };
    }

    void criarProgramacao()
    {
        QFETCH(Answer, resposta);
        QFETCH(QDate, data);
        QFETCH(QString, hora);
        QFETCH(QString, mensagem);
        QFETCH(QStringList, lista);
        Mesa m;
        despertador::gravarProgramacao(*m.fx.connection, 1, kHoje.addDays(2), QTime(7, 15, 30));
        m.desk->clickIcon(QStringLiteral("img_despertador"));
        m.w<QDateEdit>("DataDispertador")->setDate(data);
        if (!hora.isEmpty())
            testkit::typeInto(m.w<QLineEdit>("MaskEdit1"), hora);
        m.fx.services.messages.clear();
        // The queued answer goes to the question the button always asks first.
        m.fx.services.messages.queueAnswer(resposta);
        m.clicar("marcar_amarelo");
        QVERIFY(m.fx.services.messages.messages.front().question);
        QVERIFY(m.fx.services.messages.messages.front().text.startsWith(QStringLiteral(
            "Use esse botão somente para Gravar Programações para \"Lista de Programações Gravadas\".")));
        // The question, plus one message when the row expects one.
        QCOMPARE(m.mensagens(), mensagem.isEmpty() ? 1 : 2);
        if (!mensagem.isEmpty())
            QCOMPARE(m.ultima(), mensagem);
        QStringList naTela;
        for (int i = 0; i < m.w<QListWidget>("ListBox3")->count(); ++i)
            naTela << m.w<QListWidget>("ListBox3")->item(i)->text();
        QCOMPARE(naTela, lista);
        // The screen and the database hold the same list.
        QCOMPARE(despertador::listarProgramacoes(*m.fx.connection, 1), lista);
    }

    void criarComDataPassada()
    {
        Mesa m;
        m.desk->clickIcon(QStringLiteral("img_despertador"));
        auto* data = m.w<QDateEdit>("DataDispertador");
        data->setDate(kHoje.addDays(-1));
        testkit::typeInto(m.w<QLineEdit>("MaskEdit1"), QStringLiteral("10:00:00"));
        m.fx.services.messages.queueAnswer(Answer::Yes);
        m.clicar("marcar_amarelo");
        // The refusal quotes today's date as dd/MM/yy.
        QCOMPARE(
            m.ultima(), QStringLiteral("Você não pode informar uma data para despertar inferior a de hoje: 10/03/26"));
        QVERIFY(despertador::listarProgramacoes(*m.fx.connection, 1).isEmpty());

        // Leaving the date box with a past date puts today back.
        m.painel->DataDispertadorExit();
        // Called directly; the date box is set back to today.
        QCOMPARE(m.ultima(),
            QStringLiteral("Você informou uma data para despertar inferior a de hoje, isso não é permitido."));
        QCOMPARE(data->date(), kHoje);
    }

    void ligarComProgramacaoGravada()
    {
        Mesa m;
        despertador::gravarProgramacao(*m.fx.connection, 1, kHoje, QTime(9, 0, 7));
        m.desk->clickIcon(QStringLiteral("img_despertador"));
        m.w<QListWidget>("ListBox3")->setCurrentRow(0);
        m.clicar("LigaVerde_img");
        QVERIFY(m.painel->ligado());
        // The whole time, its last seconds digit included.
        QCOMPARE(m.w<QLabel>("Lbl_disp")->text(), QStringLiteral("09:00:07"));
        // Ticks at 09:00:00..09:00:06 stay silent; the eighth, at 09:00:07, rings.
        m.segundos(7);
        QVERIFY(!m.desk->alarmRinging());
        m.segundos(1);
        QVERIFY(m.desk->alarmRinging());
    }

    void excluir()
    {
        Mesa m;
        despertador::gravarProgramacao(*m.fx.connection, 1, kHoje, QTime(9, 0));
        despertador::gravarProgramacao(*m.fx.connection, 1, kHoje, QTime(10, 0));
        m.desk->clickIcon(QStringLiteral("img_despertador"));
        m.fx.services.messages.clear();
        m.clicar("BTN_EXCLUIR"); // nothing chosen: nothing happens
        QCOMPARE(m.mensagens(), 0);
        QCOMPARE(despertador::listarProgramacoes(*m.fx.connection, 1).size(), 2);
        // Row 1 holds the 10:00 setting, as the remaining list shows.
        m.w<QListWidget>("ListBox3")->setCurrentRow(1);
        m.clicar("BTN_EXCLUIR");
        QCOMPARE(m.ultima(), QStringLiteral("A Programação selecionada foi Excluída"));
        QCOMPARE(m.w<QListWidget>("ListBox3")->count(), 1);
        QCOMPARE(
            despertador::listarProgramacoes(*m.fx.connection, 1), QStringList { QStringLiteral("10/03/26  09:00:00") });
    }

    // The desk itself refuses its icons, its menu and the user change while
    // the alarm rings, and the user change while it is on.
    void mesaRecusaEnquantoToca()
    {
        // Built without Mesa: it uses the real desk window and sets up its own environment.
        testkit::AgendaFixture fx;
        const QByteArray antes = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", QDir(fx.folder()).filePath(QStringLiteral("dados")).toLocal8Bit());
        fx.services.clock.set(QDateTime(kHoje, QTime(9, 0)));
        CurrentUser user;
        user.code = 1;
        user.name = QStringLiteral("ANA");
        {
            // Scoped so the window is destroyed before XDG_DATA_HOME is put back.
            TForm1_plus mesa(*fx.connection, user);
            installDespertador(mesa);
            auto* painel = mesa.findChild<Panel_despertador*>(QStringLiteral("Panel_despertador"));
            // Counts emissions, so a refused user change shows up as no emission.
            QSignalSpy troca(&mesa, &TForm1_plus::changeUserRequested);
            mesa.clickIcon(QStringLiteral("img_despertador"));
            QCOMPARE(mesa.openPanel(), painel);
            testkit::typeInto(control<QLineEdit>(painel, "MaskEdit1"), QStringLiteral("09:00:02"));
            QTest::mouseClick(control<QPushButton>(painel, "LigaVerde_img"), Qt::LeftButton);
            QVERIFY(painel->ligado());

            fx.services.messages.clear();
            QTest::mouseClick(control<QPushButton>(&mesa, "img_trocar_usuario"), Qt::LeftButton);
            QCOMPARE(troca.count(), 0);
            QVERIFY(fx.services.messages.lastText().startsWith(QStringLiteral("ATENÇÃO...")));

            // Jumps to the alarm moment and runs one alarm timer step directly instead of ticking.
            fx.services.clock.set(QDateTime(kHoje, QTime(9, 0, 2)));
            mesa.timerSteps().alarm();
            QVERIFY(mesa.alarmRinging());
            // While the alarm rings, every icon, the alarm's own included, answers with the same
            // refusal.
            for (const char* icone : { "img_compromissos", "img_tarefas", "img_despertador" }) {
                fx.services.messages.clear();
                mesa.clickIcon(QString::fromLatin1(icone));
                QCOMPARE(fx.services.messages.lastText(), QStringLiteral("Desligue o Despertador"));
            }
            for (const char* botao : { "img_trocar_usuario", "lbl_opcoes" }) {
                fx.services.messages.clear();
                QTest::mouseClick(control<QPushButton>(&mesa, botao), Qt::LeftButton);
                QCOMPARE(fx.services.messages.lastText(), QStringLiteral("Desligue o Despertador"));
            }
            QCOMPARE(troca.count(), 0);

            // Once switched off, the next user change goes through and emits once.
            QTest::mouseClick(control<QPushButton>(painel, "DesVermelho_img"), Qt::LeftButton);
            QVERIFY(!mesa.alarmRinging());
            QTest::mouseClick(control<QPushButton>(&mesa, "img_trocar_usuario"), Qt::LeftButton);
            QCOMPARE(troca.count(), 1);
        }
        qputenv("XDG_DATA_HOME", antes);
    }
};

// Needs a full application object because these tests create widgets.
QTEST_MAIN(TestDespertadorUi)
#include "tst_despertador_ui.moc"
