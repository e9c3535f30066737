#pragma once

#include <QDate>
#include <QString>

#include <optional>

// Checks of the contact record's boxes and of its save, window-free.
namespace contacts {

// The title of the day and month boxes' messages.
QString tituloAvisoDiaMes(); // "Tarvo Agenda Devo 2,2"

// On leaving the boxes: nullopt when accepted (an empty box is accepted).
std::optional<QString> verificarDia(const QString& dia);
std::optional<QString> verificarMes(const QString& mes);

// E-mail and site boxes: the text the box keeps (small letters) and a
// message when refused.
struct CampoTexto
{
    QString texto;
    QString mensagem;
};
CampoTexto verificarEmail(const QString& email);
CampoTexto verificarSite(const QString& site);

enum class CampoContato { Nenhum, Nome, Tipo, Dia };

struct RecusaContato
{
    QString texto;
    CampoContato campo = CampoContato::Nenhum;
};

// The checks of "&SALVAR" in their order: name, type, then the birthday
// boxes (day, month, year as typed).
std::optional<RecusaContato> verificarContato(
    const QString& nome, const QString& tipo, const QString& dia, const QString& mes, const QString& ano);

// What the save writes into DIANASC, MESNASC and DATANASC.
struct GravacaoAniversario
{
    enum class Acao { Manter, Limpar, Gravar } acao = Acao::Manter;
    QString diaNasc; // two digits
    QString mesNasc; // two digits
    QDate dataNasc; // invalid: DATANASC is cleared
};
// Call after verificarContato accepted the boxes. Day, month and year write
// all three; day and month clear DATANASC; three empty boxes clear all
// three; any other mix (a month alone, a year alone) leaves them as they were.
GravacaoAniversario gravacaoAniversario(const QString& dia, const QString& mes, const QString& ano);

// The day, month and year boxes of a stored contact: from DATANASC when it
// holds a date, else day and month from DIANASC and MESNASC with no year.
struct CamposAniversario
{
    QString dia;
    QString mes;
    QString ano;
};
CamposAniversario camposAniversario(const QDate& dataNasc, const QString& diaNasc, const QString& mesNasc);

} // namespace contacts
