// Pictures of the letters and the contact reports for the documentation: the
// letters panel, a letter with its fields, a page of the merged letter and the
// label sheet in the preview window, the contact reports window and a report
// by city.
//   capturas_cartas OUT_DIR
#include "agenda/contacts/letters/ui/InstallCartas.h"
#include "agenda/contacts/letters/ui/Panel_carta.h"
#include "agenda/contacts/letters/ui/TForm_cartas.h"
#include "agenda/contacts/reports/RelatoriosContatosApi.h"
#include "agenda/contacts/reports/ui/InstallRelatoriosContatos.h"
#include "agenda/contacts/reports/ui/TFORM_PEN.h"
#include "agenda/contacts/ui/InstallContacts.h"
#include "agenda/contacts/ui/ListaContatos.h"
#include "agenda/core/data/Schema.h"
#include "agenda/core/ui/TForm1_plus.h"
#include "agenda/core/ui/kit/Modal.h"
#include "platform/ProgramFolder.h"
#include "platform/Services.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTextEdit>

using namespace agenda;

namespace {

// Looks a child up by object name and stops the whole run with qFatal when it is absent, so a
// renamed control ends the capture instead of saving a picture of the wrong state.
template <class T> T* w(QObject* root, const char* nome)
{
    T* c = root->findChild<T*>(QString::fromLatin1(nome));
    if (!c)
        qFatal("control %s not found", nome);
    return c;
}

// Sets the index and then emits activated by hand, because setCurrentIndex only raises
// currentIndexChanged; anything connected to activated, the signal of a user's pick, would
// otherwise not run.
void escolher(QObject* janela, const char* combo, int indice)
{
    auto* c = w<QComboBox>(janela, combo);
    c->setCurrentIndex(indice);
    emit c->activated(indice);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // Pictures go to the folder given as the first argument, or to the current folder when none is
    // given.
    const QString saida = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QTemporaryDir dir;
    platform::ScriptedServices services;
    // Fixes the scripted clock so any date the windows show is the same on every run.
    services.clock.set(QDateTime(QDate(2026, 3, 10), QTime(9, 30)));
    // Points the program folder at the temporary folder, which then holds the Documentos folder
    // and the new database; it is set back to empty just before the run ends.
    platform::setProgramFolder(dir.path());
    QDir(dir.path()).mkpath(QStringLiteral("Documentos"));
    data::Schema::create(dir.path());
    data::Connection con(dir.path());
    // The user gets code 1, the same code given to CurrentUser below and bound as COD_USU for
    // every contact, so all four contacts belong to the user at the desk.
    con.execute(QStringLiteral("INSERT INTO SENHAS (COD_USU, USUARIO, TIPO) VALUES (1, 'ANA CAROLINA', 'INICIAL')"));
    const QString ins = QStringLiteral("INSERT INTO FONES (NOMEAG, ENDERECO, BAIRRO, CIDADE, UF, CEP, FONE1, TIPO, "
                                       "COD_USU, COMPART) VALUES (:N, :E, :B, :C, :UF, :CEP, :F, :T, 1, 'N')");
    // Each row holds the eight values in the order of the placeholders N, E, B, C, UF, CEP, F and
    // T.
    const char* const linhas[][8] = {
        { "JOÃO PEREIRA DA SILVA", "Rua das Laranjeiras, 120", "Centro", "Aracaju", "SE", "49010-000", "(79) 3211-4455",
            "Clientes" },
        { "MARIA APARECIDA SOUZA", "Av. Brasil, 1500 ap. 32", "Jardins", "Araraquara", "SP", "14801-000",
            "(16) 3322-1100", "Clientes" },
        { "PEDRO HENRIQUE LIMA", "Travessa São José, 8", "Farolândia", "Aracaju", "SE", "49030-100", "(79) 99876-5432",
            "Pessoal" },
        { "LÚCIA FERNANDES", "Rua Sete de Setembro, 77", "Centro", "São Paulo", "SP", "01010-000", "(11) 3030-4040",
            "Comercial" },
    };
    // Only the columns that may carry accents go through fromUtf8.
    for (const auto& l : linhas)
        con.execute(ins,
            { { "N", QString::fromUtf8(l[0]) }, { "E", QString::fromUtf8(l[1]) }, { "B", QString::fromUtf8(l[2]) },
                { "C", QString::fromUtf8(l[3]) }, { "UF", l[4] }, { "CEP", l[5] }, { "F", l[6] }, { "T", l[7] } });

    // A logo for the letter.
    QImage logo(350, 200, QImage::Format_RGB32);
    logo.fill(QColor(20, 90, 160));
    {
        QPainter p(&logo);
        p.setPen(Qt::white);
        p.setFont(QFont(QStringLiteral("Arial"), 40, QFont::Bold));
        p.drawText(logo.rect(), Qt::AlignCenter, QStringLiteral("TARVO"));
    }
    const QString caminhoLogo = dir.filePath(QStringLiteral("Documentos/logo.png"));
    logo.save(caminhoLogo);

    CurrentUser user;
    user.code = 1;
    user.name = QStringLiteral("ANA CAROLINA");
    TForm1_plus desk(con, user);
    contacts::ListaContatos& lista = installContacts(desk);
    installRelatoriosContatos(desk);
    installCartas(desk);
    lista.reabrir(1);
    desk.show();
    // Opens the letters panel through its desk icon; processEvents lets it lay out before the desk
    // is grabbed.
    desk.clickIcon(QStringLiteral("img_cartas"));
    QApplication::processEvents();
    desk.grab().save(saida + QStringLiteral("/cartas-painel.png"));

    // Set just before each action that ends in a preview, so the preview branch below saves the
    // page under the right name.
    QString proxima; // the name of the next preview picture
    // Queued answer for the next file dialog: a path inside Documentos with no extension.
    services.fileDialogs.answers.push_back(dir.filePath(QStringLiteral("Documentos/promocao")));
    // Each modal dialog arrives in this callback, which picks a branch by the dialog's class or
    // object name, drives it and returns. Dialogs opened from inside one branch come back through
    // the same callback, nested.
    setModalRunner([&](QDialog& d) {
        if (auto* carta = qobject_cast<cartas::TForm_cartas*>(&d)) {
            auto* editor = w<QTextEdit>(carta, "RichEdit1");
            editor->setHtml(QStringLiteral(
                "<p style='font-family:Arial; font-size:16pt' align='center'><b>Tarvo Materiais de Escritório</b></p>"
                "<p style='font-family:Arial; font-size:12pt'>Prezado(a) cliente,</p>"
                "<p style='font-family:Arial; font-size:12pt' align='justify'>Neste mês de <i>março</i> preparamos "
                "condições especiais para você: <b>20% de desconto</b> em toda a linha de papelaria e <span "
                "style='color:#c00000'>entrega grátis</span> na sua cidade.</p>"
                "<p style='font-family:Arial; font-size:12pt'>Atenciosamente,</p>"
                "<p style='font-family:Arial; font-size:12pt'><u>Equipe Tarvo</u></p>"));
            // Blank lines typed where the header block prints.
            QTextCursor c(editor->document());
            // A new cursor starts at the document's start, so EndOfBlock places the nine empty
            // blocks right after the first paragraph.
            c.movePosition(QTextCursor::EndOfBlock);
            for (int i = 0; i < 9; ++i)
                c.insertBlock();
            // Pairs of line edit name and caption: four header captions and the first footer
            // caption.
            const char* legendas[][2] = { { "Edit_cab1", "Cliente:" }, { "Edit_cab2", "Endereço:" },
                { "Edit_cab3", "Telefone:" }, { "Edit_cab4", "Local:" }, { "Edit_rod1", "Tipo:" } };
            for (const auto& l : legendas)
                w<QLineEdit>(carta, l[0])->setText(QString::fromUtf8(l[1]));
            // Indexes into each combo's list of items; the emitted activated runs each combo's
            // handler.
            escolher(carta, "Combo_cab1", 12);
            escolher(carta, "Combo_cab2", 8);
            escolher(carta, "Combo_cab3", 10);
            escolher(carta, "Combo_endCab", 1);
            escolher(carta, "Combo_rod1", 13);
            carta->carregarLogo(caminhoLogo);
            carta->alternarLinhaCabecalho();
            carta->resize(1280, 800);
            carta->show();
            QApplication::processEvents();
            carta->grab().save(saida + QStringLiteral("/cartas-janela.png"));
            carta->Salvar_doc();
            proxima = QStringLiteral("cartas-carta-mesclada.png");
            // The merge runs nested inside this branch, and its preview reaches the last branch of
            // this callback, so proxima must already hold the picture's name.
            w<QAction>(carta, "mnuGerarMesclado")->trigger();
            proxima = QStringLiteral("cartas-etiquetas.png");
            carta->prepararEtiquetas();
            carta->imprimirEtiquetas();
            // Rejecting the letter window ends its modal run, so the criarCartas call below can
            // return.
            carta->reject();
            return;
        }
        // Picks the first report, the starts-with option, the filter ARA and model 1, then grabs
        // the window before the preview is opened.
        if (auto* pen = qobject_cast<contacts::TFORM_PEN*>(&d)) {
            w<QListWidget>(pen, "ListBox_relatorios")->setCurrentRow(0);
            w<QRadioButton>(pen, "rb_inicia")->setChecked(true);
            w<QLineEdit>(pen, "Edit_filtro")->setText(QStringLiteral("ARA"));
            w<QRadioButton>(pen, "rb_modelo1")->setChecked(true);
            pen->show();
            QApplication::processEvents();
            pen->grab().save(saida + QStringLiteral("/contatos-relatorios-janela.png"));
            proxima = QStringLiteral("contatos-relatorio-cidade.png");
            w<QPushButton>(pen, "BTN_VISUALIZAR")->click();
            pen->reject();
            return;
        }
        // Matched by object name, not by class; its start button gets a real mouse click from
        // QTest.
        if (d.objectName() == QStringLiteral("TForm_impressao")) {
            QTest::mouseClick(w<QPushButton>(&d, "btnIniciar"), Qt::LeftButton);
            return;
        }
        // The preview is shown and sized to a portrait shape before the grab; the zoom button is
        // used only when it exists.
        if (d.objectName() == QStringLiteral("TForm_impressao_pers")) {
            d.show();
            d.resize(900, 1180);
            QApplication::processEvents();
            // The whole page in view.
            if (auto* pagina = d.findChild<QAbstractButton*>(QStringLiteral("btnZoomPage")))
                pagina->click();
            // Ten rounds of events with a 50 ms wait each, about half a second, give the page time
            // to render before it is grabbed.
            for (int i = 0; i < 10; ++i) {
                QApplication::processEvents();
                QTest::qWait(50);
            }
            d.grab().save(saida + QLatin1Char('/') + proxima);
            d.reject();
        }
    });
    // Letters first, then the contact reports; each call returns once the callback above has
    // rejected its dialog.
    w<cartas::Panel_carta>(&desk, "Panel_carta")->criarCartas();
    desk.services().find<contacts::RelatoriosContatosApi>()->abrirRelatorios();
    // Messages collected by the scripted services go to the log, so an error shown by a window is
    // still visible.
    for (const auto& m : services.messages.messages)
        qInfo("%s", qPrintable(m.text));
    // Clears the program folder before the temporary folder is removed at the end of main.
    platform::setProgramFolder(QString());
    return 0;
}
