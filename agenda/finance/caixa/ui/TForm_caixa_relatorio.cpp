/*
 * Shows a dialog for choosing a period and a cash kind, then prepares and prints the cash report.
 * The constructor builds the start and end dates, both set to the day it is given, and a kind box
 * that lists RegrasCaixa::todas first and then RegrasCaixa::especiesDoRelatorio(). filtro() reads
 * those three widgets as they stand at the moment of the call. BTN_IMPRIMIRClick uses that filter
 * to fill a RelatorioCaixa and passes its QRP_CAIXA to Impressao.
 */
#include "TForm_caixa_relatorio.h"

#include "agenda/core/print/ui/Impressao.h"
#include "agenda/core/shell/AgendaShell.h"
#include "agenda/core/ui/kit/UiKit.h"
#include "agenda/finance/caixa/RegrasCaixa.h"
#include "platform/Services.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace agenda {

TForm_caixa_relatorio::TForm_caixa_relatorio(AgendaShell& desk, const QDate& dia, QWidget* parent)
    : QDialog(parent)
    , m_desk(desk)
{
    setObjectName(QStringLiteral("TForm_caixa_relatorio"));
    setWindowTitle(QStringLiteral("RELATÓRIOS GERENCIAIS"));
    auto* raiz = new QVBoxLayout(this);
    raiz->addWidget(negrito(this, QStringLiteral("FILTRAR IMPRESSÃO")));
    auto* form = new QFormLayout;
    m_de = campoData(this, QStringLiteral("DT_INICIAL"));
    m_ate = campoData(this, QStringLiteral("DT_FINAL"));
    m_de->setDate(dia);
    m_ate->setDate(dia);
    m_especie = new QComboBox(this);
    m_especie->setObjectName(QStringLiteral("CB_ESPECIE_REL"));
    m_especie->addItem(RegrasCaixa::todas.toString());
    m_especie->addItems(RegrasCaixa::especiesDoRelatorio());
    form->addRow(QStringLiteral("DATA INICIAL"), m_de);
    form->addRow(QStringLiteral("DATA FINAL"), m_ate);
    form->addRow(QStringLiteral("ESPÉCIE"), m_especie);
    raiz->addLayout(form);
    auto* imprimir = new QPushButton(QStringLiteral("Imprimir"), this);
    imprimir->setObjectName(QStringLiteral("BTN_IMPRIMIR"));
    imprimir->setAutoDefault(false);
    raiz->addWidget(imprimir);
    connect(imprimir, &QPushButton::clicked, this, [this] { BTN_IMPRIMIRClick(); });
}

FiltroRelatorioCaixa TForm_caixa_relatorio::filtro() const
{
    return { m_de->date(), m_ate->date(), m_especie->currentText() };
}

void TForm_caixa_relatorio::BTN_IMPRIMIRClick()
{
    const FiltroRelatorioCaixa f = filtro();
    // A start later than the end stops the print, and focus returns to the start date so it can be
    // corrected; a start equal to the end prints a single day.
    if (f.de > f.ate) {
        platform::messages().warning(textoPeriodoInvalido());
        m_de->setFocus();
        return;
    }
    RelatorioCaixa relatorio;
    const bool preparado = dbStep(
        [&] {
            // BusyCursor is created inside the step, so the wait cursor lasts only while the
            // report is being prepared.
            BusyCursor espera;
            relatorio.preparar(m_desk.connection(), f, m_desk.user().name, platform::clock().today());
        },
        erroComDetalhe(RegrasCaixa::textoFalhaSelecao.toString() + QLatin1Char(' ')));
    // A failed preparation has already been shown by dbStep, and the dialog stays open with the
    // same filter.
    if (!preparado)
        return;
    Impressao(m_desk, relatorio.QRP_CAIXA(), QStringLiteral("RECIBO"));
}

} // namespace agenda
