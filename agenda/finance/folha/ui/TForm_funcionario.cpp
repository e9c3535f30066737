/*
 * Shows the employees from FolhaDb one at a time in a dialog. ler fills m_lista, mostrar copies
 * the entry at m_pos into the boxes, and doFormulario reads the boxes back into a Funcionario for
 * FolhaDb::gravarFuncionario. m_carregando is set while code writes the boxes, so only the user's
 * changes call setEditando(true); that locks navigation, NOVO and EXCLUIR until SALVAR or
 * CANCELAR. m_pos is -1 both for an empty list and for a new employee being typed, and
 * doFormulario turns that into code 0, which the save treats as a new record.
 */
#include "TForm_funcionario.h"

#include "agenda/contacts/CpfCnpj.h"
#include "agenda/core/Permissions.h"
#include "agenda/core/shell/AgendaShell.h"
#include "agenda/core/ui/kit/UiKit.h"
#include "agenda/finance/emitente/EmitenteDb.h"
#include "platform/BrFormat.h"
#include "platform/Services.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace agenda {

namespace {

// An invalid date, such as the default QDate of a blank record, gives an empty string, which
// clears the masked box.
QString dataTexto(const QDate& d)
{
    return d.isValid() ? br::formatDate(QStringLiteral("dd/mm/yyyy"), d) : QString();
}

} // namespace

