/*
 * Implements the modal dialog that edits a single contact: it builds every control in code, fills
 * them from the current row of the list's data set (prepararAtual) or clears them for a new
 * contact (prepararNovo), and then shows itself with runModal. Keys from every child pass through
 * eventFilter to tratarTecla, and leaving the birthday, e-mail, site or CPF/CNPJ boxes runs a
 * check that can send focus back. BTN_SALVARClick checks the input, gathers the column values into
 * a map, and hands them to db::prepararContato and then db::gravarContato. Three pieces of state
 * are shared across methods: m_carregando stops programmatic fills from enabling the save button,
 * m_novo picks insert or edit, and m_anexosIncluidos holds the ids of files attached to a contact
 * not yet saved. Those files are linked to the new code on save or deleted by fechar.
 */
#include "TForm_contato.h"

#include "ListaContatos.h"
#include "TForm_tiposContato.h"
#include "agenda/contacts/ContatosDb.h"
#include "agenda/contacts/CpfCnpj.h"
#include "agenda/contacts/RegrasContato.h"
#include "agenda/core/Permissions.h"
#include "agenda/core/Users.h"
#include "agenda/core/data/GridModel.h"
#include "agenda/core/data/RowUpdate.h"
#include "agenda/core/shell/AgendaShell.h"
#include "agenda/core/ui/kit/Modal.h"
#include "agenda/core/ui/kit/UiKit.h"
#include "agenda/finance/receber/ReceberApi.h"
#include "platform/BrFormat.h"
#include "platform/Services.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace contacts {

namespace {

// Title of the warning shown when Check_compartMouseUp refuses to remove sharing.
const QString kTituloCompart = QStringLiteral("Tarvo Agenda 3.5 PLUS");
// Text placed before the database error in textoFalhaPost for any failure that is neither a
// conflict nor a deleted row.
const QString kFalhaPost = QStringLiteral(
    "Houve falha na gravação dos dados, por favor, acesse o menu OPÇÕES e clique em COMPACTAR/ORGANIZAR DADOS, OU "
    "ENCERRE A AGENDA.\r\rFalha: ");
// Shown on its own, without the database error text, when preparing the row or the steps after a
// successful post fail.
const QString kFalhaGravacao = QStringLiteral(
    "Houve falha na gravação dos dados, por favor, acesse o menu OPÇÕES e escolha COMPACTAR/ORGANIZAR DADOS.\r\rSe "
    "essa "
    "opção não funcionar, talvez seja preciso realizar a atualização de versões do banco de dados...(Menu "
    "Opções/Manutenção/Atualização de Banco de dados/Para versão 3.5 ou superior)");

// The window's labels, to name the fields another copy changed.
const data::FieldLabels& rotulosContato()
{
    // Built once, on the first call. DIANASC, MESNASC and DATANASC all map to ANIVERSÁRIO, and
    // COMPART and COMPART_POR share one label, so a conflict on any of them is reported under the
    // single name the window shows.
    static const data::FieldLabels r { { QStringLiteral("NOMEAG"), QStringLiteral("NOME") },
        { QStringLiteral("EST_CIVIL"), QStringLiteral("EST.CIVIL") },
        { QStringLiteral("TIPO"), QStringLiteral("TIPO") },
        { QStringLiteral("DIANASC"), QStringLiteral("ANIVERSÁRIO") },
        { QStringLiteral("MESNASC"), QStringLiteral("ANIVERSÁRIO") },
        { QStringLiteral("DATANASC"), QStringLiteral("ANIVERSÁRIO") },
        { QStringLiteral("PROFISSAO"), QStringLiteral("PROFISSÃO") },
        { QStringLiteral("TRABALHO"), QStringLiteral("ONDE TRABALHA") },
        { QStringLiteral("CARGO"), QStringLiteral("CARGO/FUNÇÃO") },
        { QStringLiteral("ENDERECO"), QStringLiteral("ENDEREÇO") },
        { QStringLiteral("BAIRRO"), QStringLiteral("BAIRRO") }, { QStringLiteral("CIDADE"), QStringLiteral("CIDADE") },
        { QStringLiteral("UF"), QStringLiteral("UF") }, { QStringLiteral("CEP"), QStringLiteral("CEP") },
        { QStringLiteral("CPF_CNPJ"), QStringLiteral("CPF/CNPJ") },
        { QStringLiteral("RG_INSC"), QStringLiteral("RG/INSC.EST.") },
        { QStringLiteral("TITULO"), QStringLiteral("TÍTULO ELEITORAL") },
        { QStringLiteral("DOCUMENTO"), QStringLiteral("Outros Documento(s)") },
        { QStringLiteral("RENDA"), QStringLiteral("Renda") },
        { QStringLiteral("FONE1"), QStringLiteral("Fone 1 (Comercial)") },
        { QStringLiteral("FONE2"), QStringLiteral("Fone 2 (Pessoal)") },
        { QStringLiteral("FONE3"), QStringLiteral("Fone 3") }, { QStringLiteral("FONE4"), QStringLiteral("Fone 4") },
        { QStringLiteral("EMAIL"), QStringLiteral("1º e-mail") },
        { QStringLiteral("EMAIL2"), QStringLiteral("2º e-mail") }, { QStringLiteral("SITE"), QStringLiteral("Site") },
        { QStringLiteral("MAE"), QStringLiteral("MÃE") }, { QStringLiteral("PAI"), QStringLiteral("PAI") },
        { QStringLiteral("FONE_PAIS"), QStringLiteral("Contato c/Pais") },
        { QStringLiteral("CONJ"), QStringLiteral("CÔNJUGE") },
        { QStringLiteral("FONE_CONJ"), QStringLiteral("CONTATO") },
        { QStringLiteral("REF_COMERCIAL"), QStringLiteral("Referência Comercial") },
        { QStringLiteral("FONE_REF_COM"), QStringLiteral("FONE da Referência Comercial") },
        { QStringLiteral("REF_PESSOAL"), QStringLiteral("Referência Pessoal") },
        { QStringLiteral("FONE_REF_PES"), QStringLiteral("FONE da Referência Pessoal") },
        { QStringLiteral("OBS"), QStringLiteral("Informação Extra") },
        { QStringLiteral("OBS2"), QStringLiteral("Conversa com contato") },
        { QStringLiteral("COD_USU"), QStringLiteral("Usuário") },
        { QStringLiteral("COMPART"), QStringLiteral("Compartilhar contato") },
        { QStringLiteral("COMPART_POR"), QStringLiteral("Compartilhar contato") } };
    return r;
}

// A save refused because another copy changed or deleted the contact is said
// as such; any other failure keeps the original text.
QString textoFalhaPost(const data::DbError& e)
{
    // A conflict names the changed fields through the window's labels rather than the raw column
    // names.
    if (const auto* conflito = dynamic_cast<const data::ConflictError*>(&e))
        return conflito->textWith(rotulosContato());
    // A deleted row's own text is shown without the kFalhaPost prefix.
    if (dynamic_cast<const data::RowDeleted*>(&e))
        return e.text();
    return kFalhaPost + e.text();
}

// Trims the text and turns a blank result into a null QVariant, so an empty box stores NULL rather
// than an empty string. For example, "  Ana " gives "Ana" and "   " gives null.
QVariant textoOuNulo(const QString& texto)
{
    const QString t = texto.trimmed();
    return t.isEmpty() ? QVariant() : QVariant(t);
}

QString codigoFormatado(int codigo)
{
    // Pads to at least three digits: 7 gives "007", while 1234 stays "1234" because the width is
    // only a minimum. codigoMostrado reads the label back with toInt, so the leading zeros do not
    // matter.
    return QStringLiteral("%1").arg(codigo, 3, 10, QLatin1Char('0'));
}

// True for an empty string and for a string without any letter or digit. It is used on the CEP,
// where an input mask left blank can still give back its '.' and '-' separators.
bool soPontuacao(const QString& texto)
{
    for (const QChar c : texto)
        if (c.isLetterOrNumber())
            return false;
    return true;
}

} // namespace

