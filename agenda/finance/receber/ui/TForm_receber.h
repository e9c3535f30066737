/*
 * Declares the receivables dialog with two pages. The first page covers one contact's instalments,
 * with entry fields, filter radios, a list with its own menu, two total lines and a booklet panel.
 * The second page covers a period, with a date range, a month and a year, filter radios, its own
 * list, menu and totals. The button and menu handlers are public, and the getters expose the mode,
 * the rows, the totals and both menus. Each page's rows are kept as a Parcela list beside its
 * grid, and selecionada takes a grid together with its list so a selected row can be mapped back
 * to an instalment.
 */
#pragma once

#include "agenda/finance/receber/RegrasReceber.h"

#include <QDialog>
#include <QList>

#include <optional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;

namespace agenda {

class AgendaShell;

// "CONTAS A RECEBER": the instalments a contact owes (first page) and the
// movement of all the user's contacts over a period (second page).
class TForm_receber : public QDialog
{
    Q_OBJECT
public:
    static QString caption() { return QStringLiteral("TARVO AGENDA 3.5 PLUS - CONTAS A RECEBER"); }
    // The form's state, read through modo() and changed through setModo.
    enum class Modo { Ocioso, Novo, Edicao };

    // The shell is held by reference, so it must outlive the dialog.
    explicit TForm_receber(AgendaShell& desk, QWidget* parent = nullptr);

    // Opening: first page, idle, the selected contact's list.
    void FormShow();
    // The contact (code as the contact window gives it, "#000", and name).
    void setContato(int codigo, const QString& nome);
    int contato() const { return m_contato; }
    // The list of the selected contact for the chosen filter, and its totals.
    void ConsultaRec();

    void BTN_PESQUISARClick();
    void BTN_NOVOClick();
    void BTN_CONFIRMARClick();
    void BTN_IMPRIMIRClick();
    void BTN_CARNEClick();
    void BTN_INICIARClick();
    // The list's menu, on the selected row.
    void EfetuarBaixaClick();
    void AlterarParcelaClick();
    void EmitirReciboClick();
    void RetirarBaixaClick();
    void ExcluirParcelaClick();

    // Second page.
    void BTN_CONSULTARClick();
    void mesEscolhido(int mes); // 1..12
    void EfetuarBaixaGeralClick();
    void EmitirReciboGeralClick();
    void OutrasParcelasClick();
    void BTN_IMPRIMIR_GERALClick();

    Modo modo() const { return m_modo; }
    const QList<Parcela>& linhas() const { return m_linhas; }
    const QList<Parcela>& linhasGerais() const { return m_geral; }
    RegrasReceber::Totais totais() const { return m_totais; }
    RegrasReceber::Totais totaisGerais() const { return m_totaisGeral; }
    QMenu* menuLista() const { return m_menu; }
    QMenu* menuGeral() const { return m_menuGeral; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // These build the first and second page's criteria in RegrasReceber's types from the form's
    // controls.
    RegrasReceber::Filtro filtro() const;
    RegrasReceber::FiltroGeral filtroGeral() const;
    void setModo(Modo modo);
    void limparCampos();
    // Takes a grid and the list it was filled from, so one routine serves both pages. The result
    // is empty when it yields no instalment.
    std::optional<Parcela> selecionada(const QTableWidget* grade, const QList<Parcela>& linhas) const;
    void baixar(const Parcela& p, const QString& nome);
    void recibo(const Parcela& p, const QString& nome);
    // One routine fills either grid; geral marks the second page's rows.
    void preencherGrade(QTableWidget* grade, const QList<Parcela>& linhas, bool geral);
    QString empresa();

    // This is a reference member: the dialog never copies or owns the shell.
    AgendaShell& m_desk;
    int m_contato = 0;
    QString m_nome;
    Modo m_modo = Modo::Ocioso;
    qint64 m_editando = 0;
    Parcela m_lida; // the instalment being edited, as read: the save is checked against it
    // These are handed out by reference through linhas() and linhasGerais(), so a caller holding
    // one sees every later reload.
    QList<Parcela> m_linhas;
    QList<Parcela> m_geral;
    // Totals for each page, returned by value from totais() and totaisGerais().
    RegrasReceber::Totais m_totais;
    RegrasReceber::Totais m_totaisGeral;

    // Each widget pointer starts null and is set when the dialog builds its controls.
    QTabWidget* m_paginas = nullptr;
    QLabel* m_codigo = nullptr;
    QLabel* m_nomeContato = nullptr;
    QLineEdit* m_descricao = nullptr;
    QLineEdit* m_valor = nullptr;
    QComboBox* m_parcelas = nullptr;
    QDateEdit* m_vencimento = nullptr;
    QComboBox* m_meio = nullptr;
    QLineEdit* m_pedido = nullptr;
    QPushButton* m_novo = nullptr;
    QPushButton* m_confirmar = nullptr;
    QTableWidget* m_grade = nullptr;
    QMenu* m_menu = nullptr;
    QRadioButton* m_rbAVencer = nullptr;
    QRadioButton* m_rbRecebidas = nullptr;
    QRadioButton* m_rbAtraso = nullptr;
    QRadioButton* m_rbTodas = nullptr;
    QLabel* m_legenda1 = nullptr;
    QLabel* m_total1 = nullptr;
    QLabel* m_legenda2 = nullptr;
    QLabel* m_total2 = nullptr;
    QFrame* m_painelCarne = nullptr;
    QLineEdit* m_pedidoCarne = nullptr;
    QCheckBox* m_logo = nullptr;
    QCheckBox* m_fantasia = nullptr;

    // The second page's controls: period, month and year, filter, totals, grid and menu.
    QDateEdit* m_de = nullptr;
    QDateEdit* m_ate = nullptr;
    QComboBox* m_mes = nullptr;
    QSpinBox* m_ano = nullptr;
    QRadioButton* m_rbGTodas = nullptr;
    QRadioButton* m_rbGRecebidas = nullptr;
    QRadioButton* m_rbGAReceber = nullptr;
    QLabel* m_totalAReceber = nullptr;
    QLabel* m_totalRecebido = nullptr;
    QTableWidget* m_gradeGeral = nullptr;
    QMenu* m_menuGeral = nullptr;
};

} // namespace agenda