TForm_funcionario::TForm_funcionario(AgendaShell& desk, QWidget* parent)
    : QDialog(parent ? parent : desk.window())
    , m_desk(desk)
{
    setObjectName(QStringLiteral("TForm_funcionario"));
    setWindowTitle(caption());
    auto* raiz = new QVBoxLayout(this);
    m_empregador = new QLabel(this);
    m_empregador->setObjectName(QStringLiteral("LBL_EMPREGADOR"));
    raiz->addWidget(m_empregador);
    auto* g = new QGridLayout;
    int linha = 0;
    // Each call adds one grid row, with the caption in column 0 and the widget in column 1, and
    // names the caption LBL_ plus the widget's name. It also records the widget in m_ordem, the
    // list that gets the Enter-to-next-field event filter; the read-only code box is left out.
    const auto rotulo = [&](const QString& t, QWidget* w) {
        auto* l = new QLabel(t, this);
        l->setObjectName(QStringLiteral("LBL_") + w->objectName());
        g->addWidget(l, linha, 0);
        g->addWidget(w, linha, 1);
        ++linha;
        if (w != m_codigo)
            m_ordem << w;
    };
    m_codigo = new QLineEdit(this);
    m_codigo->setObjectName(QStringLiteral("ED_CODIGO"));
    m_codigo->setReadOnly(true);
    rotulo(QStringLiteral("CÓDIGO"), m_codigo);
    rotulo(QStringLiteral("NOME DO FUNCIONÁRIO"), texto("ED_NOME", 50));
    rotulo(QStringLiteral("ENDEREÇO"), texto("ED_ENDERECO", 50));
    rotulo(QStringLiteral("BAIRRO"), texto("ED_BAIRRO", 50));
    rotulo(QStringLiteral("COMPLEMENTO"), texto("ED_COMPLEMENTO", 50));
    rotulo(QStringLiteral("CIDADE"), texto("ED_CIDADE", 50));
    m_uf = new QComboBox(this);
    m_uf->setObjectName(QStringLiteral("CB_UF"));
    // The leading empty item lets mostrar select a blank value through setCurrentText when the
    // employee has no value; the other two combos do the same.
    m_uf->addItem(QString());
    m_uf->addItems(RegrasFolha::ufs());
    rotulo(QStringLiteral("UF"), m_uf);
    m_civil = new QComboBox(this);
    m_civil->setObjectName(QStringLiteral("CB_ESTADO_CIVIL"));
    m_civil->addItem(QString());
    m_civil->addItems(RegrasFolha::estadosCivis());
    rotulo(QStringLiteral("ESTADO CIVIL"), m_civil);
    rotulo(QStringLiteral("DATA NASCIMENTO"), data("ED_NASCIMENTO"));
    rotulo(QStringLiteral("CEP"), texto("ED_CEP", 12));
    rotulo(QStringLiteral("CPF"), texto("ED_CPF", 18));
    rotulo(QStringLiteral("RG"), texto("ED_RG", 20));
    rotulo(QStringLiteral("Nº DA CARTEIRA DE TRABALHO"), texto("ED_CARTEIRA", 25));
    rotulo(QStringLiteral("FONE 1"), texto("ED_FONE1", 15));
    rotulo(QStringLiteral("FONE 2"), texto("ED_FONE2", 15));
    rotulo(QStringLiteral("Ademissão:"), data("ED_ADMISSAO"));
    rotulo(QStringLiteral("Demissão:"), data("ED_DEMISSAO"));
    m_cargo = new QComboBox(this);
    m_cargo->setObjectName(QStringLiteral("CB_CARGO"));
    // Editable, so a job title not in RegrasFolha::cargos() can be typed and is saved as typed.
    m_cargo->setEditable(true);
    m_cargo->addItem(QString());
    m_cargo->addItems(RegrasFolha::cargos());
    rotulo(QStringLiteral("Cargo/Função"), m_cargo);
    rotulo(QStringLiteral("Salário:"), texto("ED_SALARIO", 20));
    rotulo(QStringLiteral("E-mail:"), texto("ED_EMAIL", 150));
    raiz->addLayout(g);
    // Salaries are payroll data: without the payroll permission the register keeps every other field.
    if (!salarioVisivel()) {
        // Both the box and its caption are hidden, and the box leaves m_ordem, so it gets no event
        // filter. mostrar also keeps it empty, so doFormulario reads a blank salary for these
        // users.
        m_textos.value(QStringLiteral("ED_SALARIO"))->hide();
        findChild<QLabel*>(QStringLiteral("LBL_ED_SALARIO"))->hide();
        m_ordem.removeAll(m_textos.value(QStringLiteral("ED_SALARIO")));
    }

    auto* barra = new QHBoxLayout;
    // The navigator reads the position and count through these callbacks and moves with mostrar,
    // which clamps the index; setEditando disables its buttons while editing.
    m_navegacao = botoesNavegacao(
        barra, this, [this] { return m_pos; }, [this] { return int(m_lista.size()); }, [this](int i) { mostrar(i); });
    barra->addStretch(1);
    m_novo = botao(this, QStringLiteral("BTN_NOVO"), QStringLiteral("&NOVO"));
    m_salvar = botao(this, QStringLiteral("BTN_SALVAR"), QStringLiteral("&SALVAR"));
    m_excluir = botao(this, QStringLiteral("BTN_EXCLUIR"), QStringLiteral("&EXCLUIR"));
    m_cancelar = botao(this, QStringLiteral("BTN_CANCELAR"), QStringLiteral("&CANCELAR"));
    for (QPushButton* b : { m_novo, m_salvar, m_excluir, m_cancelar })
        barra->addWidget(b);
    raiz->addLayout(barra);
    connect(m_novo, &QPushButton::clicked, this, [this] { BTN_NOVOClick(); });
    connect(m_salvar, &QPushButton::clicked, this, [this] { BTN_SALVARClick(); });
    connect(m_excluir, &QPushButton::clicked, this, [this] { BTN_EXCLUIRClick(); });
    connect(m_cancelar, &QPushButton::clicked, this, [this] { BTN_CANCELARClick(); });
    // Combos also report changes made by code, so the m_carregando check stops mostrar's
    // setCurrentText calls from starting edit mode.
    for (QComboBox* c : { m_uf, m_civil, m_cargo })
        connect(c, &QComboBox::currentTextChanged, this, [this] {
            if (!m_carregando)
                setEditando(true);
        });
    for (QWidget* w : m_ordem)
        w->installEventFilter(this);

    QString empresa;
    dbStep([&] { empresa = EmitenteDb::nomeEmpresa(m_desk.connection()); },
        QStringLiteral("Falha ao ler os dados do emitente."));
    m_empregador->setText(QStringLiteral("EMPREGADOR: ") + empresa);
    ler();
    // Starts on the last employee; with an empty list mostrar clamps to -1 and shows blank boxes.
    mostrar(int(m_lista.size()) - 1);
}

