/*
 * Tests the single issuer (Emitente) record: its storage in EmitenteDb, its edit panel
 * TPanel_emitente and the modal editarEmitente entry. init() gives each test a fresh
 * AgendaFixture, and the tests read back its connection and its fake services (the message log and
 * the queued file-dialog answers). The storage tests show how the table is used: gravar rewrites
 * the first row even when given a fresh record and returns that row's code, and ler reads that row
 * back. The UI tests drive the panel through its named fields and buttons, then check what was
 * stored.
 */
#include "agenda/core/data/Connection.h"
#include "agenda/core/ui/kit/Modal.h"
#include "agenda/finance/emitente/EmitenteDb.h"
#include "agenda/finance/emitente/ui/TPanel_emitente.h"

#include "support/AgendaFixture.h"
#include "support/Controls.h"

#include <QDialog>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using agenda::Emitente;
namespace EmitenteDb = agenda::EmitenteDb;

// Qt Test runs the private slots in declaration order, each between init() and cleanup(), and
// feeds each _data slot's rows to the test of the same name.
class TstEmitente : public QObject
{
    Q_OBJECT
private slots:
    void init() { m_fx = std::make_unique<testkit::AgendaFixture>(); }
    void cleanup()
    {
        // The empty runner restores the default, so a later dialog is not routed into a lambda
        // that captured a finished test's locals.
        agenda::setModalRunner({});
        m_fx.reset();
    }
    void nomeEmpresa_data();
    void nomeEmpresa();
    void gravarMantemUmaLinha();
    void gravarCortaNaColuna();
    void cidadeUf();
    void painelConfirmaDepoisDeMudar();
    void painelLogoInvalido();
    void cnpjFormatadoInteiro_data();
    void cnpjFormatadoInteiro();
    void janelaFechaAoConfirmar();

private:
    std::unique_ptr<testkit::AgendaFixture> m_fx;
};

// The rows pin the choice made by nomeEmpresa: the razão social when it has non-blank text,
// otherwise the nome fantasia. A razão of three spaces counts as blank, and an empty table or two
// empty names give an empty string.
void TstEmitente::nomeEmpresa_data()
{
    QTest::addColumn<bool>("comLinha");
    QTest::addColumn<QString>("fantasia");
    QTest::addColumn<QString>("razao");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("tabela vazia") << false << QString() << QString() << QString();
    QTest::newRow("razão social") << true << "LOJA BOA"
                                  << "BOA COMERCIO LTDA"
                                  << "BOA COMERCIO LTDA";
    QTest::newRow("só fantasia") << true << "LOJA BOA"
                                 << ""
                                 << "LOJA BOA";
    QTest::newRow("razão em branco") << true << "LOJA BOA"
                                     << "   "
                                     << "LOJA BOA";
    QTest::newRow("nenhum nome") << true << ""
                                 << ""
                                 << "";
}

void TstEmitente::nomeEmpresa()
{
    QFETCH(bool, comLinha);
    QFETCH(QString, fantasia);
    QFETCH(QString, razao);
    QFETCH(QString, esperado);
    // With comLinha false the EMITENTE table stays empty, which covers nomeEmpresa when there is
    // no row at all.
    if (comLinha) {
        Emitente e;
        e.nomeFantasia = fantasia;
        e.razaoSocial = razao;
        EmitenteDb::gravar(*m_fx->connection, e);
    }
    QCOMPARE(EmitenteDb::nomeEmpresa(*m_fx->connection), esperado);
}

