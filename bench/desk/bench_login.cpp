// Start-up and login of a user with years of history beside the same on a
// small office, in one process, run interleaved so the machine's noise hits
// both. Every feature of the program is installed, as main() installs them.
//
//     bench_login [--full] [--repeat 7] [--keep DIR]
//
// Default: the office of bench_data at a tenth (the measured user has 1,000
// contacts and 10,000 appointments); --full: 10,000 and 100,000. --keep: the
// offices are built once in DIR and used again by later runs.
#include "agenda/core/PasswordHash.h"
#include "agenda/core/data/Connection.h"
#include "agenda/core/data/Schema.h"
#include "agenda/core/ui/AgendaApp.h"
#include "agenda/core/ui/TForm1_plus.h"
#include "agenda/core/ui/TForm_login.h"
#include "agenda/core/ui/kit/Modal.h"
#include "bench/data/OfficeDb.h"
#include "bench/support/Timing.h"
#include "platform/ProgramFolder.h"
#include "platform/Services.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <vector>

namespace agenda {
void installFeatures(AgendaShell& desk);
}

namespace {

using bench::median;
using bench::nowMs;

QTextStream out(stdout);

// Runs the event loop until it has nothing left to do: three zero timers in
// a row, so work that posts more work is waited for too.
void settle()
{
    for (int i = 0; i < 3; ++i) {
        bool fired = false;
        QTimer::singleShot(0, [&fired] { fired = true; });
        while (!fired)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

struct Office
{
    QString name;
    QTemporaryDir tmp;
    QString folder;
    int user = 1;
    // The settings of this computer that outlive a run: the day's damage check.
    QString checkedMark;
};

// The measured user logs in with a password, has the appointments of the day
// shown at start and the birthday notice on. Set again on a kept office, so
// that one built by an older run measures the same.
void prepareUser(const QString& folder, int user, bool built)
{
    data::Connection c(folder);
    c.execute(
        QStringLiteral("UPDATE SENHAS SET SENHA_AG=:S, TIPO='SEMPRE', MOSTRAR_INI=1, PERM_REC=1, AVISAR_ANIV=1 WHERE "
                       "COD_USU=:C"),
        { { QStringLiteral("S"), agenda::password::hash(QStringLiteral("abc")) }, { QStringLiteral("C"), user } });
    if (!built)
        return;
    // An open appointment on the measured day, so both offices log in through the same window.
    c.execute(QStringLiteral("INSERT INTO COMPROMISSO (TITULO, DATAMAR, HORAMAR, COD_USU, CUMPRIDO) VALUES ('Reunião', "
                             ":D, :H, :C, 'N')"),
        { { QStringLiteral("D"), QDate(2027, 3, 15) }, { QStringLiteral("H"), QTime(16, 0) },
            { QStringLiteral("C"), user } });
}

struct Timing
{
    double start = 0; // start-up until the password window waits
    double login = 0; // password accepted until the desk is idle
};

Timing run(Office& office)
{
    platform::ScriptedServices services;
    // A day in the data's range with open appointments.
    services.clock.set(QDateTime(QDate(2027, 3, 15), QTime(9, 0)));
    services.settings.setValue(QStringLiteral("USU_DIA"), QString::number(office.user));
    if (!office.checkedMark.isEmpty())
        services.settings.setValue(QStringLiteral("BancoVerificado"), office.checkedMark);
    platform::setProgramFolder(office.folder);

    Timing t;
    const double t0 = nowMs();
    int code = 0;
    auto session = agenda::startAgenda(agenda::installFeatures, code);
    if (!session || !session->login) {
        out << office.name << ": the agenda did not start (" << code << ")\n";
        out.flush();
        std::exit(1);
    }
    settle();
    const double t1 = nowMs();
    auto* entry = session->login->findChild<QLineEdit*>(QStringLiteral("MaskEdit1"));
    if (!entry) {
        out << office.name << ": no password entry\n";
        out.flush();
        std::exit(1);
    }
    entry->setText(QStringLiteral("abc"));
    session->login->checkPassword();
    settle();
    const double t2 = nowMs();
    if (!session->main->isVisible()) {
        out << office.name << ": the desk did not open after the login; messages:\n";
        for (const auto& m : services.messages.messages)
            out << "  " << m.text << "\n";
        out.flush();
        std::exit(1);
    }
    office.checkedMark = services.settings.readString(QStringLiteral("BancoVerificado"));
    t.start = t1 - t0;
    t.login = t2 - t1;
    session.reset();
    settle();
    platform::setProgramFolder(QString());
    return t;
}

void build(Office& office, const QString& keep, int users, int contacts, int appointments, int user)
{
    office.user = user;
    office.folder = office.tmp.path();
    if (!keep.isEmpty()) {
        // Kept between runs: building the full office takes a minute.
        office.folder = QDir(keep).filePath(QStringLiteral("%1-%2-%3").arg(users).arg(contacts).arg(appointments));
        if (QFile::exists(QDir(office.folder).filePath(data::Connection::fileName()))) {
            prepareUser(office.folder, user, false);
            return;
        }
        QDir().mkpath(office.folder);
    }
    data::Schema::create(office.folder);
    bench::fillOffice(QDir(office.folder).filePath(data::Connection::fileName()), users, contacts, appointments);
    prepareUser(office.folder, user, true);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStringList args = app.arguments();
    int contacts = 20000, appointments = 200000, repeat = 7;
    QString keep;
    if (args.removeAll(QStringLiteral("--full")) > 0) {
        contacts = 200000;
        appointments = 2000000;
    }
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == "--repeat")
            repeat = std::max(1, args[i + 1].toInt());
        else if (args[i] == "--appointments")
            appointments = args[i + 1].toInt();
        else if (args[i] == "--contacts")
            contacts = args[i + 1].toInt();
        else if (args[i] == "--keep")
            keep = args[i + 1];
    }
    // Windows that would wait for a person are answered at once.
    agenda::setModalRunner([](QDialog& d) { d.reject(); });

    Office large;
    large.name = QStringLiteral("large office");
    Office small;
    small.name = QStringLiteral("small office");
    const double b0 = nowMs();
    build(large, keep, 20, contacts, appointments, 7);
    build(small, keep, 3, 300, 3000, 2);
    out << "Large office: 20 users, " << contacts << " contacts, " << appointments << " appointments (the user has "
        << appointments / 20 << "); small office: 3 users, 300 contacts, 3000 appointments; built in "
        << QString::number((nowMs() - b0) / 1000.0, 'f', 1) << " s\n";
    out.flush();

    // The first start of the day reads the whole file for the damage check;
    // it also warms fonts, plug-ins and the file cache, so it is not counted.
    const Timing firstLarge = run(large);
    const Timing firstSmall = run(small);
    std::vector<double> ls, ll, ss, sl;
    for (int i = 0; i < repeat; ++i) {
        const Timing a = run(large);
        const Timing b = run(small);
        ls.push_back(a.start);
        ll.push_back(a.login);
        ss.push_back(b.start);
        sl.push_back(b.login);
    }
    auto row = [](const char* step, double a, double b) {
        out << QString("%1 | %2 ms | %3 ms | %4x\n")
                   .arg(QString::fromLatin1(step), -38)
                   .arg(a, 8, 'f', 1)
                   .arg(b, 8, 'f', 1)
                   .arg(a / b, 0, 'f', 2);
    };
    out << "\nMedians of " << repeat << " interleaved runs\n";
    out << QString("%1 | %2 | %3 | ratio\n").arg("step", -38).arg("large", 11).arg("small", 11);
    row("start-up to the password window", median(ls), median(ss));
    row("login to an idle desk", median(ll), median(sl));
    std::vector<double> lt, st;
    for (size_t i = 0; i < ls.size(); ++i) {
        lt.push_back(ls[i] + ll[i]);
        st.push_back(ss[i] + sl[i]);
    }
    row("both", median(lt), median(st));
    row("first start of the day (damage check)", firstLarge.start, firstSmall.start);
    out.flush();
    return 0;
}
