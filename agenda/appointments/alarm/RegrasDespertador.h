#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

#include <optional>

// The alarm clock's rules: the texts it keeps, when an alarm is due and when
// it rings. No database, no window.
namespace despertador {

// "dd/mm/yy": the date as the alarm file and the saved settings keep it.
QString textoData(const QDate& data);
// "hh:mm:ss".
QString textoHora(const QTime& hora);
// A stored date "dd/mm/yy" (or "dd/mm/yyyy"); two-digit years are 2000 to 2099.
std::optional<QDate> lerData(const QString& texto);
// A time of day typed or stored as "hh:mm:ss" or "hh:mm" (blanks of the mask
// ignored); nothing when it is no valid time of day, such as "99:99:99".
std::optional<QTime> lerHora(const QString& texto);
// Whether the time box holds nothing but its mask ("  :  :  ").
bool horaVazia(const QString& texto);

// A saved setting's PROGRAMACAO: the date, two blanks and the time
// ("06/03/26  08:30:00", 18 characters).
QString programacao(const QDate& data, const QTime& hora);
struct Momento
{
    QDate data;
    QTime hora;
};
// Reads a PROGRAMACAO back; nothing when its date or time is not valid.
std::optional<Momento> lerProgramacao(const QString& programacao);

// An alarm is due once the clock reaches its date and time, whatever the day
// it is checked on (an alarm of yesterday 23:00 is due today at 09:00).
bool vencido(const QDateTime& agora, const QDate& data, const QTime& hora);

// The rings of an alarm that is due: `toques` rings on consecutive seconds,
// then silence until `intervaloMinutos` minutes after the first ring of the
// burst, and again.
struct Rajada
{
    static constexpr int kIntervaloPadrao = 2;
    static constexpr int kToquesPadrao = 10;
    int intervaloMinutos = kIntervaloPadrao;
    int toques = kToquesPadrao;

    // The burst settings as typed in "Intervalo de alerta:" and "Nº de
    // toques"; a field that is not a whole number of at least 1 takes its
    // default.
    static Rajada dosCampos(const QString& intervalo, const QString& toques);
    // Whether the alarm rings on the given second, counted from 0 at the
    // first second it was due.
    bool toca(qint64 segundo) const;
};

} // namespace despertador

namespace despertador {

// How long a ".wav" file plays, in milliseconds, from its header; 0 when it
// is no readable WAV file.
qint64 duracaoDoSomMs(const QString& caminhoWav);

} // namespace despertador
