#pragma once

#include "ArquivoDespertador.h"
#include "RegrasDespertador.h"

#include <QDateTime>

// The alarm clock's state: off, on and waiting for its moment, or due and
// ringing in bursts until switched off. The desk's one-second timer drives it
// with the clock's time; the alarm file mirrors the on state across restarts.
namespace despertador {

class Despertador
{
public:
    // What one second of the timer brought.
    enum class Passo {
        Desligado, // the alarm is off
        Aguardando, // on, its moment not reached yet
        Toque, // due: ring on this second
        Silencio, // due, between two bursts
    };

    explicit Despertador(ArquivoDespertador arquivo = ArquivoDespertador());

    bool ligado() const { return m_ligado; }
    // Due and not yet switched off.
    bool tocando() const { return m_ligado && m_segundo >= 0; }
    QDate data() const { return m_data; }
    QTime hora() const { return m_hora; }
    // Seconds since the alarm became due (0 on the first), -1 while it is not.
    qint64 segundo() const { return m_segundo; }
    const ArquivoDespertador& arquivo() const { return m_arquivo; }

    Rajada rajada() const { return m_rajada; }
    void setRajada(const Rajada& rajada) { m_rajada = rajada; }

    // Switches the alarm on for the moment and writes it to the file. The
    // alarm is on in this run even when the file fails (ErroArquivo is then
    // thrown, and a restart will not restore it).
    void ligar(const QDate& data, const QTime& hora);
    // Switches on from the file when it holds an alarm; true then. A missing
    // file is created empty. Throws ErroArquivo for a file that cannot be
    // read or holds no valid date and time (the alarm stays as it was).
    bool restaurar();
    // Switches off and empties the file. Off in this run even when the file
    // fails (ErroArquivo is then thrown).
    void desligar();

    // One second of the desk's timer at the clock's time.
    Passo tick(const QDateTime& agora);

private:
    ArquivoDespertador m_arquivo;
    Rajada m_rajada;
    bool m_ligado = false;
    QDate m_data;
    QTime m_hora;
    // Seconds since the alarm became due; -1 while it is not.
    qint64 m_segundo = -1;
};

} // namespace despertador
