/*
 * Turns the e-mail panel's choice of search field and the typed values into a parameterised SELECT
 * over FONES, then runs it. itensPesquisa lists the choices. pesquisaPorDatas and mascaraDatas
 * tell the window which choices use date boxes and which masks those boxes take. consultaPesquisa
 * builds the SQL and its named parameters. pesquisarContatos binds those parameters through a
 * data::DataSet and copies each row into a ContatoEncontrado. Every query keeps the user's own
 * rows and the shared ones (COMPART='S'), and bad input throws std::invalid_argument before any
 * SQL is built.
 */
#include "PesquisaContatos.h"

#include "agenda/core/data/DataSet.h"

#include <stdexcept>

namespace email {

// These strings must match the comparisons in consultaPesquisa character for character; an item it
// does not recognise ends in std::invalid_argument.
QStringList itensPesquisa()
{
    return { QStringLiteral("Bairro"), QStringLiteral("Código"), QStringLiteral("Nome"), QStringLiteral("CEP"),
        QStringLiteral("Cidade"), QStringLiteral("Estado"), QStringLiteral("Tipo de Contato"),
        QStringLiteral("Data Nascimento"), QStringLiteral("Aniversário"), QStringLiteral("Cargo"),
        QStringLiteral("Mostrar todos...") };
}

bool pesquisaPorDatas(const QString& item)
{
    return item == QLatin1String("Data Nascimento") || item == QStringLiteral("Aniversário");
}

// Returns empty for items without date boxes; the two masks fit the layouts that data() and
// parte() read.
QString mascaraDatas(const QString& item)
{
    if (item == QLatin1String("Data Nascimento"))
        return QStringLiteral("99/99/9999");
    if (item == QStringLiteral("Aniversário"))
        return QStringLiteral("99/99");
    return {};
}

namespace {

// The text is trimmed and must be a full dd/MM/yyyy date; an invalid date throws instead of
// yielding a null QDate, so no query is built with a missing bound.
QDate data(const QString& texto)
{
    const QDate d = QDate::fromString(texto.trimmed(), QStringLiteral("dd/MM/yyyy"));
    if (!d.isValid())
        throw std::invalid_argument("data");
    return d;
}

// "dd" or "mm" of a "dd/mm" box, two digits.
QString parte(const QString& texto, int inicio)
{
    // mid gives fewer than two characters when the text is short, so the size test rejects "5" as
    // well as non-numbers; "07/03" with inicio 3 gives "03", kept as text with its leading zero.
    const QString p = texto.mid(inicio, 2);
    bool ok = false;
    p.toInt(&ok);
    if (!ok || p.size() != 2)
        throw std::invalid_argument("data");
    return p;
}

} // namespace

ConsultaPesquisa consultaPesquisa(
    const QString& item, const QString& texto, const QString& de, const QString& ate, int codUsu)
{
    ConsultaPesquisa c;
    c.params.insert(QStringLiteral("COD_USU"), codUsu);
    // Nothing is appended in this case, so the OR needs no parentheses; every other case appends
    // AND, which is why the base query below wraps the OR.
    if (item == QLatin1String("Mostrar todos...")) {
        c.sql = QStringLiteral("SELECT * FROM FONES WHERE COD_USU=:COD_USU OR COMPART='S'");
        return c;
    }
    c.sql = QStringLiteral("SELECT * FROM FONES WHERE (COD_USU=:COD_USU OR COMPART='S')");
    // Text searches: the column starts with the text as typed; the user's own
    // wildcards keep their meaning.
    struct Semelhante
    {
        const char* item;
        const char* coluna;
    };
    static const Semelhante semelhantes[] = { { "Bairro", "BAIRRO" }, { "Nome", "NOMEAG" }, { "Cidade", "CIDADE" },
        { "Tipo de Contato", "TIPO" }, { "Cargo", "CARGO" } };
    // For example, item "Nome" with text "Ana" appends " AND UCASE(NOMEAG) LIKE :TEXTO" and binds
    // TEXTO to "Ana%".
    for (const Semelhante& s : semelhantes) {
        if (item == QString::fromUtf8(s.item)) {
            c.sql += QStringLiteral(" AND UCASE(%1) LIKE :TEXTO").arg(QLatin1String(s.coluna));
            c.params.insert(QStringLiteral("TEXTO"), texto + QLatin1Char('%'));
            return c;
        }
    }
    // A code that does not parse as an integer, including an empty box, throws.
    if (item == QStringLiteral("Código")) {
        bool ok = false;
        const int codigo = texto.trimmed().toInt(&ok);
        if (!ok)
            throw std::invalid_argument("codigo");
        c.sql += QStringLiteral(" AND AUTOCOD=:CODIGO");
        c.params.insert(QStringLiteral("CODIGO"), codigo);
        return c;
    }
    // CEP and Estado compare the whole column to the text exactly, untrimmed and with no wildcard
    // added.
    if (item == QLatin1String("CEP") || item == QLatin1String("Estado")) {
        c.sql += item == QLatin1String("CEP") ? QStringLiteral(" AND CEP=:TEXTO") : QStringLiteral(" AND UF=:TEXTO");
        c.params.insert(QStringLiteral("TEXTO"), texto);
        return c;
    }
    // Both bounds are inclusive, and either box holding an invalid date throws.
    if (item == QLatin1String("Data Nascimento")) {
        c.sql += QStringLiteral(" AND DATANASC>=:DE AND DATANASC<=:ATE");
        c.params.insert(QStringLiteral("DE"), data(de));
        c.params.insert(QStringLiteral("ATE"), data(ate));
        return c;
    }
    // The day range comes from both boxes but the month only from the "ate" box: "05/03" to
    // "20/03" binds DIADE "05", DIAATE "20" and MES "03".
    if (item == QString::fromUtf8("Aniversário")) {
        c.sql += QStringLiteral(" AND DIANASC>=:DIADE AND DIANASC<=:DIAATE AND MESNASC=:MES");
        c.params.insert(QStringLiteral("DIADE"), parte(de, 0));
        c.params.insert(QStringLiteral("DIAATE"), parte(ate, 0));
        c.params.insert(QStringLiteral("MES"), parte(ate, 3));
        return c;
    }
    throw std::invalid_argument("item");
}

QList<ContatoEncontrado> pesquisarContatos(
    data::Connection& con, const QString& item, const QString& texto, const QString& de, const QString& ate, int codUsu)
{
    // The query is built first, so invalid input throws before any DataSet is created.
    const ConsultaPesquisa c = consultaPesquisa(item, texto, de, ate, codUsu);
    data::DataSet ds(con);
    ds.setSql(c.sql);
    for (auto it = c.params.begin(); it != c.params.end(); ++it)
        ds.setParam(it.key(), it.value());
    ds.open();
    QList<ContatoEncontrado> out;
    for (ds.first(); !ds.eof(); ds.next()) {
        ContatoEncontrado e;
        e.nome = ds.asString(QStringLiteral("NOMEAG"));
        e.endereco = ds.asString(QStringLiteral("ENDERECO"));
        e.cidade = ds.asString(QStringLiteral("CIDADE"));
        e.uf = ds.asString(QStringLiteral("UF"));
        // When asDate yields an invalid date, dataNasc is left empty rather than formatted.
        const QDate nasc = ds.asDate(QStringLiteral("DATANASC"));
        e.dataNasc = nasc.isValid() ? nasc.toString(QStringLiteral("dd/MM/yyyy")) : QString();
        e.email = ds.asString(QStringLiteral("EMAIL")).trimmed();
        out << e;
    }
    return out;
}

} // namespace email
