#pragma once

#include "agenda/appointments/TextosCompromissos.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVariantMap>

#include <optional>

// Rules of one appointment row (table COMPROMISSO): the values written, the
// checks of the editor's save in their order, and the time-conflict test.
namespace appointments {

// "LEMBRETE", "REUNIÃO", ... "OUTROS", in the order of the type lists.
QStringList tiposDeCompromisso();

// MES: "mmm/yyyy" of the date ("dez/2026"), the key of the month view.
QString chaveMes(const QDate& data);
// HORAMAR and DURACAO keep minutes only.
QTime valorHoraMar(const QTime& hora);
// DATAMAR keeps the day only.
QDate valorDataMar(const QDateTime& momento);

// Texts of entry masks: true when nothing but blanks, separators or the mask's
// placeholder were typed ("  /  /  ", "  :  ", "__:__").
bool textoDeMascaraVazio(const QString& texto);

// A time typed as "hh:mm" (minutes only); nullopt when empty or not a time of day.
std::optional<QTime> lerHoraDigitada(const QString& texto);

enum class CampoCompromisso { Nenhum, Titulo, Data, Horario };

struct RecusaCompromisso
{
    QString texto;
    CampoCompromisso campo = CampoCompromisso::Nenhum; // where the focus goes
    bool erro = false; // true: shown as an error; false: an information box
};

// The checks of "&SALVAR" before the conflict test, in order: title, date,
// time, and a time of today that is not later than now. nullopt: go on.
std::optional<RecusaCompromisso> verificarCompromisso(
    const QString& titulo, const std::optional<QDate>& data, const std::optional<QTime>& hora, const QDateTime& agora);

// One open appointment of the day, as the conflict test reads it.
struct CompromissoMarcado
{
    qint64 codigo = 0; // CODIGO_N
    QString tipo;
    QString titulo;
    QDate data;
    QTime hora;
    QTime duracao;
};

// The first appointment whose interval [HORAMAR, HORAMAR + DURACAO] holds
// novaHora, both ends included, skipping the row being edited.
std::optional<CompromissoMarcado> primeiroConflito(
    const QList<CompromissoMarcado>& doDia, const QTime& novaHora, std::optional<qint64> codigoEditado);

// The Yes/No question about a conflict (error icon, No as default) and its title.
QString textoConflito(const CompromissoMarcado& c);

// The open appointments of one user and day, with user values bound as
// parameters :USUARIO and :DATA.
QString sqlCompromissosDoDia();
QVariantMap parametrosCompromissosDoDia(int codUsu, const QDate& data);

// Filters of the appointment list over the open COMPROMISSO rows: a user's
// appointments of one day or of the month of a date, pending ones left out;
// a type other than "Todos" narrows the list.
QString filtroCompromissosDoDia(const QDate& data, int codUsu, const QString& tipo);
QString filtroCompromissosDoMes(const QDate& data, int codUsu, const QString& tipo);

// One row to insert (DadosDeInserir).
struct NovoCompromisso
{
    QString titulo;
    QString detalhe;
    QDate data;
    QTime hora;
    QTime duracao;
    QString tipo;
    QString cumprido = QStringLiteral("N");
    int dono = 0; // COD_USU of the row
    QString replica;
    bool desbloq = false;
    bool envioEmail = false;
};

// The title of a copy given to another user: the creator's first ten letters in brackets.
QString tituloCompartilhado(const QString& titulo, const QString& nomeCriador);

// Column -> value of the row to insert; a row owned by another user carries
// the creator's name in its title.
QVariantMap valoresDaLinha(const NovoCompromisso& c, int usuarioAtual, const QString& nomeUsuarioAtual);

// The editor's label of a column it writes ("Título", "Data" ...).
QString rotuloDaColuna(const QString& coluna);
// The editor's save refused: another copy changed these columns since the
// editor showed the appointment (named by their labels), or deleted it.
// What was typed stays in the editor.
QString mensagemAlteradoPorOutro(const QStringList& colunas);

} // namespace appointments
