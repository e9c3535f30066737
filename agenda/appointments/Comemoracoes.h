#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

// Commemorative dates: Brazil's fixed-date national holidays and well-known
// observances, shown under the date of the appointment list.
namespace appointments {

struct DataComemorativa
{
    int dia;
    int mes;
    QString descricao;
};

// The rows delivered in DATA_COMEMORA, ordered by month and day; a day with
// two observances keeps the holiday first.
QList<DataComemorativa> datasComemorativas();

// The value stored in DATA_COMEMORA.DATA for a row: only day and month
// count, so every row is written in the same leap year.
QDate dataParaGravar(const DataComemorativa& d);

// The descriptions of the given rows that fall on the day and month of data, in row order.
QStringList descricoesDoDia(const QList<DataComemorativa>& linhas, const QDate& data);

// The lines of the day's list under the date: the descriptions, and an empty
// line after a lone one. Empty means the list is hidden.
QStringList linhasDaListaDoDia(const QStringList& descricoes);

// Shown before the database's text when the table cannot be read.
QString mensagemFalhaDatasComemorativas();

} // namespace appointments
