/*
 * Prepares each of the three contact layouts for the user "MARIA" over 70 seeded contacts of user
 * 1. It checks which report was chosen, that preparar returns the same object as contatos, the
 * user label, the total, and that no errors were logged. It then deletes every contact and expects
 * no pages. init builds a fresh fixture for each test function and cleanup drops it.
 */
#include "support/AgendaFixture.h"

#include "agenda/contacts/reports/RelatorioContatos.h"
#include "report/PageSet.h"

#include <QTest>

#include <memory>

// Registers the enum with the meta-type system so it can be a QTest data column.
Q_DECLARE_METATYPE(contacts::ModeloContatos)

class TstRelatorioContatos : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void layoutsDeContatos_data();
    void layoutsDeContatos();

private:
    void contato(const QString& nome, const QString& tipo);

    std::unique_ptr<testkit::AgendaFixture> m_f;
    // Both point into m_f, so cleanup nulls them before resetting the fixture they point into.
    platform::ScriptedServices* m_services = nullptr;
    data::Connection* m_con = nullptr;
};

void TstRelatorioContatos::init()
{
    m_f = std::make_unique<testkit::AgendaFixture>();
    m_services = &m_f->services;
    m_con = m_f->connection.get();
}

void TstRelatorioContatos::cleanup()
{
    m_con = nullptr;
    m_services = nullptr;
    m_f.reset();
}

void TstRelatorioContatos::contato(const QString& nome, const QString& tipo)
{
    m_con->execute(
        QStringLiteral("INSERT INTO FONES (NOMEAG, TIPO, FONE1, COD_USU) VALUES (:N, :T, '(11) 5555-0000', 1)"),
        { { QStringLiteral("N"), nome }, { QStringLiteral("T"), tipo } });
}

void TstRelatorioContatos::layoutsDeContatos_data()
{
    QTest::addColumn<contacts::ModeloContatos>("modelo");
    QTest::addColumn<QString>("nome");
    QTest::newRow("mod I") << contacts::ModeloContatos::Completo << "QR_Contatos";
    QTest::newRow("mod II") << contacts::ModeloContatos::Detalhado << "QR_Contatos2";
    QTest::newRow("resumido") << contacts::ModeloContatos::Resumido << "QR_ContatosRes";
}

void TstRelatorioContatos::layoutsDeContatos()
{
    QFETCH(contacts::ModeloContatos, modelo);
    QFETCH(QString, nome);
    // Names run from "Contato 00" to "Contato 69"; every third i, 24 in all, is a Clientes
    // contact.
    for (int i = 0; i < 70; ++i)
        contato(QStringLiteral("Contato %1").arg(i, 2, 10, QLatin1Char('0')),
            i % 3 == 0 ? QStringLiteral("Clientes") : QStringLiteral("Pessoal"));
    contacts::RelatorioContatos host(*m_con);
    report::Report& r = host.preparar(modelo, QStringLiteral("MARIA"));
    QCOMPARE(r.name(), nome);
    QCOMPARE(&r, &host.contatos(modelo));
    QCOMPARE(r.find<report::Label>(QStringLiteral("QRLBL_USUARIO_FONE"))->caption(), QStringLiteral("MARIA"));
    const auto paginas = r.prepare();
    QVERIFY(paginas->pageCount() >= 1);
    // The total counts all 70 contacts, whatever their type.
    QCOMPARE(r.find<report::ExpressionItem>(QStringLiteral("QRExpr_total"))->value().toInt(), 70);
    QVERIFY2(r.errors().isEmpty(), qPrintable(r.errors().join(u'\n')));
    // These contacts have no birthday: the summary layout leaves the column empty.
    if (auto* aniversario = r.find<report::ExpressionItem>(QStringLiteral("QRExpr_aniversario")))
        QCOMPARE(aniversario->text(), QString());

    // No contact: no pages.
    m_con->execute(QStringLiteral("DELETE FROM FONES"));
    // The same host is reused after the delete, so preparing again must requery instead of keeping
    // the earlier rows.
    QCOMPARE(host.preparar(modelo, QStringLiteral("MARIA")).prepare()->pageCount(), 0);
}

QTEST_MAIN(TstRelatorioContatos)
#include "tst_relatorio_contatos.moc"
