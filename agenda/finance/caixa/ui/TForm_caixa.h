#pragma once

#include "agenda/finance/caixa/CaixaDb.h"

#include <QDialog>
#include <QList>

class QAction;
class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableWidget;

namespace agenda {

class AgendaShell;

// The cash book ("CONTROLE BÁSICO DE CAIXA"): one day's movements, shared by
// every user with the cash permission.
class TForm_caixa : public QDialog
{
    Q_OBJECT
public:
    static QString caption() { return QStringLiteral("TARVO AGENDA PLUS 3.5 [ CAIXA ]"); }

    explicit TForm_caixa(AgendaShell& desk, QWidget* parent = nullptr);

    // Opening: today, an empty entry, the day's list and totals.
    void FormShow();

    QDate dia() const;
    void setDia(const QDate& dia);
    // The day's list and totals read again.
    void TOTALIZAR();

    void BTN_INCLUIRClick();
    void BTN_SALDO_ANTClick();
    void BTN_RELATORIOSClick();
    // The list's context menu, on the selected row.
    void AlterarLancamentoClick();
    void ExcluirLancamentoClick();
    void OutraDataClick();
    void ExportarClick();
    // The "TROCAR DATA DO LANÇAMENTO" panel.
    void BTN_CONFIRMAR_DATAClick();
    void BTN_CANCELAR_DATAClick();

    const QList<LancamentoCaixa>& linhas() const { return m_linhas; }
    TotaisCaixa totais() const { return m_totais; }
    // The row being changed (0: none).
    qint64 emAlteracao() const { return m_alterando; }
    QMenu* menuLista() const { return m_menu; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::optional<LancamentoCaixa> selecionado() const;
    bool confirmarDiaDiferente();
    void limparCampos();
    void carregarParaAlterar(const LancamentoCaixa& l);
    // lido: the movement as read, for a change; nullptr for a new one.
    bool gravar(const LancamentoCaixa* lido, const LancamentoCaixa& l);

    AgendaShell& m_desk;
    QDateEdit* m_data = nullptr;
    QLabel* m_dataExtenso = nullptr;
    QTableWidget* m_grade = nullptr;
    QMenu* m_menu = nullptr;
    QLineEdit* m_descricao = nullptr;
    QLineEdit* m_valor = nullptr;
    QComboBox* m_tipo = nullptr;
    QComboBox* m_especie = nullptr;
    QPushButton* m_incluir = nullptr;
    QLabel* m_credito = nullptr;
    QLabel* m_debito = nullptr;
    QLabel* m_saldo = nullptr;
    QFrame* m_painelData = nullptr;
    QLabel* m_descricaoMover = nullptr;
    QDateEdit* m_novaData = nullptr;

    QList<LancamentoCaixa> m_linhas;
    TotaisCaixa m_totais;
    qint64 m_alterando = 0;
    LancamentoCaixa m_lido; // the movement being changed, as read
    std::optional<LancamentoCaixa> m_movendo;
};

} // namespace agenda
