#pragma once

#include "agenda/contacts/reports/RelatorioContatos.h"

#include <QDialog>

#include <memory>

class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QRadioButton;
class QWidget;

namespace agenda {
class AgendaShell;
}

namespace contacts {

// The contact reports window: a report item, its filter and one of the three
// contact list layouts, printed through the print path. The report host with
// the three layouts lives as long as the window.
class TFORM_PEN : public QDialog
{
    Q_OBJECT
public:
    explicit TFORM_PEN(agenda::AgendaShell& desk, QWidget* parent = nullptr);
    ~TFORM_PEN() override;

    // Choosing an item of "Relatórios de contatos" (row in list order).
    void escolherItem(int linha);
    // "Visualizar/Imprimir".
    void BTN_VISUALIZARClick();
    RelatorioContatos& host() { return *m_host; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    agenda::AgendaShell& m_desk;
    std::unique_ptr<RelatorioContatos> m_host;
    QListWidget* m_itens = nullptr;
    QRadioButton* m_resumido = nullptr;
    QRadioButton* m_modelo1 = nullptr;
    QRadioButton* m_modelo2 = nullptr;
    QRadioButton* m_igual = nullptr;
    QRadioButton* m_inicia = nullptr;
    QLineEdit* m_texto = nullptr;
    QLabel* m_dicaCep = nullptr;
    QWidget* m_renda = nullptr;
    QLineEdit* m_rendaDe = nullptr;
    QLineEdit* m_rendaAte = nullptr;
    QWidget* m_datas = nullptr;
    QLineEdit* m_dataDe = nullptr;
    QLineEdit* m_dataAte = nullptr;
    QWidget* m_diasMes = nullptr;
    QLineEdit* m_diaDe = nullptr;
    QLineEdit* m_diaAte = nullptr;
    QFrame* m_ajuda = nullptr;
};

} // namespace contacts
