// Pictures for the documentation: the quotation window with three lines and a
// discount, the printed quotation, the employee register, the payroll window
// after an advance and the salary, and the payment voucher.
//   capturas_orcamento OUT_DIR
#include "agenda/finance/emitente/EmitenteDb.h"
#include "agenda/finance/folha/FolhaDb.h"
#include "agenda/finance/folha/reports/RelatorioFolha.h"
#include "agenda/finance/folha/ui/TForm_PagtoFunc.h"
#include "agenda/finance/folha/ui/TForm_funcionario.h"
#include "agenda/finance/orcamento/OrcamentoDb.h"
#include "agenda/finance/orcamento/reports/RelatorioOrcamento.h"
#include "agenda/finance/orcamento/ui/TForm_orca.h"
#include "report/PageSet.h"

#include "support/AgendaFixture.h"
#include "support/ShellStub.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace agenda;

namespace {

// Finds a child of root by object name and casts it to T. A missing control stops the run with
// qFatal instead of returning null, so every call below can use the result directly.
template <class T> T* w(QObject* root, const char* nome)
{
    T* c = root->findChild<T*>(QString::fromLatin1(nome));
    if (!c)
        qFatal("control %s not found", nome);
    return c;
}

// Types text into a line edit as a user would: focus first, then clear, then keyClicks. Any
// per-keystroke handler on the edit therefore fires as it does during real typing.
void escrever(QLineEdit* e, const QString& t)
{
    e->setFocus();
    e->clear();
    QTest::keyClicks(e, t);
}

// Lays out the report and saves its first page as an image at resolution 110. A failed prepare or
// a failed save only logs a warning, so the remaining pictures are still produced.
void pagina(report::Report& r, const QString& arquivo)
{
    const auto paginas = r.prepare();
    if (!paginas || paginas->renderPage(1, 110).save(arquivo) == false)
        qWarning("page not written: %s", qPrintable(arquivo));
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // The output folder is the first argument when one is given, otherwise the current directory.
    const QString saida = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    testkit::AgendaFixture fx({ QStringLiteral("ANA CAROLINA") });
    data::Connection& con = *fx.connection;
    Emitente e;
    e.nomeFantasia = QStringLiteral("BOA VISTA MATERIAIS");
    e.razaoSocial = QStringLiteral("BOA VISTA COMERCIO DE MATERIAIS LTDA");
    e.endereco = QStringLiteral("RUA DAS FLORES, 120");
    e.bairro = QStringLiteral("CENTRO");
    e.cidade = QStringLiteral("CAMPINAS");
    e.uf = QStringLiteral("SP");
    e.cep = QStringLiteral("13010-000");
    e.fone = QStringLiteral("(19) 3232-0000");
    e.cnpj = QStringLiteral("11.222.333/0001-81");
    e.inscricao = QStringLiteral("244.555.666.777");
    // The printed quotation below reads this record through EmitenteDb::ler, and the payroll
    // papers take the company name through EmitenteDb::nomeEmpresa. It must therefore be written
    // before either report is prepared.
    EmitenteDb::gravar(con, std::nullopt, e);
    // The codes returned for the three items are what gets typed into ED_CODIGO later. For
    // example, tinta with quantity 4 at 289,90 makes one quotation line.
    const qint64 tinta = OrcamentoDb::gravarItem(
        con, {}, { 0, QStringLiteral("TINTA ACRILICA 18L"), *platform::Money::parse(QStringLiteral("289,90")) });
    const qint64 rolo = OrcamentoDb::gravarItem(
        con, {}, { 0, QStringLiteral("ROLO DE LA 23CM"), *platform::Money::parse(QStringLiteral("24,50")) });
    const qint64 mao = OrcamentoDb::gravarItem(
        con, {}, { 0, QStringLiteral("MAO DE OBRA - PINTURA (M2)"), *platform::Money::parse(QStringLiteral("18,00")) });
    testkit::ShellStub desk(con);
    desk.current.name = QStringLiteral("ANA CAROLINA");
    desk.current.permOrca = true;
    desk.current.permFolha = true;

    {
        TForm_orca orca(desk);
        orca.show();
        w<QPushButton>(&orca, "BTN_NOVO")->click();
        escrever(w<QLineEdit>(&orca, "ED_ORCAPARA"), QStringLiteral("CONDOMINIO JARDIM DAS PALMEIRAS"));
        const std::pair<qint64, const char*> linhas[] = { { tinta, "4" }, { rolo, "3" }, { mao, "120" } };
        for (const auto& [cod, qt] : linhas) {
            escrever(w<QLineEdit>(&orca, "ED_CODIGO"), QString::number(cod));
            // The exit handler is called by hand because typing alone never leaves the field. It
            // looks the item up before its quantity is typed and BTN_INCLUIR adds the line.
            orca.ED_CODIGOExit();
            escrever(w<QLineEdit>(&orca, "ED_QTE"), QString::fromLatin1(qt));
            orca.BTN_INCLUIRClick();
        }
        escrever(w<QLineEdit>(&orca, "ED_PCT_DESC"), QStringLiteral("5"));
        // The change handler is run explicitly after the 5 is typed, so the discount and the total
        // are recomputed before saving.
        orca.ED_PCT_DESCChange();
        orca.BTN_SALVARClick();
        // Pending events are processed so the grabbed image shows the window after the save.
        QApplication::processEvents();
        orca.grab().save(saida + QStringLiteral("/orcamento-janela.png"));
        RelatorioOrcamento rel;
        pagina(rel.preparar(orca.orcamento(), EmitenteDb::ler(con), desk.current.name),
            saida + QStringLiteral("/orcamento-impresso.png"));
    }

    Funcionario f;
    f.nome = QStringLiteral("JOAO PEREIRA DA SILVA");
    f.cargo = QStringLiteral("Vendedor");
    f.cpf = QStringLiteral("52998224725");
    f.cidade = QStringLiteral("CAMPINAS");
    f.uf = QStringLiteral("SP");
    f.admissao = QDate(2025, 2, 3);
    f.salario = platform::Money::fromUnits(2200);
    f.email = QStringLiteral("joao@boavista.com.br");
    // The employee is written straight to the database. The code it returns is kept in f.codigo
    // and then typed into the payroll window.
    f.codigo = FolhaDb::gravarFuncionario(con, {}, f);
    {
        TForm_funcionario cad(desk);
        cad.show();
        QApplication::processEvents();
        cad.grab().save(saida + QStringLiteral("/funcionario-cadastro.png"));
    }
    {
        TForm_PagtoFunc folha(desk);
        folha.show();
        escrever(w<QLineEdit>(&folha, "ED_CODFUNC"), QString::number(f.codigo));
        // The employee is looked up by the exit handler before BTN_ABRIR is clicked; the two
        // payments below are entered after that.
        folha.ED_CODFUNCExit();
        folha.BTN_ABRIRClick();
        const std::pair<const char*, const char*> pagamentos[]
            = { { "vale (adiantamento)", "800,00" }, { "salario mes", "1.400,00" } };
        for (const auto& [descr, valor] : pagamentos) {
            escrever(w<QLineEdit>(&folha, "ED_DESCRICAO"), QString::fromLatin1(descr));
            escrever(w<QLineEdit>(&folha, "ED_VALOR"), QString::fromLatin1(valor));
            // ED_VALORExit runs as if the user had left the value field, before BTN_INCLUIR adds
            // the payment.
            folha.ED_VALORExit();
            folha.BTN_INCLUIRClick();
        }
        QApplication::processEvents();
        folha.grab().save(saida + QStringLiteral("/folha-pagamentos.png"));
        // The voucher shows the first payment returned for the last period listed for this
        // employee.
        const auto periodo = FolhaDb::periodos(con, f.codigo).constLast();
        ComprovantePagamento comp;
        pagina(
            comp.preparar(FolhaDb::pagamentos(con, periodo.codigo).constFirst(), f.nome, EmitenteDb::nomeEmpresa(con)),
            saida + QStringLiteral("/folha-comprovante.png"));
        RelatorioPagamentos rel;
        // The report uses a default filter and a fixed date, so the picture is the same on every
        // run.
        pagina(rel.preparar(con, FiltroRelatorioFolha {}, EmitenteDb::nomeEmpresa(con), QDate(2026, 3, 10)),
            saida + QStringLiteral("/folha-relatorio.png"));
    }
    // The stub services collect messages instead of showing them, so they are echoed to the log.
    for (const auto& m : fx.services.messages.messages)
        qInfo("%s", qPrintable(m.text));
    return 0;
}
