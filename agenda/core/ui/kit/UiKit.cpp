/*
 * Shared helpers for the agenda's windows. AjusteColunas sizes a grid's columns from their
 * contents, giving the spare width to one chosen column and coalescing bursts of changes through a
 * zero-delay timer. The dbStep variants run a step and turn a data::DbError into a message and a
 * false result. BusyCursor and cursorNormal manage the override cursor. The factory functions
 * create named child widgets owned by the parent they are given, and pedirPeriodo and
 * JanelaProgresso are small ready-made dialogs.
 */
#include "UiKit.h"

#include "Modal.h"
#include "platform/Services.h"

#include <QApplication>
#include <QBoxLayout>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QCursor>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QDir>
#include <QEvent>
#include <QFormLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

namespace agenda {

namespace {

// Sizes the columns of one grid, once per burst of changes (a grid filled cell by cell
// announces every cell).
class AjusteColunas : public QObject
{
public:
    // The adjuster is parented to the grid, so it is deleted with it. Interactive sections without
    // a stretched last one let ajustar alone decide the widths; a scroll bar appears when their
    // sum exceeds the viewport.
    AjusteColunas(QTableView* grade, int elastica)
        : QObject(grade)
        , m_grade(grade)
        , m_elastica(elastica)
    {
        setObjectName(QStringLiteral("ajusteColunas"));
        grade->viewport()->installEventFilter(this);
        grade->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
        grade->horizontalHeader()->setStretchLastSection(false);
        grade->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        seguirModelo();
    }

    void setElastica(int elastica) { m_elastica = elastica; }