void TstEmitente::gravarMantemUmaLinha()
{
    auto& con = *m_fx->connection;
    Emitente e;
    e.nomeFantasia = QStringLiteral("PRIMEIRO");
    e.cidade = QStringLiteral("Campinas");
    const qint64 cod = EmitenteDb::gravar(con, e);
    // A panel that started on an empty table (codigo 0) still rewrites the first row.
    Emitente outro;
    outro.nomeFantasia = QStringLiteral("SEGUNDO");
    outro.email = QStringLiteral("a@b.com.br");
    // The second record never had a code, yet gravar returns the first row's code and the table
    // still holds one row.
    QCOMPARE(EmitenteDb::gravar(con, outro), cod);
    QCOMPARE(con.scalar(QStringLiteral("SELECT COUNT(*) FROM EMITENTE")).toInt(), 1);
    const auto lido = EmitenteDb::ler(con);
    QVERIFY(lido);
    QCOMPARE(lido->nomeFantasia, QStringLiteral("SEGUNDO"));
    QCOMPARE(lido->email, QStringLiteral("a@b.com.br"));
    // The city from the first write is gone, so gravar overwrites every column from the record it
    // is given rather than merging into the stored row.
    QCOMPARE(lido->cidade, QString());
    // An older database with two rows: the first one is the issuer.
    con.execute(QStringLiteral("INSERT INTO EMITENTE (NOMEFAN_EM) VALUES ('DEPOIS')"));
    // The row inserted directly comes after the stored one, and ler keeps returning the row gravar
    // wrote.
    QCOMPARE(EmitenteDb::ler(con)->nomeFantasia, QStringLiteral("SEGUNDO"));
}

// gravar cuts each value to its column's width: the three-letter UF is stored as its first two
// letters and the 40-character city as 25 characters.
void TstEmitente::gravarCortaNaColuna()
{
    Emitente e;
    e.uf = QStringLiteral("SPX");
    e.cidade = QString(40, QLatin1Char('C'));
    EmitenteDb::gravar(*m_fx->connection, e);
    const auto lido = EmitenteDb::ler(*m_fx->connection);
    QCOMPARE(lido->uf, QStringLiteral("SP"));
    QCOMPARE(lido->cidade.size(), 25);
}

void TstEmitente::cidadeUf()
{
    // Without a record, or with a UF but no city, cidadeUf gives an empty string. The city's
    // trailing blank is trimmed before "/" and the UF are appended.
    QCOMPARE(EmitenteDb::cidadeUf(std::nullopt), QString());
    Emitente e;
    e.uf = QStringLiteral("SP");
    QCOMPARE(EmitenteDb::cidadeUf(e), QString());
    e.cidade = QStringLiteral("Campinas ");
    QCOMPARE(EmitenteDb::cidadeUf(e), QStringLiteral("Campinas/SP"));
}

// carregar fills the fields from the stored row. Confirm stays disabled until a field changes, and
// storing disables it again.
void TstEmitente::painelConfirmaDepoisDeMudar()
{
    Emitente e;
    e.razaoSocial = QStringLiteral("BOA LTDA");
    EmitenteDb::gravar(*m_fx->connection, e);
    agenda::TPanel_emitente painel(*m_fx->connection);
    QVERIFY(painel.carregar());
    QCOMPARE(painel.campo(QStringLiteral("NOMERAZ_EM"))->text(), QStringLiteral("BOA LTDA"));
    QVERIFY(!painel.BTN_CONFIRMAR()->isEnabled());
    // The boxes are bound to the columns' sizes.
    QCOMPARE(painel.campo(QStringLiteral("UF_EM"))->maxLength(), 2);
    testkit::typeInto(painel.campo(QStringLiteral("FONE_EM")), QStringLiteral("(19) 3333-4444"));
    QVERIFY(painel.BTN_CONFIRMAR()->isEnabled());
    // Enter walks the boxes; Enter in the logo path confirms.
    QTest::keyClick(painel.campo(QStringLiteral("LOGO_EM")), Qt::Key_Return);
    // lastText is the newest message the fake message service received, here the panel's saved
    // notice.
    QCOMPARE(m_fx->services.messages.lastText(), agenda::TPanel_emitente::textoGravado());
    QVERIFY(!painel.BTN_CONFIRMAR()->isEnabled());
    QCOMPARE(EmitenteDb::ler(*m_fx->connection)->fone, QStringLiteral("(19) 3333-4444"));
    // Confirming from the panel updates the existing row instead of adding one.
    QCOMPARE(m_fx->connection->scalar(QStringLiteral("SELECT COUNT(*) FROM EMITENTE")).toInt(), 1);
}

