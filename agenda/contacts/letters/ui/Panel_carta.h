#pragma once

#include <QWidget>

class QLineEdit;

namespace agenda {
class AgendaShell;
}

namespace cartas {

// The letters panel of the desk: chooses the letter document and opens the
// letter window on it, or on a new letter.
class Panel_carta : public QWidget
{
    Q_OBJECT
public:
    explicit Panel_carta(agenda::AgendaShell& desk, QWidget* parent = nullptr);

    QLineEdit* caminho() const { return m_caminho; }

    void abrirDocumento(); // "Abrir documetno"
    void criarCartas(); // "Criar Cartas"
    void prepararImprimir(); // "Preparar/Imprimir"

private:
    void abrirJanela();

    agenda::AgendaShell& m_desk;
    QLineEdit* m_caminho = nullptr;
};

} // namespace cartas
