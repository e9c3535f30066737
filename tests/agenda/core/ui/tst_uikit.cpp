/*
 * Exercises the UI kit's helpers with data-driven Qt Test slots. Each *_data slot lists rows of
 * inputs and expected results, and the paired slot fetches one row, builds throwaway widgets on
 * the stack, calls one kit function and checks what it did. The cases cover navigation buttons,
 * runModal and how windows and boxes stack, column sizing, the window key filter, grid context
 * menus, the dbStep/dbValue family with scripted message services, the line-edit factories and
 * nested BusyCursor scopes. Several slots show real windows and wait until they are exposed, so
 * they need a display.
 */
#include "agenda/core/ui/kit/Empilhamento.h"
#include "agenda/core/ui/kit/Modal.h"
#include "agenda/core/ui/kit/UiKit.h"
#include "platform/Services.h"

#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QWidget>

using namespace agenda;

class TstUiKit : public QObject
{
    Q_OBJECT
private slots:
    void navegacao_data();
    void navegacao();
    void empilhamento_data();
    void empilhamento();
    void caixaSobreAJanelaModal();
    void colunasMostramOConteudo_data();
    void colunasMostramOConteudo();
    void teclas_data();
    void teclas();
    void enterNaoApertaBotao();
    void menuDaGradeEscolheALinha_data();
    void menuDaGradeEscolheALinha();
    void falhaDoBanco_data();
    void falhaDoBanco();
    void passosQueDevolvem_data();
    void passosQueDevolvem();
    void caixas_data();
    void caixas();
    void esperaAninhada();
};

namespace {

// Counts the times Qt told a window that a modal window blocks it.
struct Bloqueios : QObject
{
    // Incremented by eventFilter on each WindowBlocked event, so it stays 0 for a window that was
    // never blocked.
    int vezes = 0;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::WindowBlocked)
            ++vezes;
        // Returning false lets the event reach the window as usual, because the filter only
        // counts.
        return false;
    }
};

} // namespace

void TstUiKit::navegacao_data()
{
    QTest::addColumn<QString>("botao");
    // The index the callback must receive from the named button, at current index 1 with a count
    // of 5: first gives 0, previous 1-1=0, next 1+1=2 and last 5-1=4.
    QTest::addColumn<int>("pedida");
    // Standing on the second of five records.
    QTest::newRow("primeiro") << "BTN_PRIMEIRO" << 0;
    QTest::newRow("anterior") << "BTN_ANTERIOR" << 0;
    QTest::newRow("proximo") << "BTN_PROXIMO" << 2;
    QTest::newRow("ultimo") << "BTN_ULTIMO" << 4;
}

void TstUiKit::navegacao()
{
    QFETCH(QString, botao);
    QFETCH(int, pedida);
    QWidget janela;
    auto* barra = new QHBoxLayout(&janela);
    // Read through the first lambda. The value 1, together with the count of 5, produces the
    // expected indices in navegacao_data.
    int atual = 1;
    QList<int> pedidas;
    // The arguments are the layout, the parent, a getter for the current index, a getter for the
    // count and a callback that records each requested index.
    const QList<QPushButton*> botoes = botoesNavegacao(
        barra, &janela, [&atual] { return atual; }, [] { return 5; }, [&pedidas](int i) { pedidas << i; });
    QCOMPARE(botoes.size(), 4);
    QCOMPARE(barra->count(), 4);
    // Buttons are looked up by object name, so the kit must give them the names used in
    // navegacao_data.
    auto* b = janela.findChild<QPushButton*>(botao);
    QVERIFY(b);
    // Enter in an edit box of the window must not press a navigation button.
    QVERIFY(!b->autoDefault());
    b->click();
    // One click must produce exactly one request with the row's index. No request, or a second
    // one, fails here.
    QCOMPARE(pedidas, QList<int> { pedida });
}