bool TForm_funcionario::salarioVisivel() const
{
    return hasPermission(Guard::Folha, m_desk.user());
}

QLineEdit* TForm_funcionario::texto(const char* nome, int tamanho)
{
    // Registers the box under its object name; every later m_textos lookup uses these "ED_..."
    // names.
    QLineEdit* e = caixa(this, QString::fromLatin1(nome), { .maximo = tamanho });
    m_textos.insert(e->objectName(), e);
    // textEdited fires only on user edits, not on setText, so loading a record never starts edit
    // mode through this path.
    connect(e, &QLineEdit::textEdited, this, [this] {
        if (!m_carregando)
            setEditando(true);
    });
    return e;
}

QLineEdit* TForm_funcionario::data(const char* nome)
{
    QLineEdit* e = texto(nome, 10);
    e->setInputMask(QStringLiteral("99/99/9999"));
    return e;
}

void TForm_funcionario::ler()
{
    QList<Funcionario> l;
    // The list is replaced only when the read succeeds; on failure the previous list stays.
    if (dbStep(
            [&] { l = FolhaDb::funcionarios(m_desk.connection()); }, QStringLiteral("Falha ao ler os funcionários.")))
        m_lista = l;
}

void TForm_funcionario::setEditando(bool on)
{
    m_editando = on;
    m_novo->setEnabled(!on);
    // Deleting needs an employee on display, so a blank form (m_pos -1) keeps EXCLUIR off even
    // while browsing.
    m_excluir->setEnabled(!on && m_pos >= 0);
    m_salvar->setEnabled(on);
    m_cancelar->setEnabled(on);
    for (QPushButton* b : m_navegacao)
        b->setEnabled(!on);
}

void TForm_funcionario::mostrar(int posicao)
{
    // Out-of-range indexes are pulled inside: with 5 employees, 9 shows index 4 and -1 shows index
    // 0. An empty list gives -1 and a default Funcionario, which blanks every box.
    posicao = m_lista.isEmpty() ? -1 : std::clamp(posicao, 0, int(m_lista.size()) - 1);
    m_pos = posicao;
    const Funcionario f = posicao >= 0 ? m_lista.at(posicao) : Funcionario {};
    m_carregando = true;
    // A positive code is padded to three digits (7 gives "007"; 1234 stays "1234"); code 0 shows
    // nothing.
    m_codigo->setText(f.codigo > 0 ? QStringLiteral("%1").arg(f.codigo, 3, 10, QLatin1Char('0')) : QString());
    const auto t = [&](const char* nome, const QString& v) { m_textos.value(QString::fromLatin1(nome))->setText(v); };
    t("ED_NOME", f.nome);
    t("ED_ENDERECO", f.endereco);
    t("ED_BAIRRO", f.bairro);
    t("ED_COMPLEMENTO", f.complemento);
    t("ED_CIDADE", f.cidade);
    m_uf->setCurrentText(f.uf);
    m_civil->setCurrentText(f.estadoCivil);
    t("ED_NASCIMENTO", dataTexto(f.nascimento));
    t("ED_CEP", f.cep);
    m_cpfArmazenado = f.cpf;
    // The box shows the formatted CPF; eventFilter strips it back to digits on focus, and
    // ED_CPFExit formats it again on leaving.
    t("ED_CPF", contacts::formatarCpfCnpj(f.cpf));
    t("ED_RG", f.rg);
    t("ED_CARTEIRA", f.carteira);
    t("ED_FONE1", f.fone1);
    t("ED_FONE2", f.fone2);
    t("ED_ADMISSAO", dataTexto(f.admissao));
    t("ED_DEMISSAO", dataTexto(f.demissao));
    m_cargo->setCurrentText(f.cargo);
    // The salary is filled only for a stored entry and a user with the payroll permission;
    // otherwise it stays empty.
    t("ED_SALARIO", posicao >= 0 && salarioVisivel() ? f.salario.format() : QString());
    t("ED_EMAIL", f.email);
    m_carregando = false;
    setEditando(false);
}

