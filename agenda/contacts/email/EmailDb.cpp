/*
 * Reads and writes the users' e-mail accounts and their log of sent messages on a
 * data::Connection. Every query is limited to one user through COD_USU. An account's identity is
 * the table's rowid, read back as ID_CONTA or ID. Passwords pass through senhaGuardada on the way
 * in (new, changed and imported accounts) and are deciphered in lerConta on the way out. Cipher
 * failures on writing become data::DbError, so callers handle a single kind of error.
 */
#include "EmailDb.h"

#include "agenda/core/data/DataSet.h"
#include "agenda/core/data/InsertColumns.h"
#include "agenda/core/data/Transaction.h"
#include "agenda/core/secrets/Secrets.h"
#include "platform/BrFormat.h"

namespace email {
namespace EmailDb {

namespace {

namespace secrets = agenda::secrets;

// Every read starts from this column list; ler appends the condition and the order.
const char kColunas[] = "SELECT rowid AS ID_CONTA, SMTP_ID, POP3_ID, USUARIO_ID, SENHA_ID, NOME_EMAIL, AUTENTICA, "
                        "ENVIADOPOR, ASSINATURA, PORTA, COD_USU FROM REG_EMAIL ";

// A password that cannot be deciphered does not stop the read: the message goes into erroSenha and
// senha stays empty, so the account is still listed.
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
    // A null PORTA reads as 0, and valores turns 0 back into null, so the value survives a round
    // trip unchanged.
    c.porta = ds.isNull(QStringLiteral("PORTA")) ? 0 : ds.asInteger(QStringLiteral("PORTA"));
    try {
        c.senha = secrets::decifrar(ds.asString(QStringLiteral("SENHA_ID")));
    } catch (const secrets::SecretError& e) {
        c.erroSenha = QString::fromUtf8(e.what());
    }
    return c;
}

// condicao is pasted between the column list and the ORDER BY, so it must be a WHERE clause (or
// empty) whose values are bound through params.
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

// Turns a cipher failure into data::DbError, which aborts the insert or update before any SQL
// runs.
QString senhaGuardada(const QString& senha)
{
    try {
        return secrets::cifrar(senha);
    } catch (const secrets::SecretError& e) {
        // The key file cannot be made: nothing is written, rather than a password in the clear.
        throw data::DbError(QString::fromUtf8(e.what()));
    }
}

// Builds the parameters shared by criar and alterar. Single-line fields go through umaLinha and
// are trimmed. The sender name is made one line but keeps its surrounding blanks, and the
// signature keeps its line breaks. A port of 0 or less is bound as a typed null Int.
data::Params valores(const Conta& c)
{
    return {
        { QStringLiteral("SMTP"), umaLinha(c.smtp).trimmed() },
        { QStringLiteral("POP3"), umaLinha(c.pop3).trimmed() },
        { QStringLiteral("USUARIO"), umaLinha(c.usuario).trimmed() },
        { QStringLiteral("SENHA"), senhaGuardada(c.senha) },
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

// Uses SENHA_ID's declared size, or 50 when the table or a positive size isn't found.
// secrets::maxClaro turns that size into the longest password whose enciphered form fits.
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

qint64 criar(data::Connection& con, const Conta& conta)
{
    data::Params p = valores(conta);
    p.insert(QStringLiteral("COD_USU"), conta.codUsu);
    con.execute(QStringLiteral("INSERT INTO REG_EMAIL (SMTP_ID, POP3_ID, USUARIO_ID, SENHA_ID, NOME_EMAIL, AUTENTICA, "
                               "ENVIADOPOR, ASSINATURA, PORTA, COD_USU) VALUES (:SMTP, :POP3, :USUARIO, :SENHA, "
                               ":EMAIL, :AUTENTICA, :ENVIADOPOR, :ASSINATURA, :PORTA, :COD_USU)"),
        p);
    // The identity returned is whatever lastInsertId gives right after the insert.
    return con.lastInsertId();
}

void alterar(data::Connection& con, const Conta& conta)
{
    data::Params p = valores(conta);
    p.insert(QStringLiteral("ID"), conta.id);
    p.insert(QStringLiteral("COD_USU"), conta.codUsu);
    const int n = con.execute(
        QStringLiteral("UPDATE REG_EMAIL SET SMTP_ID=:SMTP, POP3_ID=:POP3, USUARIO_ID=:USUARIO, SENHA_ID=:SENHA, "
                       "NOME_EMAIL=:EMAIL, AUTENTICA=:AUTENTICA, ENVIADOPOR=:ENVIADOPOR, ASSINATURA=:ASSINATURA, "
                       "PORTA=:PORTA WHERE rowid=:ID AND COD_USU=:COD_USU"),
        p);
    // The update matches both rowid and COD_USU, so a row deleted meanwhile or owned by another
    // user changes nothing, and that zero count becomes an error.
    if (n != 1)
        throw data::DbError(QStringLiteral("A conta não existe mais (excluída por outro usuário?)."));
}

void excluir(data::Connection& con, qint64 id, int codUsu)
{
    // Deleting an id that no longer exists, or that belongs to another user, is silent.
    con.execute(QStringLiteral("DELETE FROM REG_EMAIL WHERE rowid=:ID AND COD_USU=:COD_USU"),
        { { QStringLiteral("ID"), id }, { QStringLiteral("COD_USU"), codUsu } });
}

void registrarEnvio(data::Connection& con, int codUsu, const QString& destinatario, const QString& assunto,
    const QDateTime& quando, const QString& anexo)
{
    // The next-number read and the insert share one transaction. Commit comes only after the
    // insert, so an exception before it leaves nothing committed.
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
    // Returns only the SQL; the caller binds :COD_USU and runs it.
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
    // Returns how many log rows were deleted, which is 0 when the user had none.
    return con.execute(
        QStringLiteral("DELETE FROM EMAIL_ENVIADOS WHERE COD_USU=:COD_USU"), { { QStringLiteral("COD_USU"), codUsu } });
}

void importar(data::Connection& con, int codUsu, const QVariantMap& colunas)
{
    // Works on a copy, so the caller's map is untouched. A SENHA_ID that secrets::cifrado accepts
    // is kept as is, any other value is enciphered, and a missing SENHA_ID stays missing. COD_USU
    // is always set to this user, overriding any value from the older file.
    QVariantMap linha = colunas;
    const QString senha = linha.value(QStringLiteral("SENHA_ID")).toString();
    if (linha.contains(QStringLiteral("SENHA_ID")) && !secrets::cifrado(senha))
        linha.insert(QStringLiteral("SENHA_ID"), senhaGuardada(senha));
    linha.insert(QStringLiteral("COD_USU"), codUsu);
    data::insertColumns(con, QStringLiteral("INSERT INTO REG_EMAIL"), linha);
}

void excluirDoUsuario(data::Connection& con, int codUsu)
{
    // Both deletes run on the caller's connection with no transaction of their own. A user without
    // accounts or log rows simply deletes nothing.
    con.execute(QStringLiteral("DELETE FROM REG_EMAIL WHERE COD_USU=:USU"), { { QStringLiteral("USU"), codUsu } });
    con.execute(QStringLiteral("DELETE FROM EMAIL_ENVIADOS WHERE COD_USU=:USU"), { { QStringLiteral("USU"), codUsu } });
}

} // namespace EmailDb
} // namespace email
