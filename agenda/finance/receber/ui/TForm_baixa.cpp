/*
 * Settles one open receivable instalment and, when it was paid short, offers to record the
 * remainder as a new instalment. TForm_baixa loads an instalment into its fields, lists the
 * order's other open instalments for picking, checks the payment date and the amounts, and writes
 * the settlement through ReceberDb::baixar. After a successful write with a positive shortfall it
 * runs TForm_controleBaixa modally, and that dialog writes the new instalment through
 * ReceberDb::gravarResto. Both dialogs use Enter to move between fields and to the confirm button.
 */
#include "TForm_baixa.h"

#include "agenda/core/shell/AgendaShell.h"
#include "agenda/core/ui/kit/Modal.h"
#include "agenda/core/ui/kit/UiKit.h"
#include "agenda/finance/receber/ReceberDb.h"
#include "platform/BrFormat.h"
#include "platform/Services.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace agenda {

namespace {

// Shared by both dialogs as the warning for an amount that does not parse.
QString valorInvalido()
{
    return QStringLiteral("O Valor informado não é válido!");
}

// A money field: empty reads as zero (an emptied discount or interest is 0).
std::optional<platform::Money> dinheiro(const QLineEdit* e)
{
    const QString t = e->text().trimmed();
    if (t.isEmpty())
        return platform::Money {};
    return platform::Money::parse(t);
}

} // namespace

// With no parent given, the dialog is parented to the desk's main window.
TForm_baixa::TForm_baixa(AgendaShell& desk, const Parcela& parcela, const QString& nomeContato, QWidget* parent)
    : QDialog(parent ? parent : desk.window())
    , m_desk(desk)
    , m_nomeContato(nomeContato)
{
    setObjectName(QStringLiteral("TForm_baixa"));
    setWindowTitle(QStringLiteral("Tarvo Agenda 3.5 - BAIXA"));
    resize(760, 520);
    auto* raiz = new QVBoxLayout(this);
    raiz->addWidget(negrito(this, QStringLiteral("BAIXA DE CONTAS A RECEBER")));

    auto* cab = new QGridLayout;
    cab->addWidget(negrito(this, QStringLiteral("CÓDIGO")), 0, 0);
    cab->addWidget(negrito(this, RegrasReceber::codigoFormatado(parcela.contato), QStringLiteral("LBL_CODIGO")), 1, 0);
    cab->addWidget(negrito(this, QStringLiteral("NOME DO CLIENTE")), 0, 1);
    cab->addWidget(negrito(this, nomeContato, QStringLiteral("LBL_NOME")), 1, 1);
    cab->addWidget(new QLabel(QStringLiteral("Nº DA PARC:"), this), 2, 0);
    m_numero = negrito(this, QString(), QStringLiteral("LBL_NPARC"));
    cab->addWidget(m_numero, 2, 1);
    cab->addWidget(new QLabel(QStringLiteral("DESCRIÇÃO:"), this), 3, 0);
    m_descricao = negrito(this, QString(), QStringLiteral("LBL_DESCRICAO"));
    cab->addWidget(m_descricao, 3, 1);
    cab->addWidget(new QLabel(QStringLiteral("PEDIDO"), this), 4, 0);
    m_pedido = negrito(this, QString(), QStringLiteral("LBL_PEDIDO"));
    cab->addWidget(m_pedido, 4, 1);
    cab->setColumnStretch(1, 1);
    raiz->addLayout(cab);

    auto* campos = new QGridLayout;
    const QStringList titulos { QStringLiteral("VENCIMENTO"), QStringLiteral("VALOR"), QStringLiteral("DESCONTO"),
        QStringLiteral("JUROS/MULTA"), QStringLiteral("TOTAL PAGO"), QStringLiteral("PAGOU EM..:") };
    for (int i = 0; i < titulos.size(); ++i)
        campos->addWidget(new QLabel(titulos.at(i), this), 0, i);
    m_vencimento = caixa(this, QStringLiteral("ED_VENCIMENTO"), { .somenteLeitura = true });
    m_valor = caixa(this, QStringLiteral("ED_VALOR"), { .somenteLeitura = true });
    m_desconto = caixa(this, QStringLiteral("ED_DESCONTO"));
    m_juros = caixa(this, QStringLiteral("ED_JUROS"));
    m_pago = caixa(this, QStringLiteral("ED_PAGO"));
    m_dataPagamento = caixa(this, QStringLiteral("ED_DATAPAG"));
    m_dataPagamento->setPlaceholderText(QStringLiteral("dd/mm/aaaa"));
    // The index in this list is also the column under the matching title above, so both lists must
    // keep the same order. The filter is installed on the read-only fields too, so Enter steps
    // through every field.
    const QList<QLineEdit*> ordem { m_vencimento, m_valor, m_desconto, m_juros, m_pago, m_dataPagamento };
    for (int i = 0; i < ordem.size(); ++i) {
        campos->addWidget(ordem.at(i), 1, i);
        ordem.at(i)->installEventFilter(this);
    }
    raiz->addLayout(campos);
    auto* confirmar = new QPushButton(QStringLiteral("CONFIRMAR BAIXA"), this);
    confirmar->setObjectName(QStringLiteral("BTN_CONFIRMAR"));
    confirmar->setAutoDefault(false);
    raiz->addWidget(confirmar, 0, Qt::AlignRight);

    // Nine columns, one for each text that lerOutras builds per row. Adding a column means
    // changing both places.
    m_grade = new QTableWidget(0, 9, this);
    m_grade->setObjectName(QStringLiteral("DBGrid1"));
    m_grade->setHorizontalHeaderLabels({ QStringLiteral("Pedido"), QStringLiteral("DESCRIÇÃO"),
        QStringLiteral("Nº PARC"), QStringLiteral("VALOR"), QStringLiteral("VENCTO"), QStringLiteral("DESCONTO"),
        QStringLiteral("Juros/Multa"), QStringLiteral("DATA PAGTO"), QStringLiteral("RECEBIDO") });
    m_grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grade->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grade->verticalHeader()->hide();
    ajustarColunas(m_grade, 1);
    m_grade->setToolTip(QStringLiteral("Duplo Click - Seleciona outra Duplicata para dar Baixa"));
    raiz->addWidget(m_grade, 1);

    // textEdited fires only on user typing, not on setText. This keeps recalcular's own "0"
    // fill-in and carregar's setText calls from re-entering it.
    connect(m_desconto, &QLineEdit::textEdited, this, [this] { recalcular(); });
    connect(m_juros, &QLineEdit::textEdited, this, [this] { recalcular(); });
    connect(confirmar, &QPushButton::clicked, this, [this] { BTN_CONFIRMARClick(); });
    connect(m_grade, &QTableWidget::cellDoubleClicked, this, [this](int linha, int) { DBGrid1DblClick(linha); });

    // carregar must run before lerOutras, because the query uses m_parcela's contact and order.
    carregar(parcela);
    lerOutras();
    m_desconto->setFocus();
}