    // Worked example: a 500 px viewport with visible columns hinted 100, 150 and 80 totals 330,
    // leaving 170 spare; with elastica 1 that column becomes 320. When nothing is spare, no column
    // grows and the scroll bar covers the excess.
    void ajustar()
    {
        // The flag is cleared first, so a change announced during or after this pass schedules a
        // new pass.
        m_pendente = false;
        QAbstractItemModel* modelo = m_grade->model();
        if (!modelo)
            return;
        // The grid's model was replaced since the last pass; seguirModelo moves the connections to
        // the new one.
        if (modelo != m_modelo)
            seguirModelo();
        QHeaderView* cab = m_grade->horizontalHeader();
        const int colunas = modelo->columnCount();
        QVector<int> larguras(colunas, 0);
        int total = 0;
        for (int c = 0; c < colunas; ++c) {
            if (m_grade->isColumnHidden(c))
                continue;
            // QTableView hides its override; the base's public one reaches it.
            const QAbstractItemView* vista = m_grade;
            // Each width is the larger of the header's own hint and the hint for the cells'
            // contents.
            larguras[c] = qMax(cab->sectionSizeHint(c), vista->sizeHintForColumn(c));
            total += larguras[c];
        }
        const int sobra = m_grade->viewport()->width() - total;
        // A negative or out-of-range elastica, or a hidden elastic column, leaves the spare width
        // unused.
        if (sobra > 0 && m_elastica >= 0 && m_elastica < colunas && !m_grade->isColumnHidden(m_elastica))
            larguras[m_elastica] += sobra;
        for (int c = 0; c < colunas; ++c) {
            // Sections already at the right width are left alone, so a pass that changes nothing
            // resizes nothing.
            if (!m_grade->isColumnHidden(c) && cab->sectionSize(c) != larguras[c])
                cab->resizeSection(c, larguras[c]);
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Only the viewport's resizes are watched, because that is the width ajustar fills.
        if (event->type() == QEvent::Resize)
            agendar();
        return QObject::eventFilter(watched, event);
    }

private:
    // Any number of changes before control returns to the event loop produce a single ajustar
    // call.
    void agendar()
    {
        if (m_pendente)
            return;
        m_pendente = true;
        QTimer::singleShot(0, this, [this] { ajustar(); });
    }

    void seguirModelo()
    {
        // Only the old model's connections to this object are dropped; the QPointer turns null if
        // the model itself is deleted.
        if (m_modelo)
            disconnect(m_modelo, nullptr, this, nullptr);
        m_modelo = m_grade->model();
        if (!m_modelo)
            return;
        const auto mudou = [this] { agendar(); };
        connect(m_modelo, &QAbstractItemModel::modelReset, this, mudou);
        connect(m_modelo, &QAbstractItemModel::layoutChanged, this, mudou);
        connect(m_modelo, &QAbstractItemModel::rowsInserted, this, mudou);
        connect(m_modelo, &QAbstractItemModel::rowsRemoved, this, mudou);
        connect(m_modelo, &QAbstractItemModel::columnsInserted, this, mudou);
        connect(m_modelo, &QAbstractItemModel::dataChanged, this, mudou);
        connect(m_modelo, &QAbstractItemModel::headerDataChanged, this, mudou);
    }

    QTableView* m_grade;
    int m_elastica;
    QPointer<QAbstractItemModel> m_modelo;
    bool m_pendente = false;
};

} // namespace

void ajustarColunas(QTableView* grade, int elastica)
{
    // Only AjusteColunas objects carry this name among a grid's children.
    auto* ajuste = static_cast<AjusteColunas*>(
        grade->findChild<QObject*>(QStringLiteral("ajusteColunas"), Qt::FindDirectChildrenOnly));
    // At most one adjuster exists per grid: a repeated call only updates the elastic column, and
    // every call sizes the columns at once.
    if (ajuste)
        ajuste->setElastica(elastica);
    else
        ajuste = new AjusteColunas(grade, elastica);
    ajuste->ajustar();
}

void showDbFailure(
    const data::DbError& error, const QString& failureText, const QString& title, const data::FieldLabels& labels)
{
    // The specific error types are tested before the general text. A conflict uses its labelled
    // text when labels are given; a deleted row shows only its own text.
    if (const auto* conflict = dynamic_cast<const data::ConflictError*>(&error)) {
        platform::messages().warning(labels.isEmpty() ? conflict->text() : conflict->textWith(labels), title);
        return;
    }
    if (dynamic_cast<const data::RowDeleted*>(&error)) {
        platform::messages().warning(error.text(), title);
        return;
    }
    platform::messages().warning(failureText + QStringLiteral("\r\rDetalhe do erro: ") + error.text(), title);
}

// Only data::DbError is caught; any other exception passes on to the caller.
bool dbStep(const std::function<void()>& step, const QString& failureText, const QString& title,
    const data::FieldLabels& labels)
{
    try {
        step();
        return true;
    } catch (const data::DbError& e) {
        showDbFailure(e, failureText, title, labels);
        return false;
    }
}

bool dbStep(const std::function<void()>& step, const std::function<void(const data::DbError&)>& aoFalhar)
{
    try {
        step();
        return true;
    } catch (const data::DbError& e) {
        aoFalhar(e);
        return false;
    }
}

// The failure is swallowed with no message, and the caller learns of it only through the false
// result.
bool dbStepQuiet(const std::function<void()>& step)
{
    try {
        step();
        return true;
    } catch (const data::DbError&) {
        // Told by the caller's next step, or not at all: see the header.
        return false;
    }
}

std::function<void(const data::DbError&)> erroComDetalhe(const QString& antes)
{
    // antes is joined directly to the error text, so it must carry its own separator;
    // mensagemComDetalhe puts a blank line between them instead.
    return [antes](const data::DbError& e) { platform::messages().error(antes + e.text()); };
}

std::function<void(const data::DbError&)> mensagemComDetalhe(const QString& antes)
{
    return [antes](const data::DbError& e) { platform::messages().show(antes + QStringLiteral("\r\r") + e.text()); };
}

BusyCursor::BusyCursor()
{
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

BusyCursor::~BusyCursor()
{
    terminar();
}

void BusyCursor::terminar()
{
    // The flag makes restoring happen only once, so a destructor that runs after an explicit
    // terminar does not remove another cursor from the stack.
    if (!m_esperando)
        return;
    m_esperando = false;
    QApplication::restoreOverrideCursor();
}

void cursorNormal()
{
    // Every stacked override cursor is removed, including those pushed by BusyCursor objects that
    // are still alive.
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

UpperLineEdit::UpperLineEdit(QWidget* parent)
    : QLineEdit(parent)
{
    // The setText below triggers textChanged again, but the text is then already upper case and
    // the handler returns at once. The caret is restored because setText moves it to the end:
    // typing "b" between "A" and "C" gives "ABC" with the caret still at 2.
    connect(this, &QLineEdit::textChanged, this, [this](const QString& t) {
        const QString upper = t.toUpper();
        if (upper == t)
            return;
        const int caret = cursorPosition();
        setText(upper);
        setCursorPosition(caret);
    });
}

void limitToColumn(QLineEdit* edit, data::Connection& connection, const QString& table, const QString& column)
{
    const data::TableInfo* info = connection.tableInfo(table);
    if (!info)
        return;
    // The column name is matched without regard to case; an unknown table, or a column size of
    // zero or less, leaves the length unlimited.
    for (const data::ColumnInfo& c : info->columns)
        if (c.name.compare(column, Qt::CaseInsensitive) == 0 && c.size > 0)
            edit->setMaxLength(c.size);
}

// The buttons are created in the order first, previous, next, last. mostrar receives atual() ± 1
// and total() − 1 unchecked, so it can get −1 or total() and must handle indices out of range.
QList<QPushButton*> botoesNavegacao(QBoxLayout* barra, QWidget* pai, std::function<int()> atual,
    std::function<int()> total, std::function<void(int)> mostrar)
{
    const std::pair<const char*, const char*> passos[]
        = { { "|<", "BTN_PRIMEIRO" }, { "<", "BTN_ANTERIOR" }, { ">", "BTN_PROXIMO" }, { ">|", "BTN_ULTIMO" } };
    QList<QPushButton*> botoes;
    for (const auto& [texto, nome] : passos) {
        auto* b = new QPushButton(QString::fromLatin1(texto), pai);
        b->setObjectName(QString::fromLatin1(nome));
        // Without autoDefault, Enter in a dialog does not press a navigation button.
        b->setAutoDefault(false);
        barra->addWidget(b);
        botoes << b;
    }
    QObject::connect(botoes[0], &QPushButton::clicked, pai, [mostrar] { mostrar(0); });
    QObject::connect(botoes[1], &QPushButton::clicked, pai, [mostrar, atual] { mostrar(atual() - 1); });
    QObject::connect(botoes[2], &QPushButton::clicked, pai, [mostrar, atual] { mostrar(atual() + 1); });
    QObject::connect(botoes[3], &QPushButton::clicked, pai, [mostrar, total] { mostrar(total() - 1); });
    return botoes;
}

QPushButton* botao(QWidget* pai, const QString& nome, const QString& texto)
{
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(nome);
    b->setAutoDefault(false);
    return b;
}

QPushButton* botao(QWidget* pai, const QString& nome, const QString& texto, const QRect& lugar)
{
    QPushButton* b = botao(pai, nome, texto);
    b->setGeometry(lugar);
    return b;
}

QLineEdit* caixa(QWidget* pai, const QString& nome, const OpcoesCaixa& opcoes)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(nome);
    // A maximum of zero or less keeps QLineEdit's own limit, and an empty mask leaves input
    // unmasked.
    if (opcoes.maximo > 0)
        e->setMaxLength(opcoes.maximo);
    e->setReadOnly(opcoes.somenteLeitura);
    if (!opcoes.mascara.isEmpty())
        e->setInputMask(opcoes.mascara);
    if (!opcoes.dica.isEmpty())
        e->setPlaceholderText(opcoes.dica);
    return e;
}

QLineEdit* caixaData(QWidget* pai, const QString& nome)
{
    return caixa(pai, nome, { .mascara = QStringLiteral("99/99/9999") });
}

bool semData(const QLineEdit* caixa)
{
    QString t = caixa->text();
    // Removing the slashes and trimming turns an untouched masked box into an empty string,
    // whatever blanks the mask leaves.
    return t.remove(QLatin1Char('/')).trimmed().isEmpty();
}

QLineEdit* caixaSenha(QWidget* pai, const QString& nome)
{
    QLineEdit* e = caixa(pai, nome);
    e->setEchoMode(QLineEdit::Password);
    return e;
}

QDateEdit* campoData(QWidget* pai, const QString& nome)
{
    auto* d = new QDateEdit(pai);
    d->setObjectName(nome);
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    return d;
}

QCheckBox* marcador(QWidget* pai, const QString& nome, const QString& texto)
{
    auto* c = new QCheckBox(texto, pai);
    c->setObjectName(nome);
    return c;
}

QRadioButton* opcao(QWidget* pai, const QString& nome, const QString& texto, QButtonGroup* grupo)
{
    auto* r = new QRadioButton(texto, pai);
    r->setObjectName(nome);
    if (grupo)
        grupo->addButton(r);
    return r;
}

QRadioButton* opcao(QWidget* pai, const QString& nome, const QString& texto, QButtonGroup* grupo, const QRect& lugar)
{
    QRadioButton* r = opcao(pai, nome, texto, grupo);
    r->setGeometry(lugar);
    return r;
}

QToolButton* ferramenta(QWidget* pai, const QString& nome, const QString& texto, const QString& dica)
{
    auto* b = new QToolButton(pai);
    b->setObjectName(nome);
    b->setText(texto);
    b->setToolTip(dica);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setAutoRaise(true);
    return b;
}

QLabel* rotulo(QWidget* pai, const QString& texto, const QString& nome, const Letra& letra)
{
    auto* l = new QLabel(texto, pai);
    l->setObjectName(nome);
    // The font is copied only when something changes. When only pixels is set, setBold(false)
    // still runs but keeps the font regular.
    if (letra.pixels > 0 || letra.negrito) {
        QFont f = l->font();
        if (letra.pixels > 0)
            f.setPixelSize(letra.pixels);
        f.setBold(letra.negrito);
        l->setFont(f);
    }
    if (letra.cor.isValid()) {
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, letra.cor);
        l->setPalette(p);
    }
    return l;
}

QLabel* negrito(QWidget* pai, const QString& texto, const QString& nome)
{
    auto* l = new QLabel(texto, pai);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    if (!nome.isEmpty())
        l->setObjectName(nome);
    return l;
}

QLabel* rotulo(QWidget* pai, const QString& texto, const QRect& lugar, bool emNegrito, const QString& nome)
{
    QLabel* l = emNegrito ? negrito(pai, texto, nome) : new QLabel(texto, pai);
    // In the bold branch, negrito has already set the name.
    if (!emNegrito && !nome.isEmpty())
        l->setObjectName(nome);
    l->setGeometry(lugar);
    return l;
}

bool teclaEnter(const QKeyEvent* tecla)
{
    return tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter;
}

// Returns true when the key is handled and should not be passed on: F1 after calling ajuda, and
// Enter or Return only in the Parado mode.
bool teclaDaJanela(QKeyEvent* tecla, const std::function<void()>& ajuda, Enter enter)
{
    if (tecla->key() == Qt::Key_F1) {
        ajuda();
        return true;
    }
    return enter == Enter::Parado && teclaEnter(tecla);
}

void menuDaGrade(QAbstractItemView* grade, QMenu* menu, std::function<void(int linha)> escolher)
{
    grade->setContextMenuPolicy(Qt::CustomContextMenu);
    // escolher gets the row under the pointer, or −1 on an empty area, before the menu opens. The
    // connection's context is the menu, so it ends when the menu is destroyed.
    QObject::connect(grade, &QWidget::customContextMenuRequested, menu, [grade, menu, escolher](const QPoint& p) {
        if (escolher) {
            const QModelIndex i = grade->indexAt(p);
            escolher(i.isValid() ? i.row() : -1);
        }
        menu->popup(grade->viewport()->mapToGlobal(p));
    });
}

QString pastaDocumentos()
{
    const QString documentos = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The home folder is the fallback when the Documents folder does not exist.
    return QDir(documentos).exists() ? documentos : QDir::homePath();
}

std::optional<Periodo> pedirPeriodo(QWidget* pai, const QString& titulo, const QString& texto, const Periodo& inicial)
{
    QDialog janela(pai);
    janela.setObjectName(QStringLiteral("JanelaPeriodo"));
    janela.setWindowTitle(titulo);
    janela.setMinimumWidth(420);
    auto* layout = new QVBoxLayout(&janela);
    auto* explicacao = new QLabel(texto, &janela);
    explicacao->setWordWrap(true);
    layout->addWidget(explicacao);
    auto* campos = new QFormLayout;
    QDateEdit* de = campoData(&janela, QStringLiteral("EDT_DE"));
    QDateEdit* ate = campoData(&janela, QStringLiteral("EDT_ATE"));
    de->setDate(inicial.de);
    ate->setDate(inicial.ate);
    campos->addRow(QStringLiteral("De:"), de);
    campos->addRow(QStringLiteral("Até:"), ate);
    layout->addLayout(campos);
    auto* botoes = new QDialogButtonBox(&janela);
    botoes->addButton(QStringLiteral("Confirmar"), QDialogButtonBox::AcceptRole)
        ->setObjectName(QStringLiteral("BTN_OK"));
    botoes->addButton(QStringLiteral("Cancelar"), QDialogButtonBox::RejectRole);
    layout->addWidget(botoes);
    // An end date before the start date shows a message and keeps the window open; the captures by
    // reference stay valid because runModal does not return before the dialog closes.
    QObject::connect(botoes, &QDialogButtonBox::accepted, &janela, [&] {
        if (ate->date() < de->date()) {
            platform::messages().show(QStringLiteral("A data final do período é anterior à inicial."), titulo);
            return;
        }
        janela.accept();
    });
    QObject::connect(botoes, &QDialogButtonBox::rejected, &janela, &QDialog::reject);
    if (runModal(janela) != QDialog::Accepted)
        return std::nullopt;
    // The dates are read after runModal returns, while the stack dialog and its child editors
    // still exist.
    return Periodo { de->date(), ate->date() };
}

JanelaProgresso::JanelaProgresso(QWidget* pai, const QString& titulo, const QString& texto)
    : QDialog(pai, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("JanelaProgresso"));
    setWindowTitle(titulo);
    setWindowModality(Qt::ApplicationModal);
    auto* layout = new QVBoxLayout(this);
    m_texto = new QLabel(texto, this);
    layout->addWidget(m_texto);
    m_barra = new QProgressBar(this);
    m_barra->setMinimumWidth(360);
    layout->addWidget(m_barra);
}

void JanelaProgresso::passo(int feitos, int total)
{
    // The window shows at the first step it is given, so a job that never
    // reports (a short file) never flashes it.
    if (!isVisible())
        show();
    // The maximum is at least 1 and the value is clamped to it: total 0 gives a 0..1 bar, and
    // feitos 150 of total 100 shows 100.
    m_barra->setMaximum(std::max(total, 1));
    m_barra->setValue(std::min(feitos, std::max(total, 1)));
    // Paint now and keep the desk alive; clicks wait until the job ends.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace agenda
