// The vCard codec: what it writes in 3.0 and 4.0 is read back by
// python3-vobject, what vobject and older phones write is read, and damaged
// files are refused whole.

#include "agenda/contacts/vcard/VCard.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QtTest>

using namespace contacts::vcard;

namespace {

// Runs /usr/bin/python3 -c with the given script and writes input to its stdin. It then closes the
// channel, so a script that reads all of stdin sees the end, and waits up to 30 seconds. It
// returns the script's standard output, which is empty if the process cannot start. A nonzero exit
// code also logs standard error.
QByteArray python(const QString& script, const QByteArray& input = {})
{
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), { QStringLiteral("-c"), script });
    if (!p.waitForStarted())
        return {};
    p.write(input);
    p.closeWriteChannel();
    p.waitForFinished(30000);
    if (p.exitCode() != 0)
        qWarning("%s", p.readAllStandardError().constData());
    return p.readAllStandardOutput();
}

// Builds a card that stresses the writer. It has accented text, a phone with two types, a street
// holding both a comma and a semicolon, and a note with a newline, a semicolon, commas and a
// trailing space. The note also carries 80 extra characters, so the NOTE line must fold. The sixth
// address value is left empty.
Cartao exemplo()
{
    Cartao c;
    c.nome = QStringLiteral("José Antônio da Conceição");
    c.telefones = { { QStringLiteral("(11) 3333-4444"), { QStringLiteral("work"), QStringLiteral("voice") } },
        { QStringLiteral("(11) 98888-7777"), { QStringLiteral("cell") } } };
    c.emails = { QStringLiteral("jose@exemplo.com.br"), QStringLiteral("ze@pessoal.com") };
    c.endereco = { QStringLiteral("Rua das Flores, 12; fundos"), QStringLiteral("Jardim São Paulo"),
        QStringLiteral("São Paulo"), QStringLiteral("SP"), QStringLiteral("02045-000"), QString() };
    c.nascimento = QDate(1975, 3, 9);
    c.diaNascimento = 9;
    c.mesNascimento = 3;
    c.organizacao = QStringLiteral("Padaria Pão de Açúcar");
    c.cargo = QStringLiteral("Gerente");
    c.notas = QStringLiteral("Prefere ligações à tarde.\nCliente desde 2010; paga em dia, sempre. ")
        + QString(80, QLatin1Char('x'));
    c.cpfCnpj = QStringLiteral("52998224725");
    return c;
}

// Script handed to python(). It reads every card from stdin with vobject and prints a JSON array
// with one object per card. Each object holds fn, each phone as its number plus its lower-cased
// TYPE list, the e-mails, and the five ADR parts from street to code. It also holds the bday, org,
// title, note and x-cpf values as lists.
const char* kLeitor = R"(
import sys, json, vobject
out = []
for card in vobject.readComponents(sys.stdin.read()):
    c = card.contents
    def vals(name): return [x.value for x in c.get(name, [])]
    adr = c['adr'][0].value if 'adr' in c else None
    out.append({
        'fn': card.fn.value,
        'tel': [[t.value, [s.lower() for s in t.params.get('TYPE', [])]] for t in c.get('tel', [])],
        'email': vals('email'),
        'adr': [adr.street, adr.extended, adr.city, adr.region, adr.code] if adr else [],
        'bday': vals('bday'), 'org': [list(o) if isinstance(o, list) else o for o in vals('org')],
        'title': vals('title'), 'note': vals('note'), 'cpf': vals('x-cpf'),
    })
print(json.dumps(out))
)";

} // namespace

class TestVCard : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void writtenFilesReadByAnotherReader_data();
    void writtenFilesReadByAnotherReader();
    void filesOfOtherProgramsAreRead();
    void damagedFilesAreRefusedWhole_data();
    void damagedFilesAreRefusedWhole();
};

void TestVCard::initTestCase()
{
    // Empty output means python3 did not start or vobject could not be imported, so the whole
    // suite fails at once with that reason.
    QVERIFY2(!python(QStringLiteral("import vobject; print(1)")).isEmpty(), "python3-vobject is missing");
}

void TestVCard::writtenFilesReadByAnotherReader_data()
{
    // One row per supported version. The version travels as an int and is cast back to Versao in
    // the test.
    QTest::addColumn<int>("versao");
    QTest::newRow("3.0") << int(Versao::V30);
    QTest::newRow("4.0") << int(Versao::V40);
}

