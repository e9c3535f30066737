#include "CompromissoDb.h"

#include "agenda/core/data/Connection.h"
#include "agenda/core/data/DataSet.h"

#include <QStringList>

namespace appointments {

QList<CompromissoMarcado> lerCompromissosDoDia(data::Connection& conexao, int codUsu, const QDate& data)
{
    data::DataSet ds(conexao);
    ds.setSql(sqlCompromissosDoDia());
    const QVariantMap params = parametrosCompromissosDoDia(codUsu, data);
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        ds.setParam(it.key(), it.value());
    ds.open();
    QList<CompromissoMarcado> lista;
    for (ds.first(); !ds.eof(); ds.next()) {
        CompromissoMarcado c;
        c.codigo = ds.value(QStringLiteral("CODIGO_N")).toLongLong();
        c.tipo = ds.asString(QStringLiteral("TIPO"));
        c.titulo = ds.asString(QStringLiteral("TITULO"));
        c.data = ds.asDate(QStringLiteral("DATAMAR"));
        c.hora = ds.asTime(QStringLiteral("HORAMAR"));
        c.duracao = ds.isNull(QStringLiteral("DURACAO")) ? QTime(0, 0) : ds.asTime(QStringLiteral("DURACAO"));
        lista.append(c);
    }
    return lista;
}

ConsultaLista consultaListaDoDia(int codUsu, const QDate& data)
{
    return { QStringLiteral(
                 "SELECT * FROM COMPROMISSO WHERE COD_USU=:USU AND DATAMAR=:DATA ORDER BY HORAMAR, CODIGO_N"),
        { { QStringLiteral("USU"), codUsu }, { QStringLiteral("DATA"), data } } };
}

ConsultaLista consultaListaDoMes(int codUsu, const QDate& data)
{
    const QDate inicio(data.year(), data.month(), 1);
    return { QStringLiteral("SELECT * FROM COMPROMISSO WHERE COD_USU=:USU AND DATAMAR>=:INICIO AND DATAMAR<:FIM "
                            "ORDER BY DATAMAR, HORAMAR, CODIGO_N"),
        { { QStringLiteral("USU"), codUsu }, { QStringLiteral("INICIO"), inicio },
            { QStringLiteral("FIM"), inicio.addMonths(1) } } };
}

ConsultaLista consultaCompromissoDoUsuario(int codUsu, qint64 codigo)
{
    return { QStringLiteral("SELECT * FROM COMPROMISSO WHERE CODIGO_N=:COD AND COD_USU=:USU"),
        { { QStringLiteral("USU"), codUsu }, { QStringLiteral("COD"), codigo } } };
}

qint64 DadosDeInserir(
    data::Connection& conexao, const NovoCompromisso& c, int usuarioAtual, const QString& nomeUsuarioAtual)
{
    const QVariantMap valores = valoresDaLinha(c, usuarioAtual, nomeUsuarioAtual);
    QStringList colunas;
    QStringList nomes;
    for (auto it = valores.cbegin(); it != valores.cend(); ++it) {
        colunas << it.key();
        nomes << u':' + it.key();
    }
    conexao.execute(QStringLiteral("INSERT INTO COMPROMISSO (%1) VALUES (%2)")
                        .arg(colunas.join(QStringLiteral(", ")), nomes.join(QStringLiteral(", "))),
        valores);
    const qint64 codigo = conexao.lastInsertId();
    if (c.dono != usuarioAtual)
        conexao.execute(
            QStringLiteral("UPDATE SENHAS SET MSG='SIM' WHERE COD_USU=:COD_USU AND (MSG IS NULL OR MSG='')"),
            { { QStringLiteral("COD_USU"), c.dono } });
    return codigo;
}

ResultadoReplica inserirReplicas(data::Connection& conexao, const NovoCompromisso& original, TipoReplica tipo,
    int usuarioAtual, const QString& nomeUsuarioAtual)
{
    const ResultadoReplica r = datasDaReplica(original.data, tipo);
    NovoCompromisso copia = original;
    copia.dono = usuarioAtual;
    copia.cumprido = QStringLiteral("N");
    copia.replica = codigoReplica(tipo);
    for (const QDate& d : r.datas) {
        copia.data = d;
        DadosDeInserir(conexao, copia, usuarioAtual, nomeUsuarioAtual);
    }
    return r;
}

void abrirNaoCumpridos(data::DataSet& ds, int codUsu)
{
    ds.setSql(QStringLiteral("SELECT * FROM COMPROMISSO WHERE COD_USU=:USU AND (CUMPRIDO<>'S' OR CUMPRIDO IS NULL)"));
    ds.setParam(QStringLiteral("USU"), codUsu);
    ds.open();
}

int contarPendentes(data::Connection& conexao, int codUsu)
{
    return conexao
        .scalar(QStringLiteral("SELECT COUNT(*) FROM COMPROMISSO WHERE CUMPRIDO='PEND' AND COD_USU=:USU"),
            { { QStringLiteral("USU"), codUsu } })
        .toInt();
}

void excluirCumpridos(data::Connection& conexao, int codUsu)
{
    conexao.execute(QStringLiteral("DELETE FROM COMPROMISSO WHERE CUMPRIDO='S' AND COD_USU=:USU"),
        { { QStringLiteral("USU"), codUsu } });
}

QSet<QString> uidsImportados(data::Connection& conexao, int codUsu)
{
    data::DataSet ds(conexao);
    ds.setSql(QStringLiteral("SELECT UID_ICS FROM COMPROMISSO WHERE COD_USU=:USU AND UID_ICS IS NOT NULL"));
    ds.setParam(QStringLiteral("USU"), codUsu);
    ds.open();
    QSet<QString> uids;
    for (ds.first(); !ds.eof(); ds.next())
        uids.insert(ds.value(QStringLiteral("UID_ICS")).toString());
    return uids;
}

qint64 incluirDoCalendario(
    data::Connection& conexao, const NovoCompromisso& c, const QString& uid, int usuarioAtual, const QString& nome)
{
    const qint64 codigo = DadosDeInserir(conexao, c, usuarioAtual, nome);
    conexao.execute(QStringLiteral("UPDATE COMPROMISSO SET UID_ICS=:UID WHERE CODIGO_N=:COD"),
        { { QStringLiteral("UID"), uid }, { QStringLiteral("COD"), codigo } });
    return codigo;
}

void abrirDoPeriodo(data::DataSet& ds, int codUsu, const QDate& de, const QDate& ate)
{
    ds.setSql(QStringLiteral("SELECT CODIGO_N, TITULO, DETALHE, DATAMAR, HORAMAR, DURACAO, TIPO, CUMPRIDO, UID_ICS "
                             "FROM COMPROMISSO WHERE COD_USU=:USU AND DATAMAR>=:DE AND DATAMAR<=:ATE "
                             "ORDER BY DATAMAR, HORAMAR, CODIGO_N"));
    ds.setParam(QStringLiteral("USU"), codUsu);
    ds.setParam(QStringLiteral("DE"), de);
    ds.setParam(QStringLiteral("ATE"), ate);
    ds.open();
}

} // namespace appointments
