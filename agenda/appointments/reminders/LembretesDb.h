#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QTime>

#include <optional>

namespace data {
class Connection;
}

// What the reminders read and write of COMPROMISSO (the due check, the
// postponement, persistence, pending list and pinned notes) and the
// persistence interval of SENHAS. Failures throw data::DbError. Every
// function that acts on one appointment takes the user too and touches only
// that user's row: a window left from the previous user never reaches
// another user's appointment.
namespace lembretes {

struct CompromissoDevido
{
    qint64 codigo = 0; // CODIGO_N
    QDate data;
    QTime hora;
    QString tipo;
    QString titulo;
    QString detalhe;
    bool grampo = false; // GRAMPO = "S"
    bool desbloq = false; // DESBLOQ
    bool envioEmail = false; // ENVIO_EMAIL = 1

    QDateTime momento() const { return QDateTime(data, hora); }
};

// The user's open appointments (CUMPRIDO "N") whose minute lies in [primeiro, ultimo], in time order.
QList<CompromissoDevido> compromissosDevidos(
    data::Connection& con, int codUsu, const QDateTime& primeiro, const QDateTime& ultimo);

// Re-reading the users' table each minute: whether any row has MODO filled,
// and whether the user's MSG says another user shared an appointment with him.
struct MarcasUsuarios
{
    bool modoPreenchido = false;
    bool copiaCompartilhada = false;
};
MarcasUsuarios lerMarcasUsuarios(data::Connection& con, int codUsu);

// The open appointments whose minute is before `limite` (never "PEND" ones).
struct CompromissoAtrasado
{
    qint64 codigo = 0;
    QDate data;
    QTime hora;
    QString titulo;
    QString tipo;
};
QList<CompromissoAtrasado> compromissosAtrasados(data::Connection& con, int codUsu, const QDateTime& limite);
// The query's text, as the persistence check runs it.
QString sqlPersistencia();

// Moves the appointment by the minutes; false when it no longer exists.
bool adiarCompromisso(data::Connection& con, int codUsu, qint64 codigo, int minutos);

// The pending list ("PEND" rows), oldest first.
struct Pendencia
{
    qint64 codigo = 0;
    QDate data;
    QTime hora;
    QString titulo;
    QString detalhe;
    QString tipo;
};
QList<Pendencia> pendencias(data::Connection& con, int codUsu);
int contarPendencias(data::Connection& con, int codUsu);
// "&CUMPRIR" of a pending appointment; false when it no longer exists.
bool cumprirPendencia(data::Connection& con, int codUsu, qint64 codigo);
bool excluirCompromisso(data::Connection& con, int codUsu, qint64 codigo);

// Pinned notes.
struct Grampeado
{
    qint64 codigo = 0;
    QDate data;
    QTime hora;
    QString tipo;
    QString titulo;
    QString detalhe;
    QString imagem; // GRAMPO_IMG
    bool cumprido = false;
};
std::optional<Grampeado> lerParaGrampo(data::Connection& con, int codUsu, qint64 codigo);
// Today's open pinned appointments of the user, in time order.
QList<Grampeado> grampeadosDoDia(data::Connection& con, int codUsu, const QDate& dia);
void gravarGrampo(data::Connection& con, int codUsu, qint64 codigo, const QString& imagem);
// Empties GRAMPO and GRAMPO_IMG; false when the row no longer exists.
bool retirarGrampo(data::Connection& con, int codUsu, qint64 codigo);
// "Cumprir" on a note: not done becomes done and back. nullopt when the row no longer exists;
// otherwise whether it is now done.
std::optional<bool> alternarCumprido(data::Connection& con, int codUsu, qint64 codigo);

// The rows "Enviar Todos por E-mail" sends, in the order of the codes.
struct LinhaDaLista;
QList<LinhaDaLista> linhasParaEmail(data::Connection& con, const QList<qint64>& codigos);

// TEMPO_PERS of the user, in minutes.
int lerTempoPersistencia(data::Connection& con, int codUsu);
void gravarTempoPersistencia(data::Connection& con, int codUsu, int minutos);

} // namespace lembretes