// The attachments data set is owned here through unique_ptr and uses the shell's connection.
// build() must run before any prepare method, because those methods use the controls it creates.
TForm_contato::TForm_contato(agenda::AgendaShell& shell, ListaContatos& lista, QWidget* parent)
    : QDialog(parent)
    , m_shell(shell)
    , m_listaContatos(lista)
    , m_anexos(std::make_unique<data::DataSet>(shell.connection()))
{
    setObjectName(QStringLiteral("TForm_contato"));
    setWindowTitle(QStringLiteral("DADOS CADASTRAIS DO CONTATO"));
    setModal(true);
    m_anexos->setObjectName(QStringLiteral("ADO_ANEXOS"));
    build();
}

TForm_contato::~TForm_contato() = default;

// maxLength 0 leaves Qt's default limit in place. Each box made here enables saving through
// textEdited, which fires only on user edits, so setText during a load does not mark the form as
// changed.
QLineEdit* TForm_contato::edit(const char* name, int maxLength)
{
    auto* e = new QLineEdit(this);
    e->setObjectName(QString::fromLatin1(name));
    if (maxLength > 0)
        e->setMaxLength(maxLength);
    connect(e, &QLineEdit::textEdited, this, [this] { alterado(); });
    return e;
}

// Reads the column sizes from the FONES table metadata. limite 0 means the caller gives no limit.
// For example, a limit of 80 with a column size of 60 gives 60, and a limit of 0 with a size of 40
// gives 40. When the table info or the column is missing, the limit passed in stays. A final size
// of 0 leaves the box unchanged.
void TForm_contato::tamanhoMaximo(QLineEdit* box, const QString& coluna, int limite)
{
    // The column's own size wins when it is smaller, so a post never fails on length.
    const auto* info = m_shell.connection().tableInfo(QStringLiteral("FONES"));
    int tamanho = limite;
    if (info)
        for (const auto& c : info->columns)
            if (c.name.compare(coluna, Qt::CaseInsensitive) == 0 && c.size > 0)
                tamanho = limite > 0 ? qMin(limite, c.size) : c.size;
    if (tamanho > 0)
        box->setMaxLength(tamanho);
}

