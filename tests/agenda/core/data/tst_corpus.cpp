// The statements and filters the features write, collected into one table
// and run over the small fixture: each must be accepted and give the rows
// the original engine gave.
#include "Fixture.h"
#include "support/TestServer.h"

#include "agenda/core/data/DataSet.h"

#include <QTest>

using data::DataSet;
using data::DbError;
using data::Params;

namespace {

// Renders a cell in the one text form the expected lists use: NULL for invalid or null values,
// Money through its storage text, date-times as yyyy-MM-dd HH:mm:ss, booleans as 1 or 0, and
// anything else through QVariant::toString. The money expectations are written with four decimals,
// such as 100.5000.
QString cellText(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return "NULL";
    if (v.userType() == qMetaTypeId<platform::Money>())
        return v.value<platform::Money>().toStorageText();
    if (v.userType() == QMetaType::QDateTime)
        return v.toDateTime().toString("yyyy-MM-dd HH:mm:ss");
    // Booleans become digits so they compare like the "1"/"0" the command-line tool prints.
    if (v.userType() == QMetaType::Bool)
        return v.toBool() ? "1" : "0";
    return v.toString();
}

// "ordered" when the statement orders its rows completely; otherwise the
// rows are compared as a set.
enum Order { Set, Ordered };

} // namespace

// Runs three tables of cases against the data layer. Statements read rows through DataSet,
// commands change a fresh fixture and check one value, and filters apply a DataSet filter and then
// cross-check it against its SQL form.
class TestCorpus : public QObject
{
    Q_OBJECT

private slots:
    // The server check runs before the shared fixture is built, and that fixture lives until
    // cleanupTestCase.
    void initTestCase()
    {
        TARVO_SERVER_OR_SKIP();
        m_shared = std::make_unique<DbFixture>();
    }
    // Releases the shared fixture, whose QTemporaryDir removes its folder.
    void cleanupTestCase() { m_shared.reset(); }
    void statements_data();
    void statements();
    void commands_data();
    void commands();
    void filters_data();
    void filters();

private:
    // The read-only cases share one fixture.
    std::unique_ptr<DbFixture> m_shared;
};

