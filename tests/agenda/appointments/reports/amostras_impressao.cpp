// Sample reports with realistic rows, saved through the export path, so that
// the layouts can be opened in the viewer and exported to PDF.

#include "agenda/appointments/reports/RelatorioCompromissos.h"
#include "agenda/contacts/reports/RelatorioContatos.h"
#include "agenda/core/data/Connection.h"
#include "agenda/core/data/Schema.h"
#include "agenda/core/print/ExportacaoRelatorio.h"
#include "platform/BrFormat.h"
#include "platform/Money.h"
#include "platform/ProgramFolder.h"
#include "platform/Services.h"
#include "report/PageSet.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

// Inserts one appointment for user 3, the user the daily report below is asked for; MES is filled
// from br::monthKey of the same date, so it matches DATAMAR.
void compromisso(data::Connection& c, const QString& titulo, const QString& detalhe, const QDate& d, const QTime& h)
{
    c.execute(QStringLiteral("INSERT INTO COMPROMISSO (TITULO, DETALHE, DATAMAR, HORAMAR, COD_USU, MES) "
                             "VALUES (:T, :DET, :D, :H, 3, :M)"),
        { { QStringLiteral("T"), titulo }, { QStringLiteral("DET"), detalhe }, { QStringLiteral("D"), d },
            { QStringLiteral("H"), h }, { QStringLiteral("M"), br::monthKey(d) } });
}

// Inserts one contact from a 23-entry row whose positions follow the column list: v[0] is the
// name, v[6] the birth date as dd/MM/yyyy, v[12] the income text, and so on up to v[22]; every row
// needs all 23 entries.
void contato(data::Connection& c, const QStringList& v)
{
    // The birth date is stored three ways from v[6]: as a QDate and as day and month text, so
    // "14/02/1985" gives DD "14" and MM "02"; an empty v[6], as in the company row, gives an
    // invalid QDate and empty day and month. Every row supplies an income text for v[12], with "0"
    // for the company.
    c.execute(QStringLiteral(
                  "INSERT INTO FONES (NOMEAG, TIPO, FONE1, FONE2, FONE3, FONE4, DATANASC, DIANASC, MESNASC, ENDERECO, "
                  "BAIRRO, CEP, CIDADE, UF, RENDA, EST_CIVIL, CONJ, CPF_CNPJ, RG_INSC, TITULO, DOCUMENTO, PROFISSAO, "
                  "REF_COMERCIAL, FONE_REF_COM, REF_PESSOAL, COD_USU) VALUES (:N, :T, :F1, :F2, :F3, :F4, :DN, :DD, "
                  ":MM, :E, :B, :CEP, :CID, :UF, :R, :EC, :CJ, :CPF, :RG, :TIT, :DOC, :PROF, :RC, :FRC, :RP, 1)"),
        { { QStringLiteral("N"), v[0] }, { QStringLiteral("T"), v[1] }, { QStringLiteral("F1"), v[2] },
            { QStringLiteral("F2"), v[3] }, { QStringLiteral("F3"), v[4] }, { QStringLiteral("F4"), v[5] },
            { QStringLiteral("DN"), QDate::fromString(v[6], QStringLiteral("dd/MM/yyyy")) },
            { QStringLiteral("DD"), v[6].left(2) }, { QStringLiteral("MM"), v[6].mid(3, 2) },
            { QStringLiteral("E"), v[7] }, { QStringLiteral("B"), v[8] }, { QStringLiteral("CEP"), v[9] },
            { QStringLiteral("CID"), v[10] }, { QStringLiteral("UF"), v[11] },
            { QStringLiteral("R"), QVariant::fromValue(*platform::Money::parse(v[12])) },
            { QStringLiteral("EC"), v[13] }, { QStringLiteral("CJ"), v[14] }, { QStringLiteral("CPF"), v[15] },
            { QStringLiteral("RG"), v[16] }, { QStringLiteral("TIT"), v[17] }, { QStringLiteral("DOC"), v[18] },
            { QStringLiteral("PROF"), v[19] }, { QStringLiteral("RC"), v[20] }, { QStringLiteral("FRC"), v[21] },
            { QStringLiteral("RP"), v[22] } });
}

