/*
 * Reads and writes the issuer, which is the EMITENTE row with the lowest COD_EM, and derives the
 * business name and the city line that reports print. gravar runs in one transaction: it finds
 * that first row, then either updates it through data::updateRow, comparing the old values with
 * the new ones, or inserts it when the table is empty. New texts are first cut to their column
 * sizes, taken from the connection's table metadata. The two text helpers accept the optional
 * result of ler directly, so an empty table gives empty text.
 */
#include "EmitenteDb.h"

#include "agenda/core/data/DataSet.h"
#include "agenda/core/data/RowUpdate.h"
#include "agenda/core/data/Transaction.h"

namespace agenda {

namespace {

// Cuts a text to its column's size. The text is returned unchanged when there is no table info, no
// matching column (names compared without regard to case) or a size of zero or less. For example,
// with a size of 2, "ABC" becomes "AB".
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

qint64 gravar(data::Connection& con, const std::optional<Emitente>& lido, const Emitente& e)
{
    // With gravar false, the texts are kept as read and not cut, because these are the values the
    // stored row is checked against. Only the new values are cut to fit.
    const auto colunas = [&con](const Emitente& x, bool gravar) {
        const auto t = [&](const char* coluna, const QString& texto) {
            return gravar ? cortar(con, QString::fromLatin1(coluna), texto) : texto;
        };
        return data::RowValues { { QStringLiteral("NOMEFAN_EM"), t("NOMEFAN_EM", x.nomeFantasia) },
            { QStringLiteral("NOMERAZ_EM"), t("NOMERAZ_EM", x.razaoSocial) },
            { QStringLiteral("END_EM"), t("END_EM", x.endereco) },
            { QStringLiteral("BAIRRO_EM"), t("BAIRRO_EM", x.bairro) },
            { QStringLiteral("CIDADE"), t("CIDADE", x.cidade) }, { QStringLiteral("CEP_EM"), t("CEP_EM", x.cep) },
            { QStringLiteral("UF_EM"), t("UF_EM", x.uf) }, { QStringLiteral("CNPJ_EM"), t("CNPJ_EM", x.cnpj) },
            { QStringLiteral("INSCR_EM"), t("INSCR_EM", x.inscricao) },
            { QStringLiteral("FONE_EM"), t("FONE_EM", x.fone) },
            { QStringLiteral("E-MAIL_EM"), t("E-MAIL_EM", x.email) },
            { QStringLiteral("SITE_EM"), t("SITE_EM", x.site) }, { QStringLiteral("LOGO_EM"), t("LOGO_EM", x.logo) } };
    };
    // The read of the first row and the write are one transaction, so two
    // copies confirming at once never add two issuer rows.
    data::Transaction tx(con);
    // MIN gives NULL on an empty table, and that sends the save to the insert branch whatever
    // codigo holds.
    const QVariant primeiro = con.scalar(QStringLiteral("SELECT MIN(COD_EM) FROM EMITENTE"));
    const data::RowValues novas = colunas(e, true);
    qint64 codigo = 0;
    if (primeiro.isValid() && !primeiro.isNull()) {
        // Against the row as the panel read it; a panel that read none (another
        // copy added the row since) read every field empty.
        codigo = primeiro.toLongLong();
        data::updateRow(con,
            { QStringLiteral("EMITENTE"), { { QStringLiteral("COD_EM"), codigo } },
                colunas(lido.value_or(Emitente {}), false), novas, {}, {} });
    } else {
        data::Params p;
        QStringList nomes, marcas;
        int i = 0;
        // Names and placeholders are built in the same pass over novas, so the Nth column always
        // matches :VN and its parameter V N.
        for (auto it = novas.cbegin(); it != novas.cend(); ++it, ++i) {
            // The brackets quote each name, so a column such as E-MAIL_EM, whose hyphen would not
            // parse as a bare name, can still be used.
            nomes << QLatin1Char('[') + it.key() + QLatin1Char(']');
            marcas << QStringLiteral(":V%1").arg(i);
            p.insert(QStringLiteral("V%1").arg(i), it.value());
        }
        con.execute(QStringLiteral("INSERT INTO EMITENTE (%1) VALUES (%2)")
                        .arg(nomes.join(QStringLiteral(", ")), marcas.join(QStringLiteral(", "))),
            p);
        // The new row's COD_EM is taken from the connection's last insert id.
        codigo = con.lastInsertId();
    }
    tx.commit();
    return codigo;
}

QString nomeEmpresa(const std::optional<Emitente>& e)
{
    if (!e)
        return {};
    // Both names are trimmed, so a company name made only of blanks falls through to the trade
    // name.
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
    // The state is added only when the city is filled: "SANTOS" and "SP" give "SANTOS/SP", while a
    // blank city gives empty text even when the state is filled.
    if (!e || e->cidade.trimmed().isEmpty())
        return {};
    return e->cidade.trimmed() + QLatin1Char('/') + e->uf.trimmed();
}

} // namespace EmitenteDb

} // namespace agenda
