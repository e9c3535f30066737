// Pictures of the ledger for the documentation: the desk with the finance
// panel after a purchase in ten instalments (one of them marked occurred), and
// the first page of the month's finance report.
//   capturas_financeiro OUT_DIR
#include "agenda/core/data/Schema.h"
#include "agenda/core/ui/TForm1_plus.h"
#include "agenda/core/ui/kit/Modal.h"
#include "agenda/finance/ledger/FinanceiroDb.h"
#include "agenda/finance/ledger/ui/InstallFinanceiro.h"
#include "agenda/finance/ledger/ui/TPanel_financeiro.h"
#include "platform/ProgramFolder.h"
#include "platform/Services.h"
#include "report/PageSet.h"
#include "report/Report.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

using namespace agenda;

namespace {

template <class T> T* w(QObject* root, const char* nome)
{
    T* c = root->findChild<T*>(QString::fromLatin1(nome));
    if (!c)
        qFatal("control %s not found", nome);
    return c;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString saida = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    // The database lives in a temporary folder that QTemporaryDir removes when dir goes out of
    // scope, so nothing carries over between runs.
    QTemporaryDir dir;
    platform::ScriptedServices services;
    // A fixed clock keeps the panel's month and today in step with the entries below, which all
    // fall in that same month and year.
    services.clock.set(QDateTime(QDate(2026, 3, 10), QTime(9, 30)));
    platform::setProgramFolder(dir.path());
    data::Schema::create(dir.path());
    data::Connection con(dir.path());
    // User code 1 matches the CurrentUser built below and the owner passed to incluirLancamento,
    // so the panel lists these entries.
    con.execute(QStringLiteral("INSERT INTO SENHAS (COD_USU, USUARIO, TIPO) VALUES (1, 'ANA CAROLINA', 'INICIAL')"));
    for (const char* c : { "CASA", "ELETRODOMÉSTICOS", "MERCADO", "SALÁRIO" })
        finance::incluirNaLista(con, finance::Lista::Categoria, QString::fromUtf8(c));
    for (const char* e : { "DINHEIRO", "CARTÃO", "PIX" })
        finance::incluirNaLista(con, finance::Lista::Especie, QString::fromUtf8(e));
    // Adds one entry owned by user 1: the amount is in cents, the day falls in the fixed month,
    // and the fixed today goes along with it.
    auto lanc = [&](const char* descr, finance::Tipo tipo, const char* cat, const char* esp, qint64 cents, int dia) {
        finance::Lancamento l;
        l.descricao = QString::fromUtf8(descr);
        l.tipo = tipo;
        l.categoria = QString::fromUtf8(cat);
        l.especie = QString::fromUtf8(esp);
        l.valor = platform::Money::fromCents(cents);
        l.data = QDate(2026, 3, dia);
        finance::incluirLancamento(con, 1, l, QDate(2026, 3, 10));
    };
    // 480000 cents is R$ 4.800,00, the only income against three expenses.
    lanc("SALÁRIO DE MARÇO", finance::Tipo::Receita, "SALÁRIO", "PIX", 480000, 5);
    lanc("SUPERMERCADO", finance::Tipo::Despesa, "MERCADO", "CARTÃO", 61237, 7);
    lanc("CONTA DE LUZ", finance::Tipo::Despesa, "CASA", "DINHEIRO", 18950, 10);
    lanc("ALUGUEL", finance::Tipo::Despesa, "CASA", "PIX", 150000, 15);

    CurrentUser user;
    user.code = 1;
    user.name = QStringLiteral("ANA CAROLINA");
    TForm1_plus desk(con, user);
    installFinanceiro(desk);
    // The panel is reached through the FinanceiroApi that installFinanceiro registers; the cast
    // gives null if that service is of another type.
    auto* painel = dynamic_cast<TPanel_financeiro*>(desk.services().find<FinanceiroApi>());
    desk.show();
    // Clicking the icon opens the finance panel on the desk, which the later grab captures.
    desk.clickIcon(QStringLiteral("img_financeiro"));

    // A purchase in ten instalments, as typed.
    QTest::mouseClick(w<QPushButton>(painel, "BitBtn26"), Qt::LeftButton);
    QTest::keyClicks(w<QLineEdit>(painel, "Edit_descricao"), QStringLiteral("GELADEIRA NOVA"));
    QTest::keyClicks(w<QLineEdit>(painel, "Edit_DR"), QStringLiteral("d"));
    auto* cat = w<QComboBox>(painel, "ComboBox_categoria");
    cat->setCurrentIndex(cat->findText(QStringLiteral("ELETRODOMÉSTICOS")));
    QTest::keyClicks(w<QLineEdit>(painel, "Edit_valor"), QStringLiteral("389,90"));
    auto* esp = w<QComboBox>(painel, "ComboBox_especie");
    esp->setCurrentIndex(esp->findText(QStringLiteral("CARTÃO")));
    QTest::keyClicks(w<QLineEdit>(painel, "Edit_data"), QStringLiteral("12/03/2026"));
    auto* parcelas = w<QComboBox>(painel, "ComboBox_parcelas");
    parcelas->setCurrentIndex(parcelas->findText(QStringLiteral("10")));
    // BitBtn24 saves what was typed, writing all ten instalments.
    QTest::mouseClick(w<QPushButton>(painel, "BitBtn24"), Qt::LeftButton);

    // The first instalment was paid early, on the 11th.
    const qint64 id = con.scalar(QStringLiteral("SELECT MIN(AUTOCOD_F) FROM FINANCEIRO WHERE DESCRICAO LIKE "
                                                "'GELADEIRA%'"))
                          .toLongLong();
    painel->selecionar(id);
    // Opens the occurred-date box for the selected instalment; its date field comes prefilled,
    // hence the clear before typing.
    w<QAction>(painel, "Marcarprevisocomjocorrida1")->trigger();
    auto* data = w<QLineEdit>(painel, "Edit_data_ocorreu");
    data->clear();
    QTest::keyClicks(data, QStringLiteral("11/03/26"));
    // Button1 confirms the typed date; being in the shown month, it raises no question.
    QTest::mouseClick(w<QPushButton>(painel, "Button1"), Qt::LeftButton);
    painel->selecionar(id);
    // Pending paint events run before the grab so the picture shows the refreshed grid and totals.
    QApplication::processEvents();
    desk.grab().save(saida + QStringLiteral("/financeiro-painel.png"));

    // The month's report, all entries grouped by category.
    painel->setImpressao([&](report::Report& r, const QString&) {
        const auto paginas = r.prepare();
        const QImage pagina = paginas->renderPage(1, 110);
        if (pagina.isNull() || !pagina.save(saida + QStringLiteral("/financeiro-relatorio.png")))
            qWarning("report page not written: %d pages, %s", paginas->pageCount(), qPrintable(r.errors().join(u';')));
    });
    // Answers the report dialog that Img_imprimir opens: BitBtn_imprimir runs the callback above,
    // and the dialog is grabbed only after that click.
    setModalRunner([&](QDialog& d) {
        QTest::mouseClick(w<QPushButton>(&d, "BitBtn_imprimir"), Qt::LeftButton);
        d.grab().save(saida + QStringLiteral("/financeiro-relatorios-dialogo.png"));
    });
    QTest::mouseClick(w<QPushButton>(painel, "Img_imprimir"), Qt::LeftButton);
    // Every message the panel showed through the scripted services is echoed to the log.
    for (const auto& m : services.messages.messages)
        qInfo("%s", qPrintable(m.text));
    // The program folder is reset before dir removes the folder it points to.
    platform::setProgramFolder(QString());
    return 0;
}
