#include "SitesDb.h"

#include "RegrasSites.h"
#include "agenda/core/data/InsertColumns.h"
#include "agenda/core/data/RowUpdate.h"
#include "agenda/core/data/Transaction.h"
#include "agenda/core/secrets/Secrets.h"

namespace sites {

namespace {

QVariant decifrado(const data::DataSet& ds, const char* campo)
{
    try {
        return agenda::secrets::decifrarSemPedir(ds.connection(), ds.asString(QLatin1String(campo)));
    } catch (const agenda::secrets::SecretError&) {
        return ilegivel();
    }
}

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
    if (!lista.isOpen() && lista.fieldNames().isEmpty()) {
        lista.addCalculatedField(QStringLiteral("LOGIN_HIDE"), [](const data::DataSet&) { return QVariant(); });
        lista.addCalculatedField(QStringLiteral("SENHA_HIDE"), [](const data::DataSet&) { return QVariant(); });
        lista.addCalculatedField(
            QStringLiteral("LOGIN_VER"), [](const data::DataSet& ds) { return decifrado(ds, "LOGIN"); });
        lista.addCalculatedField(
            QStringLiteral("SENHA_VER"), [](const data::DataSet& ds) { return decifrado(ds, "SENHA"); });
    }
    lista.close();
    lista.setSql(QStringLiteral("SELECT AUTOCOD_S, SITE, SOBRE, ULT_ACESSO, LOGIN, SENHA, COD_USU FROM SITES "
                                "WHERE COD_USU=:COD_USU"));
    lista.setParam(QStringLiteral("COD_USU"), codUsu);
    lista.open();
    lista.setSort(QStringLiteral("SITE ASC"));
}

QString filtroPesquisa(const QString& texto)
{
    if (texto.isEmpty())
        return {};
    return QStringLiteral("SITE LIKE ") + literal(texto + QLatin1Char('%'));
}

Site ler(const data::DataSet& lista)
{
    Site s;
    s.codigo = lista.asInteger(QStringLiteral("AUTOCOD_S"));
    s.site = lista.asString(QStringLiteral("SITE"));
    s.sobre = lista.asString(QStringLiteral("SOBRE"));
    s.login = agenda::secrets::decifrar(lista.connection(), lista.asString(QStringLiteral("LOGIN")));
    s.senha = agenda::secrets::decifrar(lista.connection(), lista.asString(QStringLiteral("SENHA")));
    return s;
}

namespace {

// The change of a stored site, against the site as the window read it. The
// login and password are compared in the clear (each encipherment differs);
// ones stored in the clear by an older version are enciphered now.
int alterar(data::Connection& con, int codUsu, const Site& lido, const Site& site, const QDate& hoje)
{
    const QString excluido = QStringLiteral("O site não existe mais.");
    const data::Params chave { { QStringLiteral("AUTOCOD_S"), site.codigo }, { QStringLiteral("COD_USU"), codUsu } };
    data::RowValues lidas { { QStringLiteral("SITE"), lido.site }, { QStringLiteral("SOBRE"), lido.sobre } };
    data::RowValues novas { { QStringLiteral("SITE"), enderecoParaGravar(site.site) },
        { QStringLiteral("SOBRE"), site.sobre }, { QStringLiteral("ULT_ACESSO"), QDateTime(hoje, QTime(0, 0)) } };
    if (site.segredos)
        agenda::secrets::prepararChave(con); // the phrase is asked before the write lock is taken
    data::Transaction t(con);
    const data::RowValues guardados = data::readRow(
        con, QStringLiteral("SITES"), chave, { QStringLiteral("LOGIN"), QStringLiteral("SENHA") }, excluido);
    if (site.segredos) {
        const std::pair<QString, std::pair<QString, QString>> segredos[]
            = { { QStringLiteral("LOGIN"), { lido.login, site.login } },
                  { QStringLiteral("SENHA"), { lido.senha, site.senha } } };
        QStringList conflitos;
        for (const auto& [coluna, valores] : segredos) {
            const QString guardado = guardados.value(coluna).toString();
            const bool cifrado = agenda::secrets::cifrado(guardado);
            if (valores.first == valores.second && cifrado)
                continue;
            std::optional<QString> claro;
            try {
                claro = agenda::secrets::decifrarSemPedir(con, guardado);
            } catch (const agenda::secrets::SecretError&) {
                // Another computer's key: what is stored cannot be compared, the typed one is written.
            }
            if (claro && *claro != valores.first && *claro != valores.second)
                conflitos << coluna;
            lidas.insert(coluna, guardado);
            novas.insert(coluna, agenda::secrets::cifrar(con, valores.second));
        }
        if (!conflitos.isEmpty())
            throw data::ConflictError(conflitos, rotulos());
    }
    data::updateRow(con, { QStringLiteral("SITES"), chave, lidas, novas, rotulos(), excluido });
    t.commit();
    return site.codigo;
}

} // namespace

int gravar(data::Connection& con, int codUsu, const Site& lido, const Site& site, const QDate& hoje)
{
    if (site.codigo != 0)
        return alterar(con, codUsu, lido, site, hoje);
    data::Params p {
        { QStringLiteral("SITE"), enderecoParaGravar(site.site) },
        { QStringLiteral("SOBRE"), site.sobre },
        { QStringLiteral("HOJE"), QDateTime(hoje, QTime(0, 0)) },
        { QStringLiteral("USU"), codUsu },
    };
    agenda::secrets::prepararChave(con); // the phrase is asked before the write lock is taken
    data::Transaction t(con);
    p.insert(QStringLiteral("LOGIN"), agenda::secrets::cifrar(con, site.login));
    p.insert(QStringLiteral("SENHA"), agenda::secrets::cifrar(con, site.senha));
    con.execute(QStringLiteral("INSERT INTO SITES (SITE, SOBRE, LOGIN, SENHA, ULT_ACESSO, COD_USU) "
                               "VALUES (:SITE, :SOBRE, :LOGIN, :SENHA, :HOJE, :USU)"),
        p);
    const int codigo = int(con.lastInsertId());
    t.commit();
    return codigo;
}

data::FieldLabels rotulos()
{
    return { { QStringLiteral("SITE"), QStringLiteral("Endereço do Site") },
        { QStringLiteral("SOBRE"), QStringLiteral("Site sobre...") },
        { QStringLiteral("LOGIN"), QStringLiteral("Login") }, { QStringLiteral("SENHA"), QStringLiteral("Senha") } };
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
        const data::TableInfo* info = con.tableInfo(QStringLiteral("SITES"));
        if (!info)
            throw data::DbError(QStringLiteral("A tabela SITES não existe."));
        const int i = info->indexOf(coluna);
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
    if (ds.isEmpty())
        return p;
    p.existe = true;
    p.bloquear = ds.asBoolean(QStringLiteral("BLOQ_LOGIN"));
    p.senhaGuardada = ds.asString(QStringLiteral("SENHA_AG"));
    return p;
}

void importar(data::Connection& con, int codUsu, const QVariantMap& colunas)
{
    garantirColunas(con);
    QVariantMap linha = colunas;
    for (const QString& coluna : { QStringLiteral("LOGIN"), QStringLiteral("SENHA") }) {
        const QString valor = linha.value(coluna).toString();
        if (linha.contains(coluna) && !agenda::secrets::cifrado(valor)) {
            try {
                linha.insert(coluna, agenda::secrets::cifrar(con, valor));
            } catch (const agenda::secrets::SecretError& e) {
                // Without the key nothing is written, rather than a secret in the clear.
                throw data::DbError(QString::fromUtf8(e.what()));
            }
        }
    }
    linha.insert(QStringLiteral("COD_USU"), codUsu);
    data::insertColumns(con, QStringLiteral("INSERT INTO SITES"), linha);
}

void excluirDoUsuario(data::Connection& con, int codUsu)
{
    con.execute(QStringLiteral("DELETE FROM SITES WHERE COD_USU=:USU"), { { QStringLiteral("USU"), codUsu } });
}

} // namespace sites
