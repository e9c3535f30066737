/*
 * Creates and upgrades the agenda database's tables and indexes. tableStatements builds the CREATE
 * TABLE text, choosing some column widths by version and, for 3.5, appending RECEBER,
 * REG_EMAIL.PORTA, SENHAS.PERM_REC, CHAVE_SEGREDOS and the added columns. create checks the
 * target, opens a Connection that may create it, and hands it to createTables, which runs every
 * statement, the upgrade or index pass and the version mark inside one transaction. ensureCurrent
 * adds missing columns, widens narrow ones, then makes CHAVE_SEGREDOS and the indexes;
 * schemaVersion infers the layout from what the file holds.
 */
#include "Schema.h"

#include <vector>

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace data {

QString Schema::receberStatement()
{
    return QStringLiteral(
        "CREATE TABLE RECEBER ( AUTOCOD_REC AUTOINCREMENT PRIMARY KEY,COD_CONTATO INTEGER, COD_USU INTEGER, "
        "DESCR_REC VARCHAR(200), VLR_REC CURRENCY,NPAR_REC VARCHAR(3),VENC_REC DATETIME,MEIO_REC VARCHAR(20),"
        "NUMPED_REC STRING(20),DESC_REC CURRENCY,JUROS_REC CURRENCY,DATAPAG_REC DATETIME, TOTAL_RECEBIDO CURRENCY)");
}

// On a fresh 3.5 file, createTables later runs ensureCurrent over this output, so the widths
// chosen here must already meet the sizes in ensureCurrent's widened list, or it would alter the
// new columns at once.
QStringList Schema::tableStatements(Version version)
{
    const bool v35 = version == Version::V35;
    // Used for both FONES.FONE_PAIS and FONES.FONE_CONJ: the FONES statement holds %1 twice, and a
    // single arg fills both.
    const QString foneParent = v35 ? QStringLiteral("TEXT(50)") : QStringLiteral("TEXT(13)");
    // E-mail passwords are stored enciphered, longer than the typed text.
    const QString senhaEmail = v35 ? QStringLiteral("TEXT(255)") : QStringLiteral("TEXT(50)");
    // So are the sites' logins and passwords.
    const QString loginSite = v35 ? QStringLiteral("TEXT(255)") : QStringLiteral("TEXT(150)");
    const QString senhaSite = v35 ? QStringLiteral("TEXT(255)") : QStringLiteral("TEXT(15)");
    // A formatted CNPJ, numeric or alphanumeric ("12.ABC.345/01DE-35"), has 18 characters.
    const QString cnpjEmitente = v35 ? QStringLiteral("TEXT(18)") : QStringLiteral("TEXT(15)");
    // The order matters only through the appended ALTER statements at the end, which need
    // REG_EMAIL, SENHAS and COMPROMISSO to exist already.
    QStringList s;
    s << QStringLiteral(
        "CREATE TABLE SENHAS (COD_USU BYTE, USUARIO TEXT(50), SENHA_AG TEXT(50), PRIMARIO BIT, TIPO TEXT(50), "
        "BLOQ_LOGIN BIT, ALERTA TEXT(255), AVISAR_ANIV BIT, DIAS_ANTES LONG, TEMPO_PERS LONG, MOSTRAR_INI BIT, "
        "MODO TEXT(5), MSG TEXT(5), TP TEXT(6), NIVEL TEXT(15), CODF TEXT(50), PERM_FOLHA BIT, PERM_CAIXA BIT, "
        "PERM_ORCA BIT)")
      << QStringLiteral(
             "CREATE TABLE COMPROMISSO (CODIGO_N AUTOINCREMENT PRIMARY KEY, CODIGO LONG, TITULO TEXT(150), DETALHE "
             "MEMO, "
             "DATAMAR DATETIME, HORAMAR DATETIME, DURACAO DATETIME, ITEM LONG, CUMPRIDO TEXT(4), REPLICA TEXT(5), "
             "COD_USU BYTE, DESBLOQ BIT, GRAMPO TEXT(1), GRAMPO_IMG TEXT(5), TIPO TEXT(20), ENVIO_EMAIL LONG, "
             "AT TEXT(3), MES TEXT(20))")
      << QStringLiteral(
             "CREATE TABLE FONES (AUTOCOD AUTOINCREMENT PRIMARY KEY, NOMEAG TEXT(80), ENDERECO TEXT(80), BAIRRO "
             "TEXT(50), "
             "CIDADE TEXT(50), UF TEXT(50), CEP TEXT(50), DATANASC DATETIME, DIANASC TEXT(2), MESNASC TEXT(2), "
             "DOCUMENTO TEXT(50), FONE1 TEXT(50), FONE2 TEXT(50), FONE3 TEXT(50), FONE4 TEXT(50), EMAIL TEXT(50), "
             "EMAIL2 TEXT(70), SITE TEXT(70), TIPO TEXT(50), TRABALHO TEXT(50), CARGO TEXT(50), CPF_CNPJ TEXT(50), "
             "RG_INSC TEXT(50), COD_USU BYTE, COMPART TEXT(1), COMPART_POR BYTE, EST_CIVIL TEXT(10), MAE TEXT(40), "
             "PAI TEXT(40), CONJ TEXT(50), FONE_PAIS %1, FONE_CONJ %1, RENDA CURRENCY, PROFISSAO TEXT(70), "
             "TITULO TEXT(60), REF_COMERCIAL TEXT(100), FONE_REF_COM TEXT(50), REF_PESSOAL TEXT(255), "
             "FONE_REF_PES TEXT(50), OBS MEMO, OBS2 MEMO, AT TEXT(3))")
             .arg(foneParent)
      << QStringLiteral("CREATE TABLE GRUPOS_CONTATO (GRUPO TEXT(50), COD_USU LONG)")
      << QStringLiteral("CREATE TABLE ANEXOS ([Código] AUTOINCREMENT PRIMARY KEY, COD_CONTATO LONG, CAMINHO TEXT(255))")
      << QStringLiteral(
             "CREATE TABLE FINANCEIRO (AUTOCOD_F AUTOINCREMENT PRIMARY KEY, DATA DATETIME, DIA TEXT(2), MES TEXT(50), "
             "ANO TEXT(50), CATEGORIA TEXT(50), DESCRICAO TEXT(50), DESPESAS CURRENCY, RECEITAS CURRENCY, "
             "OCORRIDO TEXT(1), ESPECIE TEXT(50), COD_USU LONG, AT TEXT(3))")
      << QStringLiteral("CREATE TABLE TIPODESP (TIPODESPESAS TEXT(50), NUMERO LONG)")
      << QStringLiteral("CREATE TABLE TIPOESP (ESPECIE TEXT(50))")
      << QStringLiteral("CREATE TABLE SITES (AUTOCOD_S AUTOINCREMENT PRIMARY KEY, SITE TEXT(200), SOBRE TEXT(250), "
                        "ULT_ACESSO DATETIME, LOGIN %1, SENHA %2, TIPO TEXT(50), COD_USU BYTE, AT TEXT(3))")
             .arg(loginSite, senhaSite)
      << QStringLiteral("CREATE TABLE NOTAS (SEQ LONG, ANOTA MEMO, CP TEXT(1), COD_USU LONG)")
      << QStringLiteral("CREATE TABLE DATA_COMEMORA (DATA DATETIME, DESCRICAO TEXT(100))")
      << QStringLiteral("CREATE TABLE DESPERTADOR (COD_USU BYTE, PROGRAMACAO TEXT(18), DATA DATETIME, HORARIO TEXT(8))")
      << QStringLiteral("CREATE TABLE REG_EMAIL (SMTP_ID TEXT(50), POP3_ID TEXT(50), USUARIO_ID TEXT(50), SENHA_ID %1, "
                        "NOME_EMAIL TEXT(220), AUTENTICA BIT, ENVIADOPOR TEXT(150), ASSINATURA MEMO, COD_USU BYTE)")
             .arg(senhaEmail)
      << QStringLiteral(
             "CREATE TABLE EMAIL_ENVIADOS (SEQ LONG, EMAIL TEXT(255), ASSUNTO TEXT(255), DATAENVIO TEXT(10), "
             "HORA TEXT(8), ANEXO TEXT(255), COD_USU LONG)")
      << QStringLiteral("CREATE TABLE CAIXA (SEQ AUTOINCREMENT PRIMARY KEY, DT_CAIXA DATETIME, DESCRICAO TEXT(100), "
                        "VALOR CURRENCY, "
                        "ESPECIE TEXT(20), TIPO TEXT(1), COD_OPER LONG, DOC_ORIG TEXT(12))")
      << QStringLiteral(
             "CREATE TABLE RECIBO (AUTOCOD AUTOINCREMENT PRIMARY KEY, TITULO TEXT(100), VALOR CURRENCY, DATA DATETIME, "
             "RECEBI TEXT(50), RECEBI_COMPL TEXT(100), CORRESP TEXT(75), CORRESP_COMPL1 TEXT(150), "
             "CORRESP_COMPL2 TEXT(150), CIDADE TEXT(40), MODELO LONG, CNPJ_CPF TEXT(20))")
      << QStringLiteral(
             "CREATE TABLE EMITENTE (COD_EM AUTOINCREMENT PRIMARY KEY, NOMEFAN_EM TEXT(150), NOMERAZ_EM TEXT(150), "
             "END_EM TEXT(150), BAIRRO_EM TEXT(50), CIDADE TEXT(25), CEP_EM TEXT(15), UF_EM TEXT(2), CNPJ_EM ")
            + cnpjEmitente
            + QStringLiteral(", INSCR_EM TEXT(15), FONE_EM TEXT(30), [E-MAIL_EM] TEXT(100), SITE_EM TEXT(100), "
                             "LOGO_EM TEXT(200))")
      << QStringLiteral("CREATE TABLE ITENS (CODITEM AUTOINCREMENT PRIMARY KEY, DESCRICAO TEXT(100), VALOR CURRENCY)")
      << QStringLiteral(
             "CREATE TABLE ORCAMENTO (NUM_ORC LONG, DATA_ORC DATETIME, ORCAPARA_ORC TEXT(120), TOTALGERAL_ORC "
             "CURRENCY, "
             "DESC_ORC DOUBLE, VLR_DESC_ORC CURRENCY, PRAZO_ORC TEXT(255), VALIDADE_ORC DATETIME, OBS_ORC MEMO)")
      << QStringLiteral("CREATE TABLE ORCA_DET (AUTOCOD_IT AUTOINCREMENT PRIMARY KEY, NUMORC_IT LONG, CODIGO_IT LONG, "
                        "QUT_IT LONG, "
                        "VALOR_IT CURRENCY, TOTAL_IT CURRENCY)")
      << QStringLiteral(
             "CREATE TABLE FUNCIONARIOS (CODIGO_FUN AUTOINCREMENT PRIMARY KEY, NOME_FUN TEXT(50), END_FUN TEXT(50), "
             "BAIRRO_FUN TEXT(50), COMPL_FUN TEXT(50), CIDADE_FUN TEXT(50), ESTADO_FUN TEXT(50), EST_CIVIL_FUN "
             "TEXT(25), "
             "DATANAS_FUN DATETIME, CEP_FUN TEXT(12), CPF_FUN TEXT(15), RG_FUN TEXT(20), N_CART_TRAB_FUN TEXT(25), "
             "FONE1_FUN TEXT(15), FONE2_FUN TEXT(15), DATA_ADM_FUN DATETIME, DATA_DEM_FUN DATETIME, CARGO_FUN "
             "TEXT(255), "
             "SALARIO_FUN CURRENCY, E_MAIL_FUN TEXT(150))")
      << QStringLiteral(
             "CREATE TABLE PAGTO_FUNC (AUTCOD_PG AUTOINCREMENT PRIMARY KEY, CODFUNC LONG, STATUSMOV TEXT(10), "
             "DATAINICIO DATETIME, DATAFECHA DATETIME)")
      << QStringLiteral(
             "CREATE TABLE PAGTO_FUNC_DET (AUTCOD_PGD AUTOINCREMENT PRIMARY KEY, CODPG_PGD LONG, CODFUNC_PGD LONG, "
             "DATAMOV DATETIME, DESCRICAO TEXT(60), VALOR CURRENCY, CODUSUARIO LONG)")
      << QStringLiteral("CREATE TABLE TAREFAS (CODIGO AUTOINCREMENT PRIMARY KEY, TAREFA TEXT(75), DATA DATETIME, "
                        "PORC_CONCLUSAO TEXT(255), COD_USU LONG)")
      << QStringLiteral(
             "CREATE TABLE TAREFAS_ATIV (CODIGO_ATIV AUTOINCREMENT PRIMARY KEY, COD_TAREFA LONG, ATIVIDADE TEXT(150), "
             "STATUS TEXT(5), STATUS_NUM LONG, DATA_CUMPRIDO TEXT(20))")
      << QStringLiteral("CREATE TABLE BKP (COD_BKP AUTOINCREMENT PRIMARY KEY, CAMINHO TEXT(200), STATUS TEXT(30))");
    if (v35) {
        // Where the upgrade puts them, so that a fresh file and an upgraded one agree.
        s << receberStatement() << QStringLiteral("ALTER TABLE REG_EMAIL ADD COLUMN PORTA INTEGER NULL")
          << QStringLiteral("ALTER TABLE SENHAS ADD COLUMN PERM_REC BIT") << segredosStatement();
        // Appended last, so a fresh 3.5 file gets these columns at the end of their tables, as an
        // upgraded one does.
        s << addedColumnStatements();
    }
    return s;
}

// ensureCurrent splits each of these on single spaces and reads the table as word 2 and the column
// as word 5. Every entry must keep exactly that spacing, or the check reads the wrong names.
QStringList Schema::addedColumnStatements()
{
    // Wrong passwords in a row and the time of the last one, per user: every
    // copy of the office slows the same guessing down.
    return { QStringLiteral("ALTER TABLE SENHAS ADD COLUMN FALHAS_LOGIN LONG"),
        QStringLiteral("ALTER TABLE SENHAS ADD COLUMN ULT_FALHA_LOGIN DATETIME"),
        // The UID of an appointment imported from another calendar, so a second import skips it.
        QStringLiteral("ALTER TABLE COMPROMISSO ADD COLUMN UID_ICS TEXT(255)") };
}

namespace {
// One index: its name, its table and a comma-separated column list, pasted into the SQL text
// without quoting.
struct Ix
{
    const char* name;
    const char* table;
    const char* columns;
};

// Numbers that identify a row to the users: two copies must never store the same one.
const std::vector<Ix>& uniqueIndexes()
{
    // Built once on first call. indexStatements and ensureIndexes tell these apart from plain
    // indexes only by the "CREATE UNIQUE" prefix of their statements.
    static const std::vector<Ix> list = {
        { "IND_SENHAS_CODUSU", "SENHAS", "COD_USU" },
        // Two copies saving a quotation at once must not share a number.
        { "IND_ORCA_NUM_UNICO", "ORCAMENTO", "NUM_ORC" },
    };
    return list;
}
} // namespace

QStringList Schema::indexStatements(const Connection& connection)
{
    // Plain indexes. IND_ORCA_NUM and the unique IND_ORCA_NUM_UNICO both cover ORCAMENTO.NUM_ORC,
    // so a file where the unique one cannot be made still has a lookup index on the number.
    static const Ix all[] = {
        { "IND_CODUSU", "COMPROMISSO", "COD_USU" },
        // The minute check and the day list: one user, one date, one time.
        { "IND_COMP_USU_DATA", "COMPROMISSO", "COD_USU, DATAMAR, HORAMAR" },
        { "IND_COMP_MES", "COMPROMISSO", "MES" },
        // The pending count, the persistence query and the minute check read only
        // one state of one user, in date order.
        { "IND_COMP_USU_ESTADO", "COMPROMISSO", "COD_USU, CUMPRIDO, DATAMAR, HORAMAR" },
        { "IND_FONES_CODUSU", "FONES", "COD_USU" },
        { "IND_FONES_COMPART", "FONES", "COMPART" },
        { "IND_FONES_NASC", "FONES", "MESNASC, DIANASC" },
        { "IND_GRUPOS_USU", "GRUPOS_CONTATO", "COD_USU" },
        { "IND_ANEXOS_CONTATO", "ANEXOS", "COD_CONTATO" },
        { "IND_FIN_USU_DATA", "FINANCEIRO", "COD_USU, DATA" },
        { "IND_FIN_MES", "FINANCEIRO", "MES, ANO" },
        // The ledger's month (list, balances, consultations): one user's month, by date.
        { "IND_FIN_USU_MES", "FINANCEIRO", "COD_USU, ANO, MES, DATA" },
        { "IND_SITES_USU", "SITES", "COD_USU" },
        { "IND_NOTAS_USU", "NOTAS", "COD_USU" },
        { "IND_DESPERT_USU", "DESPERTADOR", "COD_USU" },
        { "IND_REGEMAIL_USU", "REG_EMAIL", "COD_USU" },
        { "IND_ENVIADOS_USU", "EMAIL_ENVIADOS", "COD_USU" },
        { "IND_CAIXA_DATA", "CAIXA", "DT_CAIXA" },
        { "IND_RECIBO_TITULO", "RECIBO", "TITULO" },
        { "IND_ORCADET_NUM", "ORCA_DET", "NUMORC_IT" },
        { "IND_ORCA_NUM", "ORCAMENTO", "NUM_ORC" },
        { "IND_PAGTO_FUNC", "PAGTO_FUNC", "CODFUNC" },
        // The payments report: the open periods, or those closed in a period.
        { "IND_PAGTO_STATUS", "PAGTO_FUNC", "STATUSMOV, DATAFECHA" },
        { "IND_PAGTODET_PG", "PAGTO_FUNC_DET", "CODPG_PGD" },
        { "IND_TAREFAS_USU", "TAREFAS", "COD_USU" },
        { "IND_ATIV_TAREFA", "TAREFAS_ATIV", "COD_TAREFA" },
        // A contact's instalments by due date (it replaces IND_RECEBER_CONTATO
        // on COD_CONTATO, COD_USU: with that one the engine read all of the
        // user's instalments in due-date order to save a sort).
        { "IND_RECEBER_CONTATO_VENC", "RECEBER", "COD_CONTATO, COD_USU, VENC_REC" },
        { "IND_RECEBER_USU_VENC", "RECEBER", "COD_USU, VENC_REC" },
    };
    QStringList s;
    for (const Ix& ix : all) {
        // A table the file lacks gets no index. For example, a 3.0 file has no RECEBER, so both
        // RECEBER indexes are dropped from the list.
        if (!connection.hasTable(QString::fromLatin1(ix.table)))
            continue;
        // IF NOT EXISTS lets ensureIndexes run on every open without failing over indexes made
        // earlier.
        s << QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3)")
                 .arg(QLatin1String(ix.name), QLatin1String(ix.table), QLatin1String(ix.columns));
    }
    // Unique indexes come after all the plain ones, so a plain index is never skipped because a
    // unique one failed.
    for (const Ix& ix : uniqueIndexes()) {
        if (!connection.hasTable(QString::fromLatin1(ix.table)))
            continue;
        s << QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS %1 ON %2 (%3)")
                 .arg(QLatin1String(ix.name), QLatin1String(ix.table), QLatin1String(ix.columns));
    }
    return s;
}