void TForm_contato::build()
{
    // The grid holds the fields. The tabs and the footer with the buttons are stacked under it in
    // root.
    auto* root = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(3);
    root->addLayout(grid);

    auto label = [this](const QString& text) {
        auto* l = new QLabel(text, this);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return l;
    };

    // Shows the padded contact code, which codigoMostrado parses back for attachments, deletion
    // and receivables. It is empty for a new contact.
    m_codigo = new QLabel(this);
    m_codigo->setObjectName(QStringLiteral("DBText_AutoCod"));
    m_codigo->setMinimumWidth(50);
    m_codigo->setStyleSheet(QStringLiteral("font-weight: bold; color: #800000;"));

    m_nome = edit("EDT_NOME", 80);
    // This is a second handler on the name box; the one added by edit() already enables saving.
    connect(m_nome, &QLineEdit::textEdited, this, [this](const QString& t) {
        // Typed letters a to z become capitals; accented letters stay as typed.
        QString u = t;
        for (QChar& c : u)
            if (c >= u'a' && c <= u'z')
                c = c.toUpper();
        if (u != t) {
            // setText moves the cursor to the end, so the position is saved and put back. setText
            // does not emit textEdited, so this handler does not run again on its own change.
            const int pos = m_nome->cursorPosition();
            m_nome->setText(u);
            m_nome->setCursorPosition(pos);
        }
    });
    // A fixed list. Index -1 means "none", and BTN_SALVARClick then stores null.
    m_estCivil = new QComboBox(this);
    m_estCivil->setObjectName(QStringLiteral("CMB_ESTCIVIL"));
    m_estCivil->addItems({ QStringLiteral("Casado"), QStringLiteral("Solteiro"), QStringLiteral("Viúvo"),
        QStringLiteral("Divorciado"), QStringLiteral("Outros") });
    // Editable with NoInsert: the user may type a type that is not in the list, and it is saved as
    // typed text without becoming a new item.
    m_tipo = new QComboBox(this);
    m_tipo->setObjectName(QStringLiteral("CMB_TIPO"));
    m_tipo->setEditable(true);
    m_tipo->setInsertPolicy(QComboBox::NoInsert);
    m_tipo->setMinimumWidth(120);
    // Choosing from a drop-down moves focus along the form: marital status to type, then type to
    // the day box.
    connect(m_estCivil, &QComboBox::activated, this, [this] {
        alterado();
        m_tipo->setFocus();
    });
    connect(m_tipo, &QComboBox::activated, this, [this] {
        alterado();
        m_dia->setFocus();
    });
    connect(m_tipo, &QComboBox::editTextChanged, this, [this] { alterado(); });
    auto* maisGrupos = new QToolButton(this);
    maisGrupos->setObjectName(QStringLiteral("IMG_MAISGRUPOS"));
    maisGrupos->setText(QStringLiteral("+"));
    maisGrupos->setToolTip(QStringLiteral("Adcionar mais Grupos"));
    connect(maisGrupos, &QToolButton::clicked, this, &TForm_contato::IMG_MAISGRUPOSClick);

    // One validator, owned by the dialog, is shared by the day, month and year boxes. It accepts
    // digits and commas only.
    const auto digitos = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9,]*")), this);
    m_dia = edit("EDT_DIA", 2);
    m_mes = edit("EDT_MES", 2);
    m_ano = edit("EDT_ANO", 4);
    for (QLineEdit* e : { m_dia, m_mes, m_ano }) {
        e->setValidator(digitos);
        e->setFixedWidth(e == m_ano ? 48 : 30);
    }
    // The day and month boxes jump to the next control after two characters; the year box does
    // not.
    for (QLineEdit* e : { m_dia, m_mes })
        connect(e, &QLineEdit::textEdited, this, [this, e](const QString& t) {
            if (t.size() == 2)
                focarProximo(e);
        });

    m_profissao = edit("EDT_PROFISSAO", 30);
    m_trabalho = edit("EDT_TRABALHO", 30);
    m_cargo = edit("EDT_CARGO", 30);
    m_endereco = edit("EDT_ENDERECO", 80);
    m_bairro = edit("EDT_BAIRRO", 30);
    m_cidade = edit("EDT_CIDADE", 30);
    m_uf = edit("EDT_UF", 2);
    m_uf->setFixedWidth(36);
    m_cep = edit("EDT_CEP", 0);
    m_cep->setInputMask(QStringLiteral("99.999-999;_"));
    m_cep->setFixedWidth(90);
    m_cpf = edit("EDT_CPF", 18);
    m_cpf->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9A-Za-z./\\-]*")), this));
    m_rg = edit("EDT_RG", 40);
    m_titulo = edit("EDT_TITULO", 40);
    m_documento = edit("EDT_DOCUMENTO", 50);
    m_renda = edit("EDT_RENDA", 20);
    m_renda->setAlignment(Qt::AlignRight);
    m_fone1 = edit("EDT_FONE1", 0);
    m_fone2 = edit("EDT_FONE2", 0);
    m_fone3 = edit("EDT_FONE3", 0);
    m_fone4 = edit("EDT_FONE4", 0);
    m_email = edit("EDT_EMAIL", 100);
    m_email2 = edit("EDT_EMAIL2", 100);
    m_site = edit("EDT_SITE", 100);
    m_mae = edit("EDT_MAE", 100);
    m_pai = edit("EDT_PAI", 100);
    m_fonePais = edit("EDT_FONEPAIS", 0);
    m_conj = edit("EDT_CONJ", 100);
    m_foneConj = edit("EDT_FONECONJ", 0);
    m_refCom = edit("EDT_REFCOMERCIAL", 100);
    m_foneRefCom = edit("EDT_FONEREFCOM", 0);
    m_refPes = edit("EDT_REFPESSOAL", 100);
    m_foneRefPes = edit("EDT_FONEREFPES", 0);

    // Pairs boxes with FONES columns so the column sizes can cap the lengths; m_cep and m_renda
    // are not included.
    const QList<std::pair<QLineEdit*, QString>> colunas = { { m_nome, "NOMEAG" }, { m_profissao, "PROFISSAO" },
        { m_trabalho, "TRABALHO" }, { m_cargo, "CARGO" }, { m_endereco, "ENDERECO" }, { m_bairro, "BAIRRO" },
        { m_cidade, "CIDADE" }, { m_uf, "UF" }, { m_cpf, "CPF_CNPJ" }, { m_rg, "RG_INSC" }, { m_titulo, "TITULO" },
        { m_documento, "DOCUMENTO" }, { m_fone1, "FONE1" }, { m_fone2, "FONE2" }, { m_fone3, "FONE3" },
        { m_fone4, "FONE4" }, { m_email, "EMAIL" }, { m_email2, "EMAIL2" }, { m_site, "SITE" }, { m_mae, "MAE" },
        { m_pai, "PAI" }, { m_fonePais, "FONE_PAIS" }, { m_conj, "CONJ" }, { m_foneConj, "FONE_CONJ" },
        { m_refCom, "REF_COMERCIAL" }, { m_foneRefCom, "FONE_REF_COM" }, { m_refPes, "REF_PESSOAL" },
        { m_foneRefPes, "FONE_REF_PES" } };
    // 32767 is QLineEdit's default maximum, which means edit() set no limit. It is passed as 0 so
    // that the column size alone applies.
    for (const auto& [box, coluna] : colunas)
        tamanhoMaximo(box, coluna, box->maxLength() == 32767 ? 0 : box->maxLength());

    m_compart = new QCheckBox(QStringLiteral("Compartilhar contato"), this);
    m_compart->setObjectName(QStringLiteral("Check_compart"));
    // clicked fires only on user action and after the state has toggled, so Check_compartMouseUp
    // sees the new state.
    connect(m_compart, &QCheckBox::clicked, this, &TForm_contato::Check_compartMouseUp);

    auto* aniv = new QHBoxLayout;
    aniv->addWidget(new QLabel(QStringLiteral("Dia"), this));
    aniv->addWidget(m_dia);
    aniv->addWidget(new QLabel(QStringLiteral("Mês"), this));
    aniv->addWidget(m_mes);
    aniv->addWidget(new QLabel(QStringLiteral("Ano"), this));
    aniv->addWidget(m_ano);
    aniv->addStretch();
    auto* tipo = new QHBoxLayout;
    tipo->addWidget(m_tipo, 1);
    tipo->addWidget(maisGrupos);
    auto* cidade = new QHBoxLayout;
    cidade->addWidget(m_cidade, 1);
    cidade->addWidget(new QLabel(QStringLiteral("UF"), this));
    cidade->addWidget(m_uf);
    cidade->addWidget(new QLabel(QStringLiteral("CEP"), this));
    cidade->addWidget(m_cep);

    // Six columns in label/field pairs (0–1, 2–3, 4–5). Wide fields span several columns, and the
    // field columns 1, 3 and 5 share the stretch.
    int r = 0;
    grid->addWidget(label(QStringLiteral("CÓD.")), r, 0);
    grid->addWidget(m_codigo, r, 1);
    grid->addWidget(label(QStringLiteral("NOME")), r, 2);
    grid->addWidget(m_nome, r, 3, 1, 3);
    ++r;
    grid->addWidget(label(QStringLiteral("EST.CIVIL")), r, 0);
    grid->addWidget(m_estCivil, r, 1);
    grid->addWidget(label(QStringLiteral("TIPO")), r, 2);
    grid->addLayout(tipo, r, 3);
    grid->addWidget(label(QStringLiteral("ANIVERSÁRIO")), r, 4);
    grid->addLayout(aniv, r, 5);
    ++r;
    grid->addWidget(label(QStringLiteral("PROFISSÃO")), r, 0);
    grid->addWidget(m_profissao, r, 1);
    grid->addWidget(label(QStringLiteral("ONDE TRABALHA")), r, 2);
    grid->addWidget(m_trabalho, r, 3);
    grid->addWidget(label(QStringLiteral("CARGO/FUNÇÃO")), r, 4);
    grid->addWidget(m_cargo, r, 5);
    ++r;
    grid->addWidget(label(QStringLiteral("ENDEREÇO")), r, 0);
    grid->addWidget(m_endereco, r, 1, 1, 3);
    grid->addWidget(label(QStringLiteral("BAIRRO")), r, 4);
    grid->addWidget(m_bairro, r, 5);
    ++r;
    grid->addWidget(label(QStringLiteral("CIDADE")), r, 0);
    grid->addLayout(cidade, r, 1, 1, 3);
    grid->addWidget(label(QStringLiteral("CPF/CNPJ")), r, 4);
    grid->addWidget(m_cpf, r, 5);
    ++r;
    grid->addWidget(label(QStringLiteral("RG/INSC.EST.")), r, 0);
    grid->addWidget(m_rg, r, 1);
    grid->addWidget(label(QStringLiteral("TÍTULO ELEITORAL")), r, 2);
    grid->addWidget(m_titulo, r, 3);
    grid->addWidget(label(QStringLiteral("Outros Documento(s)")), r, 4);
    grid->addWidget(m_documento, r, 5);
    ++r;
    grid->addWidget(label(QStringLiteral("Renda")), r, 0);
    grid->addWidget(m_renda, r, 1);
    grid->addWidget(label(QStringLiteral("Fone 1 (Comercial)")), r, 2);
    grid->addWidget(m_fone1, r, 3);
    grid->addWidget(label(QStringLiteral("Fone 2 (Pessoal)")), r, 4);
    grid->addWidget(m_fone2, r, 5);
    ++r;
    grid->addWidget(label(QStringLiteral("Fone 3")), r, 0);
    grid->addWidget(m_fone3, r, 1);
    grid->addWidget(label(QStringLiteral("Fone 4")), r, 2);
    grid->addWidget(m_fone4, r, 3);
    grid->addWidget(label(QStringLiteral("Site:")), r, 4);
    grid->addWidget(m_site, r, 5);
    ++r;
    grid->addWidget(label(QStringLiteral("1º e-mail ")), r, 0);
    grid->addWidget(m_email, r, 1, 1, 2);
    grid->addWidget(label(QStringLiteral("2º e-mail:")), r, 3);
    grid->addWidget(m_email2, r, 4, 1, 2);
    ++r;
    grid->addWidget(label(QStringLiteral("MÃE")), r, 0);
    grid->addWidget(m_mae, r, 1, 1, 2);
    grid->addWidget(label(QStringLiteral("PAI")), r, 3);
    grid->addWidget(m_pai, r, 4, 1, 2);
    ++r;
    grid->addWidget(label(QStringLiteral("Contato c/Pais")), r, 0);
    grid->addWidget(m_fonePais, r, 1);
    grid->addWidget(label(QStringLiteral("CÔNJUGE:")), r, 2);
    grid->addWidget(m_conj, r, 3);
    grid->addWidget(label(QStringLiteral("CONTATO:")), r, 4);
    grid->addWidget(m_foneConj, r, 5);
    ++r;
    grid->addWidget(label(QStringLiteral("Referência Comercial")), r, 0);
    grid->addWidget(m_refCom, r, 1, 1, 3);
    grid->addWidget(label(QStringLiteral("FONE")), r, 4);
    grid->addWidget(m_foneRefCom, r, 5);
    ++r;
    grid->addWidget(label(QStringLiteral("Referência Pessoal")), r, 0);
    grid->addWidget(m_refPes, r, 1, 1, 3);
    grid->addWidget(label(QStringLiteral("FONE")), r, 4);
    grid->addWidget(m_foneRefPes, r, 5);
    ++r;
    grid->addWidget(m_compart, r, 1, 1, 2);
    grid->setColumnStretch(1, 2);
    grid->setColumnStretch(3, 2);
    grid->setColumnStretch(5, 2);

    // Tab 0 is the extra information, tab 1 is the conversation log and tab 2 lists the
    // attachments. Code below uses these positions.
    m_abas = new QTabWidget(this);
    m_abas->setObjectName(QStringLiteral("PageControl1"));
    m_obs = new QPlainTextEdit(this);
    m_obs->setObjectName(QStringLiteral("MEMO_OBS"));
    m_obs2 = new QPlainTextEdit(this);
    m_obs2->setObjectName(QStringLiteral("MEMO_OBS2"));
    // textChanged also fires on setPlainText during a load; alterado ignores it while m_carregando
    // is set.
    for (QPlainTextEdit* m : { m_obs, m_obs2 })
        connect(m, &QPlainTextEdit::textChanged, this, [this] { alterado(); });
    m_abas->addTab(m_obs, QStringLiteral("Informação Extra"));
    m_abas->addTab(m_obs2, QStringLiteral("Conversa com contato"));

    auto* anexosPagina = new QWidget(this);
    auto* anexosLayout = new QVBoxLayout(anexosPagina);
    anexosLayout->setContentsMargins(2, 2, 2, 2);
    m_gridAnexos = new QTableView(anexosPagina);
    m_gridAnexos->setObjectName(QStringLiteral("GRID_ANEXOS"));
    // A read-only model over m_anexos that shows only the CAMINHO column.
    m_anexosModel = new data::GridModel(*m_anexos, this);
    m_anexosModel->setReadOnly(true);
    m_anexosModel->setColumns(
        { { QStringLiteral("CAMINHO"), QStringLiteral("LOCAL ONDE O ARQUIVO ANEXO ESTÁ GRAVADO..."), 0, {}, {} } });
    m_gridAnexos->setModel(m_anexosModel);
    m_gridAnexos->horizontalHeader()->setStretchLastSection(true);
    m_gridAnexos->verticalHeader()->hide();
    m_gridAnexos->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_gridAnexos->setSelectionMode(QAbstractItemView::SingleSelection);
    m_gridAnexos->setContextMenuPolicy(Qt::CustomContextMenu);
    // The current record is moved to the clicked row first, because GRID_ANEXOSDblClick reads the
    // data set's current row and not the view's selection.
    connect(m_gridAnexos, &QTableView::doubleClicked, this, [this](const QModelIndex& i) {
        m_anexos->setRecNo(i.row());
        GRID_ANEXOSDblClick();
    });
    connect(m_gridAnexos, &QTableView::clicked, this, [this](const QModelIndex& i) { m_anexos->setRecNo(i.row()); });
    // The menu appears only over a row, and that row is made current before ExcluirAnexoClick
    // runs, so the right attachment is deleted.
    connect(m_gridAnexos, &QTableView::customContextMenuRequested, this, [this](const QPoint& p) {
        const QModelIndex i = m_gridAnexos->indexAt(p);
        if (!i.isValid())
            return;
        m_anexos->setRecNo(i.row());
        QMenu menu(this);
        menu.addAction(QStringLiteral("Excluir Anexo"), this, &TForm_contato::ExcluirAnexoClick);
        menu.exec(m_gridAnexos->viewport()->mapToGlobal(p));
    });
    auto* anexosRodape = new QHBoxLayout;
    auto* adicionar = new QPushButton(QStringLiteral("Adicionar"), anexosPagina);
    adicionar->setObjectName(QStringLiteral("BTN_ADDANEXO"));
    connect(adicionar, &QPushButton::clicked, this, &TForm_contato::BTN_ADDANEXOClick);
    anexosRodape->addWidget(adicionar);
    anexosRodape->addWidget(
        new QLabel(
            QStringLiteral("Um Duplo Click na Lista de Arquivos acima, o abrirá automaticamente!"), anexosPagina),
        1);
    anexosRodape->addWidget(new QLabel(QStringLiteral("(Botão Direito: EXCLUIR )"), anexosPagina));
    anexosLayout->addWidget(m_gridAnexos);
    anexosLayout->addLayout(anexosRodape);
    m_abas->addTab(anexosPagina, QStringLiteral("Anexos (Documentos)"));
    m_abas->setMinimumHeight(130);

    m_hora = new QToolButton(this);
    m_hora->setObjectName(QStringLiteral("IMG_HORA"));
    m_hora->setText(QStringLiteral("🕓"));
    m_hora->setToolTip(QStringLiteral("Adiciona Data Atual/Hora da Conversa"));
    m_hora->setVisible(false);
    m_abas->setCornerWidget(m_hora, Qt::TopRightCorner);
    connect(m_hora, &QToolButton::clicked, this, &TForm_contato::IMG_HORAClick);
    // The date/time button appears only on the conversation tab. It starts hidden because tab 0 is
    // shown first.
    connect(m_abas, &QTabWidget::currentChanged, this, [this](int i) { m_hora->setVisible(i == 1); });
    root->addWidget(m_abas, 1);

    auto* rodape = new QHBoxLayout;
    auto* f7 = new QLabel(QStringLiteral("F7 - Excluir"), this);
    auto* f10 = new QLabel(QStringLiteral("F10 - Acessa o Contas a Receber"), this);
    for (QLabel* l : { f7, f10 })
        l->setStyleSheet(QStringLiteral("color: #000080; font-weight: bold;"));
    m_salvar = new QPushButton(QStringLiteral("&SALVAR"), this);
    m_salvar->setObjectName(QStringLiteral("BTN_SALVAR"));
    // autoDefault is off on both buttons, so Enter does not press a button by default; tratarTecla
    // decides what Enter does.
    m_salvar->setAutoDefault(false);
    m_fechar = new QPushButton(QStringLiteral("&FECHAR"), this);
    m_fechar->setObjectName(QStringLiteral("BTN_FECHAR"));
    m_fechar->setAutoDefault(false);
    connect(m_salvar, &QPushButton::clicked, this, &TForm_contato::BTN_SALVARClick);
    connect(m_fechar, &QPushButton::clicked, this, &TForm_contato::BTN_FECHARClick);
    rodape->addWidget(f7);
    rodape->addSpacing(20);
    rodape->addWidget(f10);
    rodape->addStretch();
    rodape->addWidget(m_salvar);
    rodape->addWidget(m_fechar);
    root->addLayout(rodape);

    // The order used by Enter navigation and by the tab order. It ends at the save button, so
    // repeated Enter presses reach the save button and one more Enter saves.
    m_cadeia = { m_nome, m_estCivil, m_tipo, m_dia, m_mes, m_ano, m_profissao, m_trabalho, m_cargo, m_endereco,
        m_bairro, m_cidade, m_uf, m_cep, m_cpf, m_rg, m_titulo, m_documento, m_renda, m_fone1, m_fone2, m_fone3,
        m_fone4, m_email, m_email2, m_site, m_mae, m_pai, m_fonePais, m_conj, m_foneConj, m_refCom, m_foneRefCom,
        m_refPes, m_foneRefPes, m_salvar };
    // Boxes where Esc saves instead of closing; Esc in the name box closes.
    m_escSalva = { m_trabalho, m_cargo, m_cidade, m_endereco, m_bairro, m_uf, m_cep, m_cpf, m_rg, m_documento, m_renda,
        m_fone1, m_fone2, m_fone3, m_email, m_email2, m_site, m_mae, m_pai, m_fonePais, m_conj, m_foneConj };
    // Links each neighbouring pair in m_cadeia, from the first control to the save button.
    setTabOrder(m_cadeia.first(), m_cadeia.at(1));
    for (qsizetype i = 1; i + 1 < m_cadeia.size(); ++i)
        setTabOrder(m_cadeia.at(i), m_cadeia.at(i + 1));

    // The window sees keys and focus changes before its controls.
    installEventFilter(this);
    // Only widgets that exist at this point are filtered, including the line edit inside the
    // editable type drop-down. Menus and dialogs created later are not.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
    resize(860, 640);
    // Saving stays disabled until the user changes something.
    m_salvar->setEnabled(false);
}