void TestVCard::writtenFilesReadByAnotherReader()
{
    QFETCH(int, versao);
    // A second card with only a name and a day and month of birth, to check how a birthday without
    // a year is written and read.
    Cartao semAno;
    semAno.nome = QStringLiteral("Ana");
    semAno.diaNascimento = 25;
    semAno.mesNascimento = 12;
    const QByteArray vcf = escrever({ exemplo(), semAno }, Versao(versao));
    // Splitting on LF leaves each line's CR in place, hence the limit of 76.
    for (const QByteArray& l : vcf.split('\n'))
        QVERIFY2(l.size() <= 76, l.constData()); // folded at 75 octets plus the CR

    // Hands the written file to vobject through kLeitor and parses the JSON it prints.
    const QJsonArray lidos = QJsonDocument::fromJson(python(QString::fromLatin1(kLeitor), vcf)).array();
    QCOMPARE(lidos.size(), 2);
    const Cartao c = exemplo();
    const QJsonObject j = lidos.at(0).toObject();
    QCOMPARE(j.value(QStringLiteral("fn")).toString(), c.nome);
    const QJsonArray tel = j.value(QStringLiteral("tel")).toArray();
    QCOMPARE(tel.size(), 2);
    // Phones keep their order, and the work type survives on the first one.
    QCOMPARE(tel.at(0).toArray().at(0).toString(), c.telefones.at(0).numero);
    QVERIFY(tel.at(0).toArray().at(1).toArray().toVariantList().contains(QStringLiteral("work")));
    QVERIFY(tel.at(1).toArray().at(1).toArray().toVariantList().contains(QStringLiteral("cell")));
    QCOMPARE(j.value(QStringLiteral("email")).toArray().size(), 2);
    // The ADR parts are compared in the order street, extended, city, region and code, which must
    // line up with rua, complemento, cidade, uf and cep.
    QCOMPARE(j.value(QStringLiteral("adr")).toArray(),
        (QJsonArray { c.endereco.rua, c.endereco.complemento, c.endereco.cidade, c.endereco.uf, c.endereco.cep }));
    // Both versions write the full birthday as 1975-03-09.
    QCOMPARE(j.value(QStringLiteral("bday")).toArray().at(0).toString(), QStringLiteral("1975-03-09"));
    QCOMPARE(j.value(QStringLiteral("title")).toArray().at(0).toString(), c.cargo);
    // The note comes back from vobject unchanged, so the folding, the newline and the escaped
    // punctuation were all written in a form vobject undoes.
    QCOMPARE(j.value(QStringLiteral("note")).toArray().at(0).toString(), c.notas);
    QCOMPARE(j.value(QStringLiteral("cpf")).toArray().at(0).toString(), c.cpfCnpj);

    // Our reader gives back what it wrote, the birthday without a year included.
    const Leitura volta = ler(vcf);
    QVERIFY2(volta.erro.isEmpty(), qPrintable(volta.erro));
    QCOMPARE(volta.cartoes.size(), 2);
    const Cartao& v = volta.cartoes.at(0);
    QCOMPARE(v.nome, c.nome);
    QCOMPARE(v.telefones.at(1).numero, c.telefones.at(1).numero);
    QCOMPARE(v.endereco.rua, c.endereco.rua);
    QCOMPARE(v.endereco.complemento, c.endereco.complemento);
    QCOMPARE(v.nascimento, c.nascimento);
    QCOMPARE(v.notas, c.notas);
    QCOMPARE(v.organizacao, c.organizacao);
    QCOMPARE(v.cpfCnpj, c.cpfCnpj);
    const Cartao& a = volta.cartoes.at(1);
    // With no year, nascimento is invalid, but day and month come back.
    QVERIFY(!a.nascimento.isValid());
    QCOMPARE(a.diaNascimento, 25);
    QCOMPARE(a.mesNascimento, 12);
}

