/*
 * Shows and edits one of a user's three notes at a time, loaded and saved through NotasDb. A plain
 * note is shown as RTF when it parses and as plain text otherwise. An enciphered note stays
 * locked, read-only with a password frame, until the user's password is retyped; the unlock lasts
 * until the desk window hides or the user changes. Shared state ties the handlers together: m_nota
 * (0 when no note is shown), m_dono, m_carregada, m_alterada, m_bloqueada and m_desbloqueado. The
 * m_carregando counter keeps programmatic edits from marking the note as changed.
 */
#include "Panel_anotacao.h"

#include "agenda/core/PasswordHash.h"
#include "agenda/core/rtf/Rtf.h"
#include "agenda/core/shell/AgendaShell.h"
#include "agenda/core/ui/kit/UiKit.h"
#include "agenda/maintenance/notas/Criptografia.h"
#include "platform/BrFormat.h"
#include "platform/Services.h"
#include "platform/widgets/PrinterTarget.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

namespace agenda::notas {

namespace {

// One entry per note: its title, the text of the encipher checkbox and the editor background.
struct Aparencia
{
    const char* nome;
    const char* check;
    QColor fundo;
};

// n must be 1 to 3; it indexes the table as n - 1.
const Aparencia& aparencia(int n)
{
    // 15526873 is a Windows colour value (0x00BBGGRR).
    static const Aparencia tabela[3] = {
        { "NOTAS DIÁRIAS", "Ao Sair da Agenda, Criptografe Notas Diárias", QColor(Qt::white) },
        { "NOTAS DE REUNIÕES", "Ao Sair da Agenda, Criptografe Notas de Reuniões", QColor(255, 251, 240) },
        { "RASCUNHOS", "Ao Sair da Agenda, Criptografe Rascunhos",
            QColor(15526873 & 0xFF, (15526873 >> 8) & 0xFF, (15526873 >> 16) & 0xFF) },
    };
    return tabela[n - 1];
}

// The panel's small buttons stand where the pictures the user clicks were:
// they never take the focus from the note being typed, and show a hand.
QPushButton* ferramenta(const QString& texto, const QString& dica, const char* nome, QWidget* pai)
{
    QPushButton* b = botao(pai, QString::fromLatin1(nome), texto);
    b->setToolTip(dica);
    b->setFocusPolicy(Qt::NoFocus);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

const QString kTituloFechar = QStringLiteral("Anotações da Tarvo Agenda");

// Plain text without any formatting left from what was shown before.
void textoSimples(QTextEdit* editor, const QString& texto)
{
    // setPlainText alone would keep the character format left over from earlier rich text. The
    // whole document and the typing format are therefore reset, both before and after, so new
    // typing is unformatted too.
    editor->setCurrentCharFormat(QTextCharFormat());
    editor->setPlainText(texto);
    QTextCursor c(editor->document());
    c.select(QTextCursor::Document);
    c.setCharFormat(QTextCharFormat());
    editor->setCurrentCharFormat(QTextCharFormat());
}

} // namespace

QString Panel_anotacao::textoFalhaAbertura()
{
    return QStringLiteral("Houve falha ao acessa o Banco de Dados da Agenda. Se persisti, Encerre a agenda pelo Menu "
                          "OPÇÕES/Encerrar. Se estiver em rede, possa que o micro servidor tenha sido desligado.");
}

// Builds the three note buttons, the toolbar, the editor, the password frame, the checkbox and a
// non-modal find dialog. It also watches the desk window so that hiding the desk locks the notes.
Panel_anotacao::Panel_anotacao(AgendaShell& desk, QWidget* parent)
    : QWidget(parent)
    , m_desk(desk)
{
    setObjectName(QStringLiteral("Panel_anotacao"));
    setAutoFillBackground(true);
    auto* fundo = new QLabel(this);
    fundo->setObjectName(QStringLiteral("Image_painel_notas"));
    desk.image_painel(fundo);

    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(8, 6, 36, 6);

    auto* notas = new QHBoxLayout;
    for (int n = 1; n <= 3; ++n) {
        // Each note button calls mostrarNota with its own number, 1 to 3.
        auto* b = ferramenta(QString::fromUtf8(aparencia(n).nome), QString::fromUtf8(aparencia(n).nome),
            QStringLiteral("IMG_NOTA_AZUL%1").arg(n).toLatin1().constData(), this);
        connect(b, &QPushButton::clicked, this, [this, n] { mostrarNota(n); });
        notas->addWidget(b);
    }
    notas->addStretch(1);
    auto* fechar = ferramenta(QStringLiteral("X"), QStringLiteral("Fechar"), "Image4", this);
    connect(fechar, &QPushButton::clicked, this, &Panel_anotacao::Image4Click);
    notas->addWidget(fechar);
    raiz->addLayout(notas);

    m_nome = new QLabel(QStringLiteral("Notas Diárias"), this);
    m_nome->setObjectName(QStringLiteral("LBL_NOME_NOTA"));
    m_nome->setStyleSheet(QStringLiteral("font-size: 15px; font-weight: bold; color: #003366;"));
    raiz->addWidget(m_nome);

    auto* barra = new QHBoxLayout;
    m_salvar = ferramenta(QStringLiteral("Salvar"), QStringLiteral("Salvar Anotações"), "img_salvar_anot", this);
    m_salvarCinza = ferramenta(QStringLiteral("Salvar"), QStringLiteral("Salvar Anotações"), "img_salvar_cinza", this);
    m_salvarCinza->setEnabled(false);
    // m_salvar and m_salvarCinza occupy the same place; marcarAlterada shows exactly one of them,
    // starting with the grey, disabled one.
    m_salvar->hide();
    connect(m_salvar, &QPushButton::clicked, this, &Panel_anotacao::img_salvar_anotClick);
    barra->addWidget(m_salvar);
    barra->addWidget(m_salvarCinza);
    // Captures barra by reference, so it is only usable while the constructor runs; each button
    // calls the given member function.
    const auto acao = [&](const QString& texto, const QString& dica, const char* nome, void (Panel_anotacao::*f)()) {
        auto* b = ferramenta(texto, dica, nome, this);
        connect(b, &QPushButton::clicked, this, [this, f] { (this->*f)(); });
        barra->addWidget(b);
        return b;
    };
    acao(QStringLiteral("N"), QStringLiteral("Negrito"), "img_negrito_acende", &Panel_anotacao::img_negritoClick);
    acao(QStringLiteral("S"), QStringLiteral("Sublinhado"), "img_sublinhado_amarelo",
        &Panel_anotacao::img_sublinhadoClick);
    acao(QStringLiteral("R"), QStringLiteral("Sublinhado"), "img_riscado_amarelo", &Panel_anotacao::img_riscadoClick);
    m_cores = new QComboBox(this);
    m_cores->setObjectName(QStringLiteral("ColorBox1"));
    const QList<QPair<QString, QColor>> cores
        = { { QStringLiteral("Fúcsia"), QColor(Qt::magenta) }, { QStringLiteral("Preto"), QColor(Qt::black) },
              { QStringLiteral("Vermelho"), QColor(Qt::red) }, { QStringLiteral("Azul"), QColor(Qt::blue) },
              { QStringLiteral("Verde"), QColor(0, 128, 0) }, { QStringLiteral("Marrom"), QColor(128, 0, 0) },
              { QStringLiteral("Azul-marinho"), QColor(0, 0, 128) }, { QStringLiteral("Cinza"), QColor(Qt::gray) } };
    for (const auto& [nome, cor] : cores) {
        QPixmap amostra(12, 12);
        amostra.fill(cor);
        m_cores->addItem(QIcon(amostra), nome, cor);
    }
    m_cores->setCurrentIndex(0);
    // The longest colour name stays readable in the crowded tool row.
    m_cores->setMinimumWidth(m_cores->sizeHint().width());
    // activated fires only on a user's choice, so setCurrentIndex above applies no colour to the
    // text.
    connect(
        m_cores, &QComboBox::activated, this, [this](int i) { ColorBox1Change(m_cores->itemData(i).value<QColor>()); });
    barra->addWidget(m_cores);
    acao(QStringLiteral("Data"), QStringLiteral("Adiciona Data Atual"), "img_relogio",
        &Panel_anotacao::img_relogioClick);
    acao(QStringLiteral("Recortar"), QStringLiteral("Recortar texto"), "img_recortar",
        &Panel_anotacao::img_recortarClick);
    acao(QStringLiteral("Copiar"), QStringLiteral("Copiar texto"), "img_copiar", &Panel_anotacao::img_copiarClick);
    acao(QStringLiteral("Colar"), QStringLiteral("Colar texto"), "img_colar", &Panel_anotacao::img_colarClick);
    acao(QStringLiteral("Pesquisar"), QStringLiteral("Pesquisar"), "Image14", &Panel_anotacao::Image14Click);
    acao(QStringLiteral("Imprimir"), QStringLiteral("Imprimir"), "Image19", &Panel_anotacao::Image19Click);
    barra->addStretch(1);
    raiz->addLayout(barra);

    m_editor = new QTextEdit(this);
    m_editor->setObjectName(QStringLiteral("DB_RICH"));
    m_editor->setAcceptRichText(true);
    raiz->addWidget(m_editor, 1);
    // Counts as a change only when no load is under way and a note is shown; this is what enables
    // the save button as the user types.
    connect(m_editor->document(), &QTextDocument::contentsChanged, this, [this] {
        if (!m_carregando && m_nota)
            marcarAlterada(true);
    });

    m_cripto = new QFrame(this);
    m_cripto->setObjectName(QStringLiteral("Panel_cripto"));
    m_cripto->setFrameShape(QFrame::Box);
    m_cripto->setStyleSheet(QStringLiteral("QFrame#Panel_cripto{background:#fff8dc}"));
    auto* c = new QVBoxLayout(m_cripto);
    c->addWidget(new QLabel(QStringLiteral("Descriptografe para Ler/Editar"), m_cripto));
    c->addWidget(new QLabel(QStringLiteral("Redigite sua Senha de Usuário:"), m_cripto));
    auto* linhaSenha = new QHBoxLayout;
    m_senha = new QLineEdit(m_cripto);
    m_senha->setObjectName(QStringLiteral("Mask_senhaCripto"));
    m_senha->setEchoMode(QLineEdit::Password);
    linhaSenha->addWidget(m_senha, 1);
    auto* ok = new QPushButton(QStringLiteral("OK"), m_cripto);
    ok->setObjectName(QStringLiteral("BTN_DESCRIPTOGRAFAR"));
    ok->setAutoDefault(false);
    linhaSenha->addWidget(ok);
    c->addLayout(linhaSenha);
    connect(ok, &QPushButton::clicked, this, &Panel_anotacao::BTN_DESCRIPTOGRAFARClick);
    // Pressing Enter in the password field unlocks just as OK does.
    connect(m_senha, &QLineEdit::returnPressed, this, &Panel_anotacao::BTN_DESCRIPTOGRAFARClick);
    m_cripto->hide();
    raiz->addWidget(m_cripto);

    m_check = new QCheckBox(QString::fromUtf8(aparencia(1).check), this);
    m_check->setObjectName(QStringLiteral("Check_notas"));
    connect(m_check, &QCheckBox::clicked, this, &Panel_anotacao::Check_notasClick);
    raiz->addWidget(m_check);

    m_pesquisa = new QDialog(this);
    m_pesquisa->setObjectName(QStringLiteral("FindDialog1"));
    m_pesquisa->setWindowTitle(QStringLiteral("Localizar"));
    auto* p = new QHBoxLayout(m_pesquisa);
    p->addWidget(new QLabel(QStringLiteral("Localizar:"), m_pesquisa));
    m_textoPesquisa = new QLineEdit(m_pesquisa);
    m_textoPesquisa->setObjectName(QStringLiteral("ED_PESQUISA"));
    p->addWidget(m_textoPesquisa, 1);
    auto* proximo = new QPushButton(QStringLiteral("Localizar próxima"), m_pesquisa);
    proximo->setObjectName(QStringLiteral("BTN_LOCALIZAR"));
    p->addWidget(proximo);
    connect(proximo, &QPushButton::clicked, this, [this] { FindDialog1Find(m_textoPesquisa->text()); });

    // The filter is removed again in the destructor, so the desk window never calls a destroyed
    // panel.
    if (QWidget* janela = desk.window())
        janela->installEventFilter(this);
}

Panel_anotacao::~Panel_anotacao()
{
    if (QWidget* janela = m_desk.window())
        janela->removeEventFilter(this);
}

bool Panel_anotacao::eventFilter(QObject* watched, QEvent* event)
{
    // The desk leaving the screen (the exit icon) locks the enciphered notes again.
    if (watched == m_desk.window() && event->type() == QEvent::Hide)
        bloquearDeNovo();
    return QWidget::eventFilter(watched, event);
}

// A pending edit is saved only when the checkbox asks for encryption, so it is written enciphered.
// The note is then reloaded only when it was stored enciphered and has no unsaved edits; carregar
// then shows it locked because m_desbloqueado is now false.
void Panel_anotacao::bloquearDeNovo()
{
    if (m_alterada && m_nota && m_check->isChecked())
        salvar();
    m_desbloqueado = false;
    if (m_nota && m_carregada.cifrada && !m_alterada)
        mostrarNota(m_nota);
}

// The previous note is saved under m_dono, not under the new user. The changed flag is then
// cleared even if that save failed. For the same user with a note shown, the view and the unlock
// are kept as they are.
void Panel_anotacao::usuarioTrocado()
{
    if (m_alterada && m_nota)
        salvar(); // the previous user's note, under its owner's code
    marcarAlterada(false);
    const bool outro = m_desk.user().code != m_dono;
    if (outro || !m_nota) {
        m_desbloqueado = false;
        m_nota = 0;
        // The counter keeps clear() from marking the emptied editor as changed.
        m_carregando++;
        m_editor->clear();
        m_carregando--;
        // Reopens note 1 only when the panel is on screen; otherwise Img_anotacaoClick loads it
        // later.
        if (isVisible())
            mostrarNota(1);
    }
}

bool Panel_anotacao::editavel() const
{
    return m_nota && !m_bloqueada;
}

void Panel_anotacao::marcarAlterada(bool alterada)
{
    m_alterada = alterada;
    m_salvar->setVisible(alterada);
    m_salvarCinza->setVisible(!alterada);
}

// Setting m_nota to 0 and clearing the changed flag first makes mostrarNota skip its save, so
// unsaved edits from an earlier opening are dropped rather than written.
void Panel_anotacao::Img_anotacaoClick()
{
    m_desk.fechar_paineis();
    m_desk.showPanel(this);
    m_nota = 0;
    marcarAlterada(false);
    mostrarNota(1);
}

// The current note is saved first; if that fails, the panel stays on it. When dbValue yields
// nothing, m_nota, m_dono and the editor keep their previous note.
void Panel_anotacao::mostrarNota(int n)
{
    if (n < 1 || n > 3)
        return;
    if (m_alterada && m_nota && !salvar())
        return;
    const Aparencia& a = aparencia(n);
    m_nome->setText(QString::fromUtf8(a.nome));
    m_check->setText(QString::fromUtf8(a.check));
    QPalette pal = m_editor->palette();
    pal.setColor(QPalette::Base, a.fundo);
    m_editor->setPalette(pal);

    const int usuario = m_desk.user().code;
    const auto nota = dbValue([&] { return NotasDb::abrir(m_desk.connection(), usuario, n); }, textoFalhaAbertura());
    if (!nota)
        return;
    m_nota = n;
    m_dono = usuario;
    // A new note starts a fresh search sequence.
    m_achouAntes = false;
    carregar(*nota);
}

// Three cases. A plain note is shown editable. An enciphered note is deciphered directly once this
// session has been unlocked. Otherwise the ciphertext is shown, disabled and read-only, under the
// password frame.
void Panel_anotacao::carregar(const Nota& nota)
{
    m_carregada = nota;
    m_carregando++;
    m_check->setChecked(nota.cifrada);
    if (!nota.cifrada) {
        m_bloqueada = false;
        m_cripto->hide();
        m_editor->setEnabled(true);
        m_editor->setReadOnly(false);
        // Text that looks like RTF but fails to parse falls back to being shown as plain text.
        if (!rtf::pareceRtf(nota.anota.toLatin1()) || !rtf::ler(nota.anota.toLatin1(), *m_editor->document()))
            textoSimples(m_editor, nota.anota);
    } else if (m_desbloqueado) {
        decifrarNoEditor();
    } else {
        m_bloqueada = true;
        textoSimples(m_editor, nota.anota);
        m_editor->setEnabled(false);
        m_editor->setReadOnly(true);
        m_cripto->show();
        m_senha->setFocus();
    }
    m_carregando--;
    marcarAlterada(false);
}

void Panel_anotacao::decifrarNoEditor()
{
    m_carregando++;
    // Uses the key from the settings on every call; the same key enciphered the note.
    textoSimples(m_editor, decifrarNota(m_carregada.anota, chaveNotas()));
    m_carregando--;
    m_bloqueada = false;
    m_cripto->hide();
    m_senha->clear();
    m_editor->setEnabled(true);
    m_editor->setReadOnly(false);
}

// Returns true when there is nothing to save, that is, with no note shown or with the note locked,
// where the editor holds only ciphertext. Returns false after an error message, which stops
// mostrarNota from switching notes and makes Check_notasClick untick the box.
bool Panel_anotacao::salvar()
{
    if (!m_nota || m_bloqueada)
        return true;
    Nota nota;
    nota.seq = m_nota;
    // Enciphering stores the plain text only, so bold, colours and other formatting are lost.
    if (m_check->isChecked()) {
        QString fora;
        const auto cifrado = cifrarNota(m_editor->toPlainText(), chaveNotas(), &fora);
        if (!cifrado) {
            platform::messages().error(textoForaDoCodigo(fora));
            return false;
        }
        nota.anota = *cifrado;
        nota.cifrada = true;
    } else {
        nota.anota = QString::fromLatin1(rtf::escrever(*m_editor->document()));
    }
    // Written under m_dono, the user whose note was loaded, even if the desk user has since
    // changed.
    if (!dbStep([&] { NotasDb::gravar(m_desk.connection(), m_dono, nota); },
            QStringLiteral("Falha ao gravar as Anotações.")))
        return false;
    m_carregada = nota;
    // Once the user has saved an enciphered note, that note needs no password again until the next
    // lock.
    if (nota.cifrada)
        m_desbloqueado = true;
    marcarAlterada(false);
    return true;
}

void Panel_anotacao::img_salvar_anotClick()
{
    salvar();
}

void Panel_anotacao::BTN_DESCRIPTOGRAFARClick()
{
    if (!m_nota || !m_bloqueada)
        return;
    // The password is asked for only when the session is not already unlocked; blank input gets
    // its own message.
    if (m_senha->text().trimmed().isEmpty() && !m_desbloqueado) {
        platform::messages().error(
            QStringLiteral("Redigite a senha do usuário ativo na agenda para Descriptografar os dados das Anotações!"));
        return;
    }
    if (!m_desbloqueado && !password::verify(m_desk.user().passwordHash, m_senha->text())) {
        platform::messages().show(QStringLiteral("Senha de Usuário Inválida!"));
        return;
    }
    decifrarNoEditor();
    m_desbloqueado = true;
    marcarAlterada(false);
}

// Ticking enciphers and saves at once, unless the note is empty; a failed save unticks the box
// again. Unticking needs the note deciphered first. It then rewrites an enciphered note as RTF,
// while a note that was never stored enciphered is left untouched.
void Panel_anotacao::Check_notasClick(bool marcado)
{
    if (!m_nota)
        return;
    if (marcado) {
        if (m_editor->toPlainText().trimmed().isEmpty())
            return;
        marcarAlterada(true);
        if (!salvar())
            m_check->setChecked(false);
        return;
    }
    if (m_bloqueada) {
        m_check->setChecked(true);
        platform::messages().show(QStringLiteral("Antes, descriptografe os dados!"));
        return;
    }
    if (m_carregada.cifrada) {
        marcarAlterada(true);
        if (salvar())
            platform::messages().show(
                QStringLiteral("Não próxima vez que abrir a agenda, essa Anotação não estará Criptografada!"));
    }
}

namespace {

// Turns a style on for the selection when it lacks it, off when it has it.
void alternar(QTextEdit* editor, bool (QTextCharFormat::*tem)() const, void (QTextCharFormat::*poe)(bool))
{
    QTextCharFormat atual = editor->textCursor().charFormat();
    QTextCharFormat f;
    (f.*poe)(!(atual.*tem)());
    editor->mergeCurrentCharFormat(f);
}

// Any weight from Bold upward counts as bold, so a heavier weight switches to Normal.
bool negrito(const QTextCharFormat& f)
{
    return f.fontWeight() >= QFont::Bold;
}

} // namespace

void Panel_anotacao::img_negritoClick()
{
    if (!editavel())
        return;
    QTextCharFormat f;
    f.setFontWeight(negrito(m_editor->textCursor().charFormat()) ? QFont::Normal : QFont::Bold);
    m_editor->mergeCurrentCharFormat(f);
    marcarAlterada(true);
}

void Panel_anotacao::img_sublinhadoClick()
{
    if (!editavel())
        return;
    alternar(m_editor, &QTextCharFormat::fontUnderline, &QTextCharFormat::setFontUnderline);
    marcarAlterada(true);
}

void Panel_anotacao::img_riscadoClick()
{
    if (!editavel())
        return;
    alternar(m_editor, &QTextCharFormat::fontStrikeOut, &QTextCharFormat::setFontStrikeOut);
    marcarAlterada(true);
}

void Panel_anotacao::ColorBox1Change(const QColor& cor)
{
    if (!editavel())
        return;
    QTextCharFormat f;
    f.setForeground(cor);
    m_editor->mergeCurrentCharFormat(f);
    marcarAlterada(true);
}

// Inserts at the top of the note a bold blue line of 32 "=" followed by the date and " | HH:mm"
// (9:05 shows as "09:05"), then three black line breaks, and leaves the cursor after them. The
// counter means the stamp alone does not mark the note as changed.
void Panel_anotacao::img_relogioClick()
{
    if (!editavel())
        return;
    const QDateTime agora = platform::clock().now();
    m_carregando++;
    QTextCursor c(m_editor->document());
    c.movePosition(QTextCursor::Start);
    QTextCharFormat destaque;
    destaque.setFontWeight(QFont::Bold);
    destaque.setForeground(QColor(Qt::blue));
    c.insertText(QString(32, QLatin1Char('=')) + br::formatDate(QStringLiteral("ddd,dd/mmm/yy"), agora.date())
            + QStringLiteral(" | ") + agora.time().toString(QStringLiteral("HH:mm")),
        destaque);
    QTextCharFormat normal;
    normal.setFontWeight(QFont::Normal);
    normal.setForeground(QColor(Qt::black));
    c.insertText(QStringLiteral("\n\n\n"), normal);
    m_editor->setTextCursor(c);
    m_carregando--;
    m_editor->setFocus();
}

void Panel_anotacao::img_recortarClick()
{
    if (!editavel())
        return;
    m_editor->cut();
}

// Needs no editavel check, since copying leaves the note unchanged.
void Panel_anotacao::img_copiarClick()
{
    m_editor->copy();
}

void Panel_anotacao::img_colarClick()
{
    if (!editavel())
        return;
    m_editor->paste();
}

void Panel_anotacao::Image14Click()
{
    m_pesquisa->show();
    m_pesquisa->raise();
    m_textoPesquisa->setFocus();
}

// Searches case-sensitively from the end of the current selection, or from the start when nothing
// is selected, and selects the match. In "ab ab", searching "ab" selects 0 to 2, then 3 to 5; the
// third search finds nothing, and m_achouAntes chooses the "no more occurrences" message over "not
// found". An empty search string always gets "not found".
void Panel_anotacao::FindDialog1Find(const QString& procurado)
{
    QTextCursor atual = m_editor->textCursor();
    const int inicio = atual.hasSelection() ? atual.selectionEnd() : 0;
    const int pos = m_editor->toPlainText().indexOf(procurado, inicio, Qt::CaseSensitive);
    if (!procurado.isEmpty() && pos >= 0) {
        m_pesquisa->show();
        m_editor->setFocus();
        QTextCursor c(m_editor->document());
        c.setPosition(pos);
        c.setPosition(pos + procurado.size(), QTextCursor::KeepAnchor);
        m_editor->setTextCursor(c);
        m_achouAntes = true;
        return;
    }
    if (m_achouAntes) {
        m_achouAntes = false;
        platform::messages().show(procurado + QStringLiteral(" foi encontrado e não existe no restante do texto!"));
    } else {
        platform::messages().show(procurado + QStringLiteral("  não foi Encontrado"));
    }
}

void Panel_anotacao::Image19Click()
{
    // The question defaults to No.
    if (!platform::messages().askYesNo(QStringLiteral("Deseja Imprimir as Anotações?"),
            QStringLiteral("Tarvo Agenda 3.5"), platform::MsgIcon::Question, platform::Answer::No))
        return;
    std::unique_ptr<QPrinter> impressora = platform::PrinterTarget::instance().defaultPrinter();
    if (!impressora) {
        platform::messages().show(platform::PrinterTarget::noPrinterText());
        return;
    }
    impressora->setDocName(m_desk.window() ? m_desk.window()->windowTitle() : QString());
    m_editor->document()->print(impressora.get());
}

// Used by the close button and by closeEvent; it refuses while there are unsaved edits and asks
// the user to save first.
bool Panel_anotacao::podeFechar()
{
    if (!m_alterada)
        return true;
    platform::messages().warning(
        QStringLiteral("Você Editou suas Anotações mas não Salvou. Salve-a antes de Fechar!"), kTituloFechar);
    return false;
}

void Panel_anotacao::Image4Click()
{
    if (podeFechar())
        m_desk.fechar_paineis();
}

void Panel_anotacao::closeEvent(QCloseEvent* event)
{
    if (!podeFechar()) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

} // namespace agenda::notas
