#pragma once

#include "agenda/finance/folha/FolhaDb.h"

#include <QDialog>

#include <optional>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace agenda {

class AgendaShell;

// The employee search opened by the magnifier of the payroll window.
class TFORM_PESQFUNC : public QDialog
{
    Q_OBJECT
public:
    static QString textoSemFuncionarios()
    {
        return QStringLiteral("Você não tem Funcionários Cadastrado para iniciar o Controle de Pagamento. Para "
                              "Cadastrar funcionários, na tela Principal da Agenda vá ao menu OPÇÕES/CADASTRAR "
                              "FUNCIONÁRIO");
    }
    explicit TFORM_PESQFUNC(AgendaShell& desk, QWidget* parent = nullptr);
    int linhas() const;
    qint64 escolhido() const { return m_escolhido; }
    void pesquisar();
    void escolher(int linha);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    AgendaShell& m_desk;
    QLineEdit* m_prefixo;
    QTableWidget* m_lista;
    QList<qint64> m_codigos;
    qint64 m_escolhido = 0;
};

// The payroll window. A period opened here exists only in the window until
// its first payment (or its closing) writes it; "Cancelar" or closing the
// window before that leaves nothing behind.
class TForm_PagtoFunc : public QDialog
{
    Q_OBJECT
public:
    static QString caption() { return QStringLiteral("TARVO AGENDA PLUS"); }

    explicit TForm_PagtoFunc(AgendaShell& desk, QWidget* parent = nullptr);

    // Leaving the employee code: the employee, his periods (the last shown) and the totals.
    bool ED_CODFUNCExit();
    void BTN_PESQFUNCClick();
    void BTN_ABRIRClick();
    bool BTN_INCLUIRClick();
    void BTN_FECHARClick();
    void ED_VALORExit();
    void ExcluirPagamentoClick();
    void ExportarClick();
    void ExcluirTudo(); // F5
    void BTN_IMPRIMIRClick(); // the voucher of the selected payment
    void mostrarRelatorios(); // F9
    void BTN_IMPRIMIR_RELClick();
    void BTN_DICASClick();
    void mostrarPeriodo(int posicao);
    void calcula_total();

    bool pendente() const { return m_pendente; }
    int periodoMostrado() const { return m_pos; }
    int quantidadePeriodos() const { return int(m_periodos.size()); }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void lerPeriodos(qint64 mostrar = 0);
    void limparPagamento();
    void botoesPeriodo();
    QString statusMostrado() const;
    QString empresa();

    AgendaShell& m_desk;
    std::optional<Funcionario> m_func;
    QList<PeriodoFolha> m_periodos;
    QList<PagamentoFolha> m_pagtos;
    int m_pos = -1;
    bool m_pendente = false;
    bool m_buscando = false;

    QLineEdit* m_codigo = nullptr;
    QLabel* m_nome = nullptr;
    QLabel* m_salario = nullptr;
    QLabel* m_inicio = nullptr;
    QLabel* m_fecha = nullptr;
    QLabel* m_status = nullptr;
    QList<QPushButton*> m_navegacao;
    QPushButton* m_abrir = nullptr;
    QPushButton* m_fechar = nullptr;
    QLineEdit* m_descricao = nullptr;
    QLineEdit* m_valor = nullptr;
    QLineEdit* m_data = nullptr;
    QTableWidget* m_grade = nullptr;
    QMenu* m_menu = nullptr;
    QLabel* m_pago = nullptr;
    QLabel* m_saldo = nullptr;
    QLabel* m_extras = nullptr;
    QFrame* m_painelRel = nullptr;
    QRadioButton* m_tipoAberto = nullptr;
    QRadioButton* m_tipoFechado = nullptr;
    QRadioButton* m_todos = nullptr;
    QRadioButton* m_atual = nullptr;
    QFrame* m_datasRel = nullptr;
    QLineEdit* m_de = nullptr;
    QLineEdit* m_ate = nullptr;
};

} // namespace agenda