bool TForm_contato::salvarHabilitado() const
{
    return m_salvar->isEnabled();
}

// Any user change enables saving, except while a prepare or montarTipos is filling the controls.
void TForm_contato::alterado()
{
    if (!m_carregando)
        m_salvar->setEnabled(true);
}

// Returns 0 when the label is empty (a new contact) or not numeric. For example, "007" gives 7.
int TForm_contato::codigoMostrado() const
{
    bool ok = false;
    const int c = m_codigo->text().toInt(&ok);
    return ok ? c : 0;
}

// Keeps the earlier m_carregando value and restores it afterwards, so this can run inside a load;
// clearing and refilling the combo would otherwise enable saving. On a database failure three
// fixed types are used and the error is shown. The earlier text is reselected, or kept as edit
// text when it is no longer in the list.
void TForm_contato::montarTipos()
{
    const bool carregando = m_carregando;
    m_carregando = true;
    const QString atual = m_tipo->currentText();
    m_tipo->clear();
    agenda::dbStep([&] { m_tipo->addItems(tiposDeContato(m_shell.connection(), m_shell.user().code)); },
        [this](const data::DbError& e) {
            m_tipo->addItems({ QStringLiteral("Clientes"), QStringLiteral("Comercial"), QStringLiteral("Pessoal") });
            agenda::erroComDetalhe()(e);
        });
    m_tipo->setCurrentIndex(m_tipo->findText(atual));
    if (m_tipo->currentIndex() < 0)
        m_tipo->setEditText(atual);
    m_carregando = carregando;
}

