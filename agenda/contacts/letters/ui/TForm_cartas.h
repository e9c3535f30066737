#pragma once

#include "agenda/contacts/letters/Cartas.h"

#include <QDialog>

#include <QImage>
#include <QTextEdit>
#include <functional>

#include <array>
#include <memory>

class QComboBox;
class QFontComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QToolButton;
class QFrame;

namespace agenda {
class AgendaShell;
}
namespace contacts {
class ContatosApi;
}
namespace data {
class DataSet;
class GridModel;
} // namespace data

namespace cartas {

// The letter's editor: the text as it prints, 171 mm wide, with the grey
// header area, the blue footer area and the red guide line drawn behind it at
// the places where the printed page puts the contact's fields.
class EditorCarta : public QTextEdit
{
public:
    explicit EditorCarta(QWidget* parent = nullptr);
    static double pixelsPorMm(const QWidget* w);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// "Preparando Cartas e Etiquetas": one letter, its header and footer fields,
// the recipients, the merged letter and the address labels.
class TForm_cartas : public QDialog
{
    Q_OBJECT
public:
    // caminho: the document path box of the letters panel (empty: a new letter).
    // lista: the desk's contact list (the birthday selection), may be null.
    TForm_cartas(
        agenda::AgendaShell& desk, contacts::ContatosApi* contatos, const QString& caminho, QWidget* parent = nullptr);
    ~TForm_cartas() override;

    // Fills the window as it is shown: margins, the document, the recipients,
    // the layout file. Call once before showing.
    // False when the document could not be read (the user was told): the window is not shown.
    bool FormShow();
    // The document path after the window: a new letter saved gets its name.
    QString caminhoDocumento() const { return m_caminho; }
    bool alterado() const { return m_alterado; }
    data::DataSet& destinatarios() { return *m_ds; }

    // The tools and actions, as the buttons run them.
    bool Salvar_doc();
    void gerarCartaMesclada(); // "Gerar e Visualizar Doc. mesclado"
    void prepararEtiquetas(); // "Preparar Etiquetas e Visualizar"
    void imprimirEtiquetas(); // "&IMPRIMIR"
    void pesquisar();
    void carregarLogo(const QString& caminho);
    void alternarLinhaCabecalho();
    void alternarLinhaRodape();
    LayoutCarta layoutAtual() const;

protected:
    void done(int r) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void montarTela();
    QWidget* montarFerramentas();
    QWidget* montarCampos();
    QWidget* montarDestinatarios();
    QFrame* montarPainelEtiquetas();
    void abrirSelecao(const contacts::ConsultaSql& consulta);
    void mostrarPosicao();
    void atualizarPrevias();
    void aplicarLayout(const LayoutCarta& l);
    void marcarAlterado();
    void setAlterado(bool on);
    void atualizarTitulo();
    void formatoSelecao(const QTextCharFormat& f);
    // Bold, italic or underline on the selection (or the word under the caret): off when all
    // of it has it, on otherwise; the tool's button shows the result.
    void alternarFormato(QToolButton* botao, const std::function<bool(const QTextCharFormat&)>& tem,
        const std::function<void(QTextCharFormat&, bool)>& aplicar);
    void mostrarFonteNoCursor();
    void itemPesquisaMudou();

    agenda::AgendaShell& m_desk;
    contacts::ContatosApi* m_contatos;
    QString m_caminho; // the document path box
    QString m_nomeSalvar; // the save file name
    bool m_alterado = false;
    bool m_carregando = false;
    bool m_fechando = false;
    bool m_linhaCabecalho = false;
    bool m_linhaRodape = false;
    bool m_logoEstendido = true;
    QString m_caminhoLogo;
    QImage m_logo;

    std::unique_ptr<data::DataSet> m_ds;
    data::GridModel* m_modelo = nullptr;

    EditorCarta* m_editor = nullptr;
    QFontComboBox* m_fonte = nullptr;
    QComboBox* m_tamanho = nullptr;
    QToolButton* m_negrito = nullptr;
    QToolButton* m_italico = nullptr;
    QToolButton* m_sublinhado = nullptr;
    QPushButton* m_salvar = nullptr;
    QPushButton* m_estendido = nullptr;
    QFrame* m_painelLogo = nullptr;
    QLabel* m_imagemLogo = nullptr;
    std::array<QLineEdit*, 4> m_legCab {};
    std::array<QLineEdit*, 3> m_legRod {};
    std::array<QComboBox*, 3> m_campoCab {};
    std::array<QLabel*, 3> m_previaCab {};
    std::array<QComboBox*, 2> m_campoRod {};
    std::array<QLabel*, 2> m_previaRod {};
    QComboBox* m_grupoCab = nullptr;
    QLabel* m_previaGrupoCab = nullptr;
    QComboBox* m_grupoRod = nullptr;
    QLabel* m_previaGrupoRod = nullptr;
    QTableView* m_grade = nullptr;
    QLabel* m_posicao = nullptr;
    QComboBox* m_itemPesquisa = nullptr;
    QLineEdit* m_textoPesquisa = nullptr;
    QLineEdit* m_de = nullptr;
    QLineEdit* m_ate = nullptr;
    QWidget* m_caixaDatas = nullptr;
    QFrame* m_painelEtiquetas = nullptr;
    std::array<QLineEdit*, 5> m_margens {};
    QFontComboBox* m_fonteEtiqueta = nullptr;
    QLineEdit* m_tamanhoEtiqueta = nullptr;
};

} // namespace cartas
