#include "EmailDb.h"

#include "agenda/core/data/DataSet.h"
#include "agenda/core/data/InsertColumns.h"
#include "agenda/core/data/RowUpdate.h"
#include "agenda/core/data/Transaction.h"
#include "agenda/core/secrets/Secrets.h"
#include "platform/BrFormat.h"

namespace email {
namespace EmailDb {

namespace {

namespace secrets = agenda::secrets;

const char kColunas[] = "SELECT rowid AS ID_CONTA, SMTP_ID, POP3_ID, USUARIO_ID, SENHA_ID, NOME_EMAIL, AUTENTICA, "
                        "ENVIADOPOR, ASSINATURA, PORTA, COD_USU FROM REG_EMAIL ";

ContaLida lerConta(const data::DataSet& ds)
{
    ContaLida c;
    c.id = ds.value(QStringLiteral("ID_CONTA")).toLongLong();
    c.codUsu = ds.asInteger(QStringLiteral("COD_USU"));
    c.pop3 = ds.asString(QStringLiteral("POP3_ID"));
    c.smtp = ds.asString(QStringLiteral("SMTP_ID"));
    c.usuario = ds.asString(QStringLiteral("USUARIO_ID"));
    c.email = ds.asString(QStringLiteral("NOME_EMAIL"));
    c.enviadoPor = ds.asString(QStringLiteral("ENVIADOPOR"));
    c.assinatura = ds.asString(QStringLiteral("ASSINATURA"));
    c.autentica = ds.asBoolean(QStringLiteral("AUTENTICA"));
    c.porta = ds.isNull(QStringLiteral("PORTA")) ? 0 : ds.asInteger(QStringLiteral("PORTA"));
    try {
        c.senha = secrets::decifrar(ds.connection(), ds.asString(QStringLiteral("SENHA_ID")));
    } catch (const secrets::SecretError& e) {
        c.erroSenha = QString::fromUtf8(e.what());
    }
    return c;
}

QList<ContaLida> ler(data::Connection& con, const QString& condicao, const data::Params& params)
{
    data::DataSet ds(con);
    // The order of the rows as they were created: the first account is the default one.
    ds.setSql(QLatin1String(kColunas) + condicao + QStringLiteral(" ORDER BY rowid"));
    for (auto it = params.begin(); it != params.end(); ++it)
        ds.setParam(it.key(), it.value());
    ds.open();
    QList<ContaLida> out;
    for (ds.first(); !ds.eof(); ds.next())
        out << lerConta(ds);
    return out;
}

QString senhaGuardada(data::Connection& con, const QString& senha)
{
    try {
        return secrets::cifrar(con, senha);
    } catch (const secrets::SecretError& e) {
        // The key file cannot be made: nothing is written, rather than a password in the clear.
        throw data::DbError(QString::fromUtf8(e.what()));
    }
}

// Enciphers the password: call inside the write's transaction.
data::Params valores(data::Connection& con, const Conta& c)
{
    return {
        { QStringLiteral("SMTP"), umaLinha(c.smtp).trimmed() },
        { QStringLiteral("POP3"), umaLinha(c.pop3).trimmed() },
        { QStringLiteral("USUARIO"), umaLinha(c.usuario).trimmed() },
        { QStringLiteral("SENHA"), senhaGuardada(con, c.senha) },
        { QStringLiteral("EMAIL"), umaLinha(c.email).trimmed() },
        { QStringLiteral("AUTENTICA"), c.autentica },
        { QStringLiteral("ENVIADOPOR"), umaLinha(c.enviadoPor) },
        { QStringLiteral("ASSINATURA"), c.assinatura },
        { QStringLiteral("PORTA"), c.porta > 0 ? QVariant(c.porta) : QVariant(QMetaType(QMetaType::Int)) },
    };
}

} // namespace

QList<ContaLida> contas(data::Connection& con, int codUsu)
{
    return ler(con, QStringLiteral("WHERE COD_USU=:COD_USU"), { { QStringLiteral("COD_USU"), codUsu } });
}

int quantasContas(data::Connection& con, int codUsu)
{
    return con
        .scalar(QStringLiteral("SELECT COUNT(*) FROM REG_EMAIL WHERE COD_USU=:COD_USU"),
            { { QStringLiteral("COD_USU"), codUsu } })
        .toInt();
}

std::optional<ContaLida> contaPorEndereco(data::Connection& con, int codUsu, const QString& endereco)
{
    const QList<ContaLida> l = ler(con, QStringLiteral("WHERE NOME_EMAIL=:EMAIL AND COD_USU=:COD_USU"),
        { { QStringLiteral("EMAIL"), endereco.trimmed() }, { QStringLiteral("COD_USU"), codUsu } });
    if (l.isEmpty())
        return std::nullopt;
    return l.first();
}

int senhaMaxima(data::Connection& con)
{
    const data::TableInfo* t = con.tableInfo(QStringLiteral("REG_EMAIL"));
    int tamanho = 50;
    if (t)
        for (const data::ColumnInfo& c : t->columns)
            if (c.name.compare(QLatin1String("SENHA_ID"), Qt::CaseInsensitive) == 0 && c.size > 0)
                tamanho = c.size;
    return secrets::maxClaro(tamanho);
}

namespace {

// The phrase is asked before the write lock is taken.
void prepararChave(data::Connection& con, const Conta& conta)
{
    if (conta.senha.isEmpty())
        return;
    try {
        secrets::prepararChave(con);
    } catch (const secrets::SecretError& e) {
        throw data::DbError(QString::fromUtf8(e.what()));
    }
}

} // namespace

qint64 criar(data::Connection& con, const Conta& conta)
{
    prepararChave(con, conta);
    data::Transaction tx(con);
    data::Params p = valores(con, conta);
    p.insert(QStringLiteral("COD_USU"), conta.codUsu);
    con.execute(QStringLiteral("INSERT INTO REG_EMAIL (SMTP_ID, POP3_ID, USUARIO_ID, SENHA_ID, NOME_EMAIL, AUTENTICA, "
                               "ENVIADOPOR, ASSINATURA, PORTA, COD_USU) VALUES (:SMTP, :POP3, :USUARIO, :SENHA, "
                               ":EMAIL, :AUTENTICA, :ENVIADOPOR, :ASSINATURA, :PORTA, :COD_USU)"),
        p);
    const qint64 id = con.lastInsertId();
    tx.commit();
    return id;
}

void alterar(data::Connection& con, const Conta& lida, const Conta& conta)
{
    prepararChave(con, conta);
    const QString excluida = QStringLiteral("A conta não existe mais (excluída por outro usuário?).");
    const auto colunas = [](const Conta& c, bool gravar) {
        const auto linha = [&](const QString& t) { return gravar ? umaLinha(t).trimmed() : t; };
        return data::RowValues { { QStringLiteral("SMTP_ID"), linha(c.smtp) },
            { QStringLiteral("POP3_ID"), linha(c.pop3) }, { QStringLiteral("USUARIO_ID"), linha(c.usuario) },
            { QStringLiteral("NOME_EMAIL"), linha(c.email) }, { QStringLiteral("AUTENTICA"), c.autentica },
            { QStringLiteral("ENVIADOPOR"), gravar ? umaLinha(c.enviadoPor) : c.enviadoPor },
            { QStringLiteral("ASSINATURA"), c.assinatura },
            { QStringLiteral("PORTA"), c.porta > 0 ? QVariant(c.porta) : QVariant(QMetaType(QMetaType::Int)) } };
    };
    const data::Params chave { { QStringLiteral("rowid"), conta.id }, { QStringLiteral("COD_USU"), conta.codUsu } };
    data::RowValues lidas = colunas(lida, false);
    data::RowValues novas = colunas(conta, true);
    data::Transaction tx(con);
    // The password is compared in the clear (each encipherment differs); one
    // stored in the clear by an older version is enciphered now.
    const QString guardada
        = data::readRow(con, QStringLiteral("REG_EMAIL"), chave, { QStringLiteral("SENHA_ID") }, excluida)
              .value(QStringLiteral("SENHA_ID"))
              .toString();
    const bool cifrada = secrets::cifrado(guardada);
    if (conta.senha != lida.senha || !cifrada) {
        std::optional<QString> clara;
        try {
            clara = secrets::decifrarSemPedir(con, guardada);
        } catch (const secrets::SecretError&) {
            // No key here for what is stored: it cannot be compared, the typed one is written.
        }
        if (clara && *clara != lida.senha && *clara != conta.senha)
            throw data::ConflictError({ QStringLiteral("SENHA_ID") }, rotulos());
        lidas.insert(QStringLiteral("SENHA_ID"), guardada);
        novas.insert(QStringLiteral("SENHA_ID"), senhaGuardada(con, conta.senha));
    }
    data::updateRow(con, { QStringLiteral("REG_EMAIL"), chave, lidas, novas, rotulos(), excluida });
    tx.commit();
}

data::FieldLabels rotulos()
{
    return { { QStringLiteral("POP3_ID"), QStringLiteral("POP3 de seu provedor") },
        { QStringLiteral("SMTP_ID"), QStringLiteral("SMTP de seu provedor") },
        { QStringLiteral("PORTA"), QStringLiteral("Porta do Provedor (Saída/smtp)") },
        { QStringLiteral("USUARIO_ID"), QStringLiteral("Usuário/Login") },
        { QStringLiteral("SENHA_ID"), QStringLiteral("Senha") },
        { QStringLiteral("NOME_EMAIL"), QStringLiteral("E-mail") },
        { QStringLiteral("ENVIADOPOR"), QStringLiteral("Nome a aparecer em Enviado Por") },
        { QStringLiteral("ASSINATURA"), QStringLiteral("Assinatura") },
        { QStringLiteral("AUTENTICA"), QStringLiteral("Autenticação") } };
}

void excluir(data::Connection& con, qint64 id, int codUsu)
{
    con.execute(QStringLiteral("DELETE FROM REG_EMAIL WHERE rowid=:ID AND COD_USU=:COD_USU"),
        { { QStringLiteral("ID"), id }, { QStringLiteral("COD_USU"), codUsu } });
}

void registrarEnvio(data::Connection& con, int codUsu, const QString& destinatario, const QString& assunto,
    const QDateTime& quando, const QString& anexo)
{
    data::Transaction tx(con);
    const qint64 seq = data::proximoNumero(con, QStringLiteral("EMAIL_ENVIADOS"), QStringLiteral("SEQ"));
    con.execute(QStringLiteral("INSERT INTO EMAIL_ENVIADOS (SEQ, COD_USU, EMAIL, ASSUNTO, DATAENVIO, HORA, ANEXO) "
                               "VALUES (:SEQ, :COD_USU, :EMAIL, :ASSUNTO, :DATA, :HORA, :ANEXO)"),
        { { QStringLiteral("SEQ"), seq }, { QStringLiteral("COD_USU"), codUsu },
            { QStringLiteral("EMAIL"), destinatario }, { QStringLiteral("ASSUNTO"), assunto },
            { QStringLiteral("DATA"), br::shortDate(quando.date()) },
            { QStringLiteral("HORA"), quando.time().toString(QStringLiteral("HH:mm:ss")) },
            { QStringLiteral("ANEXO"), anexo } });
    tx.commit();
}

QString consultaEnviados()
{
    return QStringLiteral("SELECT rowid AS ID, SEQ, EMAIL, ASSUNTO, DATAENVIO, HORA, ANEXO FROM EMAIL_ENVIADOS WHERE "
                          "COD_USU=:COD_USU ORDER BY SEQ");
}

void excluirEnviado(data::Connection& con, qint64 id, int codUsu)
{
    con.execute(QStringLiteral("DELETE FROM EMAIL_ENVIADOS WHERE rowid=:ID AND COD_USU=:COD_USU"),
        { { QStringLiteral("ID"), id }, { QStringLiteral("COD_USU"), codUsu } });
}

int excluirEnviados(data::Connection& con, int codUsu)
{
    return con.execute(
        QStringLiteral("DELETE FROM EMAIL_ENVIADOS WHERE COD_USU=:COD_USU"), { { QStringLiteral("COD_USU"), codUsu } });
}

void importar(data::Connection& con, int codUsu, const QVariantMap& colunas)
{
    QVariantMap linha = colunas;
    const QString senha = linha.value(QStringLiteral("SENHA_ID")).toString();
    if (linha.contains(QStringLiteral("SENHA_ID")) && !secrets::cifrado(senha))
        linha.insert(QStringLiteral("SENHA_ID"), senhaGuardada(con, senha));
    linha.insert(QStringLiteral("COD_USU"), codUsu);
    data::insertColumns(con, QStringLiteral("INSERT INTO REG_EMAIL"), linha);
}

void excluirDoUsuario(data::Connection& con, int codUsu)
{
    con.execute(QStringLiteral("DELETE FROM REG_EMAIL WHERE COD_USU=:USU"), { { QStringLiteral("USU"), codUsu } });
    con.execute(QStringLiteral("DELETE FROM EMAIL_ENVIADOS WHERE COD_USU=:USU"), { { QStringLiteral("USU"), codUsu } });
}

} // namespace EmailDb
} // namespace email
