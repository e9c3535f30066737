/*
 * Keeps the alarm's on or off state in memory, mirrors it to the alarm file on every switch, and
 * turns each timer second into a Passo, with m_segundo marking whether the moment has been
 * reached.
 */
#include "Despertador.h"

namespace despertador {

Despertador::Despertador(ArquivoDespertador arquivo)
    : m_arquivo(std::move(arquivo))
{
}

void Despertador::ligar(const QDate& data, const QTime& hora)
{
    m_ligado = true;
    m_data = data;
    m_hora = hora;
    // Reset so the new moment is checked again before any ring; the fields are set before the
    // write, so a failing file still leaves the alarm on.
    m_segundo = -1;
    m_arquivo.gravar(Registro { textoData(data), textoHora(hora) });
}

bool Despertador::restaurar()
{
    const Registro r = m_arquivo.ler();
    if (r.data.isEmpty())
        return false;
    const auto data = lerData(r.data);
    const auto hora = lerHora(r.hora);
    // A record that names no moment must never reach the check.
    if (!data || !hora)
        throw ErroArquivo(QStringLiteral("data ou horário inválido: \"%1\" \"%2\"").arg(r.data, r.hora));
    m_ligado = true;
    m_data = *data;
    m_hora = *hora;
    m_segundo = -1;
    return true;
}

void Despertador::desligar()
{
    m_ligado = false;
    m_data = QDate();
    m_hora = QTime();
    m_segundo = -1;
    m_arquivo.esvaziar();
}

Despertador::Passo Despertador::tick(const QDateTime& agora)
{
    if (!m_ligado)
        return Passo::Desligado;
    // Once due, the moment is never checked again: the count runs 0, 1, 2 ... until desligar, so a
    // clock set back does not stop the rings.
    if (m_segundo < 0) {
        if (!vencido(agora, m_data, m_hora))
            return Passo::Aguardando;
    }
    ++m_segundo;
    return m_rajada.toca(m_segundo) ? Passo::Toque : Passo::Silencio;
}

} // namespace despertador