// Each row names a SELECT, its parameters, one column read from every result row, the expected
// texts of that column, and whether their order matters.
void TestCorpus::statements_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<Params>("params");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<int>("order");

    // add supplies the defaults: Set order and no parameters. Most rows pass only name, SQL,
    // column and expected values.
    auto add = [](const char* name, const QString& sql, const QString& column, const QStringList& expected,
                   Order order = Set, const Params& params = {}) {
        QTest::newRow(name) << sql << params << column << expected << int(order);
    };

    // Users and login.
    add("users all", "Select * from senhas", "COD_USU", { "1", "2", "3" });
    // Text comparison ignores case even for accented letters, so 'JOÃO' finds the user stored as
    // João. The next row shows that a missing accent still does not match.
    add("user by name, case of accents", "Select * from senhas where USUARIO='JOÃO'", "COD_USU", { "2" });
    add("user by name, accent matters", "Select * from senhas where USUARIO='Joao'", "COD_USU", {});
    add("administrators", "SELECT * FROM SENHAS WHERE NIVEL='ADMINISTRADOR'", "COD_USU", { "1", "3" });
    add("user row", "Select * from senhas where cod_usu=2", "TEMPO_PERS", { "0" });
    add("persistence settings", "SELECT * FROM SENHAS WHERE COD_USU=1", "TEMPO_PERS", { "5" });
    add("sharer name", "SELECT USUARIO FROM SENHAS WHERE COD_USU=2", "USUARIO", { "João" });
    add("import password", "SELECT COD_USU, SENHA_AG FROM SENHAS WHERE COD_USU=2 and SENHA_AG='y'", "COD_USU", { "2" });
    add("import users", "SELECT * FROM SENHAS", "USUARIO", { "Ana", "João", "Zé" });
    add("receivables permission", "SELECT PERM_REC FROM SENHAS WHERE COD_USU=1", "PERM_REC", { "1" });

    // Contact list and its visibility rule.
    add("contact list", "SELECT * From FONES WHERE COD_USU=1 OR COMPART='S'", "AUTOCOD", { "1", "2", "3", "4", "6" });
    add("contacts of a user", "Select * from Fones where cod_usu=2", "AUTOCOD", { "5", "6" });
    add("groups of a user", "Select * from GRUPOS_CONTATO Where COD_USU=2", "GRUPO", { "Fornecedores" });
    add("groups lower case", "Select * from grupos_contato where cod_usu=1", "GRUPO", { "Amigos" });
    add("contacts of a type", "Select * from fones where tipo='Amigos' and COD_USU=1", "AUTOCOD", { "4" });
    add("attachments", "select * from anexos where cod_contato=1", "Código", { "1" });
    add("attachments none", "select * from anexos where cod_contato=0", "Código", {});
    // DiaNasc and MesNasc are compared as text. The missing space in '13'And checks that a keyword
    // touching a quote is still parsed.
    add("birthday by day", "Select * from FONES where DiaNasc='13'And MesNasc='12'", "AUTOCOD", { "4", "5" });
    add("birthday by day and group", "Select * from FONES where DiaNasc='13'And MesNasc='12' and TIPO='Pessoal'",
        "AUTOCOD", { "5" });
    // On two-digit day strings, the text range '10' to '20' keeps days 10 through 20.
    add("birthday period", "Select * from FONES where DiaNasc>='10' and DiaNasc<='20' and MesNasc='12'", "AUTOCOD",
        { "3", "4", "5" });
    add("birthday period group",
        "Select * from FONES where DiaNasc>='10' and DiaNasc<='20' and MesNasc='12' and TIPO='Amigos'", "AUTOCOD",
        { "4" });
    // seen ends inside an open parenthesis that each search row closes. This ANDs the visibility
    // rule (own contacts or shared ones) with one search field.
    const QString seen = "Select * from Fones where (COD_USU=1 or COMPART='S'";
    add("search bairro", seen + ") AND UCASE(Bairro) LIKE 'CEN%'", "AUTOCOD", { "2" });
    add("search code", seen + ") AND AutoCod=3", "AUTOCOD", { "3" });
    add("search name", seen + ") AND UCASE(NomeAg) LIKE 'JOÃO%'", "AUTOCOD", { "2" });
    // The pattern 'joão%' in lower case still matches under UCASE, so LIKE here compares without
    // regard to case.
    add("search name typed lower", seen + ") AND UCASE(NomeAg) LIKE 'joão%'", "AUTOCOD", { "2" });
    add("search cep", seen + ") AND CEP='01000-000'", "AUTOCOD", { "1" });
    add("search city", seen + ") AND UCASE(CIDADE) LIKE 'SÃO%'", "AUTOCOD", { "1", "6" });
    // 'sp' matches contacts stored as SP, so plain equality on text ignores case too.
    add("search state", seen + ") AND UF='sp'", "AUTOCOD", { "1", "2", "3", "6" });
    add("search type", seen + ") AND UCASE(TIPO) LIKE 'CLI%'", "AUTOCOD", { "2", "6" });
    // SQL date literals are #month/day/year#: #01/01/1975# to #12/31/1980# keep the contacts born
    // in 1975 and 1980.
    add("search birth date", seen + ") AND DATANASC>=#01/01/1975# and DATANASC<=#12/31/1980#", "AUTOCOD", { "1", "2" });
    add("search birthday", seen + ") AND DiaNasc>='01' and DiaNasc<='31'and MesNasc='03'", "AUTOCOD", { "1", "2" });
    add("search job", seen + ") AND UCASE(CARGO) LIKE 'GER%'", "AUTOCOD", { "1" });
    add("search cpf", seen + ") and CPF_CNPJ='222'", "AUTOCOD", { "2" });
    add("search all", "Select * from Fones where COD_USU=1 or COMPART='S'", "AUTOCOD", { "1", "2", "3", "4", "6" });
    add("birthday without user", "Select * from Fones where DiaNasc>='01' and DiaNasc<='31'and MesNasc='12'", "AUTOCOD",
        { "3", "4", "5" });
    add("letters all contacts", "Select * from Fones", "AUTOCOD", { "1", "2", "3", "4", "5", "6", "7" });
    const QString rep = "Select * from fones where (COD_USU=1 or COMPART='S'";
    add("report city equal", rep + ") and cidade='são paulo'", "AUTOCOD", { "1", "6" });
    add("report city starts", rep + ") and UCASE(cidade) LIKE 'CAMP%'", "AUTOCOD", { "2" });
    add("report state", rep + ") and UF='PR'", "AUTOCOD", { "4" });
    add("report district", rep + ") and BAIRRO='sé'", "AUTOCOD", { "1" });
    add("report cep", rep + ") and CEP='13000-000'", "AUTOCOD", { "2" });
    add("report civil state", rep + ") and EST_CIVIL='casada'", "AUTOCOD", { "1" });
    // RENDA is money; decimal bounds like 1000.5 compare against stored values such as 1500.5000
    // and 3000.0000.
    add("report income", rep + ") and RENDA>=1000.5 AND RENDA<=3000", "AUTOCOD", { "1", "2" });
    // Equal bounds select exactly 999.99, so the literal must compare equal to the stored money
    // value.
    add("report income exact", rep + ") and RENDA>=999.99 AND RENDA<=999.99", "AUTOCOD", { "3" });
    // 1500.51 lies just above contact 1's 1500.50, which excludes it and leaves only contact 2.
    add("report income cents", rep + ") and RENDA>=1500.51 AND RENDA<=3000", "AUTOCOD", { "2" });
    add("report code", rep + ") and AUTOCOD=6", "AUTOCOD", { "6" });
    // Two-digit years in #03/01/75# and #03/31/80# must read as 1975 and 1980, or no row would
    // fall in the range.
    add("report birth date yy", rep + ") and DATANASC>=#03/01/75# and DATANASC<=#03/31/80#", "AUTOCOD", { "1", "2" });
    // Ordered rows are compared in result order: tipo first, then nomeag.
    add("report group", rep + ") and tipo='Pessoal' order by tipo, nomeag", "AUTOCOD", { "1" }, Ordered);
    add("report all mine", "Select * from fones where COD_USU=1 or COMPART='S' order by tipo, nomeag", "AUTOCOD",
        { "4", "6", "2", "3", "1" }, Ordered);
    add("report birthday", "Select * from fones where DiaNasc>='13' and DiaNasc<='31'and MesNasc='12'", "AUTOCOD",
        { "3", "4", "5" });
    add("report shared", "Select * from fones where COMPART='S'", "AUTOCOD", { "6" });
    // AND binds tighter than OR, so this reads as (own and 'ca%') or (shared and 'ca%'). 'ca%'
    // matches Carla Dias despite the capital C.
    add("receivables contact search",
        "SELECT Autocod,NomeAg,COD_USU,cidade,uf, FONE1,COMPART FROM FONES WHERE NOMEAG LIKE 'ca%' and cod_usu=1 OR "
        "NOMEAG LIKE 'ca%' and COMPART='S'",
        "Autocod", { "4" });
    // The expected list fixes where the accented and lower-case names fall under ORDER BY NOMEAG.
    add("receivables contact all",
        "SELECT Autocod,NomeAg,COD_USU,cidade,uf,fone1,COMPART FROM FONES where cod_usu=1 OR COMPART='S' ORDER BY "
        "NOMEAG",
        "NomeAg", { "Ana Souza", "Bruno Álvares", "Carla Dias", "Eva Rocha", "joão pereira" }, Ordered);
    add("export contacts", "SELECT * FROM FONES where COD_USU=1", "AUTOCOD", { "1", "2", "3", "4" });
    add("contact report layout", "select * from FONES order by tipo, nomeag", "AUTOCOD",
        { "4", "6", "2", "3", "1", "5", "7" }, Ordered);

    // Appointments.
    add("pending", "SELECT * FROM COMPROMISSO WHERE CUMPRIDO='PEND' AND COD_USU=1 order by datamar", "CODIGO_N",
        { "4" }, Ordered);
    // #12/13/26# is month/day with a two-digit year: 13 December 2026.
    add("conflict test",
        "Select CODIGO_N,COD_USU, TITULO, DATAMAR, HORAMAR, DURACAO,TIPO from compromisso WHERE cod_usu=1 and "
        "DATAMAR=#12/13/26# AND CUMPRIDO='N'",
        "CODIGO_N", { "1" });
    add("done ones", "Select * from compromisso where CUMPRIDO='S' AND COD_USU=1", "CODIGO_N", { "2" });
    // The same :DATA appears twice. With HORA at 10:30, appointment 1 (13 December, 10:00)
    // qualifies alongside the earlier appointment 3. With 9:59 in the next row, only 3 remains.
    add("persistence",
        "SELECT CODIGO_N, DATAMAR, HORAMAR, TITULO, TIPO FROM COMPROMISSO WHERE CUMPRIDO='N' AND ((DATAMAR<:DATA) or ( "
        "DATAMAR<=:DATA AND HORAMAR<:HORA) ) AND COD_USU=:USUARIO",
        "CODIGO_N", { "1", "3" }, Set,
        Params { { "DATA", QDate(2026, 12, 13) }, { "HORA", QTime(10, 30) }, { "USUARIO", 1 } });
    add("persistence before the time",
        "SELECT CODIGO_N, DATAMAR, HORAMAR, TITULO, TIPO FROM COMPROMISSO WHERE CUMPRIDO='N' AND ((DATAMAR<:DATA) or ( "
        "DATAMAR<=:DATA AND HORAMAR<:HORA) ) AND COD_USU=:USUARIO",
        "CODIGO_N", { "3" }, Set,
        Params { { "DATA", QDate(2026, 12, 13) }, { "HORA", QTime(9, 59) }, { "USUARIO", 1 } });
    // QTime(10, 0) must match the stored time, which the tool prints as 1899-12-30 10:00:00.
    add("minute check", "SELECT * FROM COMPROMISSO WHERE COD_USU=:U AND DATAMAR=:D AND HORAMAR=:H AND CUMPRIDO='N'",
        "TITULO", { "Reunião" }, Set, Params { { "U", 1 }, { "D", QDate(2026, 12, 13) }, { "H", QTime(10, 0) } });
    add("whole table", "select * from COMPROMISSO", "CODIGO_N", { "1", "2", "3", "4", "5", "6" });
    // Passed as Set, so only membership is checked even though the SQL orders the rows.
    add("print day", "Select * from compromisso where datamar=#12/13/2026#and Cod_usu=1 order by Datamar, Horamar",
        "CODIGO_N", { "1", "4", "2" });
    add("print day none", "Select * from compromisso where datamar=#03/05/2026#and Cod_usu=3 order by Datamar, Horamar",
        "CODIGO_N", {});
    add("print week",
        "Select * from compromisso where datamar>=#12/13/2026# and DataMar<=#12/19/2026# and Cod_usu=1 order by "
        "Datamar, Horamar",
        "CODIGO_N", { "1", "4", "2" });
    // MES holds month text such as 'DEZ/2026'. The month view filter below uses 'dez/2026' for the
    // same rows.
    add("print month", "Select * from compromisso where MES='DEZ/2026' and Cod_usu=1 order by Datamar, Horamar",
        "CODIGO_N", { "3", "1", "4", "2" });
    add("export appointments", "SELECT * FROM compromisso where COD_USU=1 and CUMPRIDO<>'S'", "CODIGO_N",
        { "1", "3", "4", "6" });
    // day() and month() extract parts of a date column in a WHERE clause.
    add("commemorative dates", "SELECT DESCRICAO FROM DATA_COMEMORA WHERE day(DATA)=13 and month(data)=12", "DESCRICAO",
        { "Dia do Marinheiro" });
    add("commemorative two digits", "SELECT DESCRICAO FROM DATA_COMEMORA WHERE day(DATA)=25 and month(data)=12",
        "DESCRICAO", { "Natal" });
    // PROGRAMACAO is text and comes back exactly as stored, including the double space.
    add("alarm clock", "SELECT * FROM DESPERTADOR WHERE COD_USU=1", "PROGRAMACAO", { "13/12/26  07:00:00" });
    // PORC_CONCLUSAO is text, so '100%' is compared as a string.
    add("tasks open", "SELECT * FROM TAREFAS WHERE COD_USU=1 AND PORC_CONCLUSAO<>'100%'", "TAREFA", { "Mudar" });
    add("tasks all", "SELECT * FROM TAREFAS WHERE COD_USU=1", "TAREFA", { "Mudar", "Pintar" });
    // A bound parameter that matches no rows yields an empty list, not an error.
    add("activities", "SELECT * FROM TAREFAS_ATIV WHERE COD_TAREFA=:CODIGO", "ATIVIDADE", {}, Set,
        Params { { "CODIGO", 1 } });
    add("notes", "Select * from notas where COD_USU=1", "ANOTA", { "lembrar" });

    // E-mail.
    add("accounts", "select * from reg_email", "NOME_EMAIL", { "ana@x.com" });
    add("accounts of a user", "Select * from reg_email where COD_USU=1", "NOME_EMAIL", { "ana@x.com" });
    add("accounts mixed case", "Select * from Reg_email WHERE COD_USU=1", "PORTA", { "587" });
    add("signature", "Select * from Reg_email WHERE nome_email='ANA@X.COM' AND COD_USU=1", "COD_USU", { "1" });
    add("account by name", "Select * from REG_EMAIL where NOME_EMAIL='ana@x.com'", "SMTP_ID", { "smtp.x" });
    add("sent list", "select * from EMAIL_ENVIADOS where cod_usu=1", "SEQ", { "1" });
    add("sent log", "select * from EMAIL_ENVIADOS", "ASSUNTO", { "Oi" });
    add("port test", "SELECT PORTA FROM REG_EMAIL", "PORTA", { "587" });

    // Finance.
    add("bills due", "Select * from financeiro WHERE cod_usu=1 and DATA=#12/13/2026# and OCORRIDO='N' AND DESPESAS>0",
        "AUTOCOD_F", { "1" });
    add("species", "Select * from tipoesp", "ESPECIE", { "Dinheiro", "Cheque" });
    add("categories", "Select * from tipodesp", "TIPODESPESAS", { "Casa", "Lazer" });
    // GROUP BY gives one total per category at four decimals. The rows are compared as a set
    // because the group order is not checked.
    add("forecast by category",
        "Select Categoria, SUM(despesas) as Total from financeiro WHERE MES='Dezembro' And ANO='2026'  And cod_usu=1 "
        "and DESPESAS>0 and ocorrido='N' GROUP BY Categoria",
        "Total", { "120.3500", "45.5000" });
    // No unsettled receipts in December, so the grouped query returns no rows.
    add("forecast by date",
        "Select Data, SUM(Receitas) as Total from financeiro WHERE MES='Dezembro' And ANO='2026'  And cod_usu=1 and "
        "Receitas>0 and ocorrido='N' GROUP BY Data",
        "Total", {});
    add("forecast detail",
        "Select * from financeiro WHERE DIA='13' AND MES='Dezembro' And ANO='2026'  And cod_usu=1 and DESPESAS>0 and "
        "ocorrido='N'",
        "AUTOCOD_F", { "1" });
    add("print month",
        "Select * from financeiro where MES='Dezembro' AND ANO='2026' AND COD_USU=1 AND OCORRIDO='N' order by "
        "Categoria, data",
        "AUTOCOD_F", { "1", "4" }, Ordered);
    add("print until today",
        "Select * from Financeiro where DATA<=#12/13/26# AND MES='Dezembro' AND ANO='2026' AND COD_USU=1 and "
        "Ocorrido='S' order by Categoria, data",
        "AUTOCOD_F", { "2", "3" }, Ordered);
    add("print day", "Select * from Financeiro where DATA=#12/13/26# AND COD_USU=1 order by Especie, data", "AUTOCOD_F",
        { "1", "2" });
    // order by Data, descricao yields 3, 2, 1, 4; the ties on date are broken by the description.
    add("print period",
        "Select * from financeiro where DATA>=#12/01/26# and DATA<=#12/31/26# AND COD_USU=1 order by Data, descricao",
        "AUTOCOD_F", { "3", "2", "1", "4" }, Ordered);
    // Duplicate values in an Ordered list must appear as many times as the rows that hold them.
    add("finance report layout", "Select * from financeiro order by categoria, Data", "CATEGORIA",
        { "Casa", "Casa", "Lazer", "Salário" }, Ordered);

    // Receivables and cash book.
    add("open instalments",
        "SELECT AUTOCOD_REC, NUMPED_REC, "
        "DESCR_REC,NPAR_REC,VENC_REC,DESC_REC,JUROS_REC,DATAPAG_REC,MEIO_REC,VLR_REC,TOTAL_RECEBIDO FROM RECEBER WHERE "
        "DATAPAG_REC IS NULL AND COD_CONTATO=1 and COD_USU=1 AND NUMPED_REC='7' order by VENC_REC",
        "AUTOCOD_REC", { "1", "2" }, Ordered);
    // Only instalments due before 13 December and still unpaid (DATAPAG_REC IS NULL) are left.
    add("overdue",
        "SELECT * FROM RECEBER WHERE DATAPAG_REC IS NULL AND COD_CONTATO=1 AND COD_USU=1 AND VENC_REC<#12/13/2026# "
        "order by VENC_REC",
        "VLR_REC", { "100.5000" }, Ordered);
    // The LEFT JOIN uses table aliases and R.*. The joined F.NOMEAG is read back under its plain
    // name NOMEAG.
    add("general list join",
        "SELECT R.*, F.NOMEAG FROM RECEBER R LEFT JOIN FONES F ON R.COD_CONTATO=F.AUTOCOD WHERE R.COD_USU=1 AND "
        "R.VENC_REC>=#11/01/2026# AND R.VENC_REC<=#11/30/2026# order by VENC_REC",
        "NOMEAG", { "Ana Souza" }, Ordered);
    add("received total", "SELECT SUM(TOTAL_RECEBIDO) AS TOTAL FROM RECEBER WHERE TOTAL_RECEBIDO>0", "TOTAL",
        { "50.0000" });
    add("upgrade test", "SELECT * FROM RECEBER", "AUTOCOD_REC", { "1", "2", "3" });
    add("cash day",
        "SELECT SEQ, DT_CAIXA, DESCRICAO, VALOR, ESPECIE, TIPO, DOC_ORIG, COD_OPER FROM CAIXA WHERE "
        "DT_CAIXA=#12/13/26#",
        "SEQ", { "2", "3", "4", "5", "6" });
    add("cash credits",
        "SELECT SUM(VALOR) AS TOTAL_CRED FROM CAIXA WHERE DT_CAIXA=#12/13/2026# AND TIPO='C' AND ESPECIE<>'Permuta'",
        "TOTAL_CRED", { "100.5500" });
    // SUM over no rows is NULL, which cellText prints as "NULL".
    add("cash debits none", "SELECT SUM(VALOR) AS TOTAL_DEB FROM CAIXA WHERE DT_CAIXA=#12/14/2026# AND TIPO='D'",
        "TOTAL_DEB", { "NULL" });
    add("cash previous day", "SELECT VALOR,DT_CAIXA FROM CAIXA where DT_CAIXA<#12/13/26# order by dt_caixa", "VALOR",
        { "100.2500" }, Ordered);
    add("cash previous balance", "SELECT * FROM CAIXA WHERE DT_CAIXA=#12/13/2026# AND DOC_ORIG='SLD_ANT'", "SEQ",
        { "6" });
    add("cash report",
        "SELECT  COD_OPER,DT_CAIXA, DESCRICAO, VALOR, TIPO, ESPECIE,DOC_ORIG FROM CAIXA WHERE DT_CAIXA>=#12/01/26# and "
        "DT_CAIXA<=#12/31/26# AND DOC_ORIG<>'SLD_ANT' ORDER BY TIPO,DT_CAIXA, ESPECIE",
        "DESCRICAO", { "Venda", "Venda", "Venda", "Troca", "Compra" }, Ordered);
    // 30.3333 shows money kept at four decimals rather than rounded to two.
    add("cash report kind",
        "SELECT  COD_OPER,DT_CAIXA, DESCRICAO, VALOR, TIPO, ESPECIE,DOC_ORIG FROM CAIXA WHERE DT_CAIXA>=#12/01/26# and "
        "DT_CAIXA<=#12/31/26# AND DOC_ORIG<>'SLD_ANT' AND ESPECIE='Cheque' ORDER BY TIPO,DT_CAIXA, ESPECIE",
        "VALOR", { "30.3333" }, Ordered);
    add("cash credit total",
        "SELECT SUM(VALOR)  AS TOTAL_C FROM CAIXA WHERE TIPO='C' AND DT_CAIXA>=#12/01/26# and DT_CAIXA<=#12/31/26# AND "
        "DOC_ORIG<>'SLD_ANT'",
        "TOTAL_C", { "150.5500" });

    // Receipts, issuer, quotations.
    add("issuer", "SELECT * FROM EMITENTE", "NOMERAZ_EM", { "Loja Ltda" });
    // A bracketed column with a hyphen is read back under its unbracketed name; its value is null
    // in the fixture.
    add("issuer hyphen column", "SELECT [E-MAIL_EM], NOMEFAN_EM FROM EMITENTE", "E-MAIL_EM", { "NULL" });
    // 'aluguel DEZEMBRO' finds the receipt stored as "Aluguel dezembro".
    add("receipt by title", "select * from recibo where titulo='aluguel DEZEMBRO'", "VALOR", { "900.0000" });
    add("receipts", "SELECT * FROM RECIBO", "TITULO", { "Aluguel dezembro" });
    // like'Alu%', with no space before the quote, must still parse.
    add("receipt search", "select * from recibo where titulo like'Alu%'", "TITULO", { "Aluguel dezembro" });
    add("next quotation", "SELECT MAX(NUM_ORC) AS ULT_NUM FROM ORCAMENTO", "ULT_NUM", { "1" });
    add("item lookup", "SELECT DESCRICAO, VALOR FROM ITENS WHERE CODITEM=2", "VALOR", { "0.2000" });
    add("quotations", "SELECT * FROM ORCAMENTO", "ORCAPARA_ORC", { "Oficina" });
    add("quotation search", "select * from orcamento where ORCAPARA_ORC like'ofi%'", "NUM_ORC", { "1" });
    add("item search", "select * from ITENS where DESCRICAO like'Par%'", "CODITEM", { "1" });
    // Quotation 1 has two lines, both with matching items. In the next row, quotation 2's line
    // matches no item, so the LEFT JOIN gives NULL for DESCRICAO.
    add("quotation lines",
        "SELECT OD.*, I.DESCRICAO FROM ORCA_DET OD LEFT JOIN  ITENS I ON OD.CODIGO_IT=I.CODITEM where "
        "OD.NUMORC_IT=:NUM_ORC",
        "DESCRICAO", { "Parafuso", "Porca" }, Set, Params { { "NUM_ORC", 1 } });
    add("quotation lines left join",
        "SELECT OD.*, I.DESCRICAO FROM ORCA_DET OD LEFT JOIN  ITENS I ON OD.CODIGO_IT=I.CODITEM where "
        "OD.NUMORC_IT=:NUM_ORC",
        "DESCRICAO", { "NULL" }, Set, Params { { "NUM_ORC", 2 } });

    // Payroll.
    add("employee lookup", "SELECT NOME_FUN, SALARIO_FUN FROM FUNCIONARIOS WHERE CODIGO_FUN=1", "SALARIO_FUN",
        { "2500.0000" });
    add("employee periods", "SELECT * FROM PAGTO_FUNC WHERE CODFUNC=1", "AUTCOD_PG", { "1", "2" });
    add("period payments", "SELECT * FROM PAGTO_FUNC_DET WHERE CODPG_PGD=:AUTCOD_PG", "DESCRICAO", { "Vale" }, Set,
        Params { { "AUTCOD_PG", 1 } });
    add("employees", "SELECT CODIGO_FUN, NOME_FUN FROM FUNCIONARIOS", "NOME_FUN", { "Gil" });
    add("employee search", "SELECT CODIGO_FUN, NOME_FUN FROM FUNCIONARIOS WHERE NOME_FUN LIKE 'g%'", "CODIGO_FUN",
        { "1" });
    // A date column prints at midnight through the date-time branch of cellText.
    add("open period", "Select CODFUNC,STATUSMOV,DATAINICIO FROM PAGTO_FUNC WHERE STATUSMOV='ABERTA' AND CODFUNC=1",
        "DATAINICIO", { "2026-12-01 00:00:00" });
    // pay ends with STATUSMOV= so each row appends the quoted status and any further conditions.
    // The three tables are joined by commas with the join conditions in WHERE.
    const QString pay = "SELECT PD.*, PM.STATUSMOV,PM.DATAINICIO,PM.DATAFECHA, F.NOME_FUN FROM PAGTO_FUNC_DET PD, "
                        "PAGTO_FUNC PM, FUNCIONARIOS F "
                        "WHERE PD.CODFUNC_PGD=PM.CODFUNC AND PD.CODPG_PGD=PM.AUTCOD_PG AND PD.CODFUNC_PGD=F.CODIGO_FUN "
                        "AND STATUSMOV=";
    add("payments report open", pay + "'ABERTA'", "AUTCOD_PGD", { "1" });
    add("payments report closed",
        pay + "'FECHADA' AND DATAFECHA>=#11/01/2026# and DATAFECHA<=#11/30/2026# AND CODFUNC=1", "VALOR",
        { "2500.0000" });
    add("payments report closed outside", pay + "'FECHADA' AND DATAFECHA>=#12/01/2026# and DATAFECHA<=#12/31/2026#",
        "AUTCOD_PGD", {});

    // Dialect forms.
    add("bracketed names", "SELECT [NOMEAG] FROM [FONES] WHERE [AUTOCOD]=1", "NOMEAG", { "Ana Souza" });
    // Double-quoted text is taken as a string literal, not an identifier, and compared without
    // regard to case.
    add("double-quoted text", "SELECT NOMEAG FROM FONES WHERE NOMEAG=\"ANA SOUZA\"", "NOMEAG", { "Ana Souza" });
    // The query asks for CÓDIGO, but the result column keeps the table's spelling, Código, which
    // is the name read back.
    add("accented column any case", "SELECT CÓDIGO FROM ANEXOS", "Código", { "1" });
    // & concatenates text: 'Ana Souza' & ' - ' & 'SP'.
    add("concatenation", "SELECT NOMEAG & ' - ' & UF AS X FROM FONES WHERE AUTOCOD=1", "X", { "Ana Souza - SP" });
    add("top", "SELECT TOP 2 AUTOCOD FROM FONES ORDER BY AUTOCOD", "AUTOCOD", { "1", "2" }, Ordered);
    // * works as a LIKE wildcard in the same way as %.
    add("star wildcard", "SELECT NOMEAG FROM FONES WHERE NOMEAG LIKE 'Ana*'", "NOMEAG", { "Ana Souza" });
    // The TRUE literal compares against the boolean column PRIMARIO.
    add("true literal", "SELECT USUARIO FROM SENHAS WHERE PRIMARIO=TRUE", "USUARIO", { "Ana" });
    add("is null", "SELECT AUTOCOD FROM FONES WHERE RENDA IS NULL", "AUTOCOD", { "4", "5", "6", "7" });
    // Only Y is read back; M and D only need to be accepted.
    add("year month day",
        "SELECT year(DATANASC) AS Y, month(DATANASC) AS M, day(DATANASC) AS D FROM FONES WHERE AUTOCOD=1", "Y",
        { "1980" });
    add("semicolon at the end", "SELECT COUNT(*) AS N FROM FONES;", "N", { "7" });
    // DESC over names that start with upper case, lower case or an accented capital fixes their
    // relative order.
    add("order accents", "SELECT NOMEAG FROM FONES WHERE NOMEAG LIKE '%a%' ORDER BY NOMEAG DESC", "NOMEAG",
        { "joão pereira", "Eva Rocha", "Davi Lima", "Carla Dias", "Bruno Álvares", "Ana Souza" }, Ordered);
}

