#pragma once

#include "agenda/appointments/reminders/TextosLembrete.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>

#include <optional>

// Rules of the reminders: which minutes the due check still owes, the
// postponement, the e-mail notice's countdown, the persistence settings and
// the texts the reminder windows show. No SQL, no windows.
namespace lembretes {

// The start of the minute of an instant (seconds and milliseconds dropped).
QDateTime inicioDoMinuto(const QDateTime& instante);

// The minutes the due check owes. A timer tick can come late (a busy or
// sleeping computer, a modal window): every minute from the program's start
// on is checked exactly once, on the first tick at or after it; a minute that
// began before the program started is left to the persistence check.
class VigiaDeMinutos
{
public:
    explicit VigiaDeMinutos(const QDateTime& inicio);

    struct Intervalo
    {
        QDateTime primeiro; // start of the first minute owed
        QDateTime ultimo; // start of the last minute owed (the current one)
    };
    // The minutes owed at this instant; nullopt when the current minute was already checked.
    std::optional<Intervalo> devidos(const QDateTime& agora) const;
    // The minutes up to and including `ultimo` are checked.
    void marcarVerificado(const QDateTime& ultimo);
    // The first minute not yet checked: appointments before it are the
    // persistence check's; from it on they belong to the due check.
    QDateTime proximoMinuto() const { return m_proximo; }

private:
    QDateTime m_proximo;
};

// Postponing keeps the appointment's own time of day plus the minutes; past
// midnight the date moves to the next day.
struct Horario
{
    QDate data;
    QTime hora;
};
Horario adiar(const QDate& data, const QTime& hora, int minutos);

// The postponement list: "  ", "1", "2", "5", "10", "15", "30", "60", "+".
QStringList itensAdiamento();
// The minutes of a choice of the list; 0 for the blank and for "+".
int minutosDoAdiamento(const QString& item);

// "Reavise-me hoje daqui a": "30mi" ... "6h", and their seconds.
QStringList itensReavise();
int segundosReavise(const QString& item);
constexpr int kIntervaloFinanceiroPadrao = 1800;

// The e-mail notice of a due appointment: sent 60 seconds after its minute;
// after a failure, or while it cannot be sent, tried again every 256 seconds
// until it goes or a newer notice replaces it.
class AvisoPorEmail
{
public:
    static constexpr int kEspera = 60;
    static constexpr int kNovaTentativa = 256;

    // A newer notice replaces a pending one (and the answer of a send still running).
    void agendar(const QString& assunto, const QString& corpo);
    // One second passed. True when the send must start now.
    bool contar();
    // The send started; its answer must carry this generation.
    int iniciarEnvio();
    // The answer of a send. Answers of a replaced notice are ignored.
    void concluido(int geracao, bool enviado);
    // The send could not start (no e-mail feature): try again later.
    void adiarTentativa();

    bool pendente() const { return m_pendente; }
    bool enviando() const { return m_enviando; }
    int contagem() const { return m_contagem; }
    int geracao() const { return m_geracao; }
    QString assunto() const { return m_assunto; }
    QString corpo() const { return m_corpo; }

private:
    bool m_pendente = false;
    bool m_enviando = false;
    int m_contagem = 0;
    int m_geracao = 0;
    QString m_assunto;
    QString m_corpo;
};

// TIPO + ": " + TITULO.
QString assuntoDoAviso(const QString& tipo, const QString& titulo);

// The persistence settings window.
QStringList itensMinutosPersistencia();
// Confirming: the box ticked with no minutes is refused with this error text.
std::optional<QString> recusaPersistencia(bool marcado, int minutos);
// What "ME ALERTE A CADA" holds: digits only (a "," is allowed by the field but counts as nothing).
int lerMinutosPersistencia(const QString& texto);

// One appointment of the day list sent by "Enviar Todos por E-mail".
struct LinhaDaLista
{
    QString tipo;
    QDate data;
    QTime hora;
    QString titulo;
    QString detalhe;
};
QString textoListaPorEmail(const QString& usuario, const QList<LinhaDaLista>& linhas);

// Texts of the reminder windows and messages.
QString textoAgoraHa(const QTime& hora); // "HÁ COMPROMISSO AGORA: (HH:MM)"
QString mensagemFalhaPersistencia(const QString& detalhe);

// The label pictures: "et1" ... "et20", with the menu entries that choose them.
struct EstiloEtiqueta
{
    QString submenu; // "Etiqueta 1" ...
    QString entrada; // "Faixa Ouro" ...
    QString nome; // "et1" ...
};
QList<EstiloEtiqueta> estilosEtiqueta();
bool estiloValido(const QString& nome);
// The file of a label picture below the program folder.
QString arquivoEtiqueta(const QString& nome);

} // namespace lembretes
