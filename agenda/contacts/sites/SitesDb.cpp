/*
 * Every read and write of SITES for one user goes through these functions, and each statement is
 * limited by COD_USU. abrirLista fills a display data set whose calculated columns decipher the
 * login and password per row. ler and gravar carry a whole Site between that data set and the
 * table, enciphering on write inside a transaction. importar brings in rows from an older file,
 * widening the columns first and enciphering any clear value.
 */
#include "SitesDb.h"

#include "RegrasSites.h"
#include "agenda/core/data/InsertColumns.h"
#include "agenda/core/data/Transaction.h"
#include "agenda/core/secrets/Secrets.h"

namespace sites {

namespace {

// A value that cannot be deciphered shows as ilegivel() instead of throwing, so one bad row does
// not stop the list from showing.
QVariant decifrado(const data::DataSet& ds, const char* campo)
{
    try {
        return agenda::secrets::decifrar(ds.asString(QLatin1String(campo)));
    } catch (const agenda::secrets::SecretError&) {
        return ilegivel();
    }
}

// Doubles every single quote and wraps the text in quotes: O'Brien becomes 'O''Brien'.
QString literal(const QString& v)
{
    QString s = v;
    s.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + s + QLatin1Char('\'');
}

} // namespace

QString ilegivel()
{
    return QStringLiteral("(ilegível)");
}

void abrirLista(data::DataSet& lista, int codUsu)
{
    // The calculated columns are added only once, to a data set never opened and without fields;
    // reopening the list later reuses them.
    if (!lista.isOpen() && lista.fieldNames().isEmpty()) {
        lista.addCalculatedField(QStringLiteral("LOGIN_HIDE"), [](const data::DataSet&) { return QVariant(); });
        lista.addCalculatedField(QStringLiteral("SENHA_HIDE"), [](const data::DataSet&) { return QVariant(); });
        lista.addCalculatedField(
            QStringLiteral("LOGIN_VER"), [](const data::DataSet& ds) { return decifrado(ds, "LOGIN"); });
        lista.addCalculatedField(
            QStringLiteral("SENHA_VER"), [](const data::DataSet& ds) { return decifrado(ds, "SENHA"); });
    }
    // The data set is closed before its SQL and parameter change, then reopened with them.
    lista.close();
    lista.setSql(QStringLiteral("SELECT AUTOCOD_S, SITE, SOBRE, ULT_ACESSO, LOGIN, SENHA, COD_USU FROM SITES "
                                "WHERE COD_USU=:COD_USU"));
    lista.setParam(QStringLiteral("COD_USU"), codUsu);
    lista.open();
    // The sort is set after open, on the rows just fetched.
    lista.setSort(QStringLiteral("SITE ASC"));
}

QString filtroPesquisa(const QString& texto)
{
    if (texto.isEmpty())
        return {};
    // The % is added before quoting, so a quote in the text is doubled inside the literal: "d'a"
    // gives SITE LIKE 'd''a%'.
    return QStringLiteral("SITE LIKE ") + literal(texto + QLatin1Char('%'));
}

Site ler(const data::DataSet& lista)
{
    Site s;
    s.codigo = lista.asInteger(QStringLiteral("AUTOCOD_S"));
    s.site = lista.asString(QStringLiteral("SITE"));
    s.sobre = lista.asString(QStringLiteral("SOBRE"));
    // Unlike the list's display columns, a failure to decipher here reaches the caller.
    s.login = agenda::secrets::decifrar(lista.asString(QStringLiteral("LOGIN")));
    s.senha = agenda::secrets::decifrar(lista.asString(QStringLiteral("SENHA")));
    return s;
}

int gravar(data::Connection& con, int codUsu, const Site& site, const QDate& hoje)
{
    data::Params p { { QStringLiteral("SITE"), enderecoParaGravar(site.site) }, { QStringLiteral("SOBRE"), site.sobre },
        { QStringLiteral("HOJE"), QDateTime(hoje, QTime(0, 0)) }, { QStringLiteral("USU"), codUsu },
        { QStringLiteral("COD"), site.codigo } };
    // A new site always gets enciphered :LOGIN and :SENHA, since the INSERT names both. An edit
    // with segredos false binds neither and uses the UPDATE text that leaves them as stored.
    if (site.segredos || site.codigo == 0) {
        p.insert(QStringLiteral("LOGIN"), agenda::secrets::cifrar(site.login));
        p.insert(QStringLiteral("SENHA"), agenda::secrets::cifrar(site.senha));
    }
    data::Transaction t(con);
    int codigo = site.codigo;
    if (codigo == 0) {
        con.execute(QStringLiteral("INSERT INTO SITES (SITE, SOBRE, LOGIN, SENHA, ULT_ACESSO, COD_USU) "
                                   "VALUES (:SITE, :SOBRE, :LOGIN, :SENHA, :HOJE, :USU)"),
            p);
        codigo = int(con.lastInsertId());
    } else if (con.execute(site.segredos
                       ? QStringLiteral("UPDATE SITES SET SITE=:SITE, SOBRE=:SOBRE, LOGIN=:LOGIN, SENHA=:SENHA, "
                                        "ULT_ACESSO=:HOJE WHERE AUTOCOD_S=:COD AND COD_USU=:USU")
                       : QStringLiteral("UPDATE SITES SET SITE=:SITE, SOBRE=:SOBRE, ULT_ACESSO=:HOJE "
                                        "WHERE AUTOCOD_S=:COD AND COD_USU=:USU"),
                   p)
        != 1) {
        // An UPDATE touching other than one row means the site is gone or belongs to another user;
        // throwing here leaves before commit.
        throw data::DbError(QStringLiteral("O site não existe mais."));
    }
    // Reached only when every step above succeeded; any exception skips the commit.
    t.commit();
    return codigo;
}

void excluir(data::Connection& con, int codUsu, int codigo)
{
    con.execute(QStringLiteral("DELETE FROM SITES WHERE AUTOCOD_S=:COD AND COD_USU=:USU"),
        { { QStringLiteral("COD"), codigo }, { QStringLiteral("USU"), codUsu } });
}

void marcarAcesso(data::Connection& con, int codUsu, int codigo, const QDate& hoje)
{
    con.execute(QStringLiteral("UPDATE SITES SET ULT_ACESSO=:HOJE WHERE AUTOCOD_S=:COD AND COD_USU=:USU"),
        { { QStringLiteral("HOJE"), QDateTime(hoje, QTime(0, 0)) }, { QStringLiteral("COD"), codigo },
            { QStringLiteral("USU"), codUsu } });
}

void garantirColunas(data::Connection& con)
{
    for (const QString& coluna : { QStringLiteral("LOGIN"), QStringLiteral("SENHA") }) {
        // Table information is read again on each pass, after the first ALTER may have rebuilt the
        // table.
        const data::TableInfo* info = con.tableInfo(QStringLiteral("SITES"));
        if (!info)
            throw data::DbError(QStringLiteral("A tabela SITES não existe."));
        const int i = info->indexOf(coluna);
        // Only text columns narrower than 255 are widened; a missing or already wide column is
        // skipped, so repeated calls change nothing.
        if (i >= 0 && info->columns[i].kind == data::ColumnKind::Text && info->columns[i].size < 255)
            con.execute(QStringLiteral("ALTER TABLE SITES ALTER COLUMN %1 VARCHAR(255)").arg(coluna));
    }
}

Protecao protecao(data::Connection& con, int codUsu)
{
    Protecao p;
    data::DataSet ds(con);
    ds.setSql(QStringLiteral("SELECT BLOQ_LOGIN, SENHA_AG FROM SENHAS WHERE COD_USU=:USU"));
    ds.setParam(QStringLiteral("USU"), codUsu);
    ds.open();
    // No SENHAS row leaves existe false and the other fields at their defaults.
    if (ds.isEmpty())
        return p;
    p.existe = true;
    p.bloquear = ds.asBoolean(QStringLiteral("BLOQ_LOGIN"));
    p.senhaGuardada = ds.asString(QStringLiteral("SENHA_AG"));
    return p;
}

void importar(data::Connection& con, int codUsu, const QVariantMap& colunas)
{
    // Columns are widened before any enciphered value is written into them.
    garantirColunas(con);
    QVariantMap linha = colunas;
    for (const QString& coluna : { QStringLiteral("LOGIN"), QStringLiteral("SENHA") }) {
        const QString valor = linha.value(coluna).toString();
        // Absent columns are not added, and values already enciphered are kept as they are rather
        // than enciphered twice.
        if (linha.contains(coluna) && !agenda::secrets::cifrado(valor)) {
            try {
                linha.insert(coluna, agenda::secrets::cifrar(valor));
            } catch (const agenda::secrets::SecretError& e) {
                // Without the key nothing is written, rather than a secret in the clear.
                throw data::DbError(QString::fromUtf8(e.what()));
            }
        }
    }
    // The owner is always the given user, replacing any COD_USU the older file carried.
    linha.insert(QStringLiteral("COD_USU"), codUsu);
    data::insertColumns(con, QStringLiteral("INSERT INTO SITES"), linha);
}

void excluirDoUsuario(data::Connection& con, int codUsu)
{
    // No transaction is opened here; the statement runs in whatever transaction the caller holds.
    con.execute(QStringLiteral("DELETE FROM SITES WHERE COD_USU=:USU"), { { QStringLiteral("USU"), codUsu } });
}

} // namespace sites