// Clears only line edits whose direct parent is the dialog, which skips the line edit inside the
// type drop-down. Renda is set to the text of a default Money value.
void TForm_contato::limparControles()
{
    for (QLineEdit* e : findChildren<QLineEdit*>())
        if (e->parent() == this)
            e->clear();
    m_codigo->clear();
    m_renda->setText(platform::Money().format());
    m_estCivil->setCurrentIndex(-1);
    m_tipo->setCurrentIndex(-1);
    m_tipo->setEditText(QString());
    m_compart->setChecked(false);
    m_obs->clear();
    m_obs2->clear();
    m_compartPor = 0;
}

// m_carregando is set first and cleared last, so nothing here enables saving. m_novo must be set
// before abrirAnexos, which uses it to choose the attachment filter. The type list is reloaded
// only when it has fewer than three items.
void TForm_contato::prepararNovo()
{
    m_carregando = true;
    if (m_lista.limparPesquisa)
        m_lista.limparPesquisa();
    limparControles();
    m_novo = true;
    m_anexosIncluidos.clear();
    if (m_tipo->count() < 3)
        montarTipos();
    m_tipo->setCurrentIndex(-1);
    m_tipo->setEditText(QString());
    m_estCivil->setCurrentIndex(-1);
    m_abas->setCurrentIndex(0);
    abrirAnexos();
    m_salvar->setEnabled(false);
    m_carregando = false;
}

// The birthday boxes are cleared first because preencherAniversario may leave them untouched: when
// the row has no date and no day, or when the date is invalid. Here the type list is reloaded when
// it has three items or fewer. The cursor goes back to 0 so a long name shows its start.
void TForm_contato::prepararAtual()
{
    m_carregando = true;
    m_novo = false;
    m_anexosIncluidos.clear();
    m_dia->clear();
    m_mes->clear();
    m_ano->clear();
    m_cpf->clear();
    if (m_tipo->count() <= 3)
        montarTipos();
    carregarDaLinha();
    preencherAniversario();
    m_abas->setCurrentIndex(0);
    abrirAnexos();
    m_salvar->setEnabled(false);
    m_nome->setCursorPosition(0);
    m_carregando = false;
}

// Reads the list data set's current row. The caller must have moved that row to the contact being
// opened.
void TForm_contato::carregarDaLinha()
{
    const data::DataSet& ds = m_listaContatos.dataSet();
    auto s = [&](const char* c) { return ds.asString(QString::fromLatin1(c)); };
    m_codigo->setText(codigoFormatado(ds.asInteger(QStringLiteral("AUTOCOD"))));
    m_nome->setText(s("NOMEAG"));
    m_estCivil->setCurrentIndex(m_estCivil->findText(s("EST_CIVIL")));
    // A stored type that is not in the drop-down leaves the type box blank.
    const int tipo = m_tipo->findText(s("TIPO"));
    m_tipo->setCurrentIndex(tipo);
    if (tipo < 0)
        m_tipo->setEditText(QString());
    m_profissao->setText(s("PROFISSAO"));
    m_trabalho->setText(s("TRABALHO"));
    m_cargo->setText(s("CARGO"));
    m_endereco->setText(s("ENDERECO"));
    m_bairro->setText(s("BAIRRO"));
    m_cidade->setText(s("CIDADE"));
    m_uf->setText(s("UF"));
    m_cep->setText(s("CEP"));
    const QString cpf = s("CPF_CNPJ");
    // Only 11- or 14-character values are passed to formatarCpfCnpj; any other value is shown as
    // stored.
    m_cpf->setText(cpf.size() == 11 || cpf.size() == 14 ? formatarCpfCnpj(cpf) : cpf);
    m_rg->setText(s("RG_INSC"));
    m_titulo->setText(s("TITULO"));
    m_documento->setText(s("DOCUMENTO"));
    m_renda->setText(ds.asMoney(QStringLiteral("RENDA")).format());
    m_fone1->setText(s("FONE1"));
    m_fone2->setText(s("FONE2"));
    m_fone3->setText(s("FONE3"));
    m_fone4->setText(s("FONE4"));
    m_email->setText(s("EMAIL"));
    m_email2->setText(s("EMAIL2"));
    m_site->setText(s("SITE"));
    m_mae->setText(s("MAE"));
    m_pai->setText(s("PAI"));
    m_fonePais->setText(s("FONE_PAIS"));
    m_conj->setText(s("CONJ"));
    m_foneConj->setText(s("FONE_CONJ"));
    m_refCom->setText(s("REF_COMERCIAL"));
    m_foneRefCom->setText(s("FONE_REF_COM"));
    m_refPes->setText(s("REF_PESSOAL"));
    m_foneRefPes->setText(s("FONE_REF_PES"));
    // The box is checked only for "S", in either case.
    m_compart->setChecked(s("COMPART").compare(QLatin1String("S"), Qt::CaseInsensitive) == 0);
    m_compartPor = ds.asInteger(QStringLiteral("COMPART_POR"));
    m_obs->setPlainText(s("OBS"));
    m_obs2->setPlainText(s("OBS2"));
}

// The full date is used first, filling day, month and a four-digit year. Without it, day and month
// come from DIANASC/MESNASC, but only when DIANASC is not empty. An unreadable date shows a
// message and leaves the boxes empty.
void TForm_contato::preencherAniversario()
{
    const data::DataSet& ds = m_listaContatos.dataSet();
    if (!ds.isNull(QStringLiteral("DATANASC"))) {
        const QDate nasc = ds.asDate(QStringLiteral("DATANASC"));
        if (!nasc.isValid()) {
            platform::messages().show(QStringLiteral(
                "Falha no formato de Data do windows... Favor, seu windows deverá trabalhar no formato de data "
                "DD/MM/AA ou DD/MM/AAAA\r\rAcesse o painel de controle, Opções Regionais de Idiomas, depois "
                "Personalizar e em Seguida, na guia DATA altere para esse formato, e em seguida, encerre e execute a "
                "agenda"));
            return;
        }
        m_dia->setText(br::formatDate(QStringLiteral("dd"), nasc));
        m_mes->setText(br::formatDate(QStringLiteral("mm"), nasc));
        m_ano->setText(br::formatDate(QStringLiteral("yyyy"), nasc));
    } else if (!ds.asString(QStringLiteral("DIANASC")).isEmpty()) {
        m_dia->setText(ds.asString(QStringLiteral("DIANASC")));
        m_mes->setText(ds.asString(QStringLiteral("MESNASC")));
    }
}

