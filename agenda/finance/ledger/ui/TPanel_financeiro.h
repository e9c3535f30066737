#pragma once

#include "agenda/finance/ledger/FinanceiroApi.h"
#include "agenda/finance/ledger/FinanceiroDb.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableView;
class QToolButton;

namespace data {
class DataSet;
}

namespace report {
class Report;
}

namespace agenda {

class AgendaShell;
class GradeFinanceiro;
class Panel_detalhes;

// The personal finance ledger of the desk, Panel_financeiro: one month of the
// user's entries with the three balances, the entry fields, the entry menu,
// the day restriction, the consultation panel and the reports dialog. The
// rules and the table live in agenda/finance/ledger; this class shows the
// rows, collects input and forwards it.
class TPanel_financeiro : public QWidget, public FinanceiroApi
{
    Q_OBJECT
public:
    enum class Modo { Ocioso, Novo, Edicao };

    explicit TPanel_financeiro(AgendaShell& desk, QWidget* parent = nullptr);
    ~TPanel_financeiro() override;

    // FinanceiroApi
    int contasAPagar(int codUsu, const QDate& hoje) override;
    void abrirLancamentosDeHoje(bool mostrar) override;

    // The handlers, as the user reaches them.
    void img_financeiroClick();
    void ComboBox3Select();
    void UpDown3Click(int passo);
    void BitBtn26Click();
    void BitBtn24Click();
    void AlterarDados1Click();
    void Marcarprevisocomjocorrida1Click();
    void Button1Click();
    void Button2Click();
    void Desmarcaretornlaumaprevisso1Click();
    void Troca_P_ReceitaClick();
    void Troca_P_DespesaClick();
    void ExcluirClick();
    void Exportar1Click();
    void Image34Click();
    void ApenasHoje1Click();
    void ApenasDia1Click();
    void TodosMes1Click();
    void Img_dicasClick();
    void Img_imprimirClick();
    void Img_consultaClick();
    void Calcula_Saldo();

    // The category and species windows (options menu).
    void abrirLista(finance::Lista lista);
    // The current user changed: the next opening reloads for the new one.
    void usuarioMudou();
    // After a password: the panel the bills-due alert asked for.
    void aposLogin();

    // The menu of the restriction icon and of the list (for the desk's menus and tests).
    QMenu* menuLancamentos() const { return m_menu; }
    QMenu* menuLimitar() const { return m_menuLimitar; }
    data::DataSet& tabela() { return *m_finance; }
    Modo modo() const { return m_modo; }
    finance::Visao visao() const;
    Panel_detalhes* detalhes() const { return m_detalhes; }
    bool avisoDeHoje() const { return m_avisoAtivo; }
    // Selects the grid row of an entry; false when it is not in the list.
    bool selecionar(qint64 id);

    // The print path of the reports dialog; by default the shared one.
    void setImpressao(std::function<void(report::Report&, const QString&)> imprimir)
    {
        m_imprimir = std::move(imprimir);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void montar();
    void montarCampos();
    void montarSaldos();
    void montarMenus();
    void montarPaineis();
    void carregar();
    void carregarListas();
    void filtrar(std::optional<qint64> manter = std::nullopt);
    // The balances and the list read again, keeping that entry current.
    void reler(std::optional<qint64> manter = std::nullopt);
    void trocar(finance::Troca troca, const QString& nome, const QString& titulo);
    void limparCampos();
    void entrarOcioso();
    void habilitarCampos(bool on);
    void restringir(finance::Restricao r, std::optional<QDate> dia);
    std::optional<qint64> selecionado() const;
    bool teclaDR(QKeyEvent* e);
    void proximoCampo(QWidget* atual);
    void aplicarTipo(const QString& letra, bool daTecla);
    void mostrarAvisoHoje(bool on);

    AgendaShell& m_desk;
    std::unique_ptr<data::DataSet> m_finance; // ADO_FINANCE
    GradeFinanceiro* m_modelo = nullptr;

    QLabel* m_fundo = nullptr;
    QComboBox* m_mes = nullptr; // ComboBox3
    QLineEdit* m_ano = nullptr;
    QToolButton* m_anoMais = nullptr;
    QToolButton* m_anoMenos = nullptr;
    QLineEdit* m_descricao = nullptr;
    QLineEdit* m_dr = nullptr;
    QLabel* m_tipoTexto = nullptr;
    QComboBox* m_categoria = nullptr;
    QLineEdit* m_valor = nullptr;
    QComboBox* m_especie = nullptr;
    QLineEdit* m_data = nullptr;
    QComboBox* m_parcelas = nullptr;
    QPushButton* m_novo = nullptr; // BitBtn26
    QPushButton* m_gravar = nullptr; // BitBtn24
    QTableView* m_grade = nullptr;
    QPushButton* m_iconeConsulta = nullptr;

    QLabel* m_legendaGeral = nullptr;
    QLabel* m_recGeral = nullptr;
    QLabel* m_despGeral = nullptr;
    QLabel* m_saldoGeral = nullptr;
    QLabel* m_recPrev = nullptr;
    QLabel* m_despPrev = nullptr;
    QLabel* m_recOcor = nullptr;
    QLabel* m_despOcor = nullptr;
    QLabel* m_saldoOcor = nullptr;

    QMenu* m_menu = nullptr; // the list's right-button menu
    QMenu* m_menuLimitar = nullptr; // "Mostrar Lançamentos"
    QFrame* m_painelOcorreu = nullptr;
    QLineEdit* m_dataOcorreu = nullptr;
    QFrame* m_painelDicas = nullptr;
    QFrame* m_avisoHoje = nullptr;
    Panel_detalhes* m_detalhes = nullptr;

    Modo m_modo = Modo::Ocioso;
    std::optional<qint64> m_idEditado;
    finance::RegistroFinanceiro m_lido; // the entry being edited, as read: the save is checked against it
    std::optional<qint64> m_idOcorreu;
    finance::Restricao m_restricao = finance::Restricao::Nenhuma;
    std::optional<QDate> m_dia;
    QString m_anoSelecionado;
    int m_usuarioCarregado = -1;
    bool m_recarregar = false;
    bool m_mostrarAposLogin = false;
    bool m_avisoAtivo = false; // the due-today notice is up
    std::function<void(report::Report&, const QString&)> m_imprimir;
};

} // namespace agenda
