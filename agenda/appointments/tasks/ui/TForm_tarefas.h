#pragma once

#include "agenda/appointments/tasks/TarefasDb.h"

#include <QDialog>

#include <optional>
#include <vector>

class QCheckBox;
class QMenu;
class QTableWidget;

namespace agenda {

class AgendaShell;

// The task manager ("GERENCIADOR DE TAREFAS"): the user's tasks, the
// activities of the chosen one, ticked off one by one.
class TForm_tarefas : public QDialog
{
    Q_OBJECT
public:
    explicit TForm_tarefas(AgendaShell& desk, QWidget* parent = nullptr);

    // The task grid's buttons, check box and menu.
    void BTN_CRIAR_TAREFAClick();
    void BTN_EXCLUIR_TAREFAClick();
    void CheckBox1Click();
    void mnuCriarLembreteClick();
    // The activity grid's buttons and menu.
    void BTN_CRIAR_ATIVClick();
    void BTN_EXCLUIR_ATIVClick();
    void BTN_CUMPRIRClick();
    void mnuDescumprirClick();

    // The status pictures of the "ST" column: done, not done.
    static QString figuraCumprida();
    static QString figuraPendente();

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Runs the task query again and shows the task with that code (or the first).
    void listar(std::optional<qint64> mostrar = std::nullopt);
    void mostrarTarefas();
    void mostrarAtividades(std::optional<qint64> mostrar = std::nullopt);
    // After a change of the activities: the task's new percentage in its row.
    void atualizarPorcentagem();
    const tarefas::Tarefa* tarefaAtual() const;
    const tarefas::Atividade* atividadeAtual() const;
    QString pedirTexto(const QString& titulo, const QString& prompt, const QString& tabela, const QString& coluna);

    AgendaShell& m_desk;
    std::vector<tarefas::Tarefa> m_tarefas;
    std::vector<tarefas::Atividade> m_atividades;
    bool m_listado = false;

    QTableWidget* m_gradeTarefas = nullptr;
    QTableWidget* m_gradeAtividades = nullptr;
    QCheckBox* m_soNaoConcluidas = nullptr;
};

} // namespace agenda
