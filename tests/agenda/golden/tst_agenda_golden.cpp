/*
 * Renders each agenda report layout from fixed data and compares the pages with stored reference
 * images. Each row of paginas_data holds a Maker, a function that fills the fixture's database or
 * builds a record in memory, prepares one layout and returns its pages as images. paginas builds a
 * new fixture for each row, with users ANA and BRUNO and a clock set to 9:30 on kHoje, runs the
 * Maker, and passes the images to golden::check under the row's tag. Report-based layouts go
 * through paginas, while the two direct prints draw into a PDF through impressaoDireta and are
 * read back with golden::renderPdf. The rows from compromissos, contatos, emitente and parcelas
 * feed several layouts each, so editing them changes several references at once.
 */
#include "agenda/appointments/CompromissoDb.h"
#include "agenda/appointments/reports/RelatorioCompromissos.h"
#include "agenda/contacts/ContatosDb.h"
#include "agenda/contacts/letters/reports/RelatorioCartas.h"
#include "agenda/contacts/reports/ImpressaoAniversariantes.h"
#include "agenda/contacts/reports/RelatorioContatos.h"
#include "agenda/core/data/DataSet.h"
#include "agenda/finance/caixa/CaixaDb.h"
#include "agenda/finance/caixa/reports/RelatorioCaixa.h"
#include "agenda/finance/emitente/EmitenteDb.h"
#include "agenda/finance/folha/FolhaDb.h"
#include "agenda/finance/folha/reports/RelatorioFolha.h"
#include "agenda/finance/ledger/FinanceiroDb.h"
#include "agenda/finance/ledger/reports/ImpressaoConsulta.h"
#include "agenda/finance/ledger/reports/RelatorioFinanceiro.h"
#include "agenda/finance/orcamento/reports/RelatorioOrcamento.h"
#include "agenda/finance/receber/reports/RelatorioReceber.h"
#include "agenda/finance/recibo/reports/RelatorioRecibo.h"
#include "platform/BrFormat.h"
#include "report/PageSet.h"
#include "report/Report.h"

#include "support/AgendaFixture.h"
#include "support/GoldenPages.h"

#include <QPdfWriter>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>

#include <functional>

