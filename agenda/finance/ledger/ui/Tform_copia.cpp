/*
 * Builds the finance reports dialog, turns its choices into a finance::PedidoRelatorio and prints
 * the report prepared from it. The constructor lays out three radio groups and the date boxes;
 * tipoMudou shows only the boxes the chosen report type needs; the event filter checks each date
 * as its box is left. BitBtn_imprimirClick takes the request from pedido(), checks the period's
 * order, reads the data and builds the report inside one database step, then hands it to the print
 * path set by setImpressao.
 */
#include "Tform_copia.h"

#include "agenda/core/shell/AgendaShell.h"
#include "agenda/core/ui/kit/UiKit.h"
#include "agenda/finance/emitente/EmitenteDb.h"
#include "platform/BrFormat.h"
#include "platform/Services.h"
#include "report/Report.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace agenda {

namespace {

} // namespace

Tform_copia::Tform_copia(AgendaShell& desk, const QString& mes, const QString& ano, QWidget* parent)
    : QDialog(parent)
    , m_desk(desk)
    , m_mes(mes)
    , m_ano(ano)
{
    setObjectName(QStringLiteral("Tform_copia"));
    setWindowTitle(QStringLiteral("Tarvo Agenda 3.1 Devo"));
    setFixedSize(470, 330);

    auto* painel = new QGroupBox(QStringLiteral("Relatórios Financeiro"), this);
    painel->setObjectName(QStringLiteral("Panel_relatorios"));
    painel->setGeometry(8, 8, 454, 314);

    auto* tipo = new QGroupBox(QStringLiteral("Tipo de Relatório"), painel);
    tipo->setObjectName(QStringLiteral("RadioGroup1"));
    tipo->setGeometry(10, 24, 220, 116);
    // Each group gets its own QButtonGroup, so a choice is exclusive only within its group and the
    // three groups are chosen independently.
    auto* g1 = new QButtonGroup(this);
    m_mesAtual = opcao(
        tipo, QStringLiteral("RB_mes_atual"), QStringLiteral("Imprimir o Mês Atual"), g1, QRect(10, 22, 200, 20));
    m_ateHoje
        = opcao(tipo, QStringLiteral("RB_ate_hoje"), QStringLiteral("Imprimir até Hoje"), g1, QRect(10, 44, 200, 20));
    m_dia = opcao(tipo, QStringLiteral("RB_dia"), QStringLiteral("Imprimir o Dia..."), g1, QRect(10, 66, 200, 20));
    m_periodo = opcao(
        tipo, QStringLiteral("RB_periodo"), QStringLiteral("Imprimir entre períodos"), g1, QRect(10, 88, 200, 20));
    m_mesAtual->setChecked(true);

    auto* lanc = new QGroupBox(QStringLiteral("Lançamentos"), painel);
    lanc->setObjectName(QStringLiteral("RadioGroup2"));
    lanc->setGeometry(240, 24, 200, 94);
    auto* g2 = new QButtonGroup(this);
    m_previstos = opcao(lanc, QStringLiteral("RB_previstos"), QStringLiteral("Previstos"), g2, QRect(10, 22, 200, 20));
    m_ocorridos = opcao(lanc, QStringLiteral("RB_ocorridos"), QStringLiteral("Ocorridos"), g2, QRect(10, 44, 200, 20));
    m_todos = opcao(lanc, QStringLiteral("RB_todos"), QStringLiteral("Todos"), g2, QRect(10, 66, 200, 20));
    m_todos->setChecked(true);

    auto* agrupar = new QGroupBox(QStringLiteral("Agrupar  por:"), painel);
    agrupar->setObjectName(QStringLiteral("RadioGroup3"));
    agrupar->setGeometry(240, 124, 200, 94);
    auto* g3 = new QButtonGroup(this);
    m_porCategoria
        = opcao(agrupar, QStringLiteral("RB_categoria"), QStringLiteral("Categoria"), g3, QRect(10, 22, 200, 20));
    m_porEspecie = opcao(agrupar, QStringLiteral("RB_especie"), QStringLiteral("Espécie"), g3, QRect(10, 44, 200, 20));
    m_porData = opcao(agrupar, QStringLiteral("RB_data"), QStringLiteral("Data"), g3, QRect(10, 66, 200, 20));
    m_porCategoria->setChecked(true);

    // Dates typed freely (no mask), read when the report is asked for.
    const OpcoesCaixa data { .maximo = 10, .dica = QStringLiteral("dd/mm/aa") };
    // The "Dia" and "De" rows share the same place on the panel; this works because "Dia" and
    // "Imprimir entre períodos" are in the same exclusive group, so tipoMudou never shows both.
    m_rotuloDia = rotulo(painel, QStringLiteral("Dia"), QRect(10, 150, 40, 20));
    m_editDia = caixa(painel, QStringLiteral("Edit_dia"), data);
    m_editDia->setGeometry(50, 148, 100, 24);
    m_rotuloDe = rotulo(painel, QStringLiteral("De"), QRect(10, 150, 40, 20));
    m_editDe = caixa(painel, QStringLiteral("Edit_de"), data);
    m_editDe->setGeometry(50, 148, 100, 24);
    m_rotuloAte = rotulo(painel, QStringLiteral("Até"), QRect(10, 180, 40, 20));
    m_editAte = caixa(painel, QStringLiteral("Edit_ate"), data);
    m_editAte->setGeometry(50, 178, 100, 24);
    // The filter on the three boxes moves Enter from "De" to "Até" and checks the date whenever a
    // box loses focus.
    for (QLineEdit* e : { m_editDia, m_editDe, m_editAte })
        e->installEventFilter(this);

    auto* imprimir = new QPushButton(QStringLiteral("&Imprimir"), painel);
    imprimir->setObjectName(QStringLiteral("BitBtn_imprimir"));
    imprimir->setGeometry(240, 264, 96, 32);
    // With auto-default off, Return pressed in a date box is not taken as a press of "Imprimir".
    imprimir->setAutoDefault(false);
    auto* fechar = new QPushButton(QStringLiteral("&Fechar"), painel);
    fechar->setObjectName(QStringLiteral("BitBtn_fechar"));
    fechar->setGeometry(344, 264, 96, 32);
    fechar->setAutoDefault(false);
    connect(imprimir, &QPushButton::clicked, this, [this] { BitBtn_imprimirClick(); });
    connect(fechar, &QPushButton::clicked, this, &QDialog::reject);
    // toggled fires for the button being unchecked as well as for the one being checked, so
    // tipoMudou runs twice per change; it only sets visibility, so the second run ends in the same
    // state.
    for (QRadioButton* b : { m_mesAtual, m_ateHoje, m_dia, m_periodo })
        connect(b, &QRadioButton::toggled, this, [this] { tipoMudou(); });
    // Sets the starting visibility: with "Imprimir o Mês Atual" checked, every date box and label
    // is hidden.
    tipoMudou();
}

