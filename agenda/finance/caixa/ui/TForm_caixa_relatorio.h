#pragma once

#include "agenda/finance/caixa/reports/RelatorioCaixa.h"

#include <QDialog>

class QComboBox;
class QDateEdit;

namespace agenda {

class AgendaShell;

// "RELATÓRIOS GERENCIAIS": the period and kind of the cash report, then the
// print path.
class TForm_caixa_relatorio : public QDialog
{
    Q_OBJECT
public:
    static QString textoPeriodoInvalido()
    {
        return QStringLiteral("A DATA INICIAL não pode ser posterior à DATA FINAL!");
    }

    TForm_caixa_relatorio(AgendaShell& desk, const QDate& dia, QWidget* parent = nullptr);

    FiltroRelatorioCaixa filtro() const;
    // Reads the period and prints; a failure or a bad period is shown and the
    // dialog stays open.
    void BTN_IMPRIMIRClick();

private:
    AgendaShell& m_desk;
    QDateEdit* m_de = nullptr;
    QDateEdit* m_ate = nullptr;
    QComboBox* m_especie = nullptr;
};

} // namespace agenda
