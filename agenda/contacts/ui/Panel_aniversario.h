#pragma once

#include "agenda/contacts/Aniversarios.h"

#include <QFrame>
#include <QWidget>

#include <functional>
#include <memory>

class QButtonGroup;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTableView;

namespace data {
class DataSet;
class GridModel;
} // namespace data

namespace agenda {
class AgendaShell;
}

namespace contacts {

class ListaContatos;

// The birthday notice on the desk: its text blinks while there are birthdays to announce.
class AvisoAniversario : public QFrame
{
    Q_OBJECT
public:
    explicit AvisoAniversario(QWidget* parent);
    QLabel* texto() const { return m_texto; }
    QLabel* link() const { return m_link; }

signals:
    void verClicado();

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    QLabel* m_texto = nullptr;
    QLabel* m_link = nullptr;
};

// The birthdays panel: contacts whose birthday falls on a day (the desk's
// contact list filtered) or within days of one month (a query of its own),
// handed on to printing, the e-mail panel and the letters. Also owns the
// notice computed after each login.
class Panel_aniversario : public QWidget
{
    Q_OBJECT
public:
    Panel_aniversario(
        agenda::AgendaShell& shell, ListaContatos& lista, AvisoAniversario* aviso, QWidget* parent = nullptr);
    ~Panel_aniversario() override;

    // "Configurar Aviso automático de Aniversário" opens the personal settings.
    void setConfigurarAviso(std::function<void()> abrir) { m_configurar = std::move(abrir); }
    // How the panel is put on the desk (the desk's showPanel).
    void setMostrarNoDesk(std::function<void()> mostrar) { m_mostrar = std::move(mostrar); }

    // The notice after a login or a change of user.
    void verificarAviso();
    EstadoAviso estadoAviso() const { return m_estado; }
    QDate alvoDoAviso() const { return m_alvo; }
    void piscar();
    // "Clique aqui para vê-lo...".
    void abrirPeloAviso();
    // The birthday icon: shows the panel on today.
    void abrir();
    // Leaving the panel: the contact list loses the birthday filter.
    void liberarLista();

    void HOJEClick();
    void AMANHAClick();
    void mostrarAniver();
    void pesquisarPeriodo();
    void BTN_IMPRIMIRClick();
    void BTN_EMAILClick();
    void BTN_CARTASClick();

    bool porPeriodo() const { return m_porPeriodo; }
    int total() const;

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void preencherGrupos();
    QString grupo() const;
    void desmarcarDias();
    void mostrarVazio(bool vazio);

    agenda::AgendaShell& m_shell;
    ListaContatos& m_lista;
    AvisoAniversario* m_aviso;
    std::unique_ptr<data::DataSet> m_periodo;
    data::GridModel* m_modelDia = nullptr;
    data::GridModel* m_modelPeriodo = nullptr;
    std::function<void()> m_configurar;
    std::function<void()> m_mostrar;
    EstadoAviso m_estado = EstadoAviso::Vazio;
    QDate m_alvo;
    bool m_porPeriodo = false;
    bool m_filtrando = false;

    QRadioButton* m_hoje = nullptr;
    QRadioButton* m_amanha = nullptr;
    QButtonGroup* m_dias = nullptr;
    QDateEdit* m_data = nullptr;
    QComboBox* m_grupo = nullptr;
    QLineEdit* m_de = nullptr;
    QLineEdit* m_ate = nullptr;
    QTableView* m_grid = nullptr;
    QLabel* m_semAniv = nullptr;
    QLabel* m_total = nullptr;
};

} // namespace contacts
