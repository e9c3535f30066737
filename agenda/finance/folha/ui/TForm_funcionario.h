#pragma once

#include "agenda/finance/folha/FolhaDb.h"

#include <QDialog>
#include <QHash>
#include <QList>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace agenda {

class AgendaShell;

// The employee register: one employee at a time, a navigator, and the
// editing state that the first change of a field starts.
class TForm_funcionario : public QDialog
{
    Q_OBJECT
public:
    static QString caption() { return QStringLiteral("TARVO AGENDA PLUS - Cadastro Básico de Funcionários"); }

    explicit TForm_funcionario(AgendaShell& desk, QWidget* parent = nullptr);

    bool editando() const { return m_editando; }
    const QList<Funcionario>& lista() const { return m_lista; }
    int posicao() const { return m_pos; }
    // The salary is shown and saved only for users with the payroll permission.
    bool salarioVisivel() const;
    void mostrar(int posicao);

    void BTN_NOVOClick();
    bool BTN_SALVARClick();
    void BTN_EXCLUIRClick();
    void BTN_CANCELARClick();
    // Leaving the CPF box: the check and the display mask; false when refused.
    bool ED_CPFExit();
    bool ED_EMAILExit();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* texto(const char* nome, int tamanho);
    QLineEdit* data(const char* nome);
    void ler();
    void setEditando(bool on);
    Funcionario doFormulario() const;

    AgendaShell& m_desk;
    QList<Funcionario> m_lista;
    int m_pos = -1;
    bool m_editando = false;
    bool m_carregando = false;
    QString m_cpfArmazenado;
    QHash<QString, QLineEdit*> m_textos;
    QLineEdit* m_codigo = nullptr;
    QComboBox* m_uf = nullptr;
    QComboBox* m_civil = nullptr;
    QComboBox* m_cargo = nullptr;
    QLabel* m_empregador = nullptr;
    QPushButton* m_novo = nullptr;
    QPushButton* m_salvar = nullptr;
    QPushButton* m_excluir = nullptr;
    QPushButton* m_cancelar = nullptr;
    QList<QPushButton*> m_navegacao;
    QList<QWidget*> m_ordem;
};

} // namespace agenda
