#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Dates of the copies ("réplicas") that a new appointment may ask for:
// monthly on the same day, or the rest of the month or week, every day or
// working days only. Pure date rules; the editor inserts the rows.
namespace appointments {

enum class TipoReplica { Nenhuma, RB1, RB2, RB3, RB3_1, RB4, RB5 };

// The value written in COMPROMISSO.REPLICA: "" for Nenhuma, "RB1" .. "RB5".
QString codigoReplica(TipoReplica tipo);
std::optional<TipoReplica> replicaDoCodigo(const QString& codigo);
// The caption of the replica box's radio for the kind ("Sem Replicar." ...).
QString textoDaOpcao(TipoReplica tipo);
// Every kind in the order of the replica box's radios, Nenhuma first.
QList<TipoReplica> opcoesDeReplica();

// Fixed holidays (day and month) that working-day copies avoid.
struct DiaMes
{
    int dia;
    int mes;
};
const QList<DiaMes>& feriadosFixos();
bool ehFeriadoFixo(const QDate& data);
// Monday to Friday and not a fixed holiday.
bool ehDiaUtil(const QDate& data);

// The date of the given month and year on the given day, or, when that day
// does not exist in the month, on the latest day before it that does
// (31 -> 30, 28 or 29). Invalid QDate for a month outside 1..12 or a day below 1.
QDate MenorDataValida(int dia, int mes, int ano);
// A fixed holiday moves one day on (once); any other date stays.
QDate DiasUteis(const QDate& data);
// A Saturday moves on to Monday, a Sunday to Monday; other days stay.
QDate moverFimDeSemana(const QDate& data);
// The date itself when it is a working day, else the next working day.
QDate proximoDiaUtil(const QDate& data);

// The message shown instead of creating week copies from a Friday.
QString mensagemReplicaSabado();

struct ResultadoReplica
{
    QList<QDate> datas; // dates of the copies, ascending, D itself never included
    QString recusa; // non-empty when nothing may be created; show it to the user
};

// The copies of an appointment dated d for the chosen kind.
ResultadoReplica datasDaReplica(const QDate& d, TipoReplica tipo);

} // namespace appointments