// Replaces every field, so picking another instalment in the grid drops anything typed for the
// previous one.
void TForm_baixa::carregar(const Parcela& p)
{
    m_parcela = p;
    m_numero->setText(p.numero);
    m_descricao->setText(p.descricao);
    m_pedido->setText(p.pedido);
    m_vencimento->setText(br::fullDate(p.vencimento));
    m_valor->setText(p.valor.format());
    m_desconto->setText(p.desconto.format());
    m_juros->setText(p.juros.format());
    m_pago->setText(p.valor.format());
    m_dataPagamento->setText(br::fullDate(platform::clock().today()));
}

// Reads the open instalments of the loaded instalment's order for this contact and user. It
// rebuilds the grid from scratch each time.
void TForm_baixa::lerOutras()
{
    QList<Parcela> outras;
    if (!dbStep(
            [&] {
                outras = ReceberDb::abertasDoPedido(
                    m_desk.connection(), m_parcela.contato, m_desk.user().code, m_parcela.pedido);
            },
            QStringLiteral("Falha ao ler as parcelas do pedido.")))
        return;
    // The list and grid are replaced only after a successful read. On failure both keep their
    // previous rows.
    m_outras = outras;
    m_grade->setRowCount(int(m_outras.size()));
    for (int i = 0; i < m_outras.size(); ++i) {
        const Parcela& p = m_outras.at(i);
        // An unpaid row shows an empty payment date, and a row with no received amount shows an
        // empty cell.
        const QStringList textos { p.pedido, p.descricao, p.numero, p.valor.format(), br::shortDate(p.vencimento),
            p.desconto.format(), p.juros.format(), p.paga() ? br::shortDate(p.pagamento) : QString(),
            p.recebido ? p.recebido->format() : QString() };
        for (int c = 0; c < textos.size(); ++c)
            m_grade->setItem(i, c, new QTableWidgetItem(textos.at(c)));
    }
}

// For example, value 100,00 with discount 10,00 and interest 5,00 proposes 95,00 as paid.
void TForm_baixa::recalcular()
{
    // An emptied field is shown as "0", matching how dinheiro reads it.
    if (m_desconto->text().trimmed().isEmpty())
        m_desconto->setText(QStringLiteral("0"));
    if (m_juros->text().trimmed().isEmpty())
        m_juros->setText(QStringLiteral("0"));
    const auto desconto = dinheiro(m_desconto);
    const auto juros = dinheiro(m_juros);
    // If either amount fails to parse, the paid field keeps its last value and no warning is shown
    // here. The warning comes at confirmation.
    if (!desconto || !juros)
        return;
    m_pago->setText(RegrasReceber::aPagar(m_parcela.valor, *desconto, *juros).format());
}

