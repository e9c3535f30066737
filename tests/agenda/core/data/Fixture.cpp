/*
 * Builds throwaway agenda databases for tests. DbFixture creates the schema of the requested
 * version at a location derived from its directory, then opens one connection on it. It can also
 * fill the database with fillFixture's fixed rows. The constructor creates the schema before
 * opening the connection. another() opens extra connections on the same location with their own
 * busy timeout, so a test can hold a lock on one and watch the other wait. fillFixture writes all
 * its rows in one transaction and trims its statements to fit the older layout when the
 * receivables table is absent.
 */
#include "Fixture.h"

#include "support/TestServer.h"

#include <QDate>
#include <QDir>
#include <QRegularExpression>
#include <QTime>

// version picks the layout that fillFixture later detects, and fill set to false leaves the tables
// empty.
DbFixture::DbFixture(data::Schema::Version version, bool fill)
{
    // m_location is kept so that another() can reach the same database.
    m_location = testkit::agendaLocation(m_dir.path());
    data::Schema::create(m_location, version);
    m_conn = std::make_unique<data::Connection>(m_location);
    if (fill)
        fillFixture(*m_conn);
}

QString DbFixture::file() const
{
    // Path of the database file inside the fixture's directory, with the file name taken from
    // Connection::fileName().
    return QDir(m_dir.path()).filePath(data::Connection::fileName());
}

// Each call returns a new connection owned by the caller. Only the busy timeout differs from the
// default options.
std::unique_ptr<data::Connection> DbFixture::another(int busyTimeoutMs) const
{
    data::Connection::Options o;
    o.busyTimeoutMs = busyTimeoutMs;
    return std::make_unique<data::Connection>(m_location, o);
}

// The table name is concatenated into the SQL text, not bound, so pass a plain table name.
int DbFixture::count(const QString& table)
{
    return m_conn->scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt();
}

