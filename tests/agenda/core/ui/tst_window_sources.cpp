// Windows leave database failures to the UI kit (dbStep, dbValue, dbStepQuiet):
// no source under a ui/ folder but the kit's own catches data::DbError or the
// refusals derived from it, so every window tells a failure the same way and
// keeps its row and its fields as they were.
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QtTest>

namespace {

const QRegularExpression& databaseCatch()
{
    static const QRegularExpression pattern(
        QStringLiteral("catch\\s*\\(\\s*(const\\s+)?((agenda::)?data::)?(DbError|ConflictError|RowDeleted)\\b"));
    return pattern;
}

// The lines of `text` that catch a database error, as "file:line".
QStringList catches(const QString& rel, const QString& text)
{
    QStringList found;
    auto it = databaseCatch().globalMatch(text);
    while (it.hasNext()) {
        const auto m = it.next();
        found << QStringLiteral("%1:%2").arg(rel).arg(text.left(m.capturedStart()).count(QLatin1Char('\n')) + 1);
    }
    return found;
}

} // namespace

class TstWindowSources : public QObject
{
    Q_OBJECT
private slots:
    void windowsLeaveDatabaseFailuresToTheKit()
    {
        const QString root = qEnvironmentVariable("TARVO_TEST_SOURCE_DIR") + QStringLiteral("/agenda");
        QStringList offenders;
        QStringList kit;
        int windows = 0;
        QDirIterator it(
            root, { QStringLiteral("*.h"), QStringLiteral("*.cpp") }, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString rel = path.mid(root.size() + 1);
            if (!rel.contains(QLatin1String("ui/")))
                continue;
            QFile f(path);
            QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(path));
            const QStringList found = catches(rel, QString::fromUtf8(f.readAll()));
            if (rel.startsWith(QLatin1String("core/ui/kit/"))) {
                kit << found;
                continue;
            }
            ++windows;
            offenders << found;
        }
        QVERIFY2(windows > 100, qPrintable(QString::number(windows)));
        // The kit's dbStep is where the catch lives: seen here, so the pattern reads the sources.
        QVERIFY2(!kit.isEmpty(), "no catch found in the kit");
        QVERIFY2(offenders.isEmpty(), qPrintable(offenders.join(QStringLiteral(", "))));
    }
};

QTEST_GUILESS_MAIN(TstWindowSources)
#include "tst_window_sources.moc"