void Schema::ensureCurrent(Connection& connection)
{
    struct Widened
    {
        const char* table;
        const char* column;
        int size;
    };
    static const Widened widened[] = {
        { "REG_EMAIL", "SENHA_ID", 255 },
        { "SITES", "LOGIN", 255 },
        { "SITES", "SENHA", 255 },
        { "EMITENTE", "CNPJ_EM", 18 },
    };
    // Worked example: "ALTER TABLE SENHAS ADD COLUMN FALHAS_LOGIN LONG" splits into words 2 =
    // SENHAS and 5 = FALHAS_LOGIN. The statement runs only when SENHAS exists and has no
    // FALHAS_LOGIN.
    for (const QString& sql : addedColumnStatements()) {
        // "ALTER TABLE T ADD COLUMN C ...": only when the column is missing.
        const QStringList words = sql.split(QLatin1Char(' '));
        // Running it again on a file that has the column would raise DbError, so this check is
        // what makes ensureCurrent repeatable.
        if (connection.hasTable(words.at(2)) && !connection.hasColumn(words.at(2), words.at(5)))
            connection.execute(sql);
    }
    for (const Widened& w : widened) {
        // A null result means the table is missing, and that entry is skipped.
        const TableInfo* info = connection.tableInfo(QString::fromLatin1(w.table));
        if (!info)
            continue;
        for (const ColumnInfo& c : info->columns)
            if (c.name.compare(QLatin1String(w.column), Qt::CaseInsensitive) == 0 && c.size > 0 && c.size < w.size) {
                connection.execute(QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 VARCHAR(%3)")
                                       .arg(QLatin1String(w.table), QLatin1String(w.column))
                                       .arg(w.size));
                break;
            }
    }
    // CHAVE_SEGREDOS is made before the index pass. Neither call depends on the other's result.
    ensureSegredos(connection);
    ensureIndexes(connection);
}