Funcionario TForm_funcionario::doFormulario() const
{
    Funcionario f;
    // The code comes from the entry on display; m_pos -1 (new employee) gives 0.
    f.codigo = m_pos >= 0 ? m_lista.at(m_pos).codigo : 0;
    const auto t = [&](const char* nome) { return m_textos.value(QString::fromLatin1(nome))->text().trimmed(); };
    // A date that does not parse, including the blank mask, becomes an invalid QDate instead of
    // failing; BTN_SALVARClick validates the dates before calling this.
    const auto d = [&](const char* nome) { return br::parseDate(t(nome)).value_or(QDate()); };
    f.nome = t("ED_NOME");
    f.endereco = t("ED_ENDERECO");
    f.bairro = t("ED_BAIRRO");
    f.complemento = t("ED_COMPLEMENTO");
    f.cidade = t("ED_CIDADE");
    f.uf = m_uf->currentText();
    f.estadoCivil = m_civil->currentText();
    f.nascimento = d("ED_NASCIMENTO");
    f.cep = t("ED_CEP");
    f.cpf = contacts::normalizarCpfCnpj(t("ED_CPF"));
    f.rg = t("ED_RG");
    f.carteira = t("ED_CARTEIRA");
    f.fone1 = t("ED_FONE1");
    f.fone2 = t("ED_FONE2");
    f.admissao = d("ED_ADMISSAO");
    f.demissao = d("ED_DEMISSAO");
    f.cargo = m_cargo->currentText().trimmed();
    // A blank or unparsable salary becomes a default Money; for users without the permission this
    // is what is passed, along with salarioVisivel(), to the save.
    f.salario = platform::Money::parse(t("ED_SALARIO")).value_or(platform::Money {});
    f.email = t("ED_EMAIL");
    return f;
}

void TForm_funcionario::BTN_NOVOClick()
{
    // Appending a blank employee and showing it reuses mostrar to clear every box and reset the
    // buttons. It is removed at once, so m_lista still holds only stored employees.
    m_lista.append(Funcionario {});
    mostrar(int(m_lista.size()) - 1);
    m_lista.removeLast();
    // -1 marks the form as new, so doFormulario gives code 0 and CANCELAR returns to the last
    // employee.
    m_pos = -1;
    setEditando(true);
    m_textos.value(QStringLiteral("ED_NOME"))->setFocus();
}

bool TForm_funcionario::BTN_SALVARClick()
{
    // The checks run in this order and stop at the first refusal, which has already warned and
    // focused the box: CPF, e-mail, the three dates, then the salary.
    if (!ED_CPFExit() || !ED_EMAILExit())
        return false;
    for (const char* nome : { "ED_NASCIMENTO", "ED_ADMISSAO", "ED_DEMISSAO" }) {
        QLineEdit* e = m_textos.value(QString::fromLatin1(nome));
        if (!semData(e) && !br::parseDate(e->text())) {
            platform::messages().warning(QStringLiteral("Data inválida!"));
            e->setFocus();
            return false;
        }
    }
    const QString salario = m_textos.value(QStringLiteral("ED_SALARIO"))->text().trimmed();
    // An empty salary is accepted; only text that Money::parse rejects stops the save.
    if (!salario.isEmpty() && !platform::Money::parse(salario)) {
        platform::messages().warning(QStringLiteral("O Salário informado não é válido!"));
        m_textos.value(QStringLiteral("ED_SALARIO"))->setFocus();
        return false;
    }
    const Funcionario f = doFormulario();
    const bool novo = f.codigo == 0;
    qint64 codigo = 0;
    // The employee as read, for the save to check against (a new one has none).
    const Funcionario lido = m_pos >= 0 && m_pos < m_lista.size() ? m_lista.at(m_pos) : Funcionario {};
    // If the write fails, the form stays in edit mode with the typed values, so the user can
    // correct them and try again.
    if (!dbStep([&] { codigo = FolhaDb::gravarFuncionario(m_desk.connection(), lido, f, salarioVisivel()); },
            QStringLiteral("Falha ao gravar o funcionário.")))
        return false;
    ler();
    // After the reload, a new employee is shown at the end of the list. An edited one is found
    // again by the code the save returned; if that code is not found, the last entry is shown.
    int pos = int(m_lista.size()) - 1;
    if (!novo)
        for (int i = 0; i < m_lista.size(); ++i)
            if (m_lista.at(i).codigo == codigo)
                pos = i;
    mostrar(pos);
    platform::messages().notice(QStringLiteral("Dados Cadastrados com sucesso!"));
    return true;
}

