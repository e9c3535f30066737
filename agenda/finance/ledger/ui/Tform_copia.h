#pragma once

#include "agenda/finance/ledger/reports/RelatorioFinanceiro.h"

#include <QDialog>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QRadioButton;

namespace report {
class Report;
}

namespace agenda {

class AgendaShell;

// The finance reports dialog ("Relatórios Financeiro"): the month, up to
// today, one day or a period of the user's entries, forecast, occurred or
// all, grouped by category, species or date, printed as QR_Financeiro through
// the shared print path.
class Tform_copia : public QDialog
{
    Q_OBJECT
public:
    Tform_copia(AgendaShell& desk, const QString& mes, const QString& ano, QWidget* parent = nullptr);

    // Where the prepared report goes (the shared print path by default).
    void setImpressao(std::function<void(report::Report&, const QString&)> imprimir)
    {
        m_imprimir = std::move(imprimir);
    }

    void BitBtn_imprimirClick();
    // The choices as they stand (dates read from the boxes; nothing when a needed date is not valid).
    std::optional<finance::PedidoRelatorio> pedido(QLineEdit** invalida = nullptr) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void tipoMudou();

    AgendaShell& m_desk;
    QString m_mes;
    QString m_ano;
    std::function<void(report::Report&, const QString&)> m_imprimir;
    QRadioButton* m_mesAtual = nullptr;
    QRadioButton* m_ateHoje = nullptr;
    QRadioButton* m_dia = nullptr;
    QRadioButton* m_periodo = nullptr;
    QRadioButton* m_previstos = nullptr;
    QRadioButton* m_ocorridos = nullptr;
    QRadioButton* m_todos = nullptr;
    QRadioButton* m_porCategoria = nullptr;
    QRadioButton* m_porEspecie = nullptr;
    QRadioButton* m_porData = nullptr;
    QLabel* m_rotuloDia = nullptr;
    QLineEdit* m_editDia = nullptr;
    QLabel* m_rotuloDe = nullptr;
    QLineEdit* m_editDe = nullptr;
    QLabel* m_rotuloAte = nullptr;
    QLineEdit* m_editAte = nullptr;
    bool m_avisando = false;
};

} // namespace agenda
