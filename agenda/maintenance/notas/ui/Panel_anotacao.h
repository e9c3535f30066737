#pragma once

#include "agenda/maintenance/notas/NotasDb.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QDialog;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTextEdit;

namespace agenda {
class AgendaShell;
}

namespace agenda::notas {

// The notes panel: three rich-text notes per user ("NOTAS DIÁRIAS", "NOTAS DE
// REUNIÕES", "RASCUNHOS"), each stored as RTF or, when the box is ticked,
// enciphered as plain text and shown only after the user's password. One
// unlock opens every enciphered note until the desk leaves the screen or the
// user changes.
class Panel_anotacao : public QWidget
{
    Q_OBJECT
public:
    explicit Panel_anotacao(AgendaShell& desk, QWidget* parent = nullptr);
    ~Panel_anotacao() override;

    static QString textoFalhaAbertura();

    // Handlers.
    void Img_anotacaoClick();
    void mostrarNota(int n);
    void img_salvar_anotClick();
    void BTN_DESCRIPTOGRAFARClick();
    void Check_notasClick(bool marcado);
    void img_negritoClick();
    void img_sublinhadoClick();
    void img_riscadoClick();
    void ColorBox1Change(const QColor& cor);
    void img_relogioClick();
    void img_recortarClick();
    void img_copiarClick();
    void img_colarClick();
    void Image14Click();
    void FindDialog1Find(const QString& procurado);
    void Image19Click();
    void Image4Click();
    // The user changed: enciphered notes lock again.
    void usuarioTrocado();

    int notaAtual() const { return m_nota; }
    bool alterada() const { return m_alterada; }
    bool desbloqueado() const { return m_desbloqueado; }
    bool bloqueada() const { return m_bloqueada; }
    QDialog* dialogoPesquisa() const { return m_pesquisa; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The desk's own close icon closes the panel: refused, with the panel's warning, while
    // the notes hold unsaved typing.
    void closeEvent(QCloseEvent* event) override;

private:
    // False, after the warning, while the notes hold unsaved typing.
    bool podeFechar();
    bool editavel() const;
    void marcarAlterada(bool alterada);
    bool salvar();
    void carregar(const Nota& nota);
    void decifrarNoEditor();
    void bloquearDeNovo();

    AgendaShell& m_desk;
    QLabel* m_nome = nullptr;
    QTextEdit* m_editor = nullptr;
    QCheckBox* m_check = nullptr;
    QPushButton* m_salvar = nullptr;
    QPushButton* m_salvarCinza = nullptr;
    QComboBox* m_cores = nullptr;
    QFrame* m_cripto = nullptr;
    QLineEdit* m_senha = nullptr;
    QDialog* m_pesquisa = nullptr;
    QLineEdit* m_textoPesquisa = nullptr;

    int m_nota = 0; // 0: no note shown
    int m_dono = 0; // the user whose note is shown
    Nota m_carregada;
    bool m_alterada = false;
    bool m_desbloqueado = false;
    bool m_bloqueada = false;
    bool m_achouAntes = false;
    int m_carregando = 0;
};

} // namespace agenda::notas
