#pragma once

#include "agenda/contacts/TextosContatos.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <optional>

// Birthdays of the contacts (FONES.DIANASC and FONES.MESNASC, day and month
// as two-digit texts): the notice given after login and the two searches of
// the birthday panel. Pure rules plus query texts with bound parameters.
namespace contacts {

// One contact as the birthday panel lists it and hands it over to the e-mail
// panel, the letters and the printed birthday list.
struct ContatoResumo
{
    int codigo = 0;
    QString nome;
    QString email;
    QString email2;
    QString endereco;
    QString bairro;
    QString cidade;
    QString uf;
    QString cep;
    QString diaNasc;
    QString mesNasc;
    QString fone1; // "Comercial"
    QString fone2; // "Pessoal"
    QString fone3;
};

// The run's notice state.
enum class EstadoAviso { Vazio, Sim, Nao, Visto };
QString textoEstadoAviso(EstadoAviso estado); // "", "SIM", "NÃO", "VISTO"

// The two-digit text of a day or month ("05"), as stored and compared.
QString doisDigitos(int n);
// What the day and month boxes store: "5" -> "05"; empty stays empty; a text
// that is not a number is returned trimmed.
QString normalizarDiaMes(const QString& texto);

// The columns of a contact that the birthday rules read.
struct Aniversariante
{
    QString diaNasc;
    QString mesNasc;
    QString tipo;
};

// Day and month compared as numbers, so a one-digit text typed by hand ("5")
// matches like "05". 29/02 matches only a 29 February: in other years nobody
// is moved to 28/02 or 01/03.
bool aniversariaEm(const QString& diaNasc, const QString& mesNasc, const QDate& data);

// The day the notice looks at: today plus DIAS_ANTES (negative counts as 0).
QDate dataAlvoDoAviso(const QDate& hoje, int diasAntes);
// "Tem Aniversariante hoje", "Tem Aniversariante Amanhã", "Tem Aniversariante em:dd/mm/yy".
QString textoDoAviso(int diasAntes, const QDate& alvo);

struct ResultadoAviso
{
    EstadoAviso estado = EstadoAviso::Vazio; // Vazio: notices are off
    QDate alvo;
    QString texto; // the notice text when estado is Sim
    QList<int> linhas; // indexes of the contacts with a birthday on alvo
};
// AVISAR_ANIV, DIAS_ANTES, today and the contacts the user sees.
ResultadoAviso verificarAvisoAniversario(
    bool avisarAniv, int diasAntes, const QDate& hoje, const QList<Aniversariante>& contatos);

bool pertenceAoGrupo(const Aniversariante& c, const QString& grupo);

// A query over FONES with its parameters; it is also the birthday selection
// handed to the letters. Only the contacts the user sees: his own and the
// shared ones.
struct ConsultaSql
{
    QString sql;
    QVariantMap parametros;
};
QString ordemAniversariantes(); // "MESNASC, DIANASC, NOMEAG"

// By-day search.
ConsultaSql consultaAniversariantesDoDia(const QDate& data, const QString& grupo, int codUsu);
// The same condition as a filter over the open contact list (day first
// values, the group's quotes doubled).
QString filtroAniversariantesDoDia(const QDate& data, const QString& grupo);
bool aniversariaNoDia(const Aniversariante& c, const QDate& data, const QString& grupo);

// By-period search: two "dd/mm" boxes of the same month.
struct PeriodoAniversario
{
    int diaInicial = 0;
    int diaFinal = 0;
    int mes = 0;
};
struct VerificacaoPeriodo
{
    std::optional<PeriodoAniversario> periodo;
    QString mensagem; // non-empty when refused
};
// Checks in order: a box empty, months that differ, a box that is not a
// day and month of the given year.
VerificacaoPeriodo verificarPeriodo(const QString& de, const QString& ate, int ano);
// A period whose first day is after its last finds nothing.
ConsultaSql consultaAniversariantesDoPeriodo(const PeriodoAniversario& p, const QString& grupo, int codUsu);
bool aniversariaNoPeriodo(const Aniversariante& c, const PeriodoAniversario& p, const QString& grupo);

} // namespace contacts
