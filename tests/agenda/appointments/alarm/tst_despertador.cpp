/*
 * Exercises the alarm's non-visual parts: the 22-byte record file and how Despertador writes,
 * restores and clears it, the tick-by-tick state machine run against a ManualClock, the ring
 * pattern Rajada builds from two text fields, the text form of a saved setting and the database
 * helpers that keep settings per user. All test functions share one QTemporaryDir for the whole
 * run, so each one that reads tvgdesp.dat writes it first. tick() receives each moment as an
 * argument; the clock only supplies and advances those moments.
 */
#include "support/AgendaFixture.h"
#include "support/TestServer.h"

#include "agenda/appointments/alarm/ArquivoDespertador.h"
#include "agenda/appointments/alarm/Despertador.h"
#include "agenda/appointments/alarm/DespertadorDb.h"
#include "agenda/appointments/alarm/RegrasDespertador.h"
#include "platform/Clock.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace despertador;

namespace {

// Lists the offsets in [0, ate) at which the pattern rings, e.g. 0..9 and 120..129 for ten rings
// every two minutes checked up to 130.
QList<qint64> segundosQueTocam(const Rajada& r, qint64 ate)
{
    QList<qint64> s;
    for (qint64 i = 0; i < ate; ++i)
        if (r.toca(i))
            s << i;
    return s;
}

} // namespace