// Opens the statement on the shared fixture, binds each parameter by name, then walks every row
// with first/eof/next and collects the chosen column as text. A DbError fails the row with the
// engine's text and conn().translate(sql), showing the SQL actually run.
void TestCorpus::statements()
{
    QFETCH(QString, sql);
    QFETCH(Params, params);
    QFETCH(QString, column);
    QFETCH(QStringList, expected);
    QFETCH(int, order);
    // Every statement here only reads, since later rows read the same shared fixture.
    DbFixture& f = *m_shared;
    DataSet ds(f.conn());
    ds.setSql(sql);
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        ds.setParam(it.key(), it.value());
    try {
        ds.open();
    } catch (const DbError& e) {
        QFAIL(qPrintable("refused: " + e.text() + "\n  as run: " + f.conn().translate(sql).sql));
    }
    QStringList got;
    for (ds.first(); !ds.eof(); ds.next())
        got << cellText(ds.value(column));
    // For Set rows, both lists are sorted first, so duplicates still count but order does not.
    if (order == Set) {
        got.sort();
        expected.sort();
    }
    QCOMPARE(got, expected);
}

// Each row gives a command, its parameters, the count execute must return (0 for schema
// statements), and a scalar query whose first value must equal checkValue.
void TestCorpus::commands_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<Params>("params");
    QTest::addColumn<int>("changed");
    QTest::addColumn<QString>("check"); // a query whose first value must be "checkValue"
    QTest::addColumn<QString>("checkValue");

    // Deletes the one detail row of period 1, leaving one of the two.
    QTest::newRow("payroll delete all") << "DELETE FROM PAGTO_FUNC_DET WHERE CODPG_PGD=1" << Params {} << 1
                                        << "SELECT COUNT(*) FROM PAGTO_FUNC_DET"
                                        << "1";
    // The DELETE * form is accepted; the six appointments drop to five.
    QTest::newRow("delete star") << "DELETE * FROM COMPROMISSO WHERE CUMPRIDO='S' AND COD_USU=1" << Params {} << 1
                                 << "SELECT COUNT(*) FROM COMPROMISSO"
                                 << "5";
    QTest::newRow("update with date")
        << "UPDATE COMPROMISSO SET CUMPRIDO='S' WHERE DATAMAR=#12/13/2026# AND COD_USU=1 AND CUMPRIDO='N'" << Params {}
        << 1 << "SELECT COUNT(*) FROM COMPROMISSO WHERE CUMPRIDO='S'"
        << "2";
    // 1.25 stored as money reads back as 1.2500.
    QTest::newRow("update money literal")
        << "UPDATE ITENS SET VALOR=1.25 WHERE CODITEM=1" << Params {} << 1 << "SELECT VALOR FROM ITENS WHERE CODITEM=1"
        << "1.2500";
    QTest::newRow("update money param") << "UPDATE ITENS SET VALOR=:V WHERE CODITEM=:C"
                                        << Params { { "V", 2.5 }, { "C", 2 } } << 1
                                        << "SELECT VALOR FROM ITENS WHERE CODITEM=2"
                                        << "2.5000";
    // "10,50" with a decimal comma is taken as 10.50 for the money column. The check query doubles
    // the quote in 'it''s'.
    QTest::newRow("insert with params") << "INSERT INTO CAIXA (DT_CAIXA, DESCRICAO, VALOR) VALUES (:D, :T, :V)"
                                        << Params { { "D", QDate(2026, 12, 14) }, { "T", "it's" }, { "V", "10,50" } }
                                        << 1 << "SELECT VALOR FROM CAIXA WHERE DESCRICAO='it''s'"
                                        << "10.5000";
    QTest::newRow("insert negative money") << "INSERT INTO CAIXA (DESCRICAO, VALOR) VALUES ('neg', -3.5)" << Params {}
                                           << 1 << "SELECT VALOR FROM CAIXA WHERE DESCRICAO='neg'"
                                           << "-3.5000";
    // The type names COUNTER, STRING, CURRENCY, DATETIME, YESNO, MEMO and BYTE are all accepted,
    // and the new table starts empty.
    QTest::newRow("create table") << "CREATE TABLE TESTE (ID COUNTER PRIMARY KEY, NOME STRING(10), V CURRENCY, D "
                                     "DATETIME, B YESNO, M MEMO, N BYTE)"
                                  << Params {} << 0 << "SELECT COUNT(*) FROM TESTE"
                                  << "0";
    QTest::newRow("alter add") << "ALTER TABLE ITENS ADD COLUMN OBS TEXT(20)" << Params {} << 0
                               << "SELECT COUNT(OBS) FROM ITENS"
                               << "0";
    // Widening a column keeps its existing values.
    QTest::newRow("alter column") << "ALTER TABLE ITENS ALTER COLUMN DESCRICAO VARCHAR(200)" << Params {} << 0
                                  << "SELECT DESCRICAO FROM ITENS WHERE CODITEM=2"
                                  << "Porca";
    // Dropping an index leaves the rows of its table in place.
    QTest::newRow("drop index") << "DROP INDEX IND_CODUSU ON COMPROMISSO" << Params {} << 0
                                << "SELECT COUNT(*) FROM COMPROMISSO"
                                << "6";
}

