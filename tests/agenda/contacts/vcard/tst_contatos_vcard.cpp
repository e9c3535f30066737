// Address books into and out of a user's contacts: every field in its box,
// what does not fit said, one transaction, and the export read back.

#include "agenda/contacts/ContatosDb.h"
#include "agenda/contacts/vcard/ContatosVCard.h"
#include "agenda/core/data/DataSet.h"
#include "tests/support/AgendaFixture.h"

#include <QtTest>

using namespace contacts::vcard;

namespace {

// Three cards in one catalog. The first fills every column and overflows: it has five TEL lines
// for four phone columns and three EMAIL lines for two. The second is a 4.0 card with a birthday
// that has no year and a CPF the import rejects. The third has only a number and no name, so it is
// skipped and not included.
const QByteArray kCatalogo
    = "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Márcia Gonçalves\r\nN:Gonçalves;Márcia;;;\r\n"
      "TEL;TYPE=CELL:(21) 99999-0000\r\nTEL;TYPE=WORK:(21) 3333-0000\r\n"
      "TEL;TYPE=HOME:(21) 2222-0000\r\nTEL:1111\r\nTEL:0000\r\n"
      "EMAIL:Marcia@Exemplo.COM\r\nEMAIL:m2@x.com\r\nEMAIL:m3@x.com\r\n"
      "ADR;TYPE=HOME:;Copacabana;Rua Barata Ribeiro\\, 100;Rio de Janeiro;RJ;22011-000;Brasil\r\n"
      "BDAY:1982-10-05\r\nORG:Loja Azul\r\nTITLE:Compradora\r\nNOTE:Cliente antiga\r\n"
      "X-CPF:529.982.247-25\r\nEND:VCARD\r\n"
      "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Otávio\r\nBDAY:--0229\r\nX-CPF:111.111.111-11\r\n"
      "END:VCARD\r\n"
      "BEGIN:VCARD\r\nVERSION:3.0\r\nTEL:9\r\nEND:VCARD\r\n";

// Counts a user's rows in FONES, with the user code bound as :U, so tests can check how many
// contacts an import left for that user.
int contar(data::Connection& c, int usuario)
{
    return c.scalar(QStringLiteral("SELECT COUNT(*) FROM FONES WHERE COD_USU=:U"), { { QStringLiteral("U"), usuario } })
        .toInt();
}

} // namespace

class TestContatosVCard : public QObject
{
    Q_OBJECT

private slots:
    void importsEveryFieldIntoItsBox();
    void damagedOrRefusedImportWritesNothing();
    void exportReadsBack();
};

void TestContatosVCard::importsEveryFieldIntoItsBox()
{
    testkit::AgendaFixture f;
    data::Connection& c = *f.connection;
    const Importacao r = importar(c, 1, kCatalogo);
    QVERIFY2(r.erro.isEmpty(), qPrintable(r.erro));
    // Two of the three cards are included, and the nameless third is counted as ignored.
    QCOMPARE(r.incluidos, 2);
    QCOMPARE(r.ignorados, 1);
    // Overflow is reported, not stored. The fifth phone and the third e-mail of the first card
    // have no column, and the second card's CPF is refused.
    QVERIFY(r.avisos.contains(QStringLiteral("telefones além do quarto")));
    QVERIFY(r.avisos.contains(QStringLiteral("e-mails além do segundo")));
    QVERIFY(r.avisos.contains(QStringLiteral("CPF/CNPJ inválidos")));
    QVERIFY(r.resumo().contains(QStringLiteral("2 contatos incluídos.")));
    QCOMPARE(contar(c, 1), 2);
    // Rows go only to the user passed to importar.
    QCOMPARE(contar(c, 2), 0);

    data::DataSet ds(c);
    // Ordering by NOMEAG puts Márcia before Otávio, so first() and next() meet them in that order.
    ds.setSql(QStringLiteral("SELECT * FROM FONES WHERE COD_USU=1 ORDER BY NOMEAG"));
    ds.open();
    QCOMPARE(ds.recordCount(), 2);
    ds.first();
    QCOMPARE(ds.asString(QStringLiteral("NOMEAG")), QStringLiteral("Márcia Gonçalves"));
    // Phone columns are filled by type, not by file order. WORK goes to FONE1, CELL to FONE2 and
    // HOME to FONE3, and the first untyped number goes to FONE4, which leaves 0000 out.
    QCOMPARE(ds.asString(QStringLiteral("FONE1")), QStringLiteral("(21) 3333-0000")); // commercial
    QCOMPARE(ds.asString(QStringLiteral("FONE2")), QStringLiteral("(21) 99999-0000")); // personal
    QCOMPARE(ds.asString(QStringLiteral("FONE3")), QStringLiteral("(21) 2222-0000"));
    QCOMPARE(ds.asString(QStringLiteral("FONE4")), QStringLiteral("1111"));
    // The first e-mail is stored in lower case.
    QCOMPARE(ds.asString(QStringLiteral("EMAIL")), QStringLiteral("marcia@exemplo.com"));
    QCOMPARE(ds.asString(QStringLiteral("EMAIL2")), QStringLiteral("m2@x.com"));
    // The street loses the vCard escape before its comma, the extended part of ADR lands in
    // BAIRRO, and the CEP keeps only its digits, so 22011-000 becomes 22011000.
    QCOMPARE(ds.asString(QStringLiteral("ENDERECO")), QStringLiteral("Rua Barata Ribeiro, 100"));
    QCOMPARE(ds.asString(QStringLiteral("BAIRRO")), QStringLiteral("Copacabana"));
    QCOMPARE(ds.asString(QStringLiteral("CIDADE")), QStringLiteral("Rio de Janeiro"));
    QCOMPARE(ds.asString(QStringLiteral("UF")), QStringLiteral("RJ"));
    QCOMPARE(ds.asString(QStringLiteral("CEP")), QStringLiteral("22011000"));
    QCOMPARE(ds.asDate(QStringLiteral("DATANASC")), QDate(1982, 10, 5));
    // Day and month are also kept as two-digit text beside the full date.
    QCOMPARE(ds.asString(QStringLiteral("DIANASC")), QStringLiteral("05"));
    QCOMPARE(ds.asString(QStringLiteral("MESNASC")), QStringLiteral("10"));
    QCOMPARE(ds.asString(QStringLiteral("TRABALHO")), QStringLiteral("Loja Azul"));
    QCOMPARE(ds.asString(QStringLiteral("CARGO")), QStringLiteral("Compradora"));
    QCOMPARE(ds.asString(QStringLiteral("OBS")), QStringLiteral("Cliente antiga"));
    // The valid CPF is stored as digits only.
    QCOMPARE(ds.asString(QStringLiteral("CPF_CNPJ")), QStringLiteral("52998224725"));
    QCOMPARE(ds.asString(QStringLiteral("COMPART")), QStringLiteral("N"));
    ds.next();
    QCOMPARE(ds.asString(QStringLiteral("NOMEAG")), QStringLiteral("Otávio"));
    // BDAY --0229 has no year, so DATANASC stays null while DIANASC and MESNASC still get 29 and
    // 02.
    QVERIFY(ds.value(QStringLiteral("DATANASC")).isNull());
    QCOMPARE(ds.asString(QStringLiteral("DIANASC")), QStringLiteral("29"));
    QCOMPARE(ds.asString(QStringLiteral("MESNASC")), QStringLiteral("02"));
    QVERIFY(ds.asString(QStringLiteral("CPF_CNPJ")).isEmpty());
}

