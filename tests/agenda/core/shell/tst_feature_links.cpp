// Features know the desk only through its contract (agenda_shell): no library
// of the agenda but the desk's own links the desk (agenda_core_ui), and no
// feature source includes a desk header. The contract, the logic part of the
// test kit and the tests that open no window stay without Widgets. The link
// graph is the one CMake wrote while configuring this build (cmake/LinkGraph.cmake).
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QQueue>
#include <QRegularExpression>
#include <QtTest>

namespace {

const QString desk = QStringLiteral("agenda_core_ui");

QString sourceRoot()
{
    const QString dir = qEnvironmentVariable("TARVO_TEST_SOURCE_DIR");
    return dir.isEmpty() ? QStringLiteral(TARVO_SOURCE_DIR) : dir;
}

struct Target
{
    QString type;
    QString folder;
    QStringList links;
};

// "$<LINK_ONLY:x>" is how a static library keeps its private links: x.
QString linkName(QString entry)
{
    static const QRegularExpression linkOnly(QStringLiteral("^\\$<LINK_ONLY:(.+)>$"));
    const auto m = linkOnly.match(entry);
    return m.hasMatch() ? m.captured(1) : entry;
}

QHash<QString, Target> readGraph()
{
    QHash<QString, Target> graph;
    QFile f(QStringLiteral(TARVO_LINK_GRAPH));
    if (!f.open(QIODevice::ReadOnly))
        return graph;
    const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString& line : lines) {
        const QStringList cols = line.split(QLatin1Char('\t'));
        if (cols.size() != 4)
            continue;
        Target t { cols.at(1), cols.at(2), {} };
        for (const QString& entry : cols.at(3).split(QLatin1Char(';'), Qt::SkipEmptyParts))
            t.links << linkName(entry);
        graph.insert(cols.at(0), t);
    }
    return graph;
}

const QHash<QString, Target>& graph()
{
    static const QHash<QString, Target> g = readGraph();
    return g;
}

// The chain of links from `from` to `to` ("a -> b -> c"), empty when `to` is not reached.
QString chain(const QString& from, const QString& to)
{
    QHash<QString, QString> parent { { from, QString() } };
    QQueue<QString> queue;
    queue.enqueue(from);
    while (!queue.isEmpty()) {
        const QString at = queue.dequeue();
        if (at == to) {
            QStringList path { at };
            for (QString p = parent.value(at); !p.isEmpty(); p = parent.value(p))
                path.prepend(p);
            return path.join(QStringLiteral(" -> "));
        }
        for (const QString& next : graph().value(at).links) {
            if (!parent.contains(next)) {
                parent.insert(next, at);
                queue.enqueue(next);
            }
        }
    }
    return {};
}

bool isAgendaLibrary(const Target& t)
{
    return t.type.endsWith(QLatin1String("_LIBRARY")) && t.folder.startsWith(QLatin1String("agenda/"));
}

} // namespace

class TstFeatureLinks : public QObject
{
    Q_OBJECT

private slots:
    // The graph is read and describes this tree: what must be reached is reached.
    void reaches_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::newRow("program links the desk") << "TarvoAgendaPlus3_5" << desk;
        QTest::newRow("desk links the contract") << desk << "agenda_shell";
        QTest::newRow("a feature links the contract") << "agenda_caixa_ui"
                                                      << "agenda_shell";
        QTest::newRow("a feature links the UI kit") << "agenda_caixa_ui"
                                                    << "agenda_ui_kit";
        QTest::newRow("window kit links Widgets") << "tarvo_testkit"
                                                  << "Qt6::Widgets";
    }
    void reaches()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QVERIFY2(graph().contains(from), qPrintable(from + QStringLiteral(" is not in ") + TARVO_LINK_GRAPH));
        QVERIFY2(!chain(from, to).isEmpty(), qPrintable(from + QStringLiteral(" does not reach ") + to));
    }

    // Every library of the agenda but the desk's own stays clear of the desk;
    // the contract stays clear of Widgets.
    void leavesOut_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("forbidden");
        QStringList libraries;
        for (auto it = graph().cbegin(); it != graph().cend(); ++it)
            if (isAgendaLibrary(it.value()) && it.key() != desk)
                libraries << it.key();
        libraries.sort();
        for (const QString& library : libraries)
            QTest::newRow(qPrintable(library)) << library << desk;
        const QString widgets = QStringLiteral("Qt6::Widgets");
        QTest::newRow("contract without Widgets") << "agenda_shell" << widgets;
        QTest::newRow("logic test kit without Widgets") << "tarvo_testkit_core" << widgets;
        // Tests that open no window run without Widgets.
        for (const char* test :
            { "tst_receber", "tst_folha", "tst_caixa_banco", "tst_relatorio_financeiro", "tst_recibo", "tst_orcamento",
                "tst_cartas", "tst_contatos_vcard", "tst_list_plans", "tst_importar27", "tst_backup_arquivo",
                "tst_backup_copias", "tst_notas_cifra", "tst_calendario_agenda", "tst_export", "tst_agenda_golden" })
            QTest::newRow(test) << QString::fromLatin1(test) << widgets;
    }
    void leavesOut()
    {
        QFETCH(QString, from);
        QFETCH(QString, forbidden);
        QVERIFY2(graph().contains(from), qPrintable(from + QStringLiteral(" is not in the link graph")));
        const QString path = chain(from, forbidden);
        QVERIFY2(path.isEmpty(), qPrintable(QStringLiteral("links ") + path));
    }

    void agendaHasManyLibraries()
    {
        int libraries = 0;
        for (const Target& t : graph())
            libraries += isAgendaLibrary(t) ? 1 : 0;
        // Guards the table above against an empty or unread graph.
        QVERIFY2(libraries > 20, qPrintable(QString::number(libraries)));
    }

    // Only the desk's folder and the program's main include the desk's headers
    // (the UI kit below it is for everyone).
    void noFeatureIncludesTheDesk()
    {
        static const QRegularExpression deskInclude(QStringLiteral("#include\\s+\"agenda/core/ui/[^/\"]+\""));
        const QString root = sourceRoot() + QStringLiteral("/agenda");
        QStringList offenders;
        int scanned = 0;
        QDirIterator it(
            root, { QStringLiteral("*.h"), QStringLiteral("*.cpp") }, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString rel = path.mid(root.size() + 1);
            if (rel == QLatin1String("main.cpp")
                || (rel.startsWith(QLatin1String("core/ui/")) && rel.count(QLatin1Char('/')) == 2))
                continue;
            QFile f(path);
            QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(path));
            ++scanned;
            if (deskInclude.match(QString::fromUtf8(f.readAll())).hasMatch())
                offenders << rel;
        }
        QVERIFY2(scanned > 100, qPrintable(QString::number(scanned)));
        QVERIFY2(offenders.isEmpty(), qPrintable(offenders.join(QStringLiteral(", "))));
    }
};

QTEST_GUILESS_MAIN(TstFeatureLinks)
#include "tst_feature_links.moc"