void TForm_contato::abrirAnexos()
{
    // Reopens the attachments for the shown code, which is 0 for a new contact.
    agenda::dbStep(
        [&] {
            m_anexos->close();
            db::abrirAnexos(*m_anexos, codigoMostrado());
            if (m_novo) {
                // Only the files added to this new contact, not those left behind by another.
                m_anexos->setFilter(QStringLiteral("COD_CONTATO=-1"));
                m_anexos->setFiltered(true);
            } else {
                m_anexos->setFiltered(false);
            }
        },
        agenda::erroComDetalhe());
}

void TForm_contato::mostrarModal()
{
    agenda::runModal(*this);
}

void TForm_contato::abrirNovo()
{
    prepararNovo();
    mostrarModal();
}

// Does nothing when the list has no rows, since there would be no current row to load.
void TForm_contato::abrirAtual()
{
    if (m_listaContatos.dataSet().isEmpty())
        return;
    prepararAtual();
    mostrarModal();
}

void TForm_contato::showEvent(QShowEvent* event)
{
    // Every time the window is shown, it opens with focus on the name.
    QDialog::showEvent(event);
    m_nome->setFocus();
}

// ---------------------------------------------------------------------------
// Keys and box checks

void TForm_contato::focarProximo(QWidget* atual)
{
    // Does nothing for widgets outside m_cadeia and for the last entry, the save button.
    const qsizetype i = m_cadeia.indexOf(atual);
    if (i >= 0 && i + 1 < m_cadeia.size())
        m_cadeia.at(i + 1)->setFocus(Qt::TabFocusReason);
}

bool TForm_contato::tratarTecla(QObject* watched, QKeyEvent* key)
{
    // Returns true when the key is consumed. eventFilter returns this result directly, so false
    // lets the control handle the key.
    QWidget* w = qobject_cast<QWidget*>(watched);
    // The line edit inside an editable drop-down stands for the drop-down.
    if (w && qobject_cast<QComboBox*>(w->parentWidget()))
        w = w->parentWidget();
    switch (key->key()) {
    // F1, F7 and F10 are consumed whichever control has focus.
    case Qt::Key_F1:
        m_shell.AbrirHelp();
        return true;
    case Qt::Key_F7:
        if (platform::messages().askYesNo(
                QStringLiteral("Deseja Excluir esse contato?"), QStringLiteral("Exclusão de Contatos")))
            exclui_contato();
        return true;
    case Qt::Key_F10:
        F10ContasReceber();
        return true;
    // Enter on the save button saves, and on a field in m_cadeia moves to the next one. Anywhere
    // else, such as the text areas, the key is left alone so a line break can be typed.
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (w == m_salvar) {
            BTN_SALVARClick();
            return true;
        }
        if (m_cadeia.contains(w)) {
            focarProximo(w);
            return true;
        }
        return false;
    // Esc is always consumed, so QDialog never handles it itself. It closes from the name box,
    // saves from the m_escSalva boxes, and does nothing elsewhere.
    case Qt::Key_Escape:
        if (w == m_nome)
            BTN_FECHARClick();
        else if (m_escSalva.contains(w))
            BTN_SALVARClick();
        return true;
    default:
        return false;
    }
}

bool TForm_contato::eventFilter(QObject* watched, QEvent* event)
{
    // Key presses reach tratarTecla before the focused control sees them.
    if (event->type() == QEvent::KeyPress)
        return tratarTecla(watched, static_cast<QKeyEvent*>(event));
    // Entering the CPF box removes its display mask.
    if (event->type() == QEvent::FocusIn && watched == m_cpf)
        EDT_CPFEnter();
    // No check runs while BTN_FECHARClick is hiding the window or while the window is hidden.
    // Losing focus to another window or a popup, such as the message box a check opens or a
    // drop-down list, is also skipped, so a check does not fire twice.
    if (event->type() == QEvent::FocusOut && !m_fechando && isVisible()) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
            return false;
        if (watched == m_dia)
            EDT_DIAExit();
        else if (watched == m_mes || watched == m_ano)
            EDT_MESExit();
        else if (watched == m_email || watched == m_email2)
            EDT_EMAILExit(static_cast<QLineEdit*>(watched));
        else if (watched == m_site)
            EDT_SITEExit();
        else if (watched == m_cpf)
            EDT_CPFExit();
    }
    return QDialog::eventFilter(watched, event);
}

void TForm_contato::keyPressEvent(QKeyEvent* event)
{
    // Handles keys that reach the dialog itself without passing through a child's filter.
    if (!tratarTecla(this, event))
        QDialog::keyPressEvent(event);
}

namespace {
void voltarFoco(QWidget* w)
{
    // Deferred with a zero timer so focus returns after the current focus change has finished;
    // setting it during FocusOut would be overridden by the move already under way. With w as the
    // context object, the call is dropped if w is destroyed.
    QTimer::singleShot(0, w, [w] { w->setFocus(); });
}
} // namespace

bool TForm_contato::EDT_DIAExit()
{
    // verificarDia returns a message only when the day is refused; an empty result accepts it.
    if (const auto m = verificarDia(m_dia->text())) {
        platform::messages().show(*m, tituloAvisoDiaMes());
        voltarFoco(m_dia);
        return false;
    }
    return true;
}

bool TForm_contato::EDT_MESExit()
{
    // Leaving the year box also checks only the month text.
    if (const auto m = verificarMes(m_mes->text())) {
        platform::messages().show(*m, tituloAvisoDiaMes());
        voltarFoco(m_mes);
        return false;
    }
    return true;
}

bool TForm_contato::EDT_EMAILExit(QLineEdit* box)
{
    // The message is shown and focus goes back, but the normalized text is still written into the
    // box. The result is true only when there is no message.
    const CampoTexto r = verificarEmail(box->text());
    if (!r.mensagem.isEmpty()) {
        platform::messages().show(r.mensagem);
        voltarFoco(box);
    }
    if (box->text() != r.texto)
        box->setText(r.texto);
    return r.mensagem.isEmpty();
}

bool TForm_contato::EDT_SITEExit()
{
    // The normalized address replaces the box text before any message, so the user sees the
    // corrected form while fixing it.
    const CampoTexto r = verificarSite(m_site->text());
    if (m_site->text() != r.texto)
        m_site->setText(r.texto);
    if (!r.mensagem.isEmpty()) {
        platform::messages().show(r.mensagem);
        voltarFoco(m_site);
        return false;
    }
    return true;
}

void TForm_contato::EDT_CPFEnter()
{
    // Bare characters are typed; the display mask comes back on leaving.
    const QString bruto = normalizarCpfCnpj(m_cpf->text());
    if (bruto != m_cpf->text()) {
        // The flag is restored to its earlier value rather than cleared, so this works during a
        // load as well.
        const bool carregando = m_carregando;
        m_carregando = true;
        m_cpf->setText(bruto);
        m_carregando = carregando;
    }
}

bool TForm_contato::EDT_CPFExit()
{
    // An empty box is accepted and left as it is.
    if (m_cpf->text().trimmed().isEmpty())
        return true;
    const CampoCpfCnpj r = verificarCampoCpfCnpj(m_cpf->text());
    if (!r.valido) {
        platform::messages().show(r.mensagem);
        voltarFoco(m_cpf);
        return false;
    }
    const bool carregando = m_carregando;
    m_carregando = true;
    // On success the box gets the display form, with m_carregando set around the change.
    m_cpf->setText(r.exibido);
    m_carregando = carregando;
    return true;
}

// ---------------------------------------------------------------------------
// Save, close, delete

