#pragma once

#include "agenda/finance/ledger/RegrasFinanceiro.h"
#include "agenda/finance/ledger/reports/ImpressaoConsulta.h"

#include <QFrame>

#include <functional>
#include <utility>

class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace agenda {

class AgendaShell;

// The consultation over the ledger's month (Panel_detalhes): sums per species,
// category or day, or the single entries of one of them, forecast and occurred
// side by side, and their direct print. Reads only.
class Panel_detalhes : public QFrame
{
    Q_OBJECT
public:
    explicit Panel_detalhes(AgendaShell& desk, QWidget* parent = nullptr);

    // The ledger's month (stored name) and year, read when the panel needs them.
    void setMesAno(std::function<std::pair<QString, QString>()> mesAno) { m_mesAno = std::move(mesAno); }
    // Closing the panel (the ledger enables its icon again).
    void setAoFechar(std::function<void()> aoFechar) { m_aoFechar = std::move(aoFechar); }

    void abrir();
    void fechar();
    // The ledger chose another month: only the caption follows.
    void atualizarMes();
    void BTN_EXECUTARClick();
    void Img_imprimir_consultaClick();

    finance::Agrupamento agrupamento() const;
    // What the direct print would print.
    finance::ConsultaImpressa dadosImpressao() const;
    bool executada() const { return m_executada; }

private:
    void limpar();
    void escolhaMudou();
    void preencher(QTableWidget* lista, const QList<finance::LinhaConsulta>& linhas);
    void zerarLista(QTableWidget* lista, int linhas);

    AgendaShell& m_desk;
    std::function<std::pair<QString, QString>()> m_mesAno;
    std::function<void()> m_aoFechar;
    QLabel* m_mesRef = nullptr;
    QRadioButton* m_porEspecie = nullptr;
    QRadioButton* m_porCategoria = nullptr;
    QRadioButton* m_porDia = nullptr;
    QRadioButton* m_despesas = nullptr;
    QRadioButton* m_receitas = nullptr;
    QRadioButton* m_resumida = nullptr;
    QRadioButton* m_especifica = nullptr;
    QLabel* m_rotuloEscolha = nullptr;
    QComboBox* m_escolha = nullptr;
    QTableWidget* m_previsto = nullptr; // St_previsto
    QTableWidget* m_ocorrido = nullptr; // St_ocorrido
    QLabel* m_ocorCol1 = nullptr;
    QLabel* m_ocorCol2 = nullptr;
    QLabel* m_totalPrevisto = nullptr;
    QLabel* m_totalOcorrido = nullptr;
    platform::Money m_somaPrevisto;
    platform::Money m_somaOcorrido;
    bool m_executada = false;
};

} // namespace agenda
