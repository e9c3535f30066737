#pragma once

#include "agenda/finance/caixa/TextosCaixa.h"
#include "platform/Money.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace agenda::RegrasCaixa {

// The kinds of money, in the order the window offers them ("Dinheiro" first).
QStringList especies();
// The kinds the report filters on (no "Permuta"), after "Todas".
QStringList especiesDoRelatorio();

// The description of a carried-balance row:
// "****** SALDO ANTERIOR ( DIA: dd/mm/yy ) ******".
QString descricaoSaldoAnterior(const QDate& diaAnterior);

// The movement day as the window shows it: "domingo, 13 de dezembro de 2026".
QString dataPorExtenso(const QDate& dia);

// What a typed movement lacks before it may be written.
enum class Falta { Nada, Descricao, ValorZero, Tipo };
Falta verificar(const QString& descricao, platform::Money valor, const QString& tipo);

// What the type box shows for a stored row: "C" when the trimmed type is
// "C", otherwise "D".
QString tipoParaEdicao(const QString& tipoGravado);

} // namespace agenda::RegrasCaixa