// A modal window opened through runModal: over whom, on top or not, and what it blocks.
void TstUiKit::empilhamento_data()
{
    QTest::addColumn<bool>("notaNaTela"); // a stay-on-top window without parent, as a pinned note
    QTest::newRow("a note on the screen: the window stays on top too") << true;
    QTest::newRow("nothing on top: an ordinary window") << false;
}

void TstUiKit::empilhamento()
{
    QFETCH(bool, notaNaTela);
    // Clears any modal runner set earlier, so runModal is called with none set.
    setModalRunner(nullptr);
    QWidget desk;
    desk.resize(400, 300);
    desk.show();
    // A parentless, frameless tool window that stays on top. It is shown only in the first data
    // row.
    QWidget nota(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    nota.resize(120, 100);
    Bloqueios daNota;
    Bloqueios doDesk;
    // Each filter counts WindowBlocked events for its own window, which lets the test tell which
    // windows the dialog blocked.
    nota.installEventFilter(&daNota);
    desk.installEventFilter(&doDesk);
    if (notaNaTela)
        nota.show();
    QVERIFY(QTest::qWaitForWindowExposed(&desk));
    // haJanelaNoTopo must report a shown stay-on-top window and report nothing while the note
    // stays hidden.
    QCOMPARE(haJanelaNoTopo(), notaNaTela);

    QDialog janela(&desk);
    janela.resize(200, 100);
    bool noTopo = false;
    Qt::WindowModality modalidade = Qt::NonModal;
    QWidget* dona = nullptr;
    // runModal does not return while the dialog is up, so the checks run from a timer 50 ms later.
    // Its accept() is what lets runModal return.
    QTimer::singleShot(50, &janela, [&] {
        noTopo = janela.windowFlags() & Qt::WindowStaysOnTopHint;
        modalidade = janela.windowModality();
        dona = janelaDona();
        janela.accept();
    });
    // runModal hands back the dialog's result code, here Accepted from the timer.
    QCOMPARE(runModal(janela), int(QDialog::Accepted));
    QCOMPARE(noTopo, notaNaTela);
    // Window modality blocks only the dialog's parent chain, so desk is blocked and the parentless
    // note is not.
    QCOMPARE(modalidade, Qt::WindowModal);
    QCOMPARE(dona, &janela); // a box shown meanwhile belongs over the modal window
    // The desk under it is blocked; the note beside it keeps its buttons.
    QVERIFY(doDesk.vezes > 0);
    // The note has no parent, so a window-modal dialog over desk must never block it.
    QCOMPARE(daNota.vezes, 0);
}

// A message box shown while a modal window is open comes over that window,
// above a stay-on-top window of the agenda.
void TstUiKit::caixaSobreAJanelaModal()
{
    QWidget nota(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint);
    nota.show();
    QDialog janela;
    janela.setModal(true);
    janela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&janela));
    // While a modal dialog is shown, janelaDona returns that dialog, so a box created with it as
    // parent opens over the dialog.
    QCOMPARE(janelaDona(), &janela);
    QMessageBox caixa(QMessageBox::Information, QStringLiteral("T"), QStringLiteral("Atividade excluída com Sucesso!"),
        QMessageBox::Ok, janelaDona());
    // With a stay-on-top note and a modal dialog shown, prepararSobreposicao must keep the dialog
    // as parent and add the stay-on-top hint, so the box is not hidden under the note.
    prepararSobreposicao(caixa);
    QCOMPARE(caixa.parentWidget(), &janela);
    QVERIFY(caixa.windowFlags() & Qt::WindowStaysOnTopHint);
    janela.hide();
    nota.hide();
    // With nothing of the agenda on top, a box is an ordinary window.
    QMessageBox outra(QMessageBox::Information, QStringLiteral("T"), QStringLiteral("x"));
    prepararSobreposicao(outra);
    QVERIFY(!(outra.windowFlags() & Qt::WindowStaysOnTopHint));
}