// Each row gets a fresh fixture because every command writes. A DbError becomes a failure with the
// engine's message, while a wrong change count fails the QCOMPARE.
void TestCorpus::commands()
{
    QFETCH(QString, sql);
    QFETCH(Params, params);
    QFETCH(int, changed);
    QFETCH(QString, check);
    QFETCH(QString, checkValue);
    DbFixture f;
    // When this QCOMPARE fails it returns from the test function, so the scalar check below is
    // skipped.
    try {
        QCOMPARE(f.conn().execute(sql, params), changed);
    } catch (const DbError& e) {
        QFAIL(qPrintable("refused: " + e.text()));
    }
    // The check value goes through cellText, so money reads as four decimals and nulls as NULL.
    QCOMPARE(cellText(f.conn().scalar(check)), checkValue);
}

// Each row gives a source (a table name or a SELECT), the filter text for setFilter, the column to
// read and the expected values, always compared as a set.
void TestCorpus::filters_data()
{
    QTest::addColumn<QString>("source"); // a table name or a SELECT
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QStringList>("expected");

    // list is the contact list with its visibility rule; the filter rows built on it narrow only
    // the contacts that list shows.
    const QString list = "SELECT * From FONES WHERE COD_USU=1 OR COMPART='S'";
    QTest::newRow("remembered user") << "SENHAS"
                                     << "COD_USU=1"
                                     << "USUARIO" << QStringList { "Ana" };
    // Filter date literals are day/month/year: #13/12/2026# is 13 December, unlike the month/day
    // literals in statements_data. COD_USU is given as the text '1'.
    QTest::newRow("login today") << "COMPROMISSO"
                                 << "DATAMAR=#13/12/2026# AND COD_USU='1' AND CUMPRIDO<>'PEND' and CUMPRIDO<>'S'"
                                 << "TITULO" << QStringList { "Reunião" };
    QTest::newRow("chosen user") << "SENHAS"
                                 << "USUARIO='João'"
                                 << "COD_USU" << QStringList { "2" };
    QTest::newRow("personal settings") << "SENHAS"
                                       << "COD_USU='1'"
                                       << "USUARIO" << QStringList { "Ana" };
    QTest::newRow("day view") << "COMPROMISSO"
                              << "DATAMAR=#13/12/2026# AND COD_USU='1' AND CUMPRIDO<>'PEND'"
                              << "TITULO" << QStringList { "Reunião", "Dentista" };
    QTest::newRow("day view type") << "COMPROMISSO"
                                   << "DATAMAR=#13/12/2026# AND COD_USU='1' AND CUMPRIDO<>'PEND' AND TIPO='CONSULTA'"
                                   << "TITULO" << QStringList { "Dentista" };
    // 'dez/2026' in lower case selects the same December rows as 'DEZ/2026' in statements_data.
    QTest::newRow("month view") << "COMPROMISSO"
                                << "MES='dez/2026' AND COD_USU='1' AND CUMPRIDO<>'PEND'"
                                << "TITULO" << QStringList { "Reunião", "Dentista", "Pagar luz" };
    QTest::newRow("shared notice") << "SENHAS"
                                   << "COD_USU='2' AND MSG='SIM'"
                                   << "USUARIO" << QStringList { "João" };
    // #10/12/2026# read as 10 December finds "Pagar luz", which the month view shows to be in
    // December.
    QTest::newRow("persistence day") << "COMPROMISSO"
                                     << "DATAMAR=#10/12/2026# AND COD_USU='1' AND CUMPRIDO='N'"
                                     << "TITULO" << QStringList { "Pagar luz" };
    QTest::newRow("finance day") << "FINANCEIRO"
                                 << "DATA=#13/12/26# AND MES='Dezembro' AND ANO='2026' AND COD_USU=1"
                                 << "DESCRICAO" << QStringList { "Luz", "Água" };
    QTest::newRow("type Pessoal") << list << "Tipo='Pessoal'"
                                  << "AUTOCOD" << QStringList { "1" };
    QTest::newRow("type Clientes") << list << "Tipo='Clientes'"
                                   << "AUTOCOD" << QStringList { "2", "6" };
    QTest::newRow("type Comercial") << list << "Tipo='Comercial'"
                                    << "AUTOCOD" << QStringList { "3" };
    // 'Amigos'and, with no space, must still parse as a filter.
    QTest::newRow("type other") << list << "Tipo='Amigos'and COD_USU='1'"
                                << "AUTOCOD" << QStringList { "4" };
    QTest::newRow("search initials") << list << "NOMEAG LIKE 'an%'"
                                     << "AUTOCOD" << QStringList { "1" };
    QTest::newRow("search anywhere") << list << "CIDADE LIKE '%paulo%'"
                                     << "AUTOCOD" << QStringList { "1", "6" };
    // Contact 5 also has a 13/12 birthday but is not visible in list, so only contact 4 remains.
    QTest::newRow("birthday notice") << list << "DiaNasc='13' AND MesNasc='12'"
                                     << "AUTOCOD" << QStringList { "4" };
    QTest::newRow("birthday group") << list << "DiaNasc='13' AND MesNasc='12' AND TIPO='Amigos'"
                                    << "AUTOCOD" << QStringList { "4" };
    QTest::newRow("sites") << "SITES"
                           << "COD_USU='1'"
                           << "SITE" << QStringList { "www.a.com" };
    QTest::newRow("note") << "NOTAS"
                          << "SEQ=1"
                          << "ANOTA" << QStringList { "lembrar" };
    // A filter that matches nothing gives an empty list.
    QTest::newRow("note missing") << "NOTAS"
                                  << "SEQ=2"
                                  << "ANOTA" << QStringList {};
}

