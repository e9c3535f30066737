/*
 * Tests typed Setting declarations, each given a name, a default and an optional subkey. A Setting
 * reads from and writes to a settings store under that name and subkey, and falls back to the
 * default when the value is missing or cannot be converted. Failures of the store itself are not
 * covered by the default and still raise SettingsError.
 */
#include "platform/Setting.h"

#include <QTest>

namespace {
const platform::Setting<bool> kFlag { "Flag", true };
const platform::Setting<int> kCount { "Count", 7 };
// kName lives in the subkey "sub", not in the main key.
const platform::Setting<QString> kName { "Name", QStringLiteral("padrao"), "sub" };
} // namespace

class TstSetting : public QObject
{
    Q_OBJECT
private slots:
    void boolsReadAsTheStoreWritesThem_data();
    void boolsReadAsTheStoreWritesThem();
    void missingAndMalformedValuesGiveTheDefault();
    void writesGoUnderTheDeclaredNameAndSubkey();
};

void TstSetting::boolsReadAsTheStoreWritesThem_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("expected");
    // "1", "-1" and "Sim" read as true, "0" and any other text read as false, and an empty value
    // gives kFlag's default, which is true.
    QTest::newRow("1") << "1" << true;
    QTest::newRow("-1 (older releases)") << "-1" << true;
    QTest::newRow("sim") << "Sim" << true;
    QTest::newRow("0") << "0" << false;
    QTest::newRow("anything else") << "talvez" << false;
    QTest::newRow("empty keeps the default") << "" << true;
}

void TstSetting::boolsReadAsTheStoreWritesThem()
{
    QFETCH(QString, stored);
    QFETCH(bool, expected);
    platform::MemorySettingsStore store;
    // Stored under lowercase "flag"; reading "Flag" still finds it because names ignore case.
    store.setValue(QStringLiteral("flag"), stored);
    QCOMPARE(kFlag.read(store), expected);
}

void TstSetting::missingAndMalformedValuesGiveTheDefault()
{
    platform::MemorySettingsStore store;
    QCOMPARE(kCount.read(store), 7);
    // find reports whether a value is stored at all, even one that cannot be read: "doze" makes it
    // present while read still gives 7.
    QVERIFY(!kCount.find(store).has_value());
    store.setValue(QStringLiteral("Count"), QStringLiteral("doze"));
    QCOMPARE(kCount.read(store), 7);
    QVERIFY(kCount.find(store).has_value());
    // Surrounding spaces are ignored, so " 12 " reads as 12.
    store.setValue(QStringLiteral("Count"), QStringLiteral(" 12 "));
    QCOMPARE(kCount.read(store), 12);
    // Created with the default when missing.
    QCOMPARE(kName.readOrCreate(store), QStringLiteral("padrao"));
    // The created value went under the subkey "sub".
    QCOMPARE(store.value(QStringLiteral("Name"), QStringLiteral("sub")).value_or(QString()), QStringLiteral("padrao"));
}

void TstSetting::writesGoUnderTheDeclaredNameAndSubkey()
{
    platform::MemorySettingsStore store;
    kFlag.write(store, false);
    kName.write(store, QStringLiteral("tela"));
    // false is written as "0".
    QCOMPARE(store.value(QStringLiteral("FLAG")).value_or(QString()), QStringLiteral("0"));
    QVERIFY(!store.value(QStringLiteral("Name")).has_value());
    QCOMPARE(kName.read(store), QStringLiteral("tela"));
    store.failReads = true;
    // A failing store raises SettingsError instead of returning the default.
    QVERIFY_THROWS_EXCEPTION(platform::SettingsError, kName.read(store));
}

QTEST_GUILESS_MAIN(TstSetting)
#include "tst_setting.moc"