void TForm_baixa::DBGrid1DblClick(int linha)
{
    // Ignores rows outside the list, such as a signal arriving after the grid was rebuilt.
    if (linha < 0 || linha >= m_outras.size())
        return;
    carregar(m_outras.at(linha));
}

// Steps run in this order: the date check, the amount check, the write, the grid refresh, the
// optional remainder dialog, then closing. Any failure before the write returns with nothing
// written.
void TForm_baixa::BTN_CONFIRMARClick()
{
    auto& msg = platform::messages();
    const QString titulo = RegrasReceber::tituloJanela.toString();
    const QDate hoje = platform::clock().today();
    const QString textoData = m_dataPagamento->text().trimmed();
    // An empty or unparsable date reaches the check as an invalid QDate.
    const std::optional<QDate> data = textoData.isEmpty() ? std::nullopt : br::parseDate(textoData, hoje.year());
    switch (RegrasReceber::verificarDataPagamento(data.value_or(QDate()), hoje)) {
    case RegrasReceber::DataPagamento::Vazia:
        msg.warning(RegrasReceber::textoDataVazia.toString(), titulo);
        m_dataPagamento->setFocus();
        return;
    case RegrasReceber::DataPagamento::Futura:
        msg.warning(RegrasReceber::textoDataFutura.toString(), titulo);
        m_dataPagamento->setFocus();
        return;
    case RegrasReceber::DataPagamento::MuitoAntiga:
        // The default answer is No. Declining returns without writing anything.
        if (!msg.askYesNo(RegrasReceber::textoDataAntiga.toString(), QStringLiteral("MORVELANE"),
                platform::MsgIcon::Question, platform::Answer::No))
            return;
        break;
    case RegrasReceber::DataPagamento::Ok:
        break;
    }
    const auto desconto = dinheiro(m_desconto);
    const auto juros = dinheiro(m_juros);
    const auto pago = dinheiro(m_pago);
    if (!desconto || !juros || !pago) {
        msg.warning(valorInvalido(), titulo);
        (!desconto ? m_desconto : !juros ? m_juros : m_pago)->setFocus();
        return;
    }
    Baixa b;
    b.codigo = m_parcela.codigo;
    b.desconto = *desconto;
    b.juros = *juros;
    b.pago = *pago;
    // This point is reached only after the Ok or MuitoAntiga branch.
    b.dataPagamento = *data;
    b.hoje = hoje;
    b.operador = m_desk.user().code;
    b.nomeContato = m_nomeContato;
    // On a failure nothing was written (the instalment and its cash row are
    // one transaction): the window stays as it was for another try.
    if (!dbStep([&] { ReceberDb::baixar(m_desk.connection(), b); },
            [&](const data::DbError& e) {
                msg.error(RegrasReceber::textoFalhaBaixa.toString() + e.text()
                        + QStringLiteral("\r\r Se Persisti, contate o Fornecedor"),
                    titulo);
            }))
        return;
    // Refreshes the grid after the write. m_parcela still holds the instalment just settled, and
    // the shortfall below is computed from it.
    lerOutras();
    const platform::Money falta = RegrasReceber::falta(m_parcela.valor, *desconto, *juros, *pago);
    if (falta > platform::Money {}) {
        // When no remainder number can be derived from the instalment's number, only a warning is
        // shown and no remainder dialog opens.
        if (const auto numero = RegrasReceber::numeroResto(m_parcela.numero)) {
            // The remainder dialog gets the amount due after discount and interest, the shortfall,
            // and the values actually entered. It runs while this dialog is still open.
            TForm_controleBaixa resto(m_desk, m_parcela, *numero,
                RegrasReceber::aPagar(m_parcela.valor, *desconto, *juros), falta, *desconto, *pago, this);
            runModal(resto);
        } else {
            msg.warning(RegrasReceber::textoRestoLongo.toString(), titulo);
        }
    }
    // The dialog is accepted before the success notice, so the notice appears after the settlement
    // window has closed.
    accept();
    msg.notice(RegrasReceber::textoBaixaOk.toString(), titulo);
}

// Enter is consumed so it never reaches the line edit or the dialog's default-button handling. It
// moves to the next field, or from the payment date to the confirm button.
bool TForm_baixa::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(event)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            if (watched == m_dataPagamento)
                findChild<QPushButton*>(QStringLiteral("BTN_CONFIRMAR"))->setFocus();
            else
                focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------