QString Schema::segredosStatement()
{
    // Shared by tableStatements and ensureSegredos, so a fresh file and an upgraded one get the
    // same table.
    return QStringLiteral("CREATE TABLE CHAVE_SEGREDOS (ID LONG PRIMARY KEY, SAL TEXT(50), VERIFICA TEXT(50), "
                          "CUSTO_OPS LONG, CUSTO_MEM LONG, FRASE BIT, ALTERADA DATETIME)");
}

void Schema::ensureSegredos(Connection& connection)
{
    // Only the table's presence is checked; an existing CHAVE_SEGREDOS is never compared with this
    // statement or altered.
    if (!connection.hasTable(QStringLiteral("CHAVE_SEGREDOS")))
        connection.execute(segredosStatement());
}

void Schema::ensureIndexes(Connection& connection)
{
    for (const QString& sql : indexStatements(connection)) {
        // A unique index cannot be made over rows that already repeat (an older
        // file where two copies took the same number): the file keeps working
        // without it, and the numbering helper still hands out one number per save.
        if (sql.startsWith(QLatin1String("CREATE UNIQUE"))) {
            // A transaction of its own (a savepoint inside one), on either engine.
            connection.beginTrans();
            try {
                connection.execute(sql);
                connection.commitTrans();
            } catch (const DbError&) {
                // The DbError is swallowed: the file keeps working without that index. Any other
                // exception type still propagates.
                connection.rollbackTrans();
            }
            continue;
        }
        // A plain index failing is not caught, and its DbError reaches the caller; in createTables
        // that rolls back the whole creation.
        connection.execute(sql);
    }
}

