// Pictures of the receivables for the documentation: the window after a sale
// in ten instalments with two of them settled (one paid short, its remainder
// listed), and the first page of that sale's payment booklet.
//   capturas_receber OUT_DIR
#include "agenda/core/ui/kit/Modal.h"
#include "agenda/finance/emitente/EmitenteDb.h"
#include "agenda/finance/receber/ReceberDb.h"
#include "agenda/finance/receber/reports/RelatorioReceber.h"
#include "agenda/finance/receber/ui/TForm_receber.h"
#include "report/PageSet.h"

#include "support/AgendaFixture.h"
#include "support/ShellStub.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

using namespace agenda;

// Builds a fixture database with one contact and an issuer, then drives the receivables window
// through a sale of ten instalments of 189,90 and settles two of them through the settlement
// dialog. It saves a picture of the window and of the booklet's first page into the directory
// given as the first argument, or the current directory when none is given. The sale must be
// confirmed before the settlements, because each settlement selects a grid row and answers its
// modal dialog through a runner installed just before it. Messages the fixture collected are
// printed at the end, and the program returns 0 even when the booklet page is not written.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString saida = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    testkit::AgendaFixture fx;
    auto& con = *fx.connection;
    testkit::ShellStub desk(con);
    // User 1 is also the user the booklet query at the end reads instalments for, so the sale has
    // to be made under that code.
    desk.current.code = 1;
    desk.current.name = QStringLiteral("ANA");
    desk.current.permRec = true;
    con.execute(QStringLiteral("INSERT INTO FONES (NOMEAG, CIDADE, UF, FONE1, COD_USU, COMPART) VALUES "
                               "('JOSÉ DA SILVA', 'CAMPINAS', 'SP', '(19) 3232-1000', 1, 'N')"));
    // The contact's key comes from the insert just made and is used both for the window and for
    // the booklet data.
    const int jose = int(con.lastInsertId());
    Emitente e;
    e.razaoSocial = QStringLiteral("BOA VISTA COMÉRCIO DE MÓVEIS LTDA");
    e.nomeFantasia = QStringLiteral("MÓVEIS BOA VISTA");
    // The issuer's nomeFantasia is copied into the booklet data further down.
    EmitenteDb::gravar(con, std::nullopt, e);

    TForm_receber janela(desk);
    janela.resize(1100, 620);
    janela.setContato(jose, QStringLiteral("JOSÉ DA SILVA"));
    janela.FormShow();
    janela.show();
    // After BTN_NOVOClick the entry fields are found by object name and filled as a user would
    // type them.
    janela.BTN_NOVOClick();
    QTest::keyClicks(janela.findChild<QLineEdit*>(QStringLiteral("ED_DESCRICAO")), QStringLiteral("SOFÁ 3 LUGARES"));
    auto* valor = janela.findChild<QLineEdit*>(QStringLiteral("ED_VALOR"));
    // Cleared first so the typed digits replace whatever the field already holds instead of being
    // appended to it.
    valor->clear();
    QTest::keyClicks(valor, QStringLiteral("189,90"));
    janela.findChild<QComboBox*>(QStringLiteral("CB_PARCELAS"))->setEditText(QStringLiteral("10"));
    janela.findChild<QDateEdit*>(QStringLiteral("DT_VENCIMENTO"))->setDate(QDate(2026, 2, 10));
    // Queued before confirming so that the question raised by the confirmation gets the answer Yes
    // without waiting for a person.
    fx.services.messages.queueAnswer(platform::Answer::Yes);
    janela.BTN_CONFIRMARClick();

    // The first two instalments settled: the first in full, the second short with its remainder.
    const auto baixar = [&](int linha, const QString& pago) {
        // Row 0 is used both times: after the first settlement, the first open row is the second
        // instalment.
        janela.findChild<QTableWidget*>(QStringLiteral("DBGrid1"))->selectRow(linha);
        // The runner handles every modal dialog opened by EfetuarBaixaClick. Only TForm_baixa gets
        // the paid amount typed, but any dialog gets its BTN_CONFIRMAR clicked, so follow-up
        // questions are accepted too. Capturing pago by reference holds because the runner runs
        // inside EfetuarBaixaClick, while pago is still alive.
        setModalRunner([&](QDialog& d) {
            if (d.objectName() == QLatin1String("TForm_baixa")) {
                auto* p = d.findChild<QLineEdit*>(QStringLiteral("ED_PAGO"));
                p->clear();
                QTest::keyClicks(p, pago);
            }
            d.findChild<QPushButton*>(QStringLiteral("BTN_CONFIRMAR"))->click();
        });
        janela.EfetuarBaixaClick();
    };
    baixar(0, QStringLiteral("189,90"));
    // Paying 150,00 of 189,90 leaves a remainder of 39,90, which is listed as its own instalment.
    baixar(0, QStringLiteral("150,00"));
    // All movement is shown so that the paid instalments appear next to the open ones.
    // processEvents lets the grid refresh before the grab.
    janela.findChild<QRadioButton*>(QStringLiteral("RB_TODAS"))->setChecked(true);
    QApplication::processEvents();
    janela.grab().save(saida + QStringLiteral("/receber-janela.png"));

    DadosCarne d;
    d.contato = jose;
    d.nomeContato = QStringLiteral("JOSÉ DA SILVA");
    d.nomeEmitente = e.nomeFantasia;
    // On an empty table the first sale gets order "1", so this reads the sale's open instalments,
    // the remainder included.
    d.linhas = ReceberDb::abertasDoPedido(con, jose, 1, QStringLiteral("1"));
    RelatorioReceber rel;
    const auto paginas = rel.carne(d).prepare();
    const QImage pagina = paginas->renderPage(1, 110);
    // The page count in the warning shows whether the booklet was laid out at all.
    if (pagina.isNull() || !pagina.save(saida + QStringLiteral("/receber-carne.png")))
        qWarning("booklet page not written: %d pages", paginas->pageCount());
    for (const auto& m : fx.services.messages.messages)
        qInfo("%s", qPrintable(m.text));
    return 0;
}