void TstEmitente::painelLogoInvalido()
{
    agenda::TPanel_emitente painel(*m_fx->connection);
    QVERIFY(painel.carregar());
    const QString naoExiste = m_fx->dir.filePath(QStringLiteral("sumiu.jpg"));
    const QString valido = m_fx->dir.filePath(QStringLiteral("logo.png"));
    QImage img(8, 8, QImage::Format_RGB32);
    img.fill(Qt::blue);
    QVERIFY(img.save(valido));
    // The fake file dialog hands out these answers in order, one per BTN_LOGOClick: first a path
    // with no file behind it, then an 8x8 PNG saved in the fixture's directory.
    m_fx->services.fileDialogs.answers = { naoExiste, valido };
    painel.BTN_LOGOClick();
    QCOMPARE(m_fx->services.messages.lastText(), agenda::TPanel_emitente::textoImagemInvalida());
    // A rejected pick leaves the logo field empty instead of keeping the bad path.
    QCOMPARE(painel.campo(QStringLiteral("LOGO_EM"))->text(), QString());
    painel.BTN_LOGOClick();
    QCOMPARE(painel.campo(QStringLiteral("LOGO_EM"))->text(), valido);
    // Only the rejection produced a message, so accepting a valid image shows none.
    QCOMPARE(m_fx->services.messages.messages.size(), size_t(1));
}

void TstEmitente::cnpjFormatadoInteiro_data()
{
    // The three rows are a punctuated numeric CNPJ, a punctuated alphanumeric one and bare digits.
    // Each must pass through typing and storage unchanged.
    QTest::addColumn<QString>("cnpj");
    QTest::newRow("numérico com pontuação") << "12.345.678/0001-81";
    QTest::newRow("alfanumérico com pontuação") << "12.ABC.345/01DE-35";
    QTest::newRow("só os dígitos") << "12345678000181";
}

void TstEmitente::cnpjFormatadoInteiro()
{
    // A CNPJ typed as it is written is kept and read back whole, its check digits included.
    QFETCH(QString, cnpj);
    agenda::TPanel_emitente painel(*m_fx->connection);
    QVERIFY(painel.carregar());
    QLineEdit* campo = painel.campo(QStringLiteral("CNPJ_EM"));
    testkit::typeInto(campo, cnpj);
    QCOMPARE(campo->text(), cnpj);
    // Clicking the button confirms directly, without walking the fields with Enter.
    painel.BTN_CONFIRMAR()->click();
    QCOMPARE(m_fx->services.messages.lastText(), agenda::TPanel_emitente::textoGravado());
    QCOMPARE(EmitenteDb::ler(*m_fx->connection)->cnpj, cnpj);
}

void TstEmitente::janelaFechaAoConfirmar()
{
    bool fechou = false;
    // editarEmitente shows its dialog through the modal runner. The lambda stands in for the user,
    // runs synchronously and sees the live dialog.
    agenda::setModalRunner([&](QDialog& d) {
        auto* painel = testkit::control<agenda::TPanel_emitente>(&d, "Panel_emitente");
        testkit::typeInto(painel->campo(QStringLiteral("NOMEFAN_EM")), QStringLiteral("LOJA"));
        painel->BTN_CONFIRMAR()->click();
        // The result is read inside the lambda, while the dialog still exists; confirming from the
        // panel must accept it.
        fechou = d.result() == QDialog::Accepted;
    });
    QVERIFY(agenda::editarEmitente(nullptr, *m_fx->connection));
    QVERIFY(fechou);
    QCOMPARE(EmitenteDb::nomeEmpresa(*m_fx->connection), QStringLiteral("LOJA"));
    // Closed without confirming: nothing written.
    agenda::setModalRunner([&](QDialog& d) {
        auto* painel = testkit::control<agenda::TPanel_emitente>(&d, "Panel_emitente");
        testkit::typeInto(painel->campo(QStringLiteral("NOMEFAN_EM")), QStringLiteral("OUTRA"));
        // The dialog's close button is pressed after a name was typed but never confirmed.
        testkit::control<QAbstractButton>(&d, "BTN_FECHAR_EMITENTE")->click();
    });
    // editarEmitente returns false when the dialog is closed this way, and the stored name is
    // still the one confirmed before.
    QVERIFY(!agenda::editarEmitente(nullptr, *m_fx->connection));
    QCOMPARE(EmitenteDb::nomeEmpresa(*m_fx->connection), QStringLiteral("LOJA"));
}

QTEST_MAIN(TstEmitente)
#include "tst_emitente.moc"