void TForm_contato::BTN_SALVARClick()
{
    // The checks run in order: name, type and birthday, then CPF/CNPJ, then renda. Each failure
    // shows its message, puts focus on the field and saves nothing. The database work happens only
    // after every check passes.
    auto& msgs = platform::messages();
    if (const auto recusa
        = verificarContato(m_nome->text(), m_tipo->currentText(), m_dia->text(), m_mes->text(), m_ano->text())) {
        msgs.show(recusa->texto);
        switch (recusa->campo) {
        case CampoContato::Nome:
            m_nome->setFocus();
            break;
        case CampoContato::Tipo:
            m_tipo->setFocus();
            break;
        case CampoContato::Dia:
            m_dia->setFocus();
            break;
        case CampoContato::Nenhum:
            break;
        }
        return;
    }
    // A CPF/CNPJ that is not valid is never stored, whichever way the user left the box.
    QString cpf;
    if (!m_cpf->text().trimmed().isEmpty()) {
        const CampoCpfCnpj c = verificarCampoCpfCnpj(m_cpf->text());
        if (!c.valido) {
            msgs.show(c.mensagem);
            m_cpf->setFocus();
            return;
        }
        // The stored form comes from the same check; an empty box stays an empty string, which put
        // turns into null.
        cpf = c.armazenado;
    }
    const QString rendaTexto = m_renda->text().trimmed();
    // An empty renda is stored as a default Money. Any other text must parse, for example
    // "1.500,00"; a failed parse gives an empty optional.
    const std::optional<platform::Money> renda
        = rendaTexto.isEmpty() ? std::optional<platform::Money>(platform::Money()) : platform::Money::parse(rendaTexto);
    if (!renda) {
        msgs.show(QStringLiteral("Informe a renda como um valor em reais, por exemplo 1.500,00."));
        m_renda->setFocus();
        return;
    }
    // Only the normalized text is taken from these results. Their messages play no part in saving.
    const CampoTexto email = verificarEmail(m_email->text());
    const CampoTexto email2 = verificarEmail(m_email2->text());
    const CampoTexto site = verificarSite(m_site->text());

    data::DataSet& ds = m_listaContatos.dataSet();
    const agenda::CurrentUser& user = m_shell.user();
    QVariantMap v;
    // Every column written through put is trimmed, and blanks become null.
    auto put
        = [&v](const char* coluna, const QString& texto) { v.insert(QString::fromLatin1(coluna), textoOuNulo(texto)); };
    put("NOMEAG", m_nome->text());
    put("EST_CIVIL", m_estCivil->currentIndex() >= 0 ? m_estCivil->currentText() : QString());
    put("TIPO", m_tipo->currentText());
    // Gravar writes day, month and a date, with the date null when it is invalid (for example,
    // with no year). Limpar writes null to all three. Any other action leaves the three columns
    // out of v.
    const GravacaoAniversario aniv = gravacaoAniversario(m_dia->text(), m_mes->text(), m_ano->text());
    if (aniv.acao == GravacaoAniversario::Acao::Gravar) {
        v.insert(QStringLiteral("DIANASC"), aniv.diaNasc);
        v.insert(QStringLiteral("MESNASC"), aniv.mesNasc);
        v.insert(QStringLiteral("DATANASC"), aniv.dataNasc.isValid() ? QVariant(aniv.dataNasc) : QVariant());
    } else if (aniv.acao == GravacaoAniversario::Acao::Limpar) {
        for (const char* coluna : { "DIANASC", "MESNASC", "DATANASC" })
            v.insert(QString::fromLatin1(coluna), QVariant());
    }
    put("PROFISSAO", m_profissao->text());
    put("TRABALHO", m_trabalho->text());
    put("CARGO", m_cargo->text());
    put("ENDERECO", m_endereco->text());
    put("BAIRRO", m_bairro->text());
    put("CIDADE", m_cidade->text());
    put("UF", m_uf->text());
    // A CEP left blank still carries its mask separators, so it is stored as null.
    put("CEP", soPontuacao(m_cep->text()) ? QString() : m_cep->text());
    put("CPF_CNPJ", cpf);
    put("RG_INSC", m_rg->text());
    put("TITULO", m_titulo->text());
    put("DOCUMENTO", m_documento->text());
    v.insert(QStringLiteral("RENDA"), QVariant::fromValue(*renda));
    put("FONE1", m_fone1->text());
    put("FONE2", m_fone2->text());
    put("FONE3", m_fone3->text());
    put("FONE4", m_fone4->text());
    put("EMAIL", email.texto);
    put("EMAIL2", email2.texto);
    put("SITE", site.texto);
    put("MAE", m_mae->text());
    put("PAI", m_pai->text());
    put("FONE_PAIS", m_fonePais->text());
    put("CONJ", m_conj->text());
    put("FONE_CONJ", m_foneConj->text());
    put("REF_COMERCIAL", m_refCom->text());
    put("FONE_REF_COM", m_foneRefCom->text());
    put("REF_PESSOAL", m_refPes->text());
    put("FONE_REF_PES", m_foneRefPes->text());
    // The two text areas are stored as typed: not trimmed, and empty text is kept as an empty
    // string.
    v.insert(QStringLiteral("OBS"), m_obs->toPlainText());
    v.insert(QStringLiteral("OBS2"), m_obs2->toPlainText());
    // COD_USU becomes the current user on every save. COMPART_POR becomes the current user while
    // the box is checked and null otherwise.
    v.insert(QStringLiteral("COD_USU"), user.code);
    v.insert(QStringLiteral("COMPART"), m_compart->isChecked() ? QStringLiteral("S") : QStringLiteral("N"));
    v.insert(QStringLiteral("COMPART_POR"), m_compart->isChecked() ? QVariant(user.code) : QVariant());
    const auto falhaGravacao = [&msgs](const data::DbError&) { msgs.show(kFalhaGravacao); };
    // db::prepararContato gets the map and m_novo, then db::gravarContato posts the row and
    // returns the contact's code. dbValue gives an empty optional when the post fails.
    if (!agenda::dbStep([&] { db::prepararContato(ds, m_novo, v); }, falhaGravacao))
        return;
    // On a failure the typed data stays in the window so the user can correct it and save again.
    const auto codigo = agenda::dbValue(
        [&] { return db::gravarContato(ds); }, [&msgs](const data::DbError& e) { msgs.show(textoFalhaPost(e)); });
    if (!codigo)
        return;
    // For a new contact, the files attached so far are linked to the code just saved. Saving is
    // disabled before BTN_FECHARClick, so fechar does not ask about unsaved changes.
    // m_atualizarLista makes fechar refilter the list.
    agenda::dbStep(
        [&] {
            if (m_novo) {
                db::ligarAnexos(m_shell.connection(), *codigo, m_anexosIncluidos);
                m_anexosIncluidos.clear();
            }
            m_salvar->setEnabled(false);
            m_novo = false;
            m_atualizarLista = true;
            m_listaContatos.avisarAlterado(*codigo);
            msgs.show(QStringLiteral("Dados Gravados com Sucesso!"));
            BTN_FECHARClick();
        },
        falhaGravacao);
}

bool TForm_contato::fechar()
{
    // While saving is enabled, the user is asked before leaving, with No as the default answer.
    // Declining keeps the window open and returns false.
    if (m_salvar->isEnabled()
        && !platform::messages().askYesNo(
            QStringLiteral("Você alterou dados desse contato e não os salvou, deseja realmente sair?"),
            QStringLiteral("Fechando Contato"), platform::MsgIcon::Question, platform::Answer::No))
        return false;
    // The list is refiltered only after a successful save during this session of the window.
    if (m_atualizarLista && m_lista.filtrar)
        m_lista.filtrar();
    if (m_novo) {
        // Files attached to a contact that was never saved.
        agenda::dbStep(
            [this] { db::excluirAnexos(m_shell.connection(), m_anexosIncluidos); }, agenda::erroComDetalhe());
        m_anexosIncluidos.clear();
    }
    // These resets run on every close, so the next prepare starts clean.
    m_novo = false;
    m_atualizarLista = false;
    m_salvar->setEnabled(false);
    // Only the order of the list: a failure leaves it as it was.
    agenda::dbStepQuiet([this] {
        if (m_listaContatos.dataSet().isOpen())
            m_listaContatos.dataSet().setSort(QStringLiteral("NOMEAG ASC"));
    });
    // aposFechar is optional; when it is not set, nothing runs after closing.
    if (m_lista.aposFechar)
        m_lista.aposFechar();
    return true;
}