// Opens the source unfiltered, sets the filter text inside try so that a refused filter fails with
// the engine's message, then turns filtering on and reads the column. The source is then wrapped
// as a subquery with Filter::parse(filter).toSql() as its WHERE, and that result must have as many
// rows as expected.
void TestCorpus::filters()
{
    QFETCH(QString, source);
    QFETCH(QString, filter);
    QFETCH(QString, column);
    QFETCH(QStringList, expected);
    DbFixture& f = *m_shared;
    DataSet ds(f.conn());
    // A source starting with SELECT is run as SQL; anything else is opened as a table.
    if (source.startsWith("SELECT", Qt::CaseInsensitive))
        ds.setSql(source);
    else
        ds.setTableName(source);
    ds.open();
    try {
        ds.setFilter(filter);
    } catch (const DbError& e) {
        QFAIL(qPrintable("refused: " + e.text()));
    }
    ds.setFiltered(true);
    QStringList got;
    for (ds.first(); !ds.eof(); ds.next())
        got << cellText(ds.value(column));
    got.sort();
    expected.sort();
    QCOMPARE(got, expected);

    // The same condition translated for the engine gives the same rows.
    const QString sql = QStringLiteral("SELECT * FROM (%1) WHERE %2")
                            .arg(source.startsWith("SELECT", Qt::CaseInsensitive) ? source : "SELECT * FROM " + source,
                                data::jet::Filter::parse(filter).toSql());
    DataSet viaSql(f.conn());
    viaSql.setSql(sql);
    viaSql.open();
    // Only the row count of the SQL form is compared, not its values.
    QCOMPARE(viaSql.recordCount(), expected.size());
}

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(TestCorpus)
#include "tst_corpus.moc"
