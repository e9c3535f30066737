// Prints the peak memory of the report engine against the page count:
// preparing the contact list at about 500 and 5,000 pages, and loading and
// saving (load, then save elsewhere) a saved report file of each size.
//
//     QT_QPA_PLATFORM=offscreen build/bench/bench_report_memory [runs]
//
// Every figure is the peak resident size (ru_maxrss) of a child process of its
// own, this program started again with "--child ...", so that one run's heap
// never carries into the next. The runs are interleaved (500, 5,000, 500, ...)
// and the median of the runs is printed. The rows come from a data source that
// makes each row when the engine moves to it: a list of 200,000 rows held in
// memory would be the caller's memory, not the engine's, and would hide what
// the engine itself keeps.
//
// Each figure is measured twice, interleaved: with the page set's default
// memory budget (pages past it spooled to a temporary file) and with an
// unlimited budget, every page kept in memory, as the engine kept them before
// it spooled. Loading with an unlimited budget still reads record by record,
// so it is lighter than the old loader, which first read the whole file.

#include "ReportSamples.h"

#include "bench/support/Timing.h"
#include "report/DataSource.h"
#include "report/PageSet.h"
#include "report/Report.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using bench::median;

// The contact list's rows, made from the row number: half clients, half
// suppliers, as samples::contacts fills its table.
class GeneratedContacts : public report::DataSource
{
public:
    explicit GeneratedContacts(int rows)
        : m_rows(rows)
    {
    }
    QString name() const override { return QStringLiteral("ADO_REL_FONE"); }
    QStringList fieldNames() const override
    {
        return { QStringLiteral("TIPO"), QStringLiteral("NomeAg"), QStringLiteral("fone1"), QStringLiteral("cidade") };
    }
    int rowCount() const override { return m_rows; }
    bool moveToRow(int row) override
    {
        if (row < 0 || row >= m_rows)
            return false;
        m_current = row;
        return true;
    }
    QVariant value(const QString& field) const override
    {
        if (m_current < 0)
            return {};
        const bool client = m_current < m_rows / 2;
        const int i = client ? m_current : m_current - m_rows / 2;
        const QString type = client ? QStringLiteral("Cliente") : QStringLiteral("Fornecedor");
        switch (fieldIndex(field)) {
        case 0:
            return type;
        case 1:
            return QStringLiteral("%1 Nome %2").arg(type).arg(i + 1, 2, 10, QLatin1Char('0'));
        case 2:
            return QStringLiteral("(11) 5555-%1").arg(1000 + i % 9000);
        case 3:
            return QStringLiteral("São Paulo");
        default:
            return {};
        }
    }

private:
    int m_rows;
    int m_current = -1;
};

// Detail rows on a page of the contact list (A4, 6 mm rows under the header,
// column header and repeated group header).
constexpr int kRowsPerPage = 40;

// ---- Children -------------------------------------------------------------------

// "spool": the default budget; "memory": no limit.
qint64 budgetOf(const QString& name)
{
    return name == QLatin1String("memory") ? std::numeric_limits<qint64>::max() : report::PageSet::DefaultMemoryBudget;
}

std::shared_ptr<report::PageSet> prepareContacts(int pages, qint64 budget = report::PageSet::DefaultMemoryBudget)
{
    samples::Sample s = samples::contacts(0);
    GeneratedContacts rows(pages * kRowsPerPage);
    s.report->setDataSource(&rows);
    s.report->setPageMemoryBudget(budget);
    return s.report->prepare();
}

int child(const QStringList& args)
{
    const QString mode = args.value(0);
    if (mode == QLatin1String("idle")) {
        // What every child pays before the engine runs: Qt, the fonts and a
        // report definition with its first page laid out.
        const auto pages = prepareContacts(1);
        std::printf("%d\n", pages->pageCount());
        return 0;
    }
    if (mode == QLatin1String("prepare")) {
        const auto pages = prepareContacts(args.value(1).toInt(), budgetOf(args.value(2)));
        std::printf("%d\n", pages->pageCount());
        return pages->pageCount() > 0 ? 0 : 1;
    }
    if (mode == QLatin1String("make")) {
        const auto pages = prepareContacts(args.value(1).toInt());
        if (!pages->saveToFile(args.value(2))) {
            std::fprintf(stderr, "%s\n", qPrintable(pages->errorString()));
            return 1;
        }
        std::printf("%d\n", pages->pageCount());
        return 0;
    }
    if (mode == QLatin1String("load") || mode == QLatin1String("save")) {
        report::PageSet pages;
        pages.setMemoryBudget(budgetOf(args.value(mode == QLatin1String("load") ? 2 : 3)));
        if (!pages.loadFromFile(args.value(1))) {
            std::fprintf(stderr, "%s\n", qPrintable(pages.errorString()));
            return 1;
        }
        // A reader looks at the pages: the first, the last and every tenth.
        qint64 bytes = 0;
        for (int n = 1; n <= pages.pageCount(); n += 10)
            bytes += pages.page(n).size();
        bytes += pages.page(pages.pageCount()).size();
        if (mode == QLatin1String("save") && !pages.saveToFile(args.value(2))) {
            std::fprintf(stderr, "%s\n", qPrintable(pages.errorString()));
            return 1;
        }
        std::printf("%d\n", bytes > 0 ? pages.pageCount() : 0);
        return 0;
    }
    std::fprintf(stderr, "unknown mode %s\n", qPrintable(mode));
    return 2;
}