void TForm_contato::BTN_FECHARClick()
{
    // Nothing happens when fechar returns false.
    if (!fechar())
        return;
    // m_fechando stays set while the window hides, so closeEvent lets the close through and
    // eventFilter skips the focus-out checks. The result is Accepted for a save and for a plain
    // close alike.
    m_fechando = true;
    done(QDialog::Accepted);
    hide();
    m_fechando = false;
}

void TForm_contato::reject()
{
    // Any reject, such as the window manager closing the dialog, takes the same path as the FECHAR
    // button, including the unsaved-changes question.
    BTN_FECHARClick();
}

void TForm_contato::closeEvent(QCloseEvent* event)
{
    // Only a close started by BTN_FECHARClick reaches QDialog.
    if (m_fechando) {
        QDialog::closeEvent(event);
        return;
    }
    // The close is ignored here and run again through BTN_FECHARClick, which sets m_fechando.
    event->ignore();
    BTN_FECHARClick();
}

void TForm_contato::exclui_contato()
{
    // A contact that has not been saved yet cannot be deleted.
    if (m_novo) {
        platform::messages().show(QStringLiteral(
            "Não é permitido Exclusão quando estar incluindo. Caso queira, cancela a inclusão e abra o contato para "
            "Excluir."));
        return;
    }
    // The code is read before the deletion so the list can be told which contact went.
    const int codigo = codigoMostrado();
    if (!agenda::dbStep([this] { db::excluirContato(m_listaContatos.dataSet()); }, agenda::erroComDetalhe()))
        return;
    m_listaContatos.avisarExcluido(codigo);
    // Saving is disabled first, so closing does not ask about unsaved changes. The success message
    // appears after the window has closed.
    m_salvar->setEnabled(false);
    BTN_FECHARClick();
    platform::messages().show(QStringLiteral("Exclusão efetuada com Sucesso!"));
}

void TForm_contato::Check_compartMouseUp()
{
    const agenda::CurrentUser& user = m_shell.user();
    // Removing the check is refused only when all of these hold: the contact already exists, it
    // records a sharer, that sharer is another user, and the current user is not code 1. In that
    // case the box is checked again and nothing is marked as changed.
    if (!m_compart->isChecked() && !m_novo && m_compartPor > 0 && m_compartPor != user.code && user.code != 1) {
        m_compart->setChecked(true);
        // Refused all the same: an unreadable name is left out of the message.
        const QString quem = agenda::dbValueQuiet([this] {
            return agenda::users::nomeDoUsuario(m_shell.connection(), m_compartPor);
        }).value_or(QString());
        platform::messages().warning(
            (QStringLiteral("Este contato foi criado e compartilhado pelo usuário: ") + quem
                + QStringLiteral(", então você não poderá retirar o compartilhamento, o mesmo só poderá ser feito por "
                                 "quem o compartilhou ou pelo 1º Usuário criado na agenda"))
                .toUpper(),
            kTituloCompart);
        return;
    }
    // Any accepted change, checking or unchecking, enables saving.
    alterado();
}

// ---------------------------------------------------------------------------
// Attachments, conversation log, types, receivables

void TForm_contato::BTN_ADDANEXOClick()
{
    // An empty path means the dialog was cancelled. A path that is not an existing file is refused
    // before anything is written.
    const QString arquivo = platform::fileDialogs().openFile(QStringLiteral("Adicionar"), QString(), QString());
    if (arquivo.isEmpty())
        return;
    if (!QFileInfo(arquivo).isFile()) {
        platform::messages().show(QStringLiteral("Arquivo não existente ou Inválido!"));
        return;
    }
    agenda::dbStep(
        [&] {
            // The attachment row is inserted with the shown code, which is 0 for a new contact.
            const qint64 id = db::incluirAnexo(m_shell.connection(), codigoMostrado(), arquivo);
            // For a new contact, the view is narrowed to the ids added in this session, which
            // replaces the COD_CONTATO=-1 filter from abrirAnexos. Those ids are linked on save or
            // deleted by fechar.
            if (m_novo) {
                m_anexosIncluidos << id;
                QStringList ids;
                for (const qint64 i : std::as_const(m_anexosIncluidos))
                    ids << QString::number(i);
                m_anexos->requery();
                m_anexos->setFilter(QStringLiteral("[Código] IN (%1)").arg(ids.join(QLatin1Char(','))));
                m_anexos->setFiltered(true);
            } else {
                m_anexos->requery();
            }
            // Adding a file counts as a change, so saving becomes available.
            alterado();
        },
        agenda::erroComDetalhe());
}

void TForm_contato::GRID_ANEXOSDblClick()
{
    // Works on the data set's current row, which the click handlers set before calling.
    if (m_anexos->isEmpty())
        return;
    const QString caminho = m_anexos->asString(QStringLiteral("CAMINHO"));
    // A stored path that no longer exists shows the shell's error text and opens nothing.
    if (!QFileInfo::exists(caminho)) {
        platform::messages().show(platform::Shell::errorText(2));
        return;
    }
    m_shell.ExecFile(caminho);
}

void TForm_contato::ExcluirAnexoClick()
{
    if (m_anexos->isEmpty())
        return;
    // The question's default answer is No.
    if (!platform::messages().askYesNo(QStringLiteral("Deseja Excluir esse Local de Documento Anexado?"),
            QStringLiteral("Exclusão de Anexo"), platform::MsgIcon::Question, platform::Answer::No))
        return;
    agenda::dbStep(
        [&] {
            const qint64 id = m_anexos->value(QStringLiteral("Código")).toLongLong();
            db::excluirAnexos(m_shell.connection(), { id });
            // The id is also removed from m_anexosIncluidos, so fechar will not try to delete it
            // again for a new contact.
            m_anexosIncluidos.removeAll(id);
            // For a new contact, the filter on the session's ids stays in place after the requery.
            m_anexos->requery();
        },
        agenda::erroComDetalhe());
}

void TForm_contato::IMG_HORAClick()
{
    const QDateTime agora = platform::clock().now();
    // Puts a block into the conversation log: a line of 42 dashes, the current date and time
    // joined by " | ", and another dashed line. The text change enables saving through
    // textChanged.
    const QString linha(42, QLatin1Char('-'));
    m_obs2->appendPlainText(linha + QLatin1Char('\n') + br::formatDate(QStringLiteral("ddd, dd/mmm/yy"), agora.date())
        + QStringLiteral(" | ") + br::formatTime(QStringLiteral("hh:mm"), agora.time()) + QLatin1Char('\n') + linha
        + QLatin1Char('\n'));
    m_obs2->setFocus();
}

void TForm_contato::IMG_MAISGRUPOSClick()
{
    TForm_tiposContato tipos(m_shell, m_listaContatos, this);
    // The types dialog may ask to save this contact first; that happens only while this window is
    // visible and has unsaved changes.
    tipos.setSalvarContato([this] {
        if (isVisible() && m_salvar->isEnabled())
            BTN_SALVARClick();
    });
    tipos.executar();
    // Reloads the types after the dialog closes and keeps the text the user had typed.
    montarTipos();
}

void TForm_contato::F10ContasReceber()
{
    const int codigo = codigoMostrado();
    // Only a contact that is already saved and has a positive code can open its receivables.
    if (m_novo || codigo <= 0)
        return;
    if (!agenda::checkPermission(agenda::Guard::Rec, m_shell.user(), platform::messages()))
        return;
    // When no receivables service is registered, a notice says the feature is not available.
    if (auto* receber = m_shell.services().find<agenda::ReceberApi>()) {
        receber->abrirContasDoContato(codigo, m_nome->text());
        return;
    }
    platform::messages().notice(agenda::featureNotAvailableText(), QStringLiteral("Tarvo Agenda 3.5"));
}

} // namespace contacts