// One golden page per report layout of the agenda: each layout is filled
// with fixed rows (dates, users and the issue date are the fixture's, never
// the run's) and its pages compared with tests/agenda/golden/pages/. After a
// layout changes on purpose, TARVO_UPDATE_GOLDEN=1 rewrites the references
// (see support/GoldenPages.h); look at them before committing.
namespace {

namespace golden = testkit::golden;
using platform::Money;

using Maker = std::function<QList<QImage>(testkit::AgendaFixture&)>;

// Both the issue date and the fixture's clock day. listaReceber also uses it to decide which
// installments are overdue.
const QDate kHoje(2026, 3, 10);

// Renders the pages that prepare produces for a report already set up by one of the layout
// functions.
QList<QImage> paginas(report::Report& r)
{
    return golden::render(*r.prepare());
}

// ---- Rows ----------------------------------------------------------------

void compromissos(data::Connection& con)
{
    struct C
    {
        int dia;
        QTime hora;
        const char* titulo;
        const char* detalhe;
    };
    // Seven appointments from 8 to 14 March, including one with an empty detail and one with a
    // detail long enough to wrap.
    const C cs[] = {
        { 8, QTime(9, 0), "Culto em família", "Levar as crianças" },
        { 9, QTime(8, 30), "Reunião com o contador", "Trazer as notas fiscais de fevereiro e o extrato do banco" },
        { 10, QTime(7, 45), "Academia", "" },
        { 10, QTime(10, 15), "Dentista - Dr. Álvaro", "Revisão semestral" },
        { 10, QTime(14, 0), "Visita ao cliente Souza & Filhos",
            "Apresentar o orçamento 125 e combinar o prazo de entrega das peças, que não pode passar do fim do mês "
            "por causa da obra do galpão." },
        { 12, QTime(18, 30), "Aniversário da Marta", "Comprar o presente" },
        { 14, QTime(11, 0), "Pagar o IPTU", "Segunda parcela" },
    };
    for (const C& c : cs) {
        const QDate d(2026, 3, c.dia);
        // Stored for user 1. MES is derived from the date with br::monthKey rather than written
        // out by hand.
        appointments::importarCompromisso(con, 1,
            { { QStringLiteral("TITULO"), QString::fromUtf8(c.titulo) },
                { QStringLiteral("DETALHE"), QString::fromUtf8(c.detalhe) }, { QStringLiteral("DATAMAR"), d },
                { QStringLiteral("HORAMAR"), c.hora }, { QStringLiteral("MES"), br::monthKey(d) } });
    }
}

void contatos(data::Connection& con)
{
    struct C
    {
        const char* nome;
        const char* tipo;
        const char* nascimento; // dd/MM/yyyy
        const char* endereco;
        const char* bairro;
        const char* cidade;
        const char* uf;
        const char* cep;
        const char* fone1;
        const char* fone2;
        const char* email;
        const char* cpf;
        qint64 renda; // cents
    };
    // Five contacts: one company with no birth date, a leap-day birth date, and two contacts born
    // on the same day, so ties must be broken by name.
    const C cs[] = {
        { "ANTÔNIO CARLOS PEREIRA", "Clientes", "12/03/1975", "Rua das Laranjeiras, 120", "Centro", "Aracaju", "SE",
            "49010-000", "(79) 3211-4455", "(79) 99876-1122", "antonio@exemplo.com.br", "123.456.789-09", 450000 },
        { "BEATRIZ SOUZA LIMA", "Pessoal", "05/07/1988", "Av. Beira Mar, 3500 apto 802", "Atalaia", "Aracaju", "SE",
            "49037-000", "", "(79) 98811-2233", "bia.lima@exemplo.com.br", "", 0 },
        { "COMERCIAL SOUZA & FILHOS LTDA", "Comercial", "", "Rod. BR-101, km 12, galpão 4", "Distrito Industrial",
            "Nossa Senhora do Socorro", "SE", "49160-000", "(79) 3254-0001", "", "compras@souzaefilhos.com.br",
            "12.345.678/0001-95", 0 },
        { "DANIEL ALVES", "Clientes", "29/02/1980", "Rua Itabaiana, 45", "São José", "Aracaju", "SE", "49015-110",
            "(79) 3222-9080", "", "", "", 320050 },
        { "ELISA MARTINS", "Pessoal", "12/03/1992", "Travessa Ceará, 7", "Siqueira Campos", "Aracaju", "SE",
            "49075-220", "", "(79) 99110-4455", "elisa.m@exemplo.com.br", "", 0 },
    };
    for (const C& c : cs) {
        const QString nasc = QString::fromLatin1(c.nascimento);
        // An empty string does not parse, so the company gets a null DATANASC.
        const QDate d = QDate::fromString(nasc, QStringLiteral("dd/MM/yyyy"));
        contacts::db::importarContato(con, 1,
            { { QStringLiteral("NOMEAG"), QString::fromUtf8(c.nome) },
                { QStringLiteral("TIPO"), QString::fromUtf8(c.tipo) },
                { QStringLiteral("DATANASC"), d.isValid() ? QVariant(d) : QVariant() },
                { QStringLiteral("DIANASC"), nasc.left(2) }, { QStringLiteral("MESNASC"), nasc.mid(3, 2) },
                { QStringLiteral("ENDERECO"), QString::fromUtf8(c.endereco) },
                { QStringLiteral("BAIRRO"), QString::fromUtf8(c.bairro) },
                { QStringLiteral("CIDADE"), QString::fromUtf8(c.cidade) },
                { QStringLiteral("UF"), QString::fromUtf8(c.uf) }, { QStringLiteral("CEP"), QString::fromUtf8(c.cep) },
                { QStringLiteral("FONE1"), QString::fromUtf8(c.fone1) },
                { QStringLiteral("FONE2"), QString::fromUtf8(c.fone2) },
                { QStringLiteral("EMAIL"), QString::fromUtf8(c.email) },
                { QStringLiteral("CPF_CNPJ"), QString::fromUtf8(c.cpf) },
                { QStringLiteral("RENDA"), QVariant::fromValue(Money::fromCents(c.renda)) },
                { QStringLiteral("PROFISSAO"), QStringLiteral("Comerciante") },
                { QStringLiteral("CARGO"), QStringLiteral("Gerente") },
                { QStringLiteral("COMPART"), QStringLiteral("N") } });
    }
}

// One full issuer shared by the cash, quotation and receipt layouts.
agenda::Emitente emitente()
{
    agenda::Emitente e;
    e.nomeFantasia = QStringLiteral("BOA VISTA MATERIAIS");
    e.razaoSocial = QStringLiteral("BOA VISTA COMÉRCIO DE MATERIAIS LTDA");
    e.endereco = QStringLiteral("Rua João Pessoa, 320");
    e.bairro = QStringLiteral("Centro");
    e.cidade = QStringLiteral("Aracaju");
    e.cep = QStringLiteral("49010-130");
    e.uf = QStringLiteral("SE");
    e.cnpj = QStringLiteral("11.222.333/0001-81");
    e.inscricao = QStringLiteral("27.123.456-7");
    e.fone = QStringLiteral("(79) 3214-5566");
    e.email = QStringLiteral("contato@boavista.com.br");
    e.site = QStringLiteral("www.boavista.com.br");
    return e;
}

// Six installments: i 0 to 2 are the refrigerator at 733,30 each, and 3 to 5 the pans at 129,90
// each. Each group is numbered 1/3 to 3/3, falls due on 10 February, 10 March and 10 April, and
// belongs to order 2040 or 2041.
QList<agenda::Parcela> parcelas(bool comPagas, bool comNomes)
{
    QList<agenda::Parcela> l;
    const char* nomes[] = { "ANTÔNIO CARLOS PEREIRA", "DANIEL ALVES", "BEATRIZ SOUZA LIMA" };
    for (int i = 0; i < 6; ++i) {
        agenda::Parcela p;
        p.codigo = 100 + i;
        p.contato = 7;
        p.usuario = 1;
        p.descricao = i < 3 ? QStringLiteral("GELADEIRA FROST FREE 450 L") : QStringLiteral("JOGO DE PANELAS INOX");
        p.valor = Money::fromCents(i < 3 ? 73330 : 12990);
        p.numero = QStringLiteral("%1/3").arg(i % 3 + 1);
        p.vencimento = QDate(2026, 2, 10).addMonths(i % 3);
        p.meio = QStringLiteral("CARNÊ");
        p.pedido = QString::number(2040 + i / 3);
        // With comPagas, only the first installment of each group is paid, two days late with 1,50
        // interest. The refrigerator's is received as 734,80 and the pans' as 131,40.
        if (comPagas && i % 3 == 0) {
            p.pagamento = p.vencimento.addDays(2);
            p.juros = Money::fromCents(150);
            p.recebido = p.valor + p.juros;
        }
        if (comNomes)
            p.nomeContato = QString::fromUtf8(nomes[i % 3]);
        l << p;
    }
    return l;
}

// ---- The layouts -----------------------------------------------------------

QList<QImage> compromissosDaSemana(testkit::AgendaFixture& fx)
{
    compromissos(*fx.connection);
    // The weekly query uses kHoje and user 1, which cover the seven appointments above.
    appointments::RelatorioCompromissos host(*fx.connection);
    return paginas(host.preparar(
        appointments::consultaCompromissos(appointments::PeriodoRelatorio::Semana, kHoje, 1), QStringLiteral("ANA")));
}

Maker listaDeContatos(contacts::ModeloContatos modelo)
{
    // The model is captured by value because the Maker runs later, when paginas calls it.
    return [modelo](testkit::AgendaFixture& fx) {
        contatos(*fx.connection);
        contacts::RelatorioContatos host(*fx.connection);
        return paginas(host.preparar(modelo, QStringLiteral("ANA")));
    };
}

// The recipients as the letters window holds them: rows of FONES.
std::unique_ptr<report::TableDataSource> destinatarios(data::Connection& con, const QString& sql)
{
    contatos(con);
    data::DataSet ds(con);
    ds.setSql(sql);
    ds.open();
    return cartas::copiarDestinatarios(ds);
}

QList<QImage> cartaMesclada(testkit::AgendaFixture& fx)
{
    // One recipient: every page of the letter is the same but for the fields.
    auto fonte = destinatarios(*fx.connection, QStringLiteral("SELECT * FROM FONES WHERE AUTOCOD=1"));
    // As a user lays a letter out: the letterhead above the line, blank lines
    // where the recipient's block prints, then the text.
    QTextDocument doc;
    QTextCursor c(&doc);
    QTextCharFormat f;
    f.setFontFamilies({ QStringLiteral("Arial") });
    f.setFontPointSize(12);
    QTextCharFormat titulo = f;
    titulo.setFontPointSize(16);
    titulo.setFontWeight(QFont::Bold);
    // The seven empty entries after the address leave room for the recipient's block.
    const QStringList linhas = { QStringLiteral("BOA VISTA MATERIAIS"),
        QStringLiteral("Rua João Pessoa, 320 - Centro - Aracaju/SE"), {}, {}, {}, {}, {}, {}, {},
        QStringLiteral("Aracaju, 10 de março de 2026."), {}, QStringLiteral("Prezado cliente,"), {},
        QStringLiteral("Comunicamos que a partir de abril nossa loja passa a abrir também aos sábados, das 8h às 13h. "
                       "Aproveite as condições especiais de inauguração do novo horário."),
        {}, QStringLiteral("Atenciosamente,"), {}, QStringLiteral("Boa Vista Materiais") };
    for (qsizetype i = 0; i < linhas.size(); ++i) {
        // A block is inserted before every line except the first, so the document has no empty
        // first paragraph. Only the first line gets the 16-point bold format.
        if (i > 0)
            c.insertBlock(QTextBlockFormat(), f);
        c.insertText(linhas.at(i), i == 0 ? titulo : f);
    }
    cartas::CartaMesclada carta;
    carta.html = doc.toHtml();
    carta.layout.legendasCabecalho
        = { QStringLiteral("Cliente:"), QStringLiteral("Endereço:"), QStringLiteral("Fone:"), QStringLiteral("") };
    carta.layout.camposCabecalho = { 12, 8, 10 }; // name, address, first phone
    carta.layout.grupoCabecalho = 1;
    carta.layout.legendasRodape = { QStringLiteral("E-mail:"), QStringLiteral("Cargo:"), QStringLiteral("") };
    carta.layout.camposRodape = { 7, 2 }; // e-mail, post
    carta.layout.grupoRodape = 1;
    carta.linhaCabecalho = true;
    carta.linhaRodape = true;
    report::Report r;
    // The report receives a raw pointer. fonte keeps ownership and lives until this function
    // returns, which is after paginas has rendered.
    r.setDataSource(fonte.get());
    cartas::montarCartaMesclada(r, carta);
    return paginas(r);
}

QList<QImage> etiquetas(testkit::AgendaFixture& fx)
{
    // All five contacts in name order, with default margins and 10-point Arial.
    auto fonte = destinatarios(*fx.connection, QStringLiteral("SELECT * FROM FONES ORDER BY NOMEAG"));
    report::Report r;
    r.setDataSource(fonte.get());
    cartas::montarEtiquetas(r, cartas::Margens {}, QStringLiteral("Arial"), 10);
    return paginas(r);
}

QList<QImage> caixaDoDia(testkit::AgendaFixture& fx)
{
    data::Connection& con = *fx.connection;
    // The issuer is saved before the entries so the report can read it.
    agenda::EmitenteDb::gravar(con, std::nullopt, emitente());
    struct M
    {
        const char* descricao;
        qint64 centavos;
        const char* tipo;
        const char* especie;
    };
    // All six entries fall on kHoje. The four credits add up to 3.033,20 and the two debits to
    // 407,50.
    const M ms[] = {
        { "VENDA BALCÃO NOTA 5512", 125000, "C", "Dinheiro" },
        { "VENDA CARTÃO NOTA 5513", 89990, "C", "Cartão" },
        { "RECEBIMENTO PARCELA 1/3 ANTÔNIO", 73330, "C", "Cheque" },
        { "TROCA DE MERCADORIA", 15000, "C", "Permuta" },
        { "COMPRA DE MATERIAL DE LIMPEZA", 8750, "D", "Dinheiro" },
        { "PAGAMENTO FRETE", 32000, "D", "Dinheiro" },
    };
    for (const M& m : ms) {
        agenda::LancamentoCaixa l;
        l.data = kHoje;
        l.descricao = QString::fromUtf8(m.descricao);
        l.valor = Money::fromCents(m.centavos);
        l.tipo = QString::fromLatin1(m.tipo);
        l.especie = QString::fromUtf8(m.especie);
        l.codOper = 1;
        agenda::CaixaDb::lancar(con, l);
    }
    agenda::RelatorioCaixa rel;
    // The period runs from kHoje to kHoje, with the "Todas" filter, ANA as the user and kHoje as
    // the issue date.
    return paginas(rel.preparar(con, { kHoje, kHoje, QStringLiteral("Todas") }, QStringLiteral("ANA"), kHoje));
}

// Builds only a record in memory, so the fixture is not used.
QList<QImage> comprovanteDePagamento(testkit::AgendaFixture&)
{
    agenda::PagamentoFolha p;
    p.data = kHoje;
    p.descricao = QStringLiteral("VALE - ADIANTAMENTO QUINZENAL");
    p.valor = Money::fromCents(60000);
    agenda::ComprovantePagamento comprovante;
    return paginas(comprovante.preparar(
        p, QStringLiteral("JOSÉ RIBEIRO DOS SANTOS"), QStringLiteral("BOA VISTA COMÉRCIO DE MATERIAIS LTDA")));
}

QList<QImage> pagamentosDaFolha(testkit::AgendaFixture& fx)
{
    data::Connection& con = *fx.connection;
    // Creates an employee, opens the March period with the first payment as VALE, then adds the
    // remaining payments as ADIANTAMENTO. The period and employee codes are set on the record only
    // for those later payments, because abrirComPagamento receives the employee code as its own
    // argument.
    const auto pagar = [&](const char* nome, const QList<std::pair<int, qint64>>& pagamentos) {
        agenda::Funcionario f;
        f.nome = QString::fromUtf8(nome);
        f.admissao = QDate(2024, 5, 2);
        f.salario = Money::fromUnits(2200);
        const qint64 cod = agenda::FolhaDb::gravarFuncionario(con, {}, f);
        agenda::PagamentoFolha p;
        p.data = QDate(2026, 3, pagamentos.first().first);
        p.descricao = QStringLiteral("VALE");
        p.valor = Money::fromCents(pagamentos.first().second);
        const agenda::PeriodoFolha per = agenda::FolhaDb::abrirComPagamento(con, cod, QDate(2026, 3, 1), p);
        for (qsizetype i = 1; i < pagamentos.size(); ++i) {
            p.periodo = per.codigo;
            p.funcionario = cod;
            p.data = QDate(2026, 3, pagamentos.at(i).first);
            p.descricao = QStringLiteral("ADIANTAMENTO");
            p.valor = Money::fromCents(pagamentos.at(i).second);
            agenda::FolhaDb::incluirPagamento(con, p);
        }
    };
    // JOSÉ is paid 300,00, 250,00 and 100,00, which totals 650,00. MARIA is paid 450,00 and
    // 120,50, which totals 570,50.
    pagar("JOSÉ RIBEIRO DOS SANTOS", { { 2, 30000 }, { 6, 25000 }, { 9, 10000 } });
    pagar("MARIA DE LOURDES COSTA", { { 3, 45000 }, { 10, 12050 } });
    agenda::RelatorioPagamentos rel;
    agenda::FiltroRelatorioFolha filtro;
    return paginas(rel.preparar(con, filtro, QStringLiteral("BOA VISTA COMÉRCIO DE MATERIAIS LTDA"), kHoje));
}

QList<QImage> financeiroDoMes(testkit::AgendaFixture& fx)
{
    data::Connection& con = *fx.connection;
    struct L
    {
        const char* descricao;
        finance::Tipo tipo;
        const char* categoria;
        qint64 centavos;
        const char* especie;
        int dia;
        int parcelas;
    };
    // Six entries in March 2026. The television is split into 3 installments by incluirLancamento.
    const L ls[] = {
        { "SALÁRIO", finance::Tipo::Receita, "TRABALHO", 520000, "DEPÓSITO", 5, 1 },
        { "ALUGUEL", finance::Tipo::Despesa, "CASA", 150000, "BOLETO", 8, 1 },
        { "SUPERMERCADO", finance::Tipo::Despesa, "ALIMENTAÇÃO", 68745, "CARTÃO", 9, 1 },
        { "ESCOLA DAS CRIANÇAS", finance::Tipo::Despesa, "EDUCAÇÃO", 89000, "BOLETO", 10, 1 },
        { "TELEVISÃO 50 POLEGADAS", finance::Tipo::Despesa, "CASA", 45000, "CARNÊ", 15, 3 },
        { "ALUGUEL DA SALA", finance::Tipo::Receita, "ALUGUÉIS", 90000, "DEPÓSITO", 20, 1 },
    };
    for (const L& l : ls) {
        finance::Lancamento lanc;
        lanc.descricao = QString::fromUtf8(l.descricao);
        lanc.tipo = l.tipo;
        lanc.categoria = QString::fromUtf8(l.categoria);
        lanc.valor = Money::fromCents(l.centavos);
        lanc.especie = QString::fromUtf8(l.especie);
        lanc.data = QDate(2026, 3, l.dia);
        lanc.parcelas = l.parcelas;
        finance::incluirLancamento(con, 1, lanc, kHoje);
    }
    finance::PedidoRelatorio pedido;
    pedido.tipo = finance::TipoRelatorio::MesAtual;
    pedido.lancamentos = finance::LancamentosRelatorio::Todos;
    pedido.agrupar = finance::AgruparPor::Categoria;
    pedido.codUsu = 1;
    pedido.mes = finance::nomeDoMes(3);
    pedido.ano = QStringLiteral("2026");
    pedido.hoje = kHoje;
    // The request becomes a query, the query reads the data from the connection, and both feed the
    // layout together with the title text.
    const finance::ConsultaRelatorio consulta = finance::consultaRelatorio(pedido);
    const finance::DadosRelatorio dados = finance::lerDadosRelatorio(con, consulta);
    const auto r = finance::montarQR_Financeiro(pedido, consulta, dados, QStringLiteral("FAMÍLIA PEREIRA"));
    return paginas(*r);
}

QList<QImage> orcamento(testkit::AgendaFixture&)
{
    agenda::Orcamento o;
    o.numero = 125;
    o.data = kHoje;
    o.para = QStringLiteral("COMERCIAL SOUZA & FILHOS LTDA");
    o.prazo = QStringLiteral("15 dias úteis");
    o.validade = QDate(2026, 4, 9);
    o.obs = QStringLiteral("Entrega no galpão 4. Frete por conta do cliente.");
    o.percentual = QStringLiteral("5");
    const struct
    {
        qint64 codigo;
        const char* descricao;
        int quantidade;
        qint64 centavos;
    } ls[] = {
        { 1001, "CIMENTO CP II 50 KG", 40, 3890 },
        { 1002, "AREIA MÉDIA LAVADA (M³)", 6, 12000 },
        { 1003, "TIJOLO CERÂMICO 8 FUROS (MILHEIRO)", 3, 89000 },
        { 1004, "VERGALHÃO CA-50 10 MM BARRA 12 M", 25, 5475 },
        { 1005, "TELHA FIBROCIMENTO 2,44 X 1,10 M", 18, 6990 },
    };
    // The line totals are 1.556,00, 720,00, 2.670,00, 1.368,75 and 1.258,20, which add up to
    // 7.572,95. The discount is set directly below and is not worked out from percentual.
    for (const auto& l : ls) {
        agenda::LinhaOrcamento linha;
        linha.codigo = l.codigo;
        linha.descricao = QString::fromUtf8(l.descricao);
        linha.quantidade = l.quantidade;
        linha.valor = Money::fromCents(l.centavos);
        o.linhas << linha;
    }
    o.desconto = Money::fromCents(37865); // 5% of 7.572,95
    agenda::RelatorioOrcamento rel;
    return paginas(rel.preparar(o, emitente(), QStringLiteral("ANA")));
}

Maker listaReceber(agenda::ListaReceber tipo)
{
    return [tipo](testkit::AgendaFixture&) {
        agenda::DadosListaReceber d;
        d.tipo = tipo;
        d.empresa = QStringLiteral("BOA VISTA COMÉRCIO DE MATERIAIS LTDA");
        d.contato = 7;
        d.nomeContato = QStringLiteral("ANTÔNIO CARLOS PEREIRA");
        d.de = QStringLiteral("01/02/2026");
        d.ate = QStringLiteral("30/04/2026");
        // The rows and the two totals as the receivables window hands them over.
        using agenda::ListaReceber;
        // Paid installments exist only for the types that list received amounts. Against kHoje,
        // only the 10 February installments count as overdue, since 10 March is not earlier than
        // 10 March.
        const bool pagas = tipo != ListaReceber::Receber && tipo != ListaReceber::Atraso;
        for (const agenda::Parcela& p : parcelas(pagas, tipo == ListaReceber::Geral)) {
            const bool vencida = !p.paga() && p.vencimento < kHoje;
            // Recebido keeps only the two paid installments, and Atraso keeps only the two overdue
            // ones, 733,30 and 129,90.
            if ((tipo == ListaReceber::Recebido && !p.paga()) || (tipo == ListaReceber::Atraso && !vencida))
                continue;
            d.linhas << p;
            // Received amounts go to total2. Under Receber, installments not yet due also go to
            // total2: 1.726,40, with 863,20 overdue in total1. Under Todas and Geral, the four
            // unpaid installments go to total1 (1.726,40) and the paid ones to total2 (866,20).
            if (p.paga())
                d.total2 += *p.recebido;
            else if (tipo == ListaReceber::Receber && !vencida)
                d.total2 += p.valor;
            else
                d.total1 += p.valor;
        }
        agenda::RelatorioReceber rel;
        return paginas(rel.lista(d));
    };
}

QList<QImage> carne(testkit::AgendaFixture&)
{
    agenda::DadosCarne d;
    d.contato = 7;
    d.nomeContato = QStringLiteral("ANTÔNIO CARLOS PEREIRA");
    d.nomeEmitente = QStringLiteral("BOA VISTA MATERIAIS");
    // The three refrigerator installments, none of them paid.
    d.linhas = parcelas(false, false).mid(0, 3);
    agenda::RelatorioReceber rel;
    return paginas(rel.carne(d));
}

Maker recibo(int modelo, int vias)
{
    // modelo and vias are captured by value. 125050 cents prints as 1.250,50.
    return [modelo, vias](testkit::AgendaFixture&) {
        agenda::DadosRecibo d;
        d.valor = Money::fromCents(125050);
        d.recebi = QStringLiteral("Recebi de");
        d.pagador = QStringLiteral("ANTÔNIO CARLOS PEREIRA");
        d.cnpjCpf = QStringLiteral("123.456.789-09");
        d.motivo = QStringLiteral("pagamento da parcela 1/3 do pedido 2040,");
        d.compl1 = QStringLiteral("geladeira frost free 450 L.");
        d.compl2 = QStringLiteral("Pago em cheque do Banco do Brasil nº 850012.");
        d.cidadeUf = QStringLiteral("Aracaju/SE");
        d.data = kHoje;
        d.modelo = modelo;
        d.vias = vias;
        d.emitente = emitente();
        agenda::RelatorioRecibo rel;
        return paginas(rel.preparar(d));
    };
}

// The direct prints draw on the printer; here into a PDF read back as pictures.
template <class Imprimir> QList<QImage> impressaoDireta(testkit::AgendaFixture& fx, Imprimir imprimir)
{
    // The inner scope destroys the QPdfWriter, which finishes the file before renderPdf reads it.
    // If the print returns 0, no pages are returned.
    const QString pdf = fx.dir.filePath(QStringLiteral("impressao.pdf"));
    {
        QPdfWriter writer(pdf);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setResolution(600);
        if (imprimir(writer) == 0)
            return {};
    }
    return golden::renderPdf(pdf);
}

QList<QImage> aniversariantes(testkit::AgendaFixture& fx)
{
    contatos(*fx.connection);
    data::DataSet ds(*fx.connection);
    // The filter leaves out the company with no birth date. The order puts the two contacts born
    // on 12/03 next to each other, sorted by name.
    ds.setSql(QStringLiteral("SELECT * FROM FONES WHERE DIANASC<>'' ORDER BY MESNASC, DIANASC, NOMEAG"));
    ds.open();
    QList<contacts::ContatoResumo> lista;
    for (ds.first(); !ds.eof(); ds.next()) {
        contacts::ContatoResumo c;
        c.nome = ds.asString(QStringLiteral("NOMEAG"));
        c.diaNasc = ds.asString(QStringLiteral("DIANASC"));
        c.mesNasc = ds.asString(QStringLiteral("MESNASC"));
        c.fone1 = ds.asString(QStringLiteral("FONE1"));
        c.fone2 = ds.asString(QStringLiteral("FONE2"));
        c.fone3 = ds.asString(QStringLiteral("FONE3"));
        c.endereco = ds.asString(QStringLiteral("ENDERECO"));
        c.bairro = ds.asString(QStringLiteral("BAIRRO"));
        c.cidade = ds.asString(QStringLiteral("CIDADE"));
        c.uf = ds.asString(QStringLiteral("UF"));
        c.cep = ds.asString(QStringLiteral("CEP"));
        lista << c;
    }
    return impressaoDireta(fx,
        [&](QPagedPaintDevice& d) { return contacts::imprimirAniversariantes(d, QStringLiteral("ANA"), lista, true); });
}

QList<QImage> consultaFinanceira(testkit::AgendaFixture& fx)
{
    // The table cells arrive already formatted as text. The planned total of 2.540,00 is 1.650,00
    // plus 890,00.
    finance::ConsultaImpressa c;
    c.mes = QStringLiteral("MARÇO/2026");
    c.usuario = QStringLiteral("ANA");
    c.agrupamento = QStringLiteral("CATEGORIA");
    c.tipo = QStringLiteral("DESPESAS");
    c.cabecalhoPrevisto = { QStringLiteral("CATEGORIA"), QStringLiteral("TOTAL") };
    c.previstos = { { QStringLiteral("CASA"), QStringLiteral("1.650,00") },
        { QStringLiteral("EDUCAÇÃO"), QStringLiteral("890,00") } };
    c.cabecalhoOcorrido = { QStringLiteral("CATEGORIA"), QStringLiteral("TOTAL") };
    c.ocorridos = { { QStringLiteral("ALIMENTAÇÃO"), QStringLiteral("687,45") } };
    c.totalPrevisto = Money::fromCents(254000);
    c.totalOcorrido = Money::fromCents(68745);
    return impressaoDireta(fx, [&](QPagedPaintDevice& d) { return finance::imprimirConsulta(d, c); });
}

} // namespace