void TstUiKit::colunasMostramOConteudo_data()
{
    QTest::addColumn<int>("largura"); // of the window
    QTest::addColumn<QStringList>("titulos");
    QTest::addColumn<QStringList>("linha");
    // Index of the column set to Stretch among the others.
    QTest::addColumn<int>("elastica");
    const QStringList receber = { QStringLiteral("Pedido"), QStringLiteral("DESCRIÇÃO"), QStringLiteral("PARC"),
        QStringLiteral("VALOR"), QStringLiteral("VENCTO"), QStringLiteral("DESCONTO"), QStringLiteral("Juros/Multa"),
        QStringLiteral("DATA PAGTO"), QStringLiteral("RECEBIDO"), QStringLiteral("MEIO PAGTO") };
    const QStringList parcela = { QStringLiteral("000123"), QStringLiteral("CONSERTO DO TELHADO E DA CALHA"),
        QStringLiteral("01/12"), QStringLiteral("1.250,00"), QStringLiteral("10/03/26"), QStringLiteral("0,00"),
        QStringLiteral("12,50"), QStringLiteral("10/03/26"), QStringLiteral("1.262,50"), QStringLiteral("Dinheiro") };
    // Ten columns at 980 px. In every row, each column must end up wider than the wider of its
    // title and its cell text.
    QTest::newRow("nine fixed columns and a stretch one") << 980 << receber << parcela << 1;
    QTest::newRow("few columns: the elastic one fills")
        << 600 << QStringList { QStringLiteral("CÓDIGO"), QStringLiteral("NOME") }
        << QStringList { QStringLiteral("0001"), QStringLiteral("ANA") } << 1;
    QStringList longa = parcela;
    // A description meant to push the total width past the 640 px viewport, so the horizontal
    // scroll bar must get a range.
    longa[1] = QStringLiteral("PAGAMENTO DO FINANCIAMENTO DA MOTO HONDA ATE  1/12");
    QTest::newRow("more than the window: it scrolls") << 640 << receber << longa << 1;
}

void TstUiKit::colunasMostramOConteudo()
{
    QFETCH(int, largura);
    QFETCH(QStringList, titulos);
    QFETCH(QStringList, linha);
    QFETCH(int, elastica);
    QWidget janela;
    janela.resize(largura, 400);
    auto* grade = new QTableWidget(0, int(titulos.size()), &janela);
    grade->setHorizontalHeaderLabels(titulos);
    // As the windows used to ask: one column stretched among fixed ones.
    grade->horizontalHeader()->setSectionResizeMode(elastica, QHeaderView::Stretch);
    auto* layout = new QHBoxLayout(&janela);
    layout->addWidget(grade);
    // Runs before any row exists. The later checks require the columns to still fit text added
    // afterwards, once pending events are processed.
    ajustarColunas(grade, elastica);
    janela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&janela));
    // Filled after the adjustment, as windows do on every query.
    grade->setRowCount(3);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < linha.size(); ++c)
            grade->setItem(r, c, new QTableWidgetItem(linha.at(c)));
    // Lets pending layout and resize work run before the widths are measured.
    QApplication::processEvents();
    const QFontMetrics fm(grade->font());
    int total = 0;
    for (int c = 0; c < titulos.size(); ++c) {
        // Needed width is the wider of cell text and title in the grid's font. Widths must be
        // strictly greater, which leaves room for cell margins.
        const int texto = qMax(fm.horizontalAdvance(linha.at(c)), fm.horizontalAdvance(titulos.at(c)));
        QVERIFY2(grade->columnWidth(c) > texto,
            qPrintable(QStringLiteral("%1: %2 px for %3 px").arg(titulos.at(c)).arg(grade->columnWidth(c)).arg(texto)));
        total += grade->columnWidth(c);
    }
    // The columns fill the grid; when they need more, the grid scrolls sideways.
    QVERIFY(total >= grade->viewport()->width());
    // The scroll bar must have a range exactly when the columns overflow the viewport.
    QCOMPARE(grade->horizontalScrollBar()->maximum() > 0, total > grade->viewport()->width());
    // A narrower window: still nothing squeezed.
    janela.resize(largura / 2, 400);
    QApplication::processEvents();
    for (int c = 0; c < titulos.size(); ++c)
        QVERIFY(grade->columnWidth(c) > fm.horizontalAdvance(linha.at(c)));
}

