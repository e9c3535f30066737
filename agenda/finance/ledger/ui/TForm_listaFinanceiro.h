#pragma once

#include "agenda/finance/ledger/FinanceiroDb.h"

#include <QDialog>

class QLineEdit;
class QPushButton;
class QTableWidget;
class QTableWidgetItem;

namespace agenda {

class AgendaShell;

// The ledger's category list ("C A T E G O R I A S") or species list
// ("Espécies Moneteária"): renamed by typing in the grid, added with
// "&Novo"/"&Gravar", deleted with "&Excluir"; the entries keep their names.
class TForm_listaFinanceiro : public QDialog
{
    Q_OBJECT
public:
    TForm_listaFinanceiro(AgendaShell& desk, finance::Lista lista, QWidget* parent = nullptr);

    void carregar();
    void BTN_NOVOClick();
    void BTN_EXCLUIRClick();

private:
    void gradeEditada(QTableWidgetItem* item);
    void recusarNaGrade(QTableWidgetItem* item, const QString& restaurar);
    QString existente() const;

    AgendaShell& m_desk;
    finance::Lista m_lista;
    QTableWidget* m_grade = nullptr;
    QLineEdit* m_nome = nullptr;
    QPushButton* m_novo = nullptr;
    bool m_carregando = false;
};

} // namespace agenda