void fillFixture(data::Connection& c)
{
    // Dates are written #MM/DD/YYYY#, so Ana Souza's #03/05/1980# pairs with DIANASC 05 and
    // MESNASC 03. The ANEXOS and RECEBER rows point at contact 1, the first contact inserted.
    // Three appointments share 13/12/2026 at 10:00, two for user 1 and one for user 2. The
    // quotation total of 5.5 is the sum of its lines, 10 × 0.35 = 3.5 plus 10 × 0.2 = 2. The third
    // line points at quotation 2, which no row here creates.
    const QStringList sql = {
        // Users.
        "INSERT INTO SENHAS (COD_USU, USUARIO, SENHA_AG, PRIMARIO, NIVEL, MODO, MSG, TEMPO_PERS, PERM_REC) "
        "VALUES (1, 'Ana', 'x', TRUE, 'Administrador', '', '', 5, TRUE)",
        "INSERT INTO SENHAS (COD_USU, USUARIO, SENHA_AG, PRIMARIO, NIVEL, MODO, MSG, TEMPO_PERS, PERM_REC) "
        "VALUES (2, 'João', 'y', FALSE, 'Usuário', 'REDE', 'SIM', 0, FALSE)",
        "INSERT INTO SENHAS (COD_USU, USUARIO, SENHA_AG, PRIMARIO, NIVEL) VALUES (3, 'Zé', 'z', FALSE, "
        "'ADMINISTRADOR')",
        // Contacts: user 1 owns 1-4, user 2 owns 5-6 (6 shared), user 3 owns 7.
        "INSERT INTO FONES (NOMEAG, CIDADE, UF, CEP, BAIRRO, TIPO, CARGO, COD_USU, COMPART, DIANASC, MESNASC, "
        "DATANASC, RENDA, CPF_CNPJ, EST_CIVIL) "
        "VALUES ('Ana Souza', 'São Paulo', 'SP', '01000-000', 'Sé', 'Pessoal', 'Gerente', 1, 'N', '05', '03', "
        "#03/05/1980#, 1500.5, '111', 'Casada')",
        "INSERT INTO FONES (NOMEAG, CIDADE, UF, CEP, BAIRRO, TIPO, CARGO, COD_USU, COMPART, DIANASC, MESNASC, "
        "DATANASC, RENDA, CPF_CNPJ) "
        "VALUES ('joão pereira', 'Campinas', 'SP', '13000-000', 'Centro', 'Clientes', 'Diretor', 1, 'N', '10', '03', "
        "#03/10/1975#, 3000, '222')",
        "INSERT INTO FONES (NOMEAG, CIDADE, UF, CEP, BAIRRO, TIPO, CARGO, COD_USU, COMPART, DIANASC, MESNASC, RENDA) "
        "VALUES ('Bruno Álvares', 'Santos', 'SP', '11000-000', 'Gonzaga', 'Comercial', 'Vendedor', 1, 'N', '20', '12', "
        "999.99)",
        "INSERT INTO FONES (NOMEAG, CIDADE, UF, TIPO, COD_USU, COMPART, DIANASC, MESNASC) "
        "VALUES ('Carla Dias', 'Curitiba', 'PR', 'Amigos', 1, 'N', '13', '12')",
        "INSERT INTO FONES (NOMEAG, CIDADE, UF, TIPO, COD_USU, COMPART, DIANASC, MESNASC) "
        "VALUES ('Davi Lima', 'Recife', 'PE', 'Pessoal', 2, 'N', '13', '12')",
        "INSERT INTO FONES (NOMEAG, CIDADE, UF, TIPO, COD_USU, COMPART, COMPART_POR) "
        "VALUES ('Eva Rocha', 'São Paulo', 'SP', 'Clientes', 2, 'S', 2)",
        "INSERT INTO FONES (NOMEAG, CIDADE, UF, TIPO, COD_USU, COMPART) VALUES ('Fábio Nunes', 'Natal', 'RN', "
        "'Pessoal', 3, 'N')",
        "INSERT INTO GRUPOS_CONTATO (GRUPO, COD_USU) VALUES ('Amigos', 1)",
        "INSERT INTO GRUPOS_CONTATO (GRUPO, COD_USU) VALUES ('Fornecedores', 2)",
        "INSERT INTO ANEXOS (COD_CONTATO, CAMINHO) VALUES (1, 'C:\\docs\\a.pdf')",
        // Appointments of 13/12/2026 and around.
        "INSERT INTO COMPROMISSO (TITULO, DETALHE, DATAMAR, HORAMAR, DURACAO, CUMPRIDO, COD_USU, TIPO, MES, "
        "ENVIO_EMAIL, DESBLOQ) "
        "VALUES ('Reunião', 'sala 2', #12/13/2026#, #10:00#, #01:00#, 'N', 1, 'REUNIÃO', 'dez/2026', 1, FALSE)",
        "INSERT INTO COMPROMISSO (TITULO, DATAMAR, HORAMAR, DURACAO, CUMPRIDO, COD_USU, TIPO, MES) "
        "VALUES ('Dentista', #12/13/2026#, #14:30#, #00:30#, 'S', 1, 'CONSULTA', 'dez/2026')",
        "INSERT INTO COMPROMISSO (TITULO, DATAMAR, HORAMAR, DURACAO, CUMPRIDO, COD_USU, TIPO, MES) "
        "VALUES ('Pagar luz', #12/10/2026#, #09:00#, #00:00#, 'N', 1, 'PAGAMENTO', 'dez/2026')",
        "INSERT INTO COMPROMISSO (TITULO, DATAMAR, HORAMAR, DURACAO, CUMPRIDO, COD_USU, TIPO, MES) "
        "VALUES ('Ligar', #12/13/2026#, #10:00#, #00:15#, 'PEND', 1, 'TELEFONAR', 'dez/2026')",
        "INSERT INTO COMPROMISSO (TITULO, DATAMAR, HORAMAR, DURACAO, CUMPRIDO, COD_USU, TIPO, MES) "
        "VALUES ('Visita', #12/13/2026#, #10:00#, #00:45#, 'N', 2, 'VISITA', 'dez/2026')",
        "INSERT INTO COMPROMISSO (TITULO, DATAMAR, HORAMAR, DURACAO, CUMPRIDO, COD_USU, TIPO, MES) "
        "VALUES ('Ano novo', #01/01/2027#, #00:00#, #00:00#, 'N', 1, 'EVENTO', 'jan/2027')",
        // Finance.
        "INSERT INTO FINANCEIRO (DATA, DIA, MES, ANO, CATEGORIA, DESCRICAO, DESPESAS, RECEITAS, OCORRIDO, ESPECIE, "
        "COD_USU) "
        "VALUES (#12/13/2026#, '13', 'Dezembro', '2026', 'Casa', 'Luz', 120.35, 0, 'N', 'Dinheiro', 1)",
        "INSERT INTO FINANCEIRO (DATA, DIA, MES, ANO, CATEGORIA, DESCRICAO, DESPESAS, RECEITAS, OCORRIDO, ESPECIE, "
        "COD_USU) "
        "VALUES (#12/13/2026#, '13', 'Dezembro', '2026', 'Casa', 'Água', 80.10, 0, 'S', 'Dinheiro', 1)",
        "INSERT INTO FINANCEIRO (DATA, DIA, MES, ANO, CATEGORIA, DESCRICAO, DESPESAS, RECEITAS, OCORRIDO, ESPECIE, "
        "COD_USU) "
        "VALUES (#12/01/2026#, '01', 'Dezembro', '2026', 'Salário', 'Pagamento', 0, 5000, 'S', 'Cheque', 1)",
        "INSERT INTO FINANCEIRO (DATA, DIA, MES, ANO, CATEGORIA, DESCRICAO, DESPESAS, RECEITAS, OCORRIDO, ESPECIE, "
        "COD_USU) "
        "VALUES (#12/20/2026#, '20', 'Dezembro', '2026', 'Lazer', 'Cinema', 45.5, 0, 'N', 'Cartão', 1)",
        "INSERT INTO TIPODESP (TIPODESPESAS, NUMERO) VALUES ('Casa', 1)",
        "INSERT INTO TIPODESP (TIPODESPESAS, NUMERO) VALUES ('Lazer', 2)",
        "INSERT INTO TIPOESP (ESPECIE) VALUES ('Dinheiro')",
        "INSERT INTO TIPOESP (ESPECIE) VALUES ('Cheque')",
        // Cash book.
        "INSERT INTO CAIXA (DT_CAIXA, DESCRICAO, VALOR, ESPECIE, TIPO, COD_OPER, DOC_ORIG) VALUES (#12/12/2026#, "
        "'Venda', 100.25, 'Dinheiro', 'C', 1, 'L')",
        "INSERT INTO CAIXA (DT_CAIXA, DESCRICAO, VALOR, ESPECIE, TIPO, COD_OPER, DOC_ORIG) VALUES (#12/13/2026#, "
        "'Venda', 0.1, 'Dinheiro', 'C', 1, 'L')",
        "INSERT INTO CAIXA (DT_CAIXA, DESCRICAO, VALOR, ESPECIE, TIPO, COD_OPER, DOC_ORIG) VALUES (#12/13/2026#, "
        "'Venda', 0.2, 'Dinheiro', 'C', 1, 'L')",
        "INSERT INTO CAIXA (DT_CAIXA, DESCRICAO, VALOR, ESPECIE, TIPO, COD_OPER, DOC_ORIG) VALUES (#12/13/2026#, "
        "'Troca', 50, 'Permuta', 'C', 1, 'L')",
        "INSERT INTO CAIXA (DT_CAIXA, DESCRICAO, VALOR, ESPECIE, TIPO, COD_OPER, DOC_ORIG) VALUES (#12/13/2026#, "
        "'Compra', 30.3333, 'Cheque', 'D', 1, 'L')",
        "INSERT INTO CAIXA (DT_CAIXA, DESCRICAO, VALOR, ESPECIE, TIPO, COD_OPER, DOC_ORIG) VALUES (#12/13/2026#, "
        "'Saldo', 100.25, 'Dinheiro', 'C', 1, 'SLD_ANT')",
        // Receivables of contact 1.
        "INSERT INTO RECEBER (COD_CONTATO, COD_USU, DESCR_REC, VLR_REC, NPAR_REC, VENC_REC, MEIO_REC, NUMPED_REC) "
        "VALUES (1, 1, 'TV', 100.5, '1', #11/30/2026#, 'Boleto', '7')",
        "INSERT INTO RECEBER (COD_CONTATO, COD_USU, DESCR_REC, VLR_REC, NPAR_REC, VENC_REC, MEIO_REC, NUMPED_REC) "
        "VALUES (1, 1, 'TV', 100.5, '2', #12/30/2026#, 'Boleto', '7')",
        "INSERT INTO RECEBER (COD_CONTATO, COD_USU, DESCR_REC, VLR_REC, NPAR_REC, VENC_REC, MEIO_REC, NUMPED_REC, "
        "DATAPAG_REC, TOTAL_RECEBIDO) "
        "VALUES (1, 1, 'Rádio', 50, '1', #10/30/2026#, 'Dinheiro', '8', #10/29/2026#, 50)",
        // Quotation with lines.
        "INSERT INTO ITENS (DESCRICAO, VALOR) VALUES ('Parafuso', 0.35)",
        "INSERT INTO ITENS (DESCRICAO, VALOR) VALUES ('Porca', 0.2)",
        "INSERT INTO ORCAMENTO (NUM_ORC, DATA_ORC, ORCAPARA_ORC, TOTALGERAL_ORC, DESC_ORC) VALUES (1, #12/13/2026#, "
        "'Oficina', 5.5, 0)",
        "INSERT INTO ORCA_DET (NUMORC_IT, CODIGO_IT, QUT_IT, VALOR_IT, TOTAL_IT) VALUES (1, 1, 10, 0.35, 3.5)",
        "INSERT INTO ORCA_DET (NUMORC_IT, CODIGO_IT, QUT_IT, VALOR_IT, TOTAL_IT) VALUES (1, 2, 10, 0.2, 2)",
        "INSERT INTO ORCA_DET (NUMORC_IT, CODIGO_IT, QUT_IT, VALOR_IT, TOTAL_IT) VALUES (2, 9, 1, 1, 1)",
        // Payroll.
        "INSERT INTO FUNCIONARIOS (NOME_FUN, SALARIO_FUN) VALUES ('Gil', 2500)",
        "INSERT INTO PAGTO_FUNC (CODFUNC, STATUSMOV, DATAINICIO, DATAFECHA) VALUES (1, 'ABERTA', #12/01/2026#, NULL)",
        "INSERT INTO PAGTO_FUNC (CODFUNC, STATUSMOV, DATAINICIO, DATAFECHA) VALUES (1, 'FECHADA', #11/01/2026#, "
        "#11/30/2026#)",
        "INSERT INTO PAGTO_FUNC_DET (CODPG_PGD, CODFUNC_PGD, DATAMOV, DESCRICAO, VALOR, CODUSUARIO) VALUES (1, 1, "
        "#12/05/2026#, 'Vale', 300, 1)",
        "INSERT INTO PAGTO_FUNC_DET (CODPG_PGD, CODFUNC_PGD, DATAMOV, DESCRICAO, VALOR, CODUSUARIO) VALUES (2, 1, "
        "#11/30/2026#, 'Salário', 2500, 1)",
        // Others.
        "INSERT INTO TAREFAS (TAREFA, DATA, PORC_CONCLUSAO, COD_USU) VALUES ('Mudar', #12/01/2026#, '50%', 1)",
        "INSERT INTO TAREFAS (TAREFA, DATA, PORC_CONCLUSAO, COD_USU) VALUES ('Pintar', #11/01/2026#, '100%', 1)",
        "INSERT INTO DATA_COMEMORA (DATA, DESCRICAO) VALUES (#12/25/2000#, 'Natal')",
        "INSERT INTO DATA_COMEMORA (DATA, DESCRICAO) VALUES (#12/13/1990#, 'Dia do Marinheiro')",
        "INSERT INTO DESPERTADOR (COD_USU, PROGRAMACAO, DATA, HORARIO) VALUES (1, '13/12/26  07:00:00', #12/13/2026#, "
        "'07:00:00')",
        "INSERT INTO NOTAS (SEQ, ANOTA, CP, COD_USU) VALUES (1, 'lembrar', '', 1)",
        "INSERT INTO REG_EMAIL (SMTP_ID, NOME_EMAIL, COD_USU, PORTA) VALUES ('smtp.x', 'ana@x.com', 1, 587)",
        "INSERT INTO EMAIL_ENVIADOS (SEQ, EMAIL, ASSUNTO, DATAENVIO, HORA, COD_USU) VALUES (1, 'b@x.com', 'Oi', "
        "'13/12/26', '10:00:00', 1)",
        "INSERT INTO RECIBO (TITULO, VALOR, DATA) VALUES ('Aluguel dezembro', 900, #12/13/2026#)",
        "INSERT INTO EMITENTE (NOMEFAN_EM, NOMERAZ_EM, CIDADE, UF_EM) VALUES ('Loja', 'Loja Ltda', 'Recife', 'PE')",
        "INSERT INTO SITES (SITE, COD_USU) VALUES ('www.a.com', 1)",
    };
    // A RECEBER table marks the newer layout. Without it, every statement is adapted below.
    const bool v35 = c.hasTable(QStringLiteral("RECEBER"));
    // All rows go in one transaction, which is committed only after the last statement.
    c.beginTrans();
    // Matches a final ", TRUE)" or ", FALSE)", the value of the last column. For example, Ana's
    // user row ends "5, TRUE)" and becomes "5)" once PERM_REC is dropped from the column list.
    static const QRegularExpression lastBool(QStringLiteral(", (TRUE|FALSE)\\)$"));
    // s is a copy, so the edits below leave the list unchanged.
    for (QString s : sql) {
        // In the older layout, rows naming RECEBER are skipped entirely.
        if (!v35) {
            // The older layout has no receivables, port or receivables permission.
            if (s.contains(QLatin1String("RECEBER")))
                continue;
            // Only rows that list PERM_REC as their last column lose it. Zé's row does not list it
            // and keeps its trailing boolean.
            if (s.contains(QLatin1String(", PERM_REC)"))) {
                s.replace(QLatin1String(", PERM_REC)"), QLatin1String(")"));
                s.replace(lastBool, QStringLiteral(")"));
            }
            // The REG_EMAIL row drops PORTA and its value. The value is removed by matching ",
            // 587)", so it must stay the last value and must stay 587.
            if (s.contains(QLatin1String(", PORTA)"))) {
                s.replace(QLatin1String(", PORTA)"), QLatin1String(")"));
                s.replace(QLatin1String(", 587)"), QLatin1String(")"));
            }
        }
        // Statements run in list order, so the SENHAS and FONES rows exist before the rows that
        // refer to them.
        c.execute(s);
    }
    // Only now do the rows become visible to other connections.
    c.commitTrans();
}