void TstUiKit::teclas_data()
{
    QTest::addColumn<int>("tecla");
    // True sets Enter::Parado (Enter is held), false sets Enter::Segue (Enter goes on).
    QTest::addColumn<bool>("enterParado");
    // teclaDaJanela's return value: true when it consumed the key.
    QTest::addColumn<bool>("usada");
    // Whether the help callback must run exactly once.
    QTest::addColumn<bool>("ajuda");
    // F1 is consumed and opens help in both Enter modes. Return and keypad Enter are consumed only
    // when held. Escape and F2 pass through in either mode.
    QTest::newRow("F1 opens the help") << int(Qt::Key_F1) << false << true << true;
    QTest::newRow("F1 with Enter held") << int(Qt::Key_F1) << true << true << true;
    QTest::newRow("Enter goes on to the window") << int(Qt::Key_Return) << false << false << false;
    QTest::newRow("Enter held") << int(Qt::Key_Return) << true << true << false;
    QTest::newRow("keypad Enter held") << int(Qt::Key_Enter) << true << true << false;
    QTest::newRow("Escape goes on") << int(Qt::Key_Escape) << true << false << false;
    QTest::newRow("F2 goes on") << int(Qt::Key_F2) << true << false << false;
}

void TstUiKit::teclas()
{
    QFETCH(int, tecla);
    QFETCH(bool, enterParado);
    QFETCH(bool, usada);
    QFETCH(bool, ajuda);
    // A plain press with no modifiers, handed to teclaDaJanela directly, with no widget involved.
    QKeyEvent evento(QEvent::KeyPress, tecla, Qt::NoModifier);
    int ajudas = 0;
    QCOMPARE(teclaDaJanela(
                 &evento, [&ajudas] { ++ajudas; }, enterParado ? Enter::Parado : Enter::Segue),
        usada);
    // Help runs once for F1 and never for any other key.
    QCOMPARE(ajudas, ajuda ? 1 : 0);
}

// Enter in a field of a dialog never presses a button made by the kit (it
// would save or close the window behind the user's back).
void TstUiKit::enterNaoApertaBotao()
{
    QDialog janela;
    auto* layout = new QHBoxLayout(&janela);
    auto* campo = new QLineEdit(&janela);
    layout->addWidget(campo);
    // A kit button with object name BTN_GRAVAR and the mnemonic text &Gravar.
    QPushButton* gravar = botao(&janela, QStringLiteral("BTN_GRAVAR"), QStringLiteral("&Gravar"));
    layout->addWidget(gravar);
    int cliques = 0;
    connect(gravar, &QPushButton::clicked, &janela, [&cliques] { ++cliques; });
    janela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&janela));
    campo->setFocus();
    // In a QDialog, Return in a line edit would click a default or auto-default button. Zero
    // clicks and a still-visible dialog show that the kit button takes no part.
    QTest::keyClick(campo, Qt::Key_Return);
    QCOMPARE(cliques, 0);
    QVERIFY(janela.isVisible());
    QCOMPARE(gravar->objectName(), QStringLiteral("BTN_GRAVAR"));
}

void TstUiKit::menuDaGradeEscolheALinha_data()
{
    QTest::addColumn<int>("linha"); // the row clicked, -1 below the rows
    QTest::newRow("on the third row") << 2;
    QTest::newRow("on the first row") << 0;
    QTest::newRow("below the rows") << -1;
}

