/*
 * Reads and writes COMPROMISSO rows through Connection and DataSet, binding values as named
 * parameters. Insert values come from valoresDaLinha. The editor's save compares three maps built
 * the same way: what the editor read (lido), what was typed (novo) and what the table now holds
 * (atual). abrirNaoCumpridos and abrirDoPeriodo open a caller's DataSet and leave the reading to
 * the caller.
 */
#include "CompromissoDb.h"

#include "agenda/core/Users.h"
#include "agenda/core/data/Connection.h"
#include "agenda/core/data/DataSet.h"
#include "agenda/core/data/InsertColumns.h"
#include "agenda/core/data/Transaction.h"

#include <QStringList>

namespace appointments {

namespace {

// Parameters :USU and :C, shared by the statements that target one appointment by CODIGO_N and
// owner.
data::Params doUsuario(int codUsu, qint64 codigo)
{
    return { { QStringLiteral("USU"), codUsu }, { QStringLiteral("C"), codigo } };
}

} // namespace

QList<CompromissoMarcado> lerCompromissosDoDia(data::Connection& conexao, int codUsu, const QDate& data)
{
    data::DataSet ds(conexao);
    ds.setSql(sqlCompromissosDoDia());
    // The SQL text and its parameter names both come from RegrasCompromisso, so they stay in step;
    // that SQL keeps only rows with CUMPRIDO='N'.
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
        // A null DURACAO reads as 00:00, so primeiroConflito treats that row as lasting zero
        // minutes.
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
    // The month is a half-open range from one first day to the next. For 31 December 2026 it runs
    // from 2026-12-01 up to, but not including, 2027-01-01.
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
    // QVariantMap iterates in key order, so the column list and the :name list are built in the
    // same order and pair up.
    for (auto it = valores.cbegin(); it != valores.cend(); ++it) {
        colunas << it.key();
        nomes << u':' + it.key();
    }
    conexao.execute(QStringLiteral("INSERT INTO COMPROMISSO (%1) VALUES (%2)")
                        .arg(colunas.join(QStringLiteral(", ")), nomes.join(QStringLiteral(", "))),
        valores);
    // lastInsertId is read right after the INSERT, before any other call on the connection.
    const qint64 codigo = conexao.lastInsertId();
    // A row written for another owner triggers that owner's shared-copy notice; a row for oneself
    // does not.
    if (c.dono != usuarioAtual)
        agenda::users::avisarCopiaCompartilhada(conexao, c.dono);
    return codigo;
}

ResultadoReplica inserirReplicas(data::Connection& conexao, const NovoCompromisso& original, TipoReplica tipo,
    int usuarioAtual, const QString& nomeUsuarioAtual)
{
    // Whatever dates datasDaReplica returns are inserted in order; an empty list inserts nothing.
    const ResultadoReplica r = datasDaReplica(original.data, tipo);
    NovoCompromisso copia = original;
    // Copies belong to the current user, so DadosDeInserir neither adds the creator's name to
    // their titles nor sends a shared-copy notice.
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
    // The NULL test is needed because CUMPRIDO<>'S' is not true for a NULL value in SQL.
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

QVariantMap valoresDoEditor(const data::DataSet& ds)
{
    NovoCompromisso c;
    c.titulo = ds.asString(QStringLiteral("TITULO"));
    c.detalhe = ds.asString(QStringLiteral("DETALHE"));
    c.data = ds.asDate(QStringLiteral("DATAMAR"));
    c.hora = ds.isNull(QStringLiteral("HORAMAR")) ? QTime() : ds.asTime(QStringLiteral("HORAMAR"));
    c.duracao = ds.isNull(QStringLiteral("DURACAO")) ? QTime(0, 0) : ds.asTime(QStringLiteral("DURACAO"));
    c.tipo = ds.asString(QStringLiteral("TIPO"));
    c.desbloq = ds.asBoolean(QStringLiteral("DESBLOQ"));
    c.envioEmail = ds.asInteger(QStringLiteral("ENVIO_EMAIL")) == 1;
    // Owner 0 matches usuarioAtual 0, so TITULO stays the plain title. The columns outside the
    // editor's list are dropped below.
    const QVariantMap todos = valoresDaLinha(c, 0, QString());
    QVariantMap v;
    // MES is derived from DATAMAR, so a changed date also shows up as a changed MES.
    for (const char* coluna :
        { "TITULO", "DETALHE", "DATAMAR", "MES", "HORAMAR", "DURACAO", "TIPO", "DESBLOQ", "ENVIO_EMAIL" })
        v.insert(QString::fromLatin1(coluna), todos.value(QString::fromLatin1(coluna)));
    return v;
}

AlteracaoCompromisso alterarCompromisso(
    data::Connection& conexao, int codUsu, qint64 codigo, const QVariantMap& lido, const QVariantMap& novo)
{
    AlteracaoCompromisso r;
    // The write lock from the reading on: nobody writes between the check and the write.
    data::Transaction t(conexao);
    // The row is read inside the transaction and keyed by both CODIGO_N and owner, so another
    // user's row looks missing.
    data::DataSet ds(conexao);
    ds.setSql(QStringLiteral("SELECT * FROM COMPROMISSO WHERE CODIGO_N=:C AND COD_USU=:USU"));
    ds.setParam(QStringLiteral("C"), codigo);
    ds.setParam(QStringLiteral("USU"), codUsu);
    ds.open();
    if (ds.isEmpty()) {
        r.estado = AlteracaoCompromisso::Estado::Excluido;
        return r;
    }
    const QVariantMap atual = valoresDoEditor(ds);
    QStringList sets;
    data::Params p = doUsuario(codUsu, codigo);
    // A column the user left alone (novo equals lido) is skipped. Otherwise it is a conflict when
    // the table now holds a third value. With lido A and novo B: atual A writes B, atual B writes
    // B without conflict, and atual C is a conflict.
    for (auto it = novo.cbegin(); it != novo.cend(); ++it) {
        const QString& coluna = it.key();
        // Throws before any write, so a column outside valoresDoEditor's set never reaches the
        // UPDATE text.
        if (!atual.contains(coluna))
            throw data::DbError(QStringLiteral("O editor não grava a coluna ") + coluna);
        if (it.value() == lido.value(coluna))
            continue; // not changed here: whatever another copy wrote stays
        if (atual.value(coluna) != lido.value(coluna) && atual.value(coluna) != it.value())
            r.colunas << coluna;
        // Column names enter the SQL text only after the contains check above; values stay bound
        // as :V_ parameters.
        sets << coluna + QStringLiteral("=:V_") + coluna;
        p.insert(QStringLiteral("V_") + coluna, it.value());
    }
    // Any conflict returns before the UPDATE, so no column is written, not even those free of
    // conflict, and commit is not called.
    if (!r.colunas.isEmpty()) {
        r.estado = AlteracaoCompromisso::Estado::Conflito;
        return r;
    }
    // When every typed value equals what was read, nothing is updated, yet the result is still
    // Gravado.
    if (!sets.isEmpty())
        conexao.execute(QStringLiteral("UPDATE COMPROMISSO SET %1 WHERE CODIGO_N=:C AND COD_USU=:USU")
                            .arg(sets.join(QStringLiteral(", "))),
            p);
    t.commit();
    return r;
}

bool gravarCumprido(data::Connection& conexao, int codUsu, qint64 codigo, const QString& cumprido)
{
    data::Params p = doUsuario(codUsu, codigo);
    p.insert(QStringLiteral("V"), cumprido);
    // True means execute reported at least one affected row. An unknown CODIGO_N or another
    // owner's row gives 0 and false.
    return conexao.execute(QStringLiteral("UPDATE COMPROMISSO SET CUMPRIDO=:V WHERE CODIGO_N=:C AND COD_USU=:USU"), p)
        > 0;
}

bool excluirCompromisso(data::Connection& conexao, int codUsu, qint64 codigo)
{
    return conexao.execute(
               QStringLiteral("DELETE FROM COMPROMISSO WHERE CODIGO_N=:C AND COD_USU=:USU"), doUsuario(codUsu, codigo))
        > 0;
}

bool remarcarCompromisso(data::Connection& conexao, int codUsu, qint64 codigo, const QDate& data, const QTime& hora)
{
    data::Params p = doUsuario(codUsu, codigo);
    p.insert(QStringLiteral("D"), data);
    p.insert(QStringLiteral("H"), hora);
    return conexao.execute(
               QStringLiteral("UPDATE COMPROMISSO SET DATAMAR=:D, HORAMAR=:H WHERE CODIGO_N=:C AND COD_USU=:USU"), p)
        > 0;
}

bool gravarGrampo(data::Connection& conexao, int codUsu, qint64 codigo, const QString& imagem)
{
    data::Params p = doUsuario(codUsu, codigo);
    p.insert(QStringLiteral("I"), imagem);
    return conexao.execute(QStringLiteral("UPDATE COMPROMISSO SET GRAMPO='S', GRAMPO_IMG=:I WHERE CODIGO_N=:C AND "
                                          "COD_USU=:USU"),
               p)
        > 0;
}

bool retirarGrampo(data::Connection& conexao, int codUsu, qint64 codigo)
{
    // Unpinning stores empty strings in both columns rather than NULL.
    return conexao.execute(QStringLiteral("UPDATE COMPROMISSO SET GRAMPO='', GRAMPO_IMG='' WHERE CODIGO_N=:C AND "
                                          "COD_USU=:USU"),
               doUsuario(codUsu, codigo))
        > 0;
}

std::optional<bool> alternarCumprido(data::Connection& conexao, int codUsu, qint64 codigo)
{
    data::Transaction t(conexao);
    const QVariant atual
        = conexao.scalar(QStringLiteral("SELECT CUMPRIDO FROM COMPROMISSO WHERE CODIGO_N=:C AND COD_USU=:USU"),
            doUsuario(codUsu, codigo));
    // An invalid QVariant from scalar is taken to mean this user has no such row.
    if (!atual.isValid())
        return std::nullopt;
    // Only S, in either letter case, counts as done and flips to N; N, PEND or an empty text all
    // become S.
    const bool cumprido = atual.toString().compare(QLatin1String("S"), Qt::CaseInsensitive) != 0;
    gravarCumprido(conexao, codUsu, codigo, cumprido ? QStringLiteral("S") : QStringLiteral("N"));
    t.commit();
    return cumprido;
}

void importarCompromisso(data::Connection& conexao, int codUsu, const QVariantMap& colunas)
{
    QVariantMap linha = colunas;
    // COD_USU is inserted last, overriding any value the imported columns carried.
    linha.insert(QStringLiteral("COD_USU"), codUsu);
    data::insertColumns(conexao, QStringLiteral("INSERT INTO COMPROMISSO"), linha);
}

void excluirDoUsuario(data::Connection& conexao, int codUsu)
{
    conexao.execute(
        QStringLiteral("DELETE FROM COMPROMISSO WHERE COD_USU=:USU"), { { QStringLiteral("USU"), codUsu } });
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
    // UID_ICS is set by a second statement keyed only by the new CODIGO_N, after DadosDeInserir
    // has inserted the row.
    conexao.execute(QStringLiteral("UPDATE COMPROMISSO SET UID_ICS=:UID WHERE CODIGO_N=:COD"),
        { { QStringLiteral("UID"), uid }, { QStringLiteral("COD"), codigo } });
    return codigo;
}

void abrirDoPeriodo(data::DataSet& ds, int codUsu, const QDate& de, const QDate& ate)
{
    // Lists its columns explicitly, and both ends of the range are included, unlike the month
    // list.
    ds.setSql(QStringLiteral("SELECT CODIGO_N, TITULO, DETALHE, DATAMAR, HORAMAR, DURACAO, TIPO, CUMPRIDO, UID_ICS "
                             "FROM COMPROMISSO WHERE COD_USU=:USU AND DATAMAR>=:DE AND DATAMAR<=:ATE "
                             "ORDER BY DATAMAR, HORAMAR, CODIGO_N"));
    ds.setParam(QStringLiteral("USU"), codUsu);
    ds.setParam(QStringLiteral("DE"), de);
    ds.setParam(QStringLiteral("ATE"), ate);
    ds.open();
}

} // namespace appointments