void TestVCard::filesOfOtherProgramsAreRead()
{
    // vobject's own 3.0 cards: N without FN on one, folded long lines, accents.
    const QByteArray deVobject = python(QStringLiteral(R"(
import sys, vobject
out = []
c = vobject.vCard()
c.add('n').value = vobject.vcard.Name(family='Conceição', given='Maria')
c.add('fn').value = 'Maria Conceição'
t = c.add('tel'); t.value = '+55 21 2222-3333'; t.type_param = 'HOME'
c.add('email').value = 'maria@exemplo.com'
c.add('note').value = 'Ação, reação; e uma nota bem comprida que passa das setenta e cinco colunas do formato.'
c.add('bday').value = '1980-12-31'
out.append(c.serialize())
d = vobject.vCard()
d.add('n').value = vobject.vcard.Name(family='Souza', given='Pedro')
d.add('fn').value = ''
out.append(d.serialize())
sys.stdout.write(''.join(out))
)"));
    Leitura r = ler(deVobject);
    QVERIFY2(r.erro.isEmpty(), qPrintable(r.erro));
    QCOMPARE(r.cartoes.size(), 2);
    QCOMPARE(r.cartoes.at(0).nome, QStringLiteral("Maria Conceição"));
    // vobject's upper-case TYPE=HOME is read as the lower-case type home.
    QCOMPARE(r.cartoes.at(0).telefones.at(0).tipos, QStringList { QStringLiteral("home") });
    // vobject folded the long note, and reading unfolds it, so the end of the note is intact.
    QVERIFY(r.cartoes.at(0).notas.endsWith(QStringLiteral("colunas do formato.")));
    QCOMPARE(r.cartoes.at(0).nascimento, QDate(1980, 12, 31));
    QCOMPARE(r.cartoes.at(1).nome, QStringLiteral("Pedro Souza")); // from N when FN is empty

    // An old phone's 2.1 export: Latin-1 in quoted-printable with a soft line
    // break, bare types, a grouped property, a picture and a card without a name.
    const QByteArray v21 = "BEGIN:VCARD\r\nVERSION:2.1\r\n"
                           "N;CHARSET=ISO-8859-1;ENCODING=QUOTED-PRINTABLE:Jo=E3o;Pe=E7anha\r\n"
                           "TEL;CELL;PREF:+5511999990000\r\n"
                           "item1.EMAIL;INTERNET:joao@x.com\r\n"
                           "NOTE;ENCODING=QUOTED-PRINTABLE;CHARSET=ISO-8859-1:Primeira linha=0D=0Acontinua=\r\n"
                           "=E7=E3o\r\n"
                           "PHOTO;ENCODING=BASE64;TYPE=JPEG:/9j/4AAQSkZJRgABAQ\r\n  AAAQABAAD\r\n\r\n"
                           "BDAY:--0704\r\n"
                           "X-CNPJ:11.222.333/0001-81\r\n"
                           "END:VCARD\r\n"
                           "BEGIN:VCARD\r\nVERSION:2.1\r\nTEL:123\r\nEND:VCARD\r\n";
    // The 2.1 file holds two cards. The second has only a number, so it is counted in ignorados
    // and not returned.
    r = ler(v21);
    QVERIFY2(r.erro.isEmpty(), qPrintable(r.erro));
    QCOMPARE(r.cartoes.size(), 1);
    QCOMPARE(r.ignorados, 1);
    const Cartao& j = r.cartoes.at(0);
    // N is family;given, and the name is built given first. Pedro Souza above follows the same
    // rule; here the family part is João and the given part is Peçanha, which gives Peçanha João.
    QCOMPARE(j.nome, QStringLiteral("Peçanha João"));
    // Bare 2.1 parameters are read as types, lower-cased and in file order.
    QCOMPARE(j.telefones.at(0).tipos, (QStringList { QStringLiteral("cell"), QStringLiteral("pref") }));
    // The group prefix item1. is dropped, and the INTERNET parameter does not stop the e-mail from
    // being read.
    QCOMPARE(j.emails, QStringList { QStringLiteral("joao@x.com") });
    // The encoded CR LF stays in the note, and the soft break at the end of the line joins it with
    // the next line.
    QCOMPARE(j.notas, QStringLiteral("Primeira linha\r\ncontinuação"));
    QCOMPARE(j.mesNascimento, 7);
    QCOMPARE(j.diaNascimento, 4);
    // X-CNPJ also fills cpfCnpj, reduced to digits.
    QCOMPARE(j.cpfCnpj, QStringLiteral("11222333000181"));
}

void TestVCard::damagedFilesAreRefusedWhole_data()
{
    QTest::addColumn<QByteArray>("arquivo");
    QTest::addColumn<QString>("motivo");
    // Two well-formed cards, and each row damages its own copy of them.
    const QByteArray bom = "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Jo\xc3\xa3o\r\nEND:VCARD\r\n"
                           "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ana\r\nTEL:1\r\nEND:VCARD\r\n";
    // Cutting 12 bytes drops the final LF of TEL:1 and the whole END:VCARD line, so the last card
    // never ends.
    QTest::newRow("cut") << bom.left(bom.size() - 12) << QStringLiteral("incompleto");
    // Swaps the UTF-8 bytes in the first name for a single byte, with no CHARSET parameter given,
    // so the bytes no longer form valid UTF-8.
    QTest::newRow("latin-1 without charset")
        << QByteArray(bom).replace("Jo\xc3\xa3o", "Jo\xe3o") << QStringLiteral("codificação");
    QTest::newRow("calendar") << QByteArray("BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n")
                              << QStringLiteral("não é um catálogo");
    // A BEGIN:VCARD opens before the previous card has ended.
    QTest::newRow("card inside a card") << QByteArray(bom).replace("FN:Ana", "BEGIN:VCARD\r\nFN:Ana")
                                        << QStringLiteral("danificado");
}

void TestVCard::damagedFilesAreRefusedWhole()
{
    QFETCH(QByteArray, arquivo);
    QFETCH(QString, motivo);
    const Leitura r = ler(arquivo);
    QVERIFY2(r.erro.contains(motivo), qPrintable(r.erro));
    // Even the intact first card is not returned, because one fault refuses the whole file.
    QVERIFY(r.cartoes.isEmpty());
}

QTEST_GUILESS_MAIN(TestVCard)
#include "tst_vcard.moc"