void Tform_copia::tipoMudou()
{
    m_rotuloDia->setVisible(m_dia->isChecked());
    m_editDia->setVisible(m_dia->isChecked());
    for (QWidget* w : { static_cast<QWidget*>(m_rotuloDe), static_cast<QWidget*>(m_editDe),
             static_cast<QWidget*>(m_rotuloAte), static_cast<QWidget*>(m_editAte) })
        w->setVisible(m_periodo->isChecked());
}

void Tform_copia::keyPressEvent(QKeyEvent* event)
{
    // Keys the shared window handler does not take go on to QDialog's own handling.
    if (!teclaDaJanela(event, [this] { m_desk.AbrirHelp(); }))
        QDialog::keyPressEvent(event);
}

bool Tform_copia::eventFilter(QObject* watched, QEvent* event)
{
    auto* caixa = qobject_cast<QLineEdit*>(watched);
    if (caixa && event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        // Enter in "De" is consumed and moves to "Até" instead of reaching the dialog.
        if (caixa == m_editDe && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
            m_editAte->setFocus();
            return true;
        }
    }
    if (caixa && event->type() == QEvent::FocusOut && !m_avisando) {
        const QString t = caixa->text().trimmed();
        // An empty box passes here and is refused only when the report is asked for; a partial
        // date is read with the current year as the default.
        if (!t.isEmpty() && !br::parseDate(t, platform::clock().today().year())) {
            // The message box takes the focus too: one notice per leaving.
            m_avisando = true;
            platform::messages().show(QStringLiteral("Data inválida"));
            caixa->setFocus();
            // The guard is cleared only after setFocus, so the focus changes caused by the message
            // box and the return to the box give no second notice.
            m_avisando = false;
        }
    }
    return QDialog::eventFilter(watched, event);
}