// Prepares the report's pages, writes them through the program's export routine and copies the
// export file to destino. It returns false, after printing the export error to stderr, when the
// export fails, and otherwise the result of the copy.
bool salvar(report::Report& r, const QString& destino)
{
    QString erro;
    if (!print::salvarExportacao(*r.prepare(), &erro)) {
        QTextStream(stderr) << erro << Qt::endl;
        return false;
    }
    // QFile::copy does not overwrite an existing file, so a sample left by an earlier run is
    // removed first.
    QFile::remove(destino);
    return QFile::copy(print::arquivoExportacao(), destino);
}

} // namespace

int main(int argc, char* argv[])
{
    // The application object is created before any report is built and stays alive for the whole
    // run.
    QGuiApplication app(argc, argv);
    // Without an output folder the program prints its usage and exits with 2, kept apart from the
    // 1 that signals a failed save.
    if (argc < 2) {
        QTextStream(stderr) << "uso: amostras_impressao PASTA" << Qt::endl;
        return 2;
    }
    // Made absolute so the later copies do not depend on the working directory; mkpath also
    // creates missing parent folders and succeeds if the folder already exists.
    const QString saida = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    QDir().mkpath(saida);
    // The scripted services object lives for the whole of main, like the connection below.
    platform::ScriptedServices services;
    // The temporary folder holds both the program folder and the database, and is deleted with its
    // contents when main returns, so each run starts from an empty database.
    QTemporaryDir dir;
    platform::setProgramFolder(dir.path());
    data::Connection::Options o;
    o.createIfMissing = true;
    // createIfMissing lets the connection create the database in the empty folder before the
    // schema tables are added to it.
    data::Connection con(dir.path(), o);
    data::Schema::createTables(con, data::Schema::Version::V35);

    // All five appointments fall on this one day, at times from 08:30 to 18:45, so the daily
    // report shows them together; their details range from none to several sentences.
    const QDate dia(2026, 3, 5);
    compromisso(con, QStringLiteral("Reunião com fornecedores"),
        QStringLiteral("Levar a planilha de custos do primeiro trimestre e a proposta de prazo de entrega. "
                       "Confirmar a presença do gerente financeiro."),
        dia, QTime(8, 30));
    compromisso(con, QStringLiteral("Dentista - Dra. Fernanda"),
        QStringLiteral("Consultório na Rua das Acácias, 120, sala 4."), dia, QTime(11, 0));
    compromisso(con, QStringLiteral("Almoço com o cliente Souza & Filhos"),
        QStringLiteral("Restaurante Sabor Mineiro. Apresentar o orçamento revisado."), dia, QTime(12, 30));
    // The null detail gives the sample one appointment with an empty DETALHE.
    compromisso(con, QStringLiteral("Pagar a conta de energia"), QString(), dia, QTime(15, 0));
    compromisso(con, QStringLiteral("Aniversário da Júlia"),
        QStringLiteral("Comprar o presente na volta do trabalho; a festa começa às 19h no salão do prédio. "
                       "Levar os refrigerantes e o bolo encomendado na padaria da esquina, que fecha às 18h. "
                       "Confirmar com a Márcia quem busca as crianças na escola."),
        dia, QTime(18, 45));

    // Six contacts across the types Clientes, Comercial and Pessoal, mixing people and a company,
    // with some phone, spouse and reference fields left empty.
    const QList<QStringList> contatos = {
        { "Ana Beatriz Carvalho", "Clientes", "(11) 3456-7890", "(11) 98765-4321", "", "", "14/02/1985",
            "Rua Augusta, 1500, ap. 32", "Consolação", "01304-001", "São Paulo", "SP", "8500,00", "Casada",
            "Ricardo Carvalho", "123.456.789-09", "23.456.789-0", "1234 5678 9012", "CNH 01234567890", "Arquiteta",
            "Loja Central Ltda.", "(11) 3333-4444", "João Pedro (irmão)" },
        { "Bruno Henrique Lima", "Clientes", "(21) 2233-4455", "(21) 99876-5432", "(21) 3344-5566", "", "03/09/1979",
            "Av. Atlântica, 2200", "Copacabana", "22021-001", "Rio de Janeiro", "RJ", "12300,50", "Solteiro", "",
            "987.654.321-00", "12.345.678-9", "", "", "Engenheiro civil", "Construtora Mar Azul", "(21) 2555-1212",
            "Carla Lima" },
        { "Construtora Horizonte S.A.", "Comercial", "(31) 3210-9876", "(31) 3210-9800", "", "(31) 3210-9899", "",
            "Rua da Bahia, 800, 5º andar", "Centro", "30160-011", "Belo Horizonte", "MG", "0", "", "",
            "12.345.678/0001-95", "062.123.456.0099", "", "", "", "Banco do Povo", "(31) 3222-0000", "" },
        { "Daniela Souza Martins", "Pessoal", "(41) 3030-4040", "(41) 99191-2323", "", "", "27/11/1992",
            "Rua XV de Novembro, 45", "Centro", "80020-310", "Curitiba", "PR", "4200,00", "Casada", "Marcos Martins",
            "321.654.987-11", "9.876.543-2", "", "", "Professora", "", "", "Tia Lúcia" },
        { "Eduardo Gonçalves", "Pessoal", "(51) 3322-1100", "", "", "", "08/06/1968", "Av. Ipiranga, 6681", "Partenon",
            "90619-900", "Porto Alegre", "RS", "6100,00", "Viúvo", "", "456.789.123-44", "1.234.567-8", "", "",
            "Aposentado", "", "", "Paulo Gonçalves" },
        { "Fernanda Oliveira Rocha", "Pessoal", "(85) 3244-5566", "(85) 98888-7777", "", "", "19/04/1990",
            "Rua Dragão do Mar, 81", "Praia de Iracema", "60060-390", "Fortaleza", "CE", "5300,00", "Solteira", "",
            "159.753.486-20", "2004.1234567", "", "", "Médica", "Clínica Bem Estar", "(85) 3100-2000", "" },
    };
    for (const QStringList& c : contatos)
        contato(con, c);

    // Both report objects read from the same connection, so they see the rows inserted above.
    appointments::RelatorioCompromissos compromissos(con);
    contacts::RelatorioContatos host(con);
    // The daily query for dia and user 3, matching every inserted appointment; "MARIA APARECIDA"
    // is the name passed to the report for its header.
    bool ok
        = salvar(compromissos.preparar(appointments::consultaCompromissos(appointments::PeriodoRelatorio::Dia, dia, 3),
                     QStringLiteral("MARIA APARECIDA")),
            saida + QStringLiteral("/compromissos-dia.qrp"));
    // Each contact layout paired with its file name, so the loop writes contatos-mod1.qrp,
    // contatos-mod2.qrp and contatos-resumido.qrp.
    const struct
    {
        contacts::ModeloContatos modelo;
        const char* nome;
    } modelos[] = {
        { contacts::ModeloContatos::Completo, "contatos-mod1" },
        { contacts::ModeloContatos::Detalhado, "contatos-mod2" },
        { contacts::ModeloContatos::Resumido, "contatos-resumido" },
    };
    // salvar comes before && ok, so one failed save never short-circuits the remaining layouts; ok
    // stays false once any save has failed.
    for (const auto& m : modelos)
        ok = salvar(host.preparar(m.modelo, QStringLiteral("MARIA APARECIDA")),
                 saida + QLatin1Char('/') + QLatin1String(m.nome) + QStringLiteral(".qrp"))
            && ok;
    // Exit code 0 only when all four samples were saved, 1 otherwise.
    return ok ? 0 : 1;
}