void TstUiKit::menuDaGradeEscolheALinha()
{
    QFETCH(int, linha);
    QTableWidget grade(3, 2);
    grade.resize(300, 300);
    grade.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grade));
    auto* menu = new QMenu(&grade);
    menu->addAction(QStringLiteral("Excluir"));
    QList<int> escolhidas;
    // The kit must switch the grid to a custom context-menu policy and, on each request, pass the
    // row under the point to the callback and show the menu.
    menuDaGrade(&grade, menu, [&escolhidas](int l) { escolhidas << l; });
    QCOMPARE(grade.contextMenuPolicy(), Qt::CustomContextMenu);
    // A real row gives the centre of its first cell. The value -1 gives a point 5 px above the
    // viewport's bottom, below the three short rows, where there is no row.
    const QPoint ponto = linha >= 0 ? grade.visualRect(grade.model()->index(linha, 0)).center()
                                    : QPoint(5, grade.viewport()->height() - 5);
    // Emitting the signal directly takes the same connection path as a right click, without
    // synthesizing mouse input.
    emit grade.customContextMenuRequested(ponto);
    // The callback sees the row under the point, or -1 over empty space, exactly once.
    QCOMPARE(escolhidas, QList<int> { linha });
    QVERIFY(menu->isVisible());
    // Hides the menu that the request showed.
    menu->hide();
}

void TstUiKit::falhaDoBanco_data()
{
    QTest::addColumn<bool>("falha");
    QTest::newRow("the step fails") << true;
    QTest::newRow("the step runs") << false;
}

// A window's own words for a failure: the handler gets the engine's error and
// the step says it failed, so the window leaves things as they were.
void TstUiKit::falhaDoBanco()
{
    QFETCH(bool, falha);
    QStringList vistas;
    bool feito = false;
    // dbStep runs the step. A thrown DbError goes to the handler and the step returns false. With
    // no throw it returns true and the handler is never called.
    const bool ok = dbStep(
        [&] {
            if (falha)
                throw data::DbError(QStringLiteral("disco cheio"));
            feito = true;
        },
        [&vistas](const data::DbError& e) { vistas << e.text(); });
    QCOMPARE(ok, !falha);
    QCOMPARE(feito, !falha);
    // On failure the handler sees the engine's text exactly once.
    QCOMPARE(vistas, falha ? QStringList { QStringLiteral("disco cheio") } : QStringList {});
}

// Selects which kit call reads the value. Each enumerator's comment names the call.
enum class Jeito {
    Texto, // dbValue(step, failureText, title)
    Palavras, // dbValue(step, aoFalhar)
    Mensagem, // dbValue(step, mensagemComDetalhe(text))
    Quieto, // dbValueQuiet(step)
    PassoQuieto, // dbStepQuiet(step)
};

void TstUiKit::passosQueDevolvem_data()
{
    QTest::addColumn<int>("jeito");
    QTest::addColumn<int>("falha"); // 0: none, 1: the engine's failure, 2: another copy changed the row
    QTest::addColumn<QString>("caixa"); // the one box shown; empty: none
    QTest::addColumn<QString>("titulo");

    // Expected box for Texto: the caller's failure text, two carriage returns, then a detail line
    // carrying the engine's message.
    const QString lido = QStringLiteral("Falha ao ler.\r\rDetalhe do erro: disco cheio");
    QTest::newRow("text, read") << int(Jeito::Texto) << 0 << QString() << QString();
    QTest::newRow("text, failed") << int(Jeito::Texto) << 1 << lido << QStringLiteral("Contas");
    // A conflict shows the ConflictError's own text instead of the failure text, still under the
    // caller's title.
    QTest::newRow("text, another copy") << int(Jeito::Texto) << 2
                                        << data::ConflictError({ QStringLiteral("NOME") }).text()
                                        << QStringLiteral("Contas");
    QTest::newRow("own words, read") << int(Jeito::Palavras) << 0 << QString() << QString();
    // With erroComDetalhe the prefix runs straight into the engine's message, and the box has no
    // title.
    QTest::newRow("own words, failed") << int(Jeito::Palavras) << 1 << QStringLiteral("Sem contas: disco cheio")
                                       << QString();
    QTest::newRow("plain box, failed") << int(Jeito::Mensagem) << 1 << QStringLiteral("Sem contas.\r\rdisco cheio")
                                       << QString();
    QTest::newRow("quiet value, read") << int(Jeito::Quieto) << 0 << QString() << QString();
    QTest::newRow("quiet value, failed") << int(Jeito::Quieto) << 1 << QString() << QString();
    QTest::newRow("quiet step, runs") << int(Jeito::PassoQuieto) << 0 << QString() << QString();
    // The quiet step also swallows the ConflictError and shows nothing.
    QTest::newRow("quiet step, failed") << int(Jeito::PassoQuieto) << 2 << QString() << QString();
}

