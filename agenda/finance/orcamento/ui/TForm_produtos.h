#pragma once

#include "agenda/finance/orcamento/OrcamentoDb.h"

#include <QDialog>
#include <QList>

class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTableWidget;

namespace agenda {

class AgendaShell;

// The second window of the quotations: the item register and the two
// searches (items, quotations), one panel shown at a time.
class TForm_produtos : public QDialog
{
    Q_OBJECT
public:
    enum class Modo { Itens, PesquisaItens, PesquisaOrcamentos };

    static QString textoItemGravado() { return QStringLiteral("Item cadastrado com Sucesso!"); }
    static QString textoInformeValor() { return QStringLiteral("Informe o Valor!"); }
    static QString textoInformeDescricao() { return QStringLiteral("Informe uma descrição para o Item!"); }

    TForm_produtos(AgendaShell& desk, Modo modo, QWidget* parent = nullptr);

    // The code chosen in a search (0: none).
    qint64 escolhido() const { return m_escolhido; }

    // Item register.
    void mostrarItem(int posicao);
    bool editando() const { return m_editando; }
    void BTN_NOVOClick();
    bool BTN_SALVARClick();
    void BTN_EXCLUIRClick();
    void BTN_CANCELARClick();
    const QList<Item>& itens() const { return m_itens; }

    // Searches: re-run on every change of the prefix box; a double click on a
    // row (or Enter) chooses it and closes the window.
    void pesquisar();
    void escolher(int linha);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* montarItens();
    QWidget* montarPesquisa(const QString& cabecalho, const QString& prompt, const QStringList& colunas);
    void lerItens();
    void setEditando(bool on);

    AgendaShell& m_desk;
    Modo m_modo;
    qint64 m_escolhido = 0;

    QList<Item> m_itens;
    int m_pos = -1;
    bool m_editando = false;
    bool m_carregando = false;
    QLineEdit* m_codigo = nullptr;
    QLineEdit* m_descricao = nullptr;
    QLineEdit* m_valor = nullptr;
    QPushButton* m_novo = nullptr;
    QPushButton* m_excluir = nullptr;
    QPushButton* m_salvar = nullptr;
    QPushButton* m_cancelar = nullptr;
    QList<QPushButton*> m_navegacao;

    QLineEdit* m_prefixo = nullptr;
    QTableWidget* m_lista = nullptr;
    QList<qint64> m_codigos;
};

} // namespace agenda
