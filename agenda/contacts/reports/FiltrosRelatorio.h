#pragma once

#include "agenda/core/data/Connection.h"

#include <QString>
#include <QStringList>

// What the contact reports window selects for each of its report items.
// Window-free: the window collects the boxes, this builds the statement with
// every typed value bound.
namespace contacts {

// The items of "Relatórios de contatos", in list order.
QStringList itensRelatorioContatos();

struct FiltroRelatorio
{
    QString item;
    bool iniciaPor = false; // "Que inicie por:" instead of "Que seja igual a:"
    QString texto; // the text box
    QString de; // "Renda entre", "Entre" (dd/mm/yyyy) or the first "dd/mm" box
    QString ate;
    int codUsu = 0;
    int ano = 0; // the current year, for the day-and-month boxes
};

struct SelecaoRelatorio
{
    bool ok = false;
    QString sql;
    data::Params params;
    QString mensagem; // when not ok
};

// Every item except the shared contacts lists only what the user sees (his
// own contacts and those shared by anyone).
SelecaoRelatorio selecaoRelatorio(const FiltroRelatorio& f);

} // namespace contacts