// ---- The parent ---------------------------------------------------------------

struct Outcome
{
    double peakMb = 0;
    int pages = 0;
};

// Runs this program again with "--child" and the arguments; its peak resident
// size comes from wait4, its page count from what it prints.
Outcome runChild(const std::vector<std::string>& args)
{
    int out[2];
    if (pipe(out) != 0) {
        std::perror("pipe");
        std::exit(1);
    }
    const pid_t pid = fork();
    if (pid < 0) {
        std::perror("fork");
        std::exit(1);
    }
    if (pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        std::vector<std::string> all { "bench_report_memory", "--child" };
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& a : all)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        execv("/proc/self/exe", argv.data());
        std::perror("execv");
        _exit(127);
    }
    close(out[1]);
    std::string text;
    char buffer[256];
    ssize_t got;
    while ((got = read(out[0], buffer, sizeof buffer)) > 0)
        text.append(buffer, size_t(got));
    close(out[0]);
    int status = 0;
    rusage usage {};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "child %s failed\n", args.front().c_str());
        std::exit(1);
    }
    Outcome o;
    o.peakMb = usage.ru_maxrss / 1024.0; // kilobytes on Linux
    o.pages = std::atoi(text.c_str());
    return o;
}

struct Series
{
    std::vector<double> small;
    std::vector<double> large;
    int smallPages = 0;
    int largePages = 0;
};

void printSeries(const char* what, const Series& s, double baseline)
{
    const double a = median(s.small);
    const double b = median(s.large);
    std::printf("%-40s %5d pages: %7.1f MB   %5d pages: %7.1f MB   ratio %.2f   (above the baseline: %.1f MB, "
                "%.1f MB)\n",
        what, s.smallPages, a, s.largePages, b, b / a, a - baseline, b - baseline);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc > 1 && std::strcmp(argv[1], "--child") == 0) {
        QGuiApplication app(argc, argv);
        QStringList args = app.arguments().mid(2);
        return child(args);
    }

    const int runs = argc > 1 ? std::max(3, std::atoi(argv[1])) : 3;
    constexpr int kSmall = 500;
    constexpr int kLarge = 5000;

    QTemporaryDir dir;
    if (!dir.isValid()) {
        std::fprintf(stderr, "no temporary folder\n");
        return 1;
    }
    const std::string smallFile = dir.filePath(QStringLiteral("small.qrp")).toStdString();
    const std::string largeFile = dir.filePath(QStringLiteral("large.qrp")).toStdString();
    const std::string copy = dir.filePath(QStringLiteral("copy.qrp")).toStdString();
    runChild({ "make", std::to_string(kSmall), smallFile });
    runChild({ "make", std::to_string(kLarge), largeFile });

    std::vector<double> idle;
    const std::vector<std::string> budgets { "spool", "memory" };
    Series prepare[2], load[2], save[2];
    const auto note = [](Series& series, bool large, const Outcome& o) {
        (large ? series.large : series.small).push_back(o.peakMb);
        (large ? series.largePages : series.smallPages) = o.pages;
    };
    for (int run = 0; run < runs; ++run) {
        idle.push_back(runChild({ "idle" }).peakMb);
        for (bool large : { false, true }) {
            const std::string pages = std::to_string(large ? kLarge : kSmall);
            const std::string& file = large ? largeFile : smallFile;
            for (size_t b = 0; b < budgets.size(); ++b) {
                note(prepare[b], large, runChild({ "prepare", pages, budgets[b] }));
                note(load[b], large, runChild({ "load", file, budgets[b] }));
                note(save[b], large, runChild({ "save", file, copy, budgets[b] }));
            }
        }
    }

    const double baseline = median(idle);
    std::printf("peak resident memory, median of %d interleaved runs, each in a process of its own\n", runs);
    std::printf("rows made on demand (%d a page), not held in memory\n", kRowsPerPage);
    std::printf("%-40s %7.1f MB (Qt, fonts, one page laid out)\n", "baseline", baseline);
    for (size_t b = 0; b < budgets.size(); ++b) {
        const char* how = b == 0 ? "pages spooled" : "all pages in memory";
        printSeries(("prepare, " + std::string(how)).c_str(), prepare[b], baseline);
        printSeries(("load .qrp, " + std::string(how)).c_str(), load[b], baseline);
        printSeries(("load and save .qrp, " + std::string(how)).c_str(), save[b], baseline);
    }
    return 0;
}
