#pragma once

#include "agenda/finance/orcamento/OrcamentoDb.h"

#include <QDialog>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QStackedLayout;
class QTableWidget;

namespace agenda {

class AgendaShell;
class TPanel_emitente;

// The quotation window. The quotation being edited (header and lines) lives
// here until "SALVAR" writes it whole in one transaction; "CANCELAR" drops
// it. No transaction stays open while the window waits for the user.
class TForm_orca : public QDialog
{
    Q_OBJECT
public:
    static QString caption() { return QStringLiteral("TARVO AGENDA PLUS - ORCAMENTO"); }

    explicit TForm_orca(AgendaShell& desk, QWidget* parent = nullptr);

    bool editando() const { return m_editando; }
    // The quotation as the window holds it (header boxes included).
    Orcamento orcamento() const;
    // Shows a stored quotation; false when it is not there (said) or the database failed.
    bool abrir(qint64 numero);

    void BTN_NOVOClick();
    void BTN_INCLUIRClick();
    bool BTN_SALVARClick();
    void BTN_CANCELARClick();
    void BTN_EXCLUIRClick();
    void BTN_LOCALIZARClick();
    void BTN_ITENSClick();
    void BTN_EMITENTEClick();
    void BTN_IMPRIMIRClick();
    void BTN_PESQ_ITEMClick();
    // Leaving the item code: the item's description and price, or the not-found message.
    bool ED_CODIGOExit();
    void AlterarItemClick();
    void ExcluirItemClick();
    void ExportarClick();
    // Typing in the discount boxes keeps the other in step.
    void ED_PCT_DESCChange();
    void ED_VLR_DESCChange();
    void calcula_total();

    // Closing (Esc, the close button) is refused while a quotation is being edited.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setEditando(bool on);
    void mostrar(const Orcamento& o);
    void mostrarLinhas();
    void limparEntrada();
    bool podeFechar();

    AgendaShell& m_desk;
    Orcamento m_orc;
    bool m_editando = false;
    bool m_carregando = false;
    bool m_buscando = false;
    int m_alterandoLinha = -1;

    QLineEdit* m_numero = nullptr;
    QDateEdit* m_data = nullptr;
    QLineEdit* m_para = nullptr;
    QComboBox* m_prazo = nullptr;
    QLineEdit* m_validade = nullptr;
    QPlainTextEdit* m_obs = nullptr;
    QLineEdit* m_codigo = nullptr;
    QLineEdit* m_item = nullptr;
    QLineEdit* m_qte = nullptr;
    QLineEdit* m_valor = nullptr;
    QPushButton* m_incluir = nullptr;
    QTableWidget* m_grade = nullptr;
    QMenu* m_menu = nullptr;
    QLabel* m_subtotal = nullptr;
    QLineEdit* m_vlrDesc = nullptr;
    QLineEdit* m_pctDesc = nullptr;
    QLabel* m_total = nullptr;
    QPushButton* m_novo = nullptr;
    QPushButton* m_excluir = nullptr;
    QPushButton* m_localizar = nullptr;
    QPushButton* m_salvar = nullptr;
    QPushButton* m_cancelar = nullptr;
    QPushButton* m_itens = nullptr;
    TPanel_emitente* m_emitente = nullptr;
    QStackedLayout* m_pilha = nullptr;
};

} // namespace agenda