void Schema::createTables(Connection& connection, Version version)
{
    // Tables, upgrade or indexes, and the version mark commit together or not at all.
    connection.beginTrans();
    try {
        for (const QString& sql : tableStatements(version))
            connection.execute(sql);
        // For 3.5, ensureCurrent finds the added columns present and the widths already at size,
        // so in practice it makes CHAVE_SEGREDOS if needed and the indexes. A 3.0 file gets only
        // the indexes.
        if (version == Version::V35)
            ensureCurrent(connection);
        else
            ensureIndexes(connection);
        // Set inside the transaction, so a file never carries a version mark without its tables.
        connection.setFileVersion(version == Version::V35 ? 35 : 30);
        connection.commitTrans();
    } catch (...) {
        connection.rollbackTrans();
        throw;
    }
}

void Schema::create(const QString& folderOrFile, Version version)
{
    // A server target has no file to delete on failure, so the rollback in createTables is the
    // only cleanup.
    if (Connection::isServerAddress(folderOrFile)) {
        // On a server the tables are made inside one transaction too, so a
        // failure leaves the database as it was.
        Connection::Options o;
        o.createIfMissing = true;
        Connection c(folderOrFile, o);
        // A version mark above 0, or a SENHAS table, counts as an existing agenda; either one
        // refuses the whole creation before anything is written.
        if (c.fileVersion() > 0 || c.hasTable(QStringLiteral("SENHAS")))
            throw DbError(QStringLiteral("O servidor %1 já tem as tabelas da agenda; elas não serão substituídas.")
                              .arg(c.filePath()));
        createTables(c, version);
        return;
    }
    QFileInfo fi(folderOrFile);
    // A folder is turned into the path of Connection::fileName() inside it. Any other path is
    // taken as the file itself.
    if (fi.isDir())
        fi = QFileInfo(QDir(fi.absoluteFilePath()).filePath(Connection::fileName()));
    // Refusing here, before the cleanup's try, keeps the catch below from deleting a file that
    // existed before this call.
    if (fi.exists())
        throw DbError(QStringLiteral("O arquivo %1 já existe; ele não será substituído.")
                          .arg(QDir::toNativeSeparators(fi.absoluteFilePath())));
    // mkpath also returns true when the folder already exists, so only a real failure to create it
    // is refused.
    if (!QDir().mkpath(fi.absolutePath()))
        throw DbError(
            QStringLiteral("Não foi possível criar a pasta %1.").arg(QDir::toNativeSeparators(fi.absolutePath())));
    // c lives inside the try, so it is destroyed, and the file closed, before the handler removes
    // the file.
    try {
        Connection::Options o;
        o.createIfMissing = true;
        Connection c(fi.absoluteFilePath(), o);
        createTables(c, version);
    } catch (...) {
        // The journal file beside the database is removed as well, so a failed creation leaves no
        // file behind.
        QFile::remove(fi.absoluteFilePath());
        QFile::remove(fi.absoluteFilePath() + QStringLiteral("-journal"));
        throw;
    }
}

QString Schema::schemaVersion(const Connection& connection)
{
    // Both marks are needed for "3.5". A file with RECEBER but no REG_EMAIL.PORTA is reported as
    // "3.0".
    if (connection.hasTable(QStringLiteral("RECEBER"))
        && connection.hasColumn(QStringLiteral("REG_EMAIL"), QStringLiteral("PORTA")))
        return QStringLiteral("3.5");
    return QStringLiteral("3.0");
}

} // namespace data