// Lets a Maker be stored in a QTest data column.
Q_DECLARE_METATYPE(Maker)

class TstAgendaGolden : public QObject
{
    Q_OBJECT

private slots:
    void paginas_data()
    {
        // The tag of each row is passed to golden::check together with the reference folder.
        QTest::addColumn<Maker>("make");
        using agenda::ListaReceber;
        using contacts::ModeloContatos;
        QTest::newRow("compromissos") << Maker(&compromissosDaSemana);
        QTest::newRow("contatos_completo") << listaDeContatos(ModeloContatos::Completo);
        QTest::newRow("contatos_detalhado") << listaDeContatos(ModeloContatos::Detalhado);
        QTest::newRow("contatos_resumido") << listaDeContatos(ModeloContatos::Resumido);
        QTest::newRow("aniversariantes") << Maker(&aniversariantes);
        QTest::newRow("carta_mesclada") << Maker(&cartaMesclada);
        QTest::newRow("etiquetas") << Maker(&etiquetas);
        QTest::newRow("caixa") << Maker(&caixaDoDia);
        QTest::newRow("folha_comprovante") << Maker(&comprovanteDePagamento);
        QTest::newRow("folha_pagamentos") << Maker(&pagamentosDaFolha);
        QTest::newRow("financeiro") << Maker(&financeiroDoMes);
        QTest::newRow("financeiro_consulta") << Maker(&consultaFinanceira);
        QTest::newRow("orcamento") << Maker(&orcamento);
        QTest::newRow("receber_a_receber") << listaReceber(ListaReceber::Receber);
        QTest::newRow("receber_todas") << listaReceber(ListaReceber::Todas);
        QTest::newRow("receber_recebidas") << listaReceber(ListaReceber::Recebido);
        QTest::newRow("receber_em_atraso") << listaReceber(ListaReceber::Atraso);
        QTest::newRow("receber_geral") << listaReceber(ListaReceber::Geral);
        QTest::newRow("receber_carne") << Maker(&carne);
        // Model index 0 is the first receipt layout and 1 the second, as in tst_recibo's modelos
        // rows.
        QTest::newRow("recibo_modelo1") << recibo(0, 1);
        QTest::newRow("recibo_modelo1_duas_vias") << recibo(0, 2);
        QTest::newRow("recibo_modelo2") << recibo(1, 1);
    }

    void paginas()
    {
        QFETCH(Maker, make);
        // A new fixture per row, with two users and a clock fixed at 9:30 on kHoje, so no row sees
        // another row's data.
        testkit::AgendaFixture fx({ QStringLiteral("ANA"), QStringLiteral("BRUNO") }, QDateTime(kHoje, QTime(9, 30)));
        const QList<QImage> pages = make(fx);
        golden::check(pages, golden::sourceFolder(QStringLiteral("tests/agenda/golden/pages")),
            QString::fromLatin1(QTest::currentDataTag()));
    }
};

QTEST_MAIN(TstAgendaGolden)
#include "tst_agenda_golden.moc"