TForm_controleBaixa::TForm_controleBaixa(AgendaShell& desk, const Parcela& liquidada, const QString& numeroResto,
    platform::Money aPagar, platform::Money falta, platform::Money desconto, platform::Money pago, QWidget* parent)
    : QDialog(parent ? parent : desk.window())
    , m_desk(desk)
    , m_liquidada(liquidada)
    , m_numero(numeroResto)
{
    // The shortfall field is editable, so the user may record a different remainder than the one
    // computed.
    setObjectName(QStringLiteral("TForm_controleBaixa"));
    setWindowTitle(QStringLiteral("TARVO AGENDA 3.5 - BAIXA"));
    auto* raiz = new QVBoxLayout(this);
    raiz->addWidget(negrito(this, QStringLiteral("RESTO DA PARCELA")));
    auto* g = new QGridLayout;
    g->addWidget(new QLabel(QStringLiteral("A Parcela a pagar era de:"), this), 0, 0);
    auto* apagar = caixa(this, QStringLiteral("ED_APAGAR"), { .somenteLeitura = true });
    apagar->setText(aPagar.format());
    g->addWidget(apagar, 0, 1);
    auto* aviso = new QLabel(QStringLiteral("O valor pago foi inferior, você deverá criar uma Nova Parcela com a "
                                            "diferença restante do pagamento:"),
        this);
    aviso->setWordWrap(true);
    g->addWidget(aviso, 1, 0, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("Parcela a Vencer Restante:"), this), 2, 0);
    m_resto = caixa(this, QStringLiteral("ED_RESTO"));
    m_resto->setText(falta.format());
    g->addWidget(m_resto, 2, 1);
    g->addWidget(new QLabel(QStringLiteral("Vencimento dessa Parcela:"), this), 3, 0);
    // The new instalment's due date starts at the settled instalment's due date.
    m_vencimento = campoData(this, QStringLiteral("DT_VENCIMENTO"));
    m_vencimento->setDate(liquidada.vencimento);
    g->addWidget(m_vencimento, 3, 1);
    g->addWidget(new QLabel(QStringLiteral("Desconto concedido..........:"), this), 4, 0);
    g->addWidget(negrito(this, desconto.format(), QStringLiteral("LBL_DESCONTO")), 4, 1);
    g->addWidget(new QLabel(QStringLiteral("Valor Pago..........................:"), this), 5, 0);
    g->addWidget(negrito(this, pago.format(), QStringLiteral("LBL_PAGO")), 5, 1);
    raiz->addLayout(g);
    auto* botoes = new QHBoxLayout;
    auto* confirmar = new QPushButton(QStringLiteral("Confirmar"), this);
    confirmar->setObjectName(QStringLiteral("BTN_CONFIRMAR"));
    confirmar->setAutoDefault(false);
    auto* cancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    cancelar->setObjectName(QStringLiteral("BTN_CANCELAR"));
    cancelar->setAutoDefault(false);
    botoes->addStretch(1);
    botoes->addWidget(confirmar);
    botoes->addWidget(cancelar);
    raiz->addLayout(botoes);
    connect(confirmar, &QPushButton::clicked, this, [this] { BTN_CONFIRMARClick(); });
    // Like the close box: nothing is written, the shortfall stays only as the
    // difference on the settled instalment.
    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);
    // Enter moves from the remainder to the due date, then from the due date to Confirmar.
    m_resto->installEventFilter(this);
    m_vencimento->installEventFilter(this);
    m_resto->setFocus();
}

void TForm_controleBaixa::BTN_CONFIRMARClick()
{
    // The remainder must parse and be above zero, so "0,00", a negative amount or unparsable text
    // is refused with focus returned to the field.
    const auto valor = platform::Money::parse(m_resto->text().trimmed());
    if (!valor || *valor <= platform::Money {}) {
        platform::messages().warning(valorInvalido(), RegrasReceber::tituloJanela.toString());
        m_resto->setFocus();
        return;
    }
    // On a failed write the dialog stays open for another try. On success it is accepted.
    if (!dbStep(
            [&] {
                ReceberDb::gravarResto(
                    m_desk.connection(), m_liquidada, m_numero, *valor, m_vencimento->date(), m_desk.user().code);
            },
            QStringLiteral("Falha ao gravar a parcela restante.")))
        return;
    accept();
}

bool TForm_controleBaixa::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(event)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            // Any other watched widget here is the date field, so Enter there moves to Confirmar.
            if (watched == m_resto)
                m_vencimento->setFocus();
            else
                findChild<QPushButton*>(QStringLiteral("BTN_CONFIRMAR"))->setFocus();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace agenda