std::optional<finance::PedidoRelatorio> Tform_copia::pedido(QLineEdit** invalida) const
{
    finance::PedidoRelatorio p;
    p.tipo = m_dia->isChecked()  ? finance::TipoRelatorio::Dia
        : m_periodo->isChecked() ? finance::TipoRelatorio::Periodo
        : m_ateHoje->isChecked() ? finance::TipoRelatorio::AteHoje
                                 : finance::TipoRelatorio::MesAtual;
    p.lancamentos = m_previstos->isChecked() ? finance::LancamentosRelatorio::Previstos
        : m_ocorridos->isChecked()           ? finance::LancamentosRelatorio::Ocorridos
                                             : finance::LancamentosRelatorio::Todos;
    p.agrupar = m_porEspecie->isChecked() ? finance::AgruparPor::Especie
        : m_porData->isChecked()          ? finance::AgruparPor::Data
                                          : finance::AgruparPor::Categoria;
    p.codUsu = m_desk.user().code;
    p.mes = m_mes;
    p.ano = m_ano;
    p.hoje = platform::clock().today();
    // Reads one box into its date and keeps the trimmed text as typed; on failure it points
    // `invalida` at that box when the caller asked for it.
    auto ler = [&](QLineEdit* e, QDate& data, QString& texto) {
        texto = e->text().trimmed();
        const auto d = br::parseDate(texto, p.hoje.year());
        if (!d) {
            if (invalida)
                *invalida = e;
            return false;
        }
        data = *d;
        return true;
    };
    // Only the boxes the chosen type needs are read, so a bad date in a hidden box never blocks
    // the report.
    if (p.tipo == finance::TipoRelatorio::Dia && !ler(m_editDia, p.dia, p.diaTexto))
        return std::nullopt;
    // Because of short-circuiting, when "De" fails "Até" is not read and `invalida` names "De".
    if (p.tipo == finance::TipoRelatorio::Periodo
        && (!ler(m_editDe, p.de, p.deTexto) || !ler(m_editAte, p.ate, p.ateTexto)))
        return std::nullopt;
    return p;
}

void Tform_copia::BitBtn_imprimirClick()
{
    QLineEdit* invalida = nullptr;
    const auto p = pedido(&invalida);
    if (!p) {
        // An empty or unreadable date prints nothing.
        platform::messages().show(QStringLiteral("Data inválida"));
        if (invalida)
            invalida->setFocus();
        return;
    }
    // QDate comparison: a period from 10/05 to 01/05 is refused, while equal dates print that
    // single day.
    if (p->tipo == finance::TipoRelatorio::Periodo && p->de > p->ate) {
        platform::messages().show(QStringLiteral("Data inválida: a data \"De\" é posterior à data \"Até\"."));
        m_editDe->setFocus();
        return;
    }
    // The query is derived from the request before any database access, so it does not depend on
    // the connection.
    const finance::ConsultaRelatorio consulta = finance::consultaRelatorio(*p);
    finance::DadosRelatorio dados;
    QString empresa;
    std::unique_ptr<report::Report> relatorio;
    // The data read, the issuer's company name and the report assembly run as one step; on false
    // nothing is printed.
    const bool montado = dbStep(
        [&] {
            // The busy cursor lasts only for the lambda's scope, so it is gone before the print
            // path runs.
            BusyCursor ocupado;
            dados = finance::lerDadosRelatorio(m_desk.connection(), consulta);
            empresa = EmitenteDb::nomeEmpresa(m_desk.connection());
            relatorio = finance::montarQR_Financeiro(*p, consulta, dados, empresa);
        },
        QStringLiteral("Falha ao gerar o relatório. Se não visualizar corretamente, tente Encerrar a Agenda ( Menu "
                       "OPÇÕES/Manutenção) ou usar o Recurso de compactar/Organizar dados, também no Menu "
                       "OPÇÕES."));
    if (!montado)
        return;
    // A default-constructed m_imprimir is empty; the report is handed on only after setImpressao
    // has set a path, and otherwise it is discarded when the method returns.
    if (m_imprimir)
        m_imprimir(*relatorio, QStringLiteral("Relatório de Finanças"));
}

} // namespace agenda
