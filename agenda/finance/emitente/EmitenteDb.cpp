#include "EmitenteDb.h"

#include "agenda/core/data/DataSet.h"
#include "agenda/core/data/Transaction.h"

namespace agenda {

namespace {

QString cortar(data::Connection& con, const QString& coluna, const QString& texto)
{
    const data::TableInfo* info = con.tableInfo(QStringLiteral("EMITENTE"));
    if (!info)
        return texto;
    for (const data::ColumnInfo& c : info->columns) {
        if (c.name.compare(coluna, Qt::CaseInsensitive) == 0 && c.size > 0)
            return texto.left(c.size);
    }
    return texto;
}

} // namespace

namespace EmitenteDb {

std::optional<Emitente> ler(data::Connection& con)
{
    data::DataSet ds(con);
    ds.setSql(QStringLiteral("SELECT * FROM EMITENTE ORDER BY COD_EM"));
    ds.open();
    if (ds.isEmpty())
        return std::nullopt;
    ds.first();
    Emitente e;
    e.codigo = ds.value(QStringLiteral("COD_EM")).toLongLong();
    e.nomeFantasia = ds.asString(QStringLiteral("NOMEFAN_EM"));
    e.razaoSocial = ds.asString(QStringLiteral("NOMERAZ_EM"));
    e.endereco = ds.asString(QStringLiteral("END_EM"));
    e.bairro = ds.asString(QStringLiteral("BAIRRO_EM"));
    e.cidade = ds.asString(QStringLiteral("CIDADE"));
    e.cep = ds.asString(QStringLiteral("CEP_EM"));
    e.uf = ds.asString(QStringLiteral("UF_EM"));
    e.cnpj = ds.asString(QStringLiteral("CNPJ_EM"));
    e.inscricao = ds.asString(QStringLiteral("INSCR_EM"));
    e.fone = ds.asString(QStringLiteral("FONE_EM"));
    e.email = ds.asString(QStringLiteral("E-MAIL_EM"));
    e.site = ds.asString(QStringLiteral("SITE_EM"));
    e.logo = ds.asString(QStringLiteral("LOGO_EM"));
    return e;
}

qint64 gravar(data::Connection& con, const Emitente& e)
{
    // The read of the first row and the write are one transaction, so two
    // copies confirming at once never add two issuer rows.
    data::Transaction tx(con);
    const QVariant primeiro = con.scalar(QStringLiteral("SELECT MIN(COD_EM) FROM EMITENTE"));
    data::Params p;
    p.insert(QStringLiteral("FAN"), cortar(con, QStringLiteral("NOMEFAN_EM"), e.nomeFantasia));
    p.insert(QStringLiteral("RAZ"), cortar(con, QStringLiteral("NOMERAZ_EM"), e.razaoSocial));
    p.insert(QStringLiteral("ENDE"), cortar(con, QStringLiteral("END_EM"), e.endereco));
    p.insert(QStringLiteral("BAI"), cortar(con, QStringLiteral("BAIRRO_EM"), e.bairro));
    p.insert(QStringLiteral("CID"), cortar(con, QStringLiteral("CIDADE"), e.cidade));
    p.insert(QStringLiteral("CEP"), cortar(con, QStringLiteral("CEP_EM"), e.cep));
    p.insert(QStringLiteral("UF"), cortar(con, QStringLiteral("UF_EM"), e.uf));
    p.insert(QStringLiteral("CNPJ"), cortar(con, QStringLiteral("CNPJ_EM"), e.cnpj));
    p.insert(QStringLiteral("INSC"), cortar(con, QStringLiteral("INSCR_EM"), e.inscricao));
    p.insert(QStringLiteral("FONE"), cortar(con, QStringLiteral("FONE_EM"), e.fone));
    p.insert(QStringLiteral("MAIL"), cortar(con, QStringLiteral("E-MAIL_EM"), e.email));
    p.insert(QStringLiteral("SITE"), cortar(con, QStringLiteral("SITE_EM"), e.site));
    p.insert(QStringLiteral("LOGO"), cortar(con, QStringLiteral("LOGO_EM"), e.logo));
    qint64 codigo = 0;
    if (primeiro.isValid() && !primeiro.isNull()) {
        codigo = primeiro.toLongLong();
        p.insert(QStringLiteral("COD"), codigo);
        con.execute(QStringLiteral("UPDATE EMITENTE SET NOMEFAN_EM=:FAN, NOMERAZ_EM=:RAZ, END_EM=:ENDE, "
                                   "BAIRRO_EM=:BAI, CIDADE=:CID, CEP_EM=:CEP, UF_EM=:UF, CNPJ_EM=:CNPJ, "
                                   "INSCR_EM=:INSC, FONE_EM=:FONE, [E-MAIL_EM]=:MAIL, SITE_EM=:SITE, "
                                   "LOGO_EM=:LOGO WHERE COD_EM=:COD"),
            p);
    } else {
        con.execute(QStringLiteral("INSERT INTO EMITENTE (NOMEFAN_EM, NOMERAZ_EM, END_EM, BAIRRO_EM, CIDADE, "
                                   "CEP_EM, UF_EM, CNPJ_EM, INSCR_EM, FONE_EM, [E-MAIL_EM], SITE_EM, LOGO_EM) "
                                   "VALUES (:FAN, :RAZ, :ENDE, :BAI, :CID, :CEP, :UF, :CNPJ, :INSC, :FONE, "
                                   ":MAIL, :SITE, :LOGO)"),
            p);
        codigo = con.lastInsertId();
    }
    tx.commit();
    return codigo;
}

QString nomeEmpresa(const std::optional<Emitente>& e)
{
    if (!e)
        return {};
    if (!e->razaoSocial.trimmed().isEmpty())
        return e->razaoSocial.trimmed();
    return e->nomeFantasia.trimmed();
}

QString nomeEmpresa(data::Connection& con)
{
    return nomeEmpresa(ler(con));
}

QString cidadeUf(const std::optional<Emitente>& e)
{
    if (!e || e->cidade.trimmed().isEmpty())
        return {};
    return e->cidade.trimmed() + QLatin1Char('/') + e->uf.trimmed();
}

} // namespace EmitenteDb

} // namespace agenda