class TestDespertador : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { TARVO_SERVER_OR_SKIP(); }
    // Runs before each test function; the directory itself is created once and kept for all of
    // them.
    void init() { QVERIFY(m_dir.isValid()); }

    void registroDoArquivo()
    {
        // Each field is one length byte, then the text, then zero bytes up to ten, so 1 + 8 + 2 =
        // 11 bytes per field and 22 for the record.
        const QByteArray bytes = gravarRegistro(Registro { QStringLiteral("06/03/26"), QStringLiteral("08:30:00") });
        QByteArray esperado;
        esperado += char(8);
        esperado += "06/03/26";
        esperado += QByteArray(2, '\0');
        esperado += char(8);
        esperado += "08:30:00";
        esperado += QByteArray(2, '\0');
        QCOMPARE(bytes.size(), 22);
        QCOMPARE(bytes, esperado);

        // What the switch writes for that moment, read back from the disk.
        const QString caminho = m_dir.filePath(QStringLiteral("dados/TarvoAgenda/tvgdesp.dat"));
        // The folders under the temporary directory don't exist yet, so reading the file back also
        // requires ligar to create them.
        Despertador d { ArquivoDespertador(caminho) };
        d.ligar(QDate(2026, 3, 6), QTime(8, 30));
        QFile f(caminho);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), esperado);
    }

    void lerArquivo_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("erro");
        QTest::addColumn<bool>("ligado");
        QTest::addColumn<QDateTime>("momento");

        const QByteArray bom = gravarRegistro(Registro { QStringLiteral("06/03/26"), QStringLiteral("08:30:00") });
        // An empty file and an all-zero record both read as off without an error; only malformed
        // content throws.
        QTest::newRow("empty file") << QByteArray() << false << false << QDateTime();
        QTest::newRow("empty record") << QByteArray(22, '\0') << false << false << QDateTime();
        QTest::newRow("one record") << bom << false << true << QDateTime(QDate(2026, 3, 6), QTime(8, 30));
        QTest::newRow("only the first record is used")
            << bom + gravarRegistro(Registro { QStringLiteral("01/01/27"), QStringLiteral("07:00:00") }) << false
            << true << QDateTime(QDate(2026, 3, 6), QTime(8, 30));
        QTest::newRow("time without seconds")
            << gravarRegistro(Registro { QStringLiteral("06/03/26"), QStringLiteral("8:30") }) << false << true
            << QDateTime(QDate(2026, 3, 6), QTime(8, 30));
        // Fifteen bytes cut the second field short.
        QTest::newRow("short record") << bom.left(15) << true << false << QDateTime();
        QByteArray longo = bom;
        // A length byte of 11 claims more than the ten bytes a field holds.
        longo[0] = char(11);
        QTest::newRow("length above 10") << longo << true << false << QDateTime();
        QTest::newRow("no time of day") << gravarRegistro(
            Registro { QStringLiteral("06/03/26"), QStringLiteral("99:99:99") })
                                        << true << false << QDateTime();
        // 31/02/26 has the right shape but names no real date.
        QTest::newRow("no date") << gravarRegistro(Registro { QStringLiteral("31/02/26"), QStringLiteral("08:30:00") })
                                 << true << false << QDateTime();
    }

    void lerArquivo()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, erro);
        QFETCH(bool, ligado);
        QFETCH(QDateTime, momento);
        const QString caminho = m_dir.filePath(QStringLiteral("tvgdesp.dat"));
        QFile f(caminho);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        f.close();

        Despertador d { ArquivoDespertador(caminho) };
        bool restaurado = false;
        bool falhou = false;
        try {
            // When restaurar throws, restaurado stays false, so every error row must also expect
            // the alarm off.
            restaurado = d.restaurar();
        } catch (const ErroArquivo&) {
            falhou = true;
        }
        QCOMPARE(falhou, erro);
        QCOMPARE(restaurado, ligado);
        QCOMPARE(d.ligado(), ligado);
        if (ligado)
            QCOMPARE(QDateTime(d.data(), d.hora()), momento);
    }

    void arquivoAusenteCriadoVazio()
    {
        // Both folders are missing: restaurar returns false and leaves behind the same 22 zero
        // bytes that read as off.
        const QString caminho = m_dir.filePath(QStringLiteral("nova/pasta/tvgdesp.dat"));
        Despertador d { ArquivoDespertador(caminho) };
        QVERIFY(!d.restaurar());
        QFile f(caminho);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray(22, '\0'));
    }

    void caminhoNaPastaDeDadosDoUsuario()
    {
        const QByteArray antes = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", m_dir.path().toLocal8Bit());
        const QString caminho = caminhoPadrao();
        // The variable is put back before the comparison, because a failing QCOMPARE returns from
        // the function.
        qputenv("XDG_DATA_HOME", antes);
        QCOMPARE(caminho, m_dir.filePath(QStringLiteral("TarvoAgenda/tvgdesp.dat")));
    }

    // The scripted clock against the alarm, second by second.
    void momentoDoAlarme_data()
    {
        QTest::addColumn<QDateTime>("alarme");
        QTest::addColumn<QDateTime>("inicio");
        QTest::addColumn<bool>("reiniciar"); // switched on in an earlier run, restored now
        QTest::addColumn<qint64>("segundosAteTocar"); // -1: silent through the seconds checked
        QTest::addColumn<qint64>("segundosVerificados");

        const QDate hoje(2026, 3, 10);
        QTest::newRow("today, time passed: next tick")
            << QDateTime(hoje, QTime(8, 0)) << QDateTime(hoje, QTime(9, 0)) << false << qint64(0) << qint64(5);
        // From 09:00 to 08:00 the next day is 23 h, 82,800 s; checking three seconds beyond that
        // shows the ring falls on that exact second.
        QTest::newRow("tomorrow 08:00 from today 09:00")
            << QDateTime(hoje.addDays(1), QTime(8, 0)) << QDateTime(hoje, QTime(9, 0)) << false << qint64(23 * 3600)
            << qint64(23 * 3600 + 3);
        QTest::newRow("yesterday 23:00 restored at 09:00: at once")
            << QDateTime(hoje.addDays(-1), QTime(23, 0)) << QDateTime(hoje, QTime(9, 0)) << true << qint64(0)
            << qint64(3);
        // Restored from the file by a new object, the alarm at 09:00:59 still waits the full 59 s.
        QTest::newRow("restart with the alarm on, later today")
            << QDateTime(hoje, QTime(9, 0, 59)) << QDateTime(hoje, QTime(9, 0)) << true << qint64(59) << qint64(70);
        // Set for 09:00:09, the alarm must ring after exactly 9 s, so the seconds digit of the
        // alarm is honoured.
        QTest::newRow("last seconds digit counts")
            << QDateTime(hoje, QTime(9, 0, 9)) << QDateTime(hoje, QTime(9, 0)) << false << qint64(9) << qint64(20);
    }

    void momentoDoAlarme()
    {
        QFETCH(QDateTime, alarme);
        QFETCH(QDateTime, inicio);
        QFETCH(bool, reiniciar);
        QFETCH(qint64, segundosAteTocar);
        QFETCH(qint64, segundosVerificados);

        const QString caminho = m_dir.filePath(QStringLiteral("tvgdesp.dat"));
        // The clock is only read and advanced here; tick() gets each moment as an argument.
        platform::ManualClock relogio(inicio);
        std::unique_ptr<Despertador> d = std::make_unique<Despertador>(ArquivoDespertador(caminho));
        d->ligar(alarme.date(), alarme.time());
        if (reiniciar) {
            // Replacing the object drops its in-memory state, so only the file carries the alarm
            // into the new one.
            d = std::make_unique<Despertador>(ArquivoDespertador(caminho));
            QVERIFY(d->restaurar());
            QCOMPARE(QDateTime(d->data(), d->hora()), alarme);
        }
        qint64 primeiro = -1;
        // Stops at the first Toque; every step before it must be Aguardando, never Desligado.
        for (qint64 s = 0; s < segundosVerificados && primeiro < 0; ++s) {
            const auto passo = d->tick(relogio.now());
            if (passo == Despertador::Passo::Toque)
                primeiro = s;
            else
                QCOMPARE(passo, Despertador::Passo::Aguardando);
            relogio.advanceSeconds(1);
        }
        QCOMPARE(primeiro, segundosAteTocar);
        if (primeiro >= 0) {
            QVERIFY(d->tocando());
            // A passed alarm rings at the start and a future one at its own moment: for 09:00:59
            // from 09:00, that is 09:00 + 59 s.
            QCOMPARE(inicio.addSecs(primeiro), std::max(alarme, inicio));
        }
    }

    void rajadas_data()
    {
        QTest::addColumn<QString>("intervalo");
        QTest::addColumn<QString>("toques");
        QTest::addColumn<qint64>("ate");
        QTest::addColumn<QList<qint64>>("tocam");

        QList<qint64> dezEmDois;
        // Bursts start every 120 s and ring for ten consecutive seconds: 0..9, 120..129 and
        // 240..249 within 360.
        for (qint64 inicio : { 0, 120, 240 })
            for (qint64 i = 0; i < 10; ++i)
                dezEmDois << inicio + i;
        QTest::newRow("10 rings every 2 minutes")
            << QStringLiteral("2") << QStringLiteral("10") << qint64(360) << dezEmDois;
        QTest::newRow("2 rings every 10 minutes") << QStringLiteral("10") << QStringLiteral("2") << qint64(1500)
                                                  << QList<qint64> { 0, 1, 600, 601, 1200, 1201 };
        // Five minutes is 300 s, so single rings fall at 0, 300 and 600.
        QTest::newRow("longer than 256 seconds")
            << QStringLiteral("5") << QStringLiteral("1") << qint64(700) << QList<qint64> { 0, 300, 600 };
        // Text that isn't a positive number, here and in the next row, falls back to two minutes
        // and ten rings.
        QTest::newRow("letters: the defaults")
            << QStringLiteral("dois") << QStringLiteral("") << qint64(360) << dezEmDois;
        QTest::newRow("zero: the defaults") << QStringLiteral("0") << QStringLiteral("-3") << qint64(360) << dezEmDois;
        QList<qint64> sempre;
        for (qint64 i = 0; i < 130; ++i)
            sempre << i;
        // Ninety rings in a 60-second interval run into the next burst, so every second rings.
        QTest::newRow("more rings than the interval has seconds")
            << QStringLiteral("1") << QStringLiteral("90") << qint64(130) << sempre;
    }

    void rajadas()
    {
        QFETCH(QString, intervalo);
        QFETCH(QString, toques);
        QFETCH(qint64, ate);
        QFETCH(QList<qint64>, tocam);
        const Rajada r = Rajada::dosCampos(intervalo, toques);
        QCOMPARE(segundosQueTocam(r, ate), tocam);

        // The same pattern through the state machine, one tick a second.
        Despertador d { ArquivoDespertador(m_dir.filePath(QStringLiteral("tvgdesp.dat"))) };
        platform::ManualClock relogio(QDateTime(QDate(2026, 3, 10), QTime(9, 0)));
        // 08:00 today has already passed at 09:00, so the first tick rings and tick offsets line
        // up with the offsets given to toca().
        d.ligar(relogio.today(), QTime(8, 0));
        d.setRajada(r);
        QList<qint64> tocou;
        for (qint64 s = 0; s < ate; ++s) {
            if (d.tick(relogio.now()) == Despertador::Passo::Toque)
                tocou << s;
            relogio.advanceSeconds(1);
        }
        QCOMPARE(tocou, tocam);
    }

    void desligar()
    {
        const QString caminho = m_dir.filePath(QStringLiteral("tvgdesp.dat"));
        Despertador d { ArquivoDespertador(caminho) };
        d.ligar(QDate(2026, 3, 10), QTime(8, 0));
        // The alarm rings at its exact moment; desligar then clears both ligado and tocando.
        QCOMPARE(d.tick(QDateTime(QDate(2026, 3, 10), QTime(8, 0))), Despertador::Passo::Toque);
        d.desligar();
        QVERIFY(!d.ligado());
        QVERIFY(!d.tocando());
        QCOMPARE(d.tick(QDateTime(QDate(2026, 3, 10), QTime(8, 0, 1))), Despertador::Passo::Desligado);
        Despertador depois { ArquivoDespertador(caminho) };
        // A fresh object restores nothing, so desligar also empties the file.
        QVERIFY(!depois.restaurar());
    }

    void textos_data()
    {
        QTest::addColumn<QString>("programacao");
        QTest::addColumn<QDateTime>("momento");
        // Two spaces separate the date from the time.
        QTest::newRow("whole time, last digit included")
            << QStringLiteral("06/03/26  08:30:07") << QDateTime(QDate(2026, 3, 6), QTime(8, 30, 7));
        // The two-digit year 99 is read as 2099.
        QTest::newRow("end of day") << QStringLiteral("31/12/99  23:59:59")
                                    << QDateTime(QDate(2099, 12, 31), QTime(23, 59, 59));
        QTest::newRow("no time of day") << QStringLiteral("06/03/26  99:99:99") << QDateTime();
        // Blank hour, minute and second fields are rejected like impossible ones.
        QTest::newRow("blank time") << QStringLiteral("06/03/26    :  :  ") << QDateTime();
        QTest::newRow("no date") << QStringLiteral("32/03/26  08:30:00") << QDateTime();
    }

    void textos()
    {
        QFETCH(QString, programacao);
        QFETCH(QDateTime, momento);
        const auto lido = lerProgramacao(programacao);
        QCOMPARE(lido.has_value(), momento.isValid());
        if (lido) {
            QCOMPARE(QDateTime(lido->data, lido->hora), momento);
            // Formatting the parsed pair gives back the same text.
            QCOMPARE(despertador::programacao(lido->data, lido->hora), programacao);
        }
    }

    void programacoesDoUsuario()
    {
        testkit::AgendaFixture f;
        data::Connection& con = *f.connection;
        const QDate d(2026, 3, 10);
        // Inserted out of order and for two users.
        gravarProgramacao(con, 1, d.addDays(1), QTime(7, 0));
        gravarProgramacao(con, 1, d, QTime(6, 30, 15));
        gravarProgramacao(con, 2, d, QTime(5, 0));
        // The list holds only user 1's settings, sorted by date, then time.
        QCOMPARE(listarProgramacoes(con, 1),
            QStringList({ QStringLiteral("10/03/26  06:30:15"), QStringLiteral("11/03/26  07:00:00") }));
        QVERIFY(existeProgramacao(con, 1, d, QTime(6, 30, 15)));
        QVERIFY(!existeProgramacao(con, 1, d, QTime(5, 0)));
        // The time is also stored on its own as text in HORARIO.
        QCOMPARE(con.scalar(QStringLiteral("SELECT HORARIO FROM DESPERTADOR WHERE COD_USU=2")).toString(),
            QStringLiteral("05:00:00"));
        // Returns the number of rows removed: 0 when the text matches none of the user's settings.
        QCOMPARE(excluirProgramacao(con, 1, QStringLiteral("10/03/26  05:00:00")), 0);
        QCOMPARE(excluirProgramacao(con, 1, QStringLiteral("10/03/26  06:30:15")), 1);
        QCOMPARE(listarProgramacoes(con, 1), QStringList({ QStringLiteral("11/03/26  07:00:00") }));
        QCOMPARE(listarProgramacoes(con, 2).size(), 1);
    }

private:
    // Created once with the test object and kept until the object is destroyed.
    QTemporaryDir m_dir;
};

// Runs without a GUI application object; none of these tests creates a widget.
QTEST_GUILESS_MAIN(TestDespertador)
#include "tst_despertador.moc"
