/*
 * Implements the reminder rules with no SQL and no windows. VigiaDeMinutos keeps the first
 * unchecked minute: the engine asks devidos for the owed range, queries it, then calls
 * marcarVerificado. AvisoPorEmail counts a notice down in one-second steps and tags each send with
 * a generation, so the answer of a replaced notice is dropped. The other functions build the
 * postponement, re-notice, persistence and label choices and the texts the windows show, using
 * fixed lists and simple arithmetic.
 */
#include "RegrasLembrete.h"

#include "platform/BrFormat.h"

namespace lembretes {

// Rebuilds the instant from its date, hour and minute with the same time spec, so seconds and
// milliseconds are dropped; for example 14:07:39.500 becomes 14:07:00.
QDateTime inicioDoMinuto(const QDateTime& instante)
{
    const QTime t = instante.time();
    return QDateTime(instante.date(), QTime(t.hour(), t.minute()), instante.timeSpec());
}

VigiaDeMinutos::VigiaDeMinutos(const QDateTime& inicio)
{
    // A start exactly on a minute's first second still sees that minute, as a tick on it would.
    const QDateTime minuto = inicioDoMinuto(inicio);
    // Started at 09:15:20, the first minute owed is 09:16; started at exactly 09:15:00.000, it is
    // 09:15 itself.
    m_proximo = minuto == inicio ? minuto : minuto.addSecs(60);
}

std::optional<VigiaDeMinutos::Intervalo> VigiaDeMinutos::devidos(const QDateTime& agora) const
{
    const QDateTime atual = inicioDoMinuto(agora);
    // A clock set back leaves the minutes already checked alone until it passes them again.
    if (atual < m_proximo)
        return std::nullopt;
    // With m_proximo at 10:02 and agora at 10:05:30, the range is 10:02 to 10:05. Both ends are
    // minute starts, and the due query includes both.
    return Intervalo { m_proximo, atual };
}

void VigiaDeMinutos::marcarVerificado(const QDateTime& ultimo)
{
    // The mark only moves forward, so a mark for an earlier minute never reopens minutes already
    // checked. Marking 10:05 sets the next minute owed to 10:06.
    const QDateTime seguinte = inicioDoMinuto(ultimo).addSecs(60);
    if (seguinte > m_proximo)
        m_proximo = seguinte;
}

Horario adiar(const QDate& data, const QTime& hora, int minutos)
{
    // Counts seconds from midnight using only the hour and minute (the seconds of hora are
    // dropped), then adds the postponement. For example, 23:50 plus 30 minutes gives 87000
    // seconds: one day is added and the time becomes 00:20.
    const int segundos = QTime(0, 0).secsTo(QTime(hora.hour(), hora.minute())) + minutos * 60;
    const int dias = segundos / 86400;
    return { data.addDays(dias), QTime(0, 0).addSecs(segundos % 86400) };
}

QStringList itensAdiamento()
{
    // The blank first item and the trailing "+" carry no number; minutosDoAdiamento turns both
    // into 0.
    return { QStringLiteral("  "), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("5"), QStringLiteral("10"),
        QStringLiteral("15"), QStringLiteral("30"), QStringLiteral("60"), QStringLiteral("+") };
}

int minutosDoAdiamento(const QString& item)
{
    bool ok = false;
    // Trimming turns "  " into an empty string, which fails toInt. A zero or negative number also
    // gives 0, and the engine's adiar refuses 0.
    const int m = item.trimmed().toInt(&ok);
    return ok && m > 0 ? m : 0;
}

QStringList itensReavise()
{
    return { QStringLiteral("30mi"), QStringLiteral("45mi"), QStringLiteral("1h"), QStringLiteral("2h"),
        QStringLiteral("4h"), QStringLiteral("6h") };
}

int segundosReavise(const QString& item)
{
    // Matches itensReavise by position: "45mi" is index 1, which is 2700 seconds. A choice not in
    // the list falls back to kIntervaloFinanceiroPadrao, 1800 seconds.
    static const int segundos[] = { 1800, 2700, 3600, 7200, 14400, 21600 };
    const int i = int(itensReavise().indexOf(item));
    return i >= 0 ? segundos[i] : kIntervaloFinanceiroPadrao;
}

void AvisoPorEmail::agendar(const QString& assunto, const QString& corpo)
{
    // A new notice resets the countdown to kEspera and clears the sending flag, so a send still
    // running for the older notice is no longer waited for. The generation bump makes concluido
    // ignore that send's answer.
    m_pendente = true;
    m_enviando = false;
    m_contagem = kEspera;
    m_assunto = assunto;
    m_corpo = corpo;
    ++m_geracao;
}

bool AvisoPorEmail::contar()
{
    // Nothing counts while no notice is pending or while a send awaits its answer. The count stops
    // at 0 and does not go below it, so after reaching 0 every later call returns true until
    // iniciarEnvio sets m_enviando.
    if (!m_pendente || m_enviando)
        return false;
    if (m_contagem > 0)
        --m_contagem;
    return m_contagem == 0;
}

int AvisoPorEmail::iniciarEnvio()
{
    // Setting the sending flag stops contar from firing again; the returned generation identifies
    // this send in concluido.
    m_enviando = true;
    return m_geracao;
}

void AvisoPorEmail::concluido(int geracao, bool enviado)
{
    // An answer carrying an older generation is dropped, because a newer notice was scheduled
    // after that send started.
    if (geracao != m_geracao)
        return;
    m_enviando = false;
    // Success ends the notice. A failure leaves it pending and restarts the countdown at
    // kNovaTentativa, 256 seconds.
    if (enviado)
        m_pendente = false;
    else
        m_contagem = kNovaTentativa;
}

void AvisoPorEmail::adiarTentativa()
{
    // Unlike concluido, this makes no generation check: the send never started, so there is no
    // answer to match.
    m_enviando = false;
    m_contagem = kNovaTentativa;
}

QString assuntoDoAviso(const QString& tipo, const QString& titulo)
{
    return tipo + QStringLiteral(": ") + titulo;
}

QStringList itensMinutosPersistencia()
{
    return { QStringLiteral("0"), QStringLiteral("3"), QStringLiteral("5"), QStringLiteral("8"), QStringLiteral("10"),
        QStringLiteral("15"), QStringLiteral("20"), QStringLiteral("30"), QStringLiteral("45"), QStringLiteral("60") };
}

std::optional<QString> recusaPersistencia(bool marcado, int minutos)
{
    // Only a ticked box with zero or negative minutes is refused; when the box is unticked, any
    // value passes.
    if (marcado && minutos <= 0)
        return QStringLiteral("Foi marcado para Ativar o Alerta de Persistência, mas você não informou a Cada quantos "
                              "Minutos deseja esse Alerta...");
    return std::nullopt;
}

int lerMinutosPersistencia(const QString& texto)
{
    QString digitos;
    // Collects only the leading digits and stops at the first other character, so "15,5" reads as
    // 15 and ",5" reads as 0. At most six digits are parsed, which keeps the number inside int; an
    // empty digit string fails toInt and gives 0.
    for (const QChar c : texto.trimmed()) {
        if (!c.isDigit())
            break;
        digitos += c;
    }
    bool ok = false;
    const int m = digitos.left(6).toInt(&ok);
    return ok ? m : 0;
}

QString textoListaPorEmail(const QString& usuario, const QList<LinhaDaLista>& linhas)
{
    // The header has a title line, the user's name and one dash line. Each appointment adds five
    // text lines, a dash line and a blank line, and all lines are joined with "\n".
    const QString tracos(44, u'-');
    QStringList t;
    t << QStringLiteral("***** LISTA DE COMPROMISSOS ******") << QStringLiteral("USUÁRIO: ") + usuario << tracos;
    for (const LinhaDaLista& l : linhas) {
        t << QStringLiteral("TIPO: ") + l.tipo
          << QStringLiteral("DATA: ") + br::shortDate(l.data) + QStringLiteral("   HORÁRIO: ") + br::shortTime(l.hora)
          << QStringLiteral("TITULO/ASSUNTO: ") + l.titulo << QStringLiteral("DETALHES: ") + l.detalhe << tracos
          << QString();
    }
    return t.join(u'\n');
}

QString textoAgoraHa(const QTime& hora)
{
    return QStringLiteral("HÁ COMPROMISSO AGORA: (") + br::shortTime(hora) + u')';
}

QString mensagemFalhaPersistencia(const QString& detalhe)
{
    return QStringLiteral("Houve falha no Sistema de Persistência: ") + detalhe;
}

QList<EstiloEtiqueta> estilosEtiqueta()
{
    // Twenty entries. n numbers them in table order, so the first is "et1" under "Etiqueta 1" and
    // the last is "et20" under "Etiqueta 6". The submenus hold four, three, three, three, three
    // and four entries.
    const struct
    {
        int submenu;
        const char* entrada;
    } tabela[] = { { 1, "Faixa Ouro" }, { 1, "Listra Chumbo" }, { 1, "Limão" }, { 1, "Floral" }, { 2, "Área 1" },
        { 2, "Área 2" }, { 2, "Área 3" }, { 3, "Listrado 1" }, { 3, "Listrado 2" }, { 3, "Listrado 3" },
        { 4, "chapado 1" }, { 4, "chapado 2" }, { 4, "chapado 3" }, { 5, "quadril 1" }, { 5, "quadril 2" },
        { 5, "quadril 3" }, { 6, "rabisco 1" }, { 6, "rabisco 2" }, { 6, "rabisco 3" }, { 6, "rabisco 4" } };
    QList<EstiloEtiqueta> estilos;
    int n = 1;
    for (const auto& e : tabela)
        estilos.append({ QStringLiteral("Etiqueta %1").arg(e.submenu), QString::fromUtf8(e.entrada),
            QStringLiteral("et%1").arg(n++) });
    return estilos;
}

bool estiloValido(const QString& nome)
{
    // A linear search, by short name such as "et7", over a freshly built list of the twenty
    // styles.
    for (const EstiloEtiqueta& e : estilosEtiqueta())
        if (e.nome == nome)
            return true;
    return false;
}

QString arquivoEtiqueta(const QString& nome)
{
    // The path is relative to the program folder, and the name is used as given.
    return QStringLiteral("ic/ETIC/") + nome + QStringLiteral(".epr");
}

} // namespace lembretes