// A step that reads a value hands it over, or nothing after telling the
// failure as its caller asked (the quiet ones tell nothing); the value is a
// copy, even of a reference the step returns.
void TstUiKit::passosQueDevolvem()
{
    QFETCH(int, jeito);
    QFETCH(int, falha);
    QFETCH(QString, caixa);
    QFETCH(QString, titulo);
    // The kit's boxes are read back from servicos.messages: text, title and icon.
    platform::ScriptedServices servicos;
    QString guardado = QStringLiteral("42");
    // Returns a reference to guardado, so a value that kept the reference would see the later
    // change.
    const auto ler = [&]() -> const QString& {
        if (falha == 1)
            throw data::DbError(QStringLiteral("disco cheio"));
        if (falha == 2)
            throw data::ConflictError({ QStringLiteral("NOME") });
        return guardado;
    };
    std::optional<QString> valor;
    switch (Jeito(jeito)) {
    case Jeito::Texto:
        valor = dbValue(ler, QStringLiteral("Falha ao ler."), QStringLiteral("Contas"));
        break;
    case Jeito::Palavras:
        valor = dbValue(ler, erroComDetalhe(QStringLiteral("Sem contas: ")));
        break;
    case Jeito::Mensagem:
        valor = dbValue(ler, mensagemComDetalhe(QStringLiteral("Sem contas.")));
        break;
    case Jeito::Quieto:
        valor = dbValueQuiet(ler);
        break;
    case Jeito::PassoQuieto:
        // dbStepQuiet reports only success, so the test copies guardado itself.
        if (dbStepQuiet([&] { ler(); }))
            valor = guardado;
        break;
    }
    // Changed after the call: valor must still hold 42, which shows it was copied out of the
    // returned reference.
    guardado = QStringLiteral("mudou");
    // Either failure kind, 1 or 2, leaves no value.
    QCOMPARE(valor, falha ? std::nullopt : std::optional<QString>(QStringLiteral("42")));
    if (caixa.isEmpty()) {
        QVERIFY(servicos.messages.messages.empty());
        return;
    }
    QCOMPARE(servicos.messages.messages.size(), size_t(1));
    // Compared in the form MessageService::toDisplay gives the expected text.
    QCOMPARE(servicos.messages.lastText(), platform::MessageService::toDisplay(caixa));
    QCOMPARE(servicos.messages.messages.back().title, titulo);
    // The kit's warning, the window's error box, or a plain box.
    const platform::MsgIcon icone = Jeito(jeito) == Jeito::Texto ? platform::MsgIcon::Warning
        : Jeito(jeito) == Jeito::Palavras                        ? platform::MsgIcon::Error
                                                                 : platform::MsgIcon::None;
    QCOMPARE(servicos.messages.messages.back().icon, icone);
}