void TForm_funcionario::BTN_EXCLUIRClick()
{
    if (m_pos < 0)
        return;
    // No is passed as the preset answer of the question.
    if (platform::messages().askYesNo(QStringLiteral("Deseja realmente excluir esse Funcionário?"), QString(),
            platform::MsgIcon::Question, platform::Answer::No)) {
        const qint64 codigo = m_lista.at(m_pos).codigo;
        if (dbStep([&] { FolhaDb::excluirFuncionario(m_desk.connection(), codigo); },
                QStringLiteral("Falha ao excluir o funcionário.")))
            ler();
    }
    // Runs whether or not anything was deleted. After a deletion, the clamp in mostrar steps back
    // when the last index went (5 entries, index 4 deleted, index 3 shown). After a refusal, it
    // redisplays the stored entry and drops unsaved typing.
    mostrar(m_pos);
}

void TForm_funcionario::BTN_CANCELARClick()
{
    // Redisplays the stored entry and drops the typed values; a cancelled new employee (m_pos -1)
    // goes back to the last one.
    mostrar(m_pos < 0 ? int(m_lista.size()) - 1 : m_pos);
}

bool TForm_funcionario::ED_CPFExit()
{
    QLineEdit* e = m_textos.value(QStringLiteral("ED_CPF"));
    // A box with no digits counts as no CPF and is accepted as it is.
    if (contacts::normalizarCpfCnpj(e->text()).isEmpty())
        return true;
    const contacts::CampoCpfCnpj c = contacts::verificarCampoCpfCnpj(e->text());
    if (!c.valido) {
        e->setFocus();
        platform::messages().warning(c.mensagem);
        return false;
    }
    // The earlier flag value is restored rather than cleared, so this still works when called
    // during a load.
    const bool eraCarregando = m_carregando;
    m_carregando = true;
    e->setText(c.exibido);
    m_carregando = eraCarregando;
    return true;
}

bool TForm_funcionario::ED_EMAILExit()
{
    QLineEdit* e = m_textos.value(QStringLiteral("ED_EMAIL"));
    const QString t = e->text().trimmed();
    if (!t.isEmpty() && (!t.contains(QLatin1Char('@')) || !t.contains(QLatin1Char('.')))) {
        platform::messages().warning(QStringLiteral("Esse e-mail está inválido!"));
        e->setFocus();
        return false;
    }
    return true;
}

bool TForm_funcionario::eventFilter(QObject* watched, QEvent* event)
{
    QLineEdit* cpf = m_textos.value(QStringLiteral("ED_CPF"));
    if (watched == cpf && event->type() == QEvent::FocusIn && !cpf->text().isEmpty()) {
        // Bare digits while typing; the mask comes back on leaving.
        const bool eraCarregando = m_carregando;
        m_carregando = true;
        cpf->setText(contacts::normalizarCpfCnpj(cpf->text()));
        m_carregando = eraCarregando;
    }
    if (event->type() == QEvent::FocusOut) {
        // The results are ignored here, so focus can still leave a refused box; BTN_SALVARClick
        // repeats both checks before writing.
        if (watched == cpf)
            ED_CPFExit();
        else if (watched == m_textos.value(QStringLiteral("ED_EMAIL")))
            ED_EMAILExit();
    }
    if (event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        // Enter moves to the next field in focus order and is consumed, so it never reaches the
        // dialog's own key handling.
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TForm_funcionario::keyPressEvent(QKeyEvent* event)
{
    // Keys the shared window-key handler does not take, with help wired to the desk, fall through
    // to QDialog.
    if (!teclaDaJanela(
            event, [this] { m_desk.AbrirHelp(); }, Enter::Parado))
        QDialog::keyPressEvent(event);
}

} // namespace agenda
