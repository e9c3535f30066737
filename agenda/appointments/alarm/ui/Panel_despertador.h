#pragma once

#include "agenda/appointments/alarm/Despertador.h"

#include <QWidget>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace agenda {

class AgendaShell;

// The alarm clock panel of the desk ("Despertador"): the date and time or a
// saved setting, the sound and its bursts, and the switch. The desk's
// one-second timer calls verificarDespertador().
class Panel_despertador : public QWidget
{
    Q_OBJECT
public:
    explicit Panel_despertador(AgendaShell& desk, QWidget* parent = nullptr);

    // The desk icon: opens the panel with the user's saved settings.
    void img_despertadorClick();
    // "Criar Programação", "Ligar", "Desligar", "Excluir", "Testar Aviso Sonoro".
    void marcar_amareloClick();
    void LigaVerde_imgClick();
    void DesVermelho_imgClick();
    void BTN_EXCLUIRClick();
    void BTN_TESTARClick();
    // Leaving the date box with a date before today.
    void DataDispertadorExit();

    // One second of the desk's timer.
    void verificarDespertador();
    // Switches on again an alarm kept in the alarm file (start, new day).
    void restaurar();
    // The desk was shown for the first time in the run: an alarm that came on
    // again at start keeps its panel in front (the day's appointments open after it).
    void mostrarSeLigado();
    // The panel was hidden through the desk's close button.
    void aoFecharPainel();
    // False (after telling the user) while the alarm is on.
    bool permiteTrocarUsuario();
    // The saved settings are the user's: reread on the next opening.
    void usuarioMudou() { m_usuarioCarregado = -1; }

    bool ligado() const { return m_despertador.ligado(); }
    bool tocando() const { return m_despertador.tocando(); }
    const despertador::Despertador& despertador() const { return m_despertador; }

private:
    void abrirPainel();
    bool carregarLista();
    void carregarSons();
    void estadoLigado(bool ligado);
    QString somEscolhido() const;
    void mostrarHoraDoAlarme();

    AgendaShell& m_desk;
    despertador::Despertador m_despertador;
    int m_usuarioCarregado = -1;
    bool m_sonsCarregados = false;
    // The desk was hidden when the alarm became due and was shown for it.
    bool m_mostrouDesk = false;
    // The second (of the alarm's count) until which the sound started last plays.
    qint64 m_somAte = -1;
    bool m_piscaAceso = false;

    QLabel* m_fundo = nullptr;
    QLabel* m_horaAlarme = nullptr;
    QDateEdit* m_data = nullptr;
    QLineEdit* m_hora = nullptr;
    QComboBox* m_som = nullptr;
    QLineEdit* m_intervalo = nullptr;
    QLineEdit* m_toques = nullptr;
    QPushButton* m_criar = nullptr;
    QPushButton* m_ligar = nullptr;
    QPushButton* m_desligar = nullptr;
    QListWidget* m_lista = nullptr;
    QPushButton* m_excluir = nullptr;
};

} // namespace agenda