void TstUiKit::caixas_data()
{
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<QString>("texto"); // what the window reads
    QTest::addColumn<bool>("oculto"); // shown as dots
    QTest::newRow("plain box takes all") << "livre"
                                         << "Rua A, 10"
                                         << "Rua A, 10" << false;
    // A limit of 5 keeps the first five of the eight typed letters.
    QTest::newRow("limit cuts what is typed") << "maximo5"
                                              << "ABCDEFGH"
                                              << "ABCDE" << false;
    QTest::newRow("read-only takes nothing") << "somenteLeitura"
                                             << "abc"
                                             << "" << false;
    QTest::newRow("mask places the separators") << "cep"
                                                << "12345678"
                                                << "12.345-678" << false;
    // The 99.999-999 mask drops letters, and its separators stay even when no digit fills them.
    QTest::newRow("mask refuses letters") << "cep"
                                          << "1a2b"
                                          << "12.-" << false;
    QTest::newRow("date keeps its slashes") << "data"
                                            << "25122026"
                                            << "25/12/2026" << false;
    QTest::newRow("date never takes more than a date") << "data"
                                                       << "251220261999"
                                                       << "25/12/2026" << false;
    // An empty date box still reads as the two slashes of its mask.
    QTest::newRow("date of letters stays empty") << "data"
                                                 << "ab"
                                                 << "//" << false;
    QTest::newRow("password shows dots") << "senha"
                                         << "segredo"
                                         << "segredo" << true;
}

// The boxes a window builds through the kit take what the user types as the
// window means them to.
void TstUiKit::caixas()
{
    QFETCH(QString, tipo);
    QFETCH(QString, digitado);
    QFETCH(QString, texto);
    QFETCH(bool, oculto);
    QWidget janela;
    // EDT_ plus the kind names the box, so findChild can confirm the factory set that name.
    const QString nome = QStringLiteral("EDT_") + tipo;
    QLineEdit* e = nullptr;
    // Each kind picks a factory and its options. Any other kind, here only senha, gets the
    // password box.
    if (tipo == QLatin1String("livre"))
        e = caixa(&janela, nome);
    else if (tipo == QLatin1String("maximo5"))
        e = caixa(&janela, nome, { .maximo = 5 });
    else if (tipo == QLatin1String("somenteLeitura"))
        e = caixa(&janela, nome, { .somenteLeitura = true });
    else if (tipo == QLatin1String("cep"))
        e = caixa(&janela, nome, { .mascara = QStringLiteral("99.999-999") });
    else if (tipo == QLatin1String("data"))
        e = caixaData(&janela, nome);
    else
        e = caixaSenha(&janela, nome);
    QCOMPARE(janela.findChild<QLineEdit*>(nome), e);
    // One key per character, so the limit, read-only state and mask apply as they would to typing.
    QTest::keyClicks(e, digitado);
    QCOMPARE(e->text(), texto);
    if (tipo == QLatin1String("data"))
        QCOMPARE(semData(e), texto == QLatin1String("//"));
    // A password shows one dot per letter, never the letters.
    if (oculto) {
        QCOMPARE(e->displayText().size(), texto.size());
        // Only the first letter is checked for absence from the shown text.
        QVERIFY(!e->displayText().contains(texto.left(1)));
    }
}

// A wait ended early (before a message box) is ended once: the wait around it
// still shows, and ends with its own scope.
void TstUiKit::esperaAninhada()
{
    // No override cursor may be active beforehand, so the last check sees only this test's
    // cursors.
    QCOMPARE(QApplication::overrideCursor(), nullptr);
    {
        BusyCursor fora;
        {
            BusyCursor dentro;
            // The second terminar must do nothing. Popping twice would remove the outer wait's
            // cursor.
            dentro.terminar();
            dentro.terminar();
            // The outer wait's cursor is still active after the inner one ended.
            QVERIFY(QApplication::overrideCursor());
            QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        }
        // The inner destructor, after terminar, must not pop again.
        QVERIFY(QApplication::overrideCursor());
    }
    // The outer scope's end removes the last cursor.
    QCOMPARE(QApplication::overrideCursor(), nullptr);
}

// QTEST_MAIN creates the QApplication these widget tests need.
QTEST_MAIN(TstUiKit)
#include "tst_uikit.moc"
