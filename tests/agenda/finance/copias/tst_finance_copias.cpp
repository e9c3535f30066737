// Two copies of the agenda on one file, through the finance owners' saves:
// copy B opens a record, copy A saves it, then B saves. A different field is
// kept, the same field is refused naming the window's label with nothing
// written, a record deleted meanwhile is reported as such. Then several
// processes saving one quotation and one receivable at once, as the data
// component's sharing run does for its rows.
#include "agenda/core/data/RowUpdate.h"
#include "agenda/finance/caixa/CaixaDb.h"
#include "agenda/finance/ledger/FinanceiroDb.h"
#include "agenda/finance/orcamento/OrcamentoDb.h"
#include "agenda/finance/receber/ReceberDb.h"
#include "support/AgendaFixture.h"

#include "agenda/core/data/Schema.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <functional>

using platform::Money;

namespace {

// Base day for created records; a receivable's field 1 is stored as a due date this many days
// after it.
const QDate kDia(2026, 3, 10);

// One owner seen through two of its fields (0 and 1), each holding a number
// the test writes and reads back.
struct Dono
{
    // Inserts one record with both fields set to 0, as "D0" texts or zero offsets, and returns its
    // key.
    std::function<qint64(data::Connection&)> criar;
    // Reads the record now and returns the save of one field over that reading.
    std::function<std::function<void(int campo, int valor)>(data::Connection&, qint64)> abrir;
    // Reads the named field back as the int last saved into it.
    std::function<int(data::Connection&, qint64, int campo)> valor;
    // Deletes the record by key, for the case where it disappears between a reading and a save.
    std::function<void(data::Connection&, qint64)> excluir;
    QString rotulo0; // the window's label of field 0
    // Database column of field 0, expected as the only column listed in a same-field conflict.
    QString coluna0;
};

// Drops the first character and reads the rest as a number: "D7" gives 7.
int numero(const QString& texto)
{
    return texto.mid(1).toInt();
}

// Field 0 is the description, and field 1 is the due date as a day offset from kDia.
Dono receber()
{
    Dono d;
    d.criar = [](data::Connection& con) {
        agenda::NovaVenda v;
        v.contato = 1;
        v.usuario = 1;
        v.descricao = QStringLiteral("D0");
        v.valor = Money::fromUnits(100);
        v.meio = QStringLiteral("Dinheiro");
        v.primeiroVencimento = kDia;
        agenda::ReceberDb::gravarParcelas(con, v);
        // gravarParcelas gives no key back, so the newest AUTOCOD_REC is taken as the created one.
        return con.scalar(QStringLiteral("SELECT MAX(AUTOCOD_REC) FROM RECEBER")).toLongLong();
    };
    d.abrir = [](data::Connection& con, qint64 id) {
        const agenda::Parcela lida = *agenda::ReceberDb::porCodigo(con, id);
        // The reading is captured by value and passed to alterar as the old row, so the save is
        // checked against the state at open time, not at save time.
        return [&con, lida](int campo, int valor) {
            agenda::Parcela p = lida;
            if (campo == 0)
                p.descricao = QStringLiteral("D%1").arg(valor);
            else
                p.vencimento = kDia.addDays(valor);
            agenda::ReceberDb::alterar(con, lida, p);
        };
    };
    d.valor = [](data::Connection& con, qint64 id, int campo) {
        const agenda::Parcela p = *agenda::ReceberDb::porCodigo(con, id);
        return campo == 0 ? numero(p.descricao) : int(kDia.daysTo(p.vencimento));
    };
    d.excluir = [](data::Connection& con, qint64 id) { agenda::ReceberDb::excluir(con, id); };
    d.rotulo0 = QStringLiteral("Descrição do Lançamento");
    d.coluna0 = QStringLiteral("DESCR_REC");
    return d;
}

// Field 0 is the description, and field 1 is the amount in whole units.
Dono financeiro()
{
    Dono d;
    d.criar = [](data::Connection& con) {
        finance::Lancamento l;
        l.descricao = QStringLiteral("D0");
        l.categoria = QStringLiteral("CASA");
        l.especie = QStringLiteral("PIX");
        l.valor = Money::fromUnits(10);
        l.data = kDia;
        // incluirLancamento returns a list of keys; this record is the first.
        return finance::incluirLancamento(con, 1, l, kDia).first();
    };
    d.abrir = [](data::Connection& con, qint64 id) {
        const finance::RegistroFinanceiro lido = *finance::lerLancamento(con, id);
        return [&con, lido](int campo, int valor) {
            finance::Lancamento l;
            l.descricao = lido.descricao;
            // regravarLancamento takes a fresh Lancamento. It is rebuilt from the reading, with
            // type and value taken from despesas, or zero when despesas is empty.
            l.tipo = finance::tipoParaEditar(lido.despesas);
            l.categoria = lido.categoria;
            l.especie = lido.especie;
            l.valor = lido.despesas.value_or(Money());
            l.data = lido.data;
            if (campo == 0)
                l.descricao = QStringLiteral("D%1").arg(valor);
            else
                l.valor = Money::fromUnits(valor);
            finance::regravarLancamento(con, lido, l);
        };
    };
    d.valor = [](data::Connection& con, qint64 id, int campo) {
        const finance::RegistroFinanceiro r = *finance::lerLancamento(con, id);
        // Whole units are read as raw()/10000, so a save of fromUnits(2) is expected to come back
        // as 2.
        return campo == 0 ? numero(r.descricao) : int(r.despesas.value_or(Money()).raw() / 10000);
    };
    d.excluir = [](data::Connection& con, qint64 id) { finance::excluirLancamento(con, id); };
    d.rotulo0 = QStringLiteral("Descrição");
    d.coluna0 = QStringLiteral("DESCRICAO");
    return d;
}

Dono caixa()
{
    Dono d;
    d.criar = [](data::Connection& con) {
        agenda::LancamentoCaixa l;
        l.data = kDia;
        l.descricao = QStringLiteral("D0");
        l.valor = Money::fromUnits(10);
        l.codOper = 1;
        return agenda::CaixaDb::lancar(con, l);
    };
    d.abrir = [](data::Connection& con, qint64 id) {
        const agenda::LancamentoCaixa lido = *agenda::CaixaDb::porSeq(con, id);
        return [&con, lido](int campo, int valor) {
            agenda::LancamentoCaixa l = lido;
            if (campo == 0)
                l.descricao = QStringLiteral("D%1").arg(valor);
            else
                l.valor = Money::fromUnits(valor);
            // Both copies set codOper to the same value, 2. The same-field case still expects only
            // the description column in the conflict.
            l.codOper = 2;
            agenda::CaixaDb::alterar(con, lido, l);
        };
    };
    d.valor = [](data::Connection& con, qint64 id, int campo) {
        const agenda::LancamentoCaixa l = *agenda::CaixaDb::porSeq(con, id);
        return campo == 0 ? numero(l.descricao) : int(l.valor.raw() / 10000);
    };
    d.excluir = [](data::Connection& con, qint64 id) { agenda::CaixaDb::excluir(con, id); };
    d.rotulo0 = QStringLiteral("Descrição do Lançamento");
    d.coluna0 = QStringLiteral("DESCRICAO");
    return d;
}

// Field 0 is the "para" text and field 1 the note, both stored as "D<n>".
Dono orcamento()
{
    Dono d;
    d.criar = [](data::Connection& con) {
        agenda::Orcamento o;
        o.data = kDia;
        o.para = QStringLiteral("D0");
        o.obs = QStringLiteral("D0");
        o.linhas = { agenda::LinhaOrcamento { 1, QString(), 1, Money::fromUnits(10) } };
        // An empty earlier reading makes salvar create the quotation and return its number.
        return agenda::OrcamentoDb::salvar(con, {}, o);
    };
    d.abrir = [](data::Connection& con, qint64 id) {
        const agenda::Orcamento lido = *agenda::OrcamentoDb::ler(con, id);
        return [&con, lido](int campo, int valor) {
            agenda::Orcamento o = lido;
            (campo == 0 ? o.para : o.obs) = QStringLiteral("D%1").arg(valor);
            agenda::OrcamentoDb::salvar(con, lido, o);
        };
    };
    d.valor = [](data::Connection& con, qint64 id, int campo) {
        const agenda::Orcamento o = *agenda::OrcamentoDb::ler(con, id);
        return numero(campo == 0 ? o.para : o.obs);
    };
    d.excluir = [](data::Connection& con, qint64 id) { agenda::OrcamentoDb::excluir(con, id); };
    d.rotulo0 = QStringLiteral("ORÇAMENTO PARA");
    d.coluna0 = QStringLiteral("ORCAPARA_ORC");
    return d;
}

// OutroCampo: A saves field 0, then B saves field 1. MesmoCampo: both save field 0. Excluido: A
// deletes the record before B saves.
enum class Caso { OutroCampo, MesmoCampo, Excluido };

// Child processes in the concurrent case. Copy 0 owns "para" and the description, copy 1 the note
// and the due date, and copy 2 the term and the payment means.
constexpr int kCopias = 3;

void dizer(const QString& linha)
{
    // Each line is flushed as soon as the save is acknowledged.
    std::fputs(linha.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// One copy: for a few seconds, reads quotation 1 and receivable 1 as a window
// does, changes only its own field of each (and adds a line of its own item to
// the quotation), and saves through the owners. Prints what was acknowledged.
int rodarCopia(const QString& pasta, int copia)
{
    data::Connection::Options opcoes;
    // A 10 s busy timeout lets a copy wait on another copy's write lock instead of failing at
    // once.
    opcoes.busyTimeoutMs = 10000;
    data::Connection con(pasta, opcoes);
    const QDeadlineTimer ate(3000);
    // Runs until three seconds have passed and at least five rounds are done. If three seconds
    // pass after round 2, rounds 3 to 5 still run.
    for (int i = 1; !ate.hasExpired() || i <= 5; ++i) {
        // Copy and round, e.g. "1-4" for copy 1 in round 4. The parent reads the round back as the
        // part after '-'.
        const QString valor = QStringLiteral("%1-%2").arg(copia).arg(i);
        try {
            const agenda::Orcamento lido = *agenda::OrcamentoDb::ler(con, 1);
            agenda::Orcamento o = lido;
            (copia == 0 ? o.para : copia == 1 ? o.obs : o.prazo) = valor;
            // Item code 100+copia with quantity i makes each added line unique, so the parent can
            // find it exactly once.
            o.linhas << agenda::LinhaOrcamento { 100 + copia, QString(), i, Money::fromUnits(1) };
            agenda::OrcamentoDb::salvar(con, lido, o);
            dizer(QStringLiteral("ORC %1").arg(valor));
        } catch (const data::DbError& e) {
            dizer(QStringLiteral("REFUSED quotation ") + e.text());
        }
        try {
            const agenda::Parcela lida = *agenda::ReceberDb::porCodigo(con, 1);
            agenda::Parcela p = lida;
            if (copia == 0)
                p.descricao = valor;
            else if (copia == 1)
                p.vencimento = kDia.addDays(i);
            else
                p.meio = valor;
            agenda::ReceberDb::alterar(con, lida, p);
            dizer(QStringLiteral("REC %1").arg(valor));
        } catch (const data::DbError& e) {
            dizer(QStringLiteral("REFUSED receivable ") + e.text());
        }
    }
    return 0;
}

} // namespace

// Registers Caso with the meta-type system so it can be a data column read by QFETCH.
Q_DECLARE_METATYPE(Caso)

class TstFinanceCopias : public QObject
{
    Q_OBJECT

private slots:
    void segundaCopiaGrava_data();
    void segundaCopiaGrava();
    void linhasDeOutraCopiaFicam();
    void copiasGravandoAoMesmoTempo();
};

void TstFinanceCopias::segundaCopiaGrava_data()
{
    QTest::addColumn<QString>("dono");
    QTest::addColumn<Caso>("caso");
    // Four owners × three cases gives twelve rows.
    for (const char* dono : { "receber", "financeiro", "caixa", "orcamento" }) {
        QTest::addRow("%s: another field is kept", dono) << QString::fromLatin1(dono) << Caso::OutroCampo;
        QTest::addRow("%s: the same field is refused", dono) << QString::fromLatin1(dono) << Caso::MesmoCampo;
        QTest::addRow("%s: deleted meanwhile", dono) << QString::fromLatin1(dono) << Caso::Excluido;
    }
}

void TstFinanceCopias::segundaCopiaGrava()
{
    QFETCH(QString, dono);
    QFETCH(Caso, caso);
    // Any name not matched falls through to the quotation owner.
    const Dono d = dono == QLatin1String("receber") ? receber()
        : dono == QLatin1String("financeiro")       ? financeiro()
        : dono == QLatin1String("caixa")            ? caixa()
                                                    : orcamento();
    testkit::AgendaFixture fx;
    data::Connection& a = *fx.connection;
    auto b = fx.secondConnection();
    const qint64 id = d.criar(a);
    // B reads the record before A changes anything, so salvarB carries that earlier reading.
    const auto salvarB = d.abrir(*b, id);

    if (caso == Caso::Excluido)
        d.excluir(a, id);
    else
        d.abrir(a, id)(0, 1);

    switch (caso) {
    case Caso::OutroCampo:
        salvarB(1, 2);
        // Both survive: A's 1 in field 0 and B's 2 in field 1.
        QCOMPARE(d.valor(a, id, 0), 1);
        QCOMPARE(d.valor(a, id, 1), 2);
        break;
    case Caso::MesmoCampo:
        try {
            salvarB(0, 2);
            QFAIL("B's save over A's change of the same field was accepted");
        } catch (const data::ConflictError& e) {
            // Only the field both changed is reported. The message names the window's label, never
            // the raw column name.
            QCOMPARE(e.columns(), QStringList { d.coluna0 });
            QVERIFY2(e.text().contains(d.rotulo0) && !e.text().contains(d.coluna0), qPrintable(e.text()));
            QVERIFY(!e.text().contains(QStringLiteral("COMPACTAR")));
        }
        // B's refused save wrote nothing; A's value stays.
        QCOMPARE(d.valor(a, id, 0), 1);
        break;
    case Caso::Excluido:
        QVERIFY_THROWS_EXCEPTION(data::RowDeleted, salvarB(1, 2));
        break;
    }
}

// A's lines added to a quotation B has open stay when B saves its note; the
// total counts them.
void TstFinanceCopias::linhasDeOutraCopiaFicam()
{
    testkit::AgendaFixture fx;
    data::Connection& a = *fx.connection;
    auto b = fx.secondConnection();
    const Dono d = orcamento();
    const qint64 n = d.criar(a);
    // B opens before A adds lines, so B's reading has only the creation line.
    const auto salvarB = d.abrir(*b, n);
    const agenda::Orcamento lidoA = *agenda::OrcamentoDb::ler(a, n);
    agenda::Orcamento comLinhas = lidoA;
    comLinhas.linhas << agenda::LinhaOrcamento { 2, QString(), 3, Money::fromUnits(5) }
                     << agenda::LinhaOrcamento { 3, QString(), 1, Money::fromUnits(1) };
    agenda::OrcamentoDb::salvar(a, lidoA, comLinhas);
    // B saves its note with value 7 over that one-line reading.
    salvarB(1, 7);
    const agenda::Orcamento depois = *agenda::OrcamentoDb::ler(a, n);
    QCOMPARE(depois.linhas.size(), 3);
    QCOMPARE(depois.obs, QStringLiteral("D7"));
    // Traced: 1×10 + 3×5 + 1×1 = 26, so A's two lines count in the stored total.
    QCOMPARE(a.scalar(QStringLiteral("SELECT TOTALGERAL_ORC FROM ORCAMENTO WHERE NUM_ORC=:N"), { { "N", n } })
                 .value<Money>(),
        Money::fromUnits(26));
}

// Copies changing different fields of one quotation and one receivable, and
// adding lines, at once: nothing is refused and nothing acknowledged is lost.
void TstFinanceCopias::copiasGravandoAoMesmoTempo()
{
    QTemporaryDir dir;
    // A new database with receivable 1 and quotation 1. The scope closes that connection before
    // the children start.
    data::Schema::create(dir.path());
    {
        data::Connection con(dir.path());
        receber().criar(con);
        orcamento().criar(con);
    }
    QList<QProcess*> copias;
    for (int c = 0; c < kCopias; ++c) {
        auto* p = new QProcess(this);
        // The children are this same executable, started again with --copia, the folder and the
        // copy number; main routes them to rodarCopia.
        p->start(
            QCoreApplication::applicationFilePath(), { QStringLiteral("--copia"), dir.path(), QString::number(c) });
        copias << p;
    }
    QList<QStringList> ditos;
    for (QProcess* p : copias) {
        QVERIFY(p->waitForFinished(60000));
        QCOMPARE(p->exitCode(), 0);
        ditos << QString::fromUtf8(p->readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    data::Connection con(dir.path());
    QCOMPARE(con.scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    const agenda::Orcamento o = *agenda::OrcamentoDb::ler(con, 1);
    const agenda::Parcela p = *agenda::ReceberDb::porCodigo(con, 1);
    // Starts at 1 for the line made at creation; each acknowledged quotation save adds one.
    int linhas = 1;
    for (int c = 0; c < kCopias; ++c) {
        QString ultimoOrc, ultimoRec;
        for (const QString& l : ditos[c]) {
            QVERIFY2(!l.startsWith(QLatin1String("REFUSED")), qPrintable(l));
            if (l.startsWith(QLatin1String("ORC "))) {
                ultimoOrc = l.mid(4);
                ++linhas;
                // The line this save added is there.
                const int i = l.section(QLatin1Char('-'), 1).toInt();
                int achadas = 0;
                for (const agenda::LinhaOrcamento& li : o.linhas)
                    achadas += li.codigo == 100 + c && li.quantidade == i;
                QVERIFY2(achadas == 1, qPrintable(QStringLiteral("line of %1 found %2 times").arg(l).arg(achadas)));
            } else if (l.startsWith(QLatin1String("REC "))) {
                ultimoRec = l.mid(4);
            }
        }
        QVERIFY(!ultimoOrc.isEmpty() && !ultimoRec.isEmpty());
        // Each copy's last acknowledged value of its own field is what is stored.
        QCOMPARE(c == 0 ? o.para : c == 1 ? o.obs : o.prazo, ultimoOrc);
        if (c == 0)
            QCOMPARE(p.descricao, ultimoRec);
        else if (c == 1)
            QCOMPARE(p.vencimento, kDia.addDays(ultimoRec.section(QLatin1Char('-'), 1).toInt()));
        else
            QCOMPARE(p.meio, ultimoRec);
    }
    // Every acknowledged line is present, and no extra lines exist.
    QCOMPARE(o.linhas.size(), linhas);
    QCOMPARE(
        con.scalar(QStringLiteral("SELECT TOTALGERAL_ORC FROM ORCAMENTO WHERE NUM_ORC=1")).value<Money>(), o.total());
}

int main(int argc, char** argv)
{
    // Child mode, exactly four arguments: it runs without widgets, only the copy loop. Otherwise
    // the test object runs under QApplication.
    if (argc == 4 && qstrcmp(argv[1], "--copia") == 0) {
        QCoreApplication app(argc, argv);
        return rodarCopia(QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]).toInt());
    }
    QApplication app(argc, argv);
    TstFinanceCopias t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_finance_copias.moc"