void TestContatosVCard::damagedOrRefusedImportWritesNothing()
{
    testkit::AgendaFixture f;
    data::Connection& c = *f.connection;
    // Cutting 15 bytes removes ":9" and the whole END:VCARD line of the third card, so the file
    // ends in TEL. The first two cards are intact, yet nothing is stored.
    Importacao r = importar(c, 1, kCatalogo.left(kCatalogo.size() - 15));
    QVERIFY2(r.erro.contains(QStringLiteral("Nenhum contato foi importado")), qPrintable(r.erro));
    QCOMPARE(contar(c, 1), 0);

    // Another copy holds the write lock for the whole wait: nothing is written.
    auto outra = f.secondConnection();
    outra->beginTrans();
    // The import runs while the second connection's transaction is open, and the rollback comes
    // only after importar has returned. So the import has to give up by itself and report the same
    // error as for a damaged file.
    r = importar(c, 1, kCatalogo);
    outra->rollbackTrans();
    QVERIFY2(r.erro.contains(QStringLiteral("Nenhum contato foi importado")), qPrintable(r.erro));
    QCOMPARE(contar(c, 1), 0);
}

void TestContatosVCard::exportReadsBack()
{
    testkit::AgendaFixture f;
    data::Connection& c = *f.connection;
    QVERIFY(importar(c, 1, kCatalogo).erro.isEmpty());
    data::DataSet ds(c);
    // Opens the user's contacts the way the list shows them, and both imported cards are there.
    contacts::db::abrirContatosDoUsuario(ds, 1);
    QCOMPARE(ds.recordCount(), 2);
    ds.setRecNo(1);
    // With no record list, the whole data set is exported.
    const QByteArray todos = exportar(ds);
    QCOMPARE(ds.recNo(), 1); // the list on screen does not move
    const Leitura volta = ler(todos);
    QVERIFY2(volta.erro.isEmpty(), qPrintable(volta.erro));
    QCOMPARE(volta.cartoes.size(), 2);
    // The test does not check the order of the exported cards, so Márcia's card is found by name.
    const Cartao* marcia = nullptr;
    for (const Cartao& k : volta.cartoes)
        if (k.nome.startsWith(QStringLiteral("Márcia")))
            marcia = &k;
    QVERIFY(marcia);
    QCOMPARE(marcia->telefones.size(), 4);
    // FONE1 comes back as the work phone and BAIRRO as the extended part of ADR, mirroring the
    // import.
    QVERIFY(marcia->telefones.at(0).tipos.contains(QStringLiteral("work")));
    QCOMPARE(marcia->endereco.complemento, QStringLiteral("Copacabana"));
    QCOMPARE(marcia->nascimento, QDate(1982, 10, 5));
    QCOMPARE(marcia->cpfCnpj, QStringLiteral("52998224725"));
    // Imported again: the same fields, in the same boxes.
    testkit::AgendaFixture outraAgenda;
    // A fresh agenda takes the exported catalog and includes both cards.
    QCOMPARE(importar(*outraAgenda.connection, 1, todos).incluidos, 2);

    // A list with a single record number exports just that one card.
    QCOMPARE(ler(exportar(ds, { 0 })).cartoes.size(), 1);
}

QTEST_GUILESS_MAIN(TestContatosVCard)
#include "tst_contatos_vcard.moc"
