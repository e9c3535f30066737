#pragma once

#include "agenda/finance/emitente/EmitenteDb.h"
#include "platform/Money.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

namespace agenda::RegrasRecibo {

// The reasons the "Correspondente:" list offers (any other text may be typed).
QStringList motivos();
// The reason a receipt opened from a receivable's instalment carries.
inline QString motivoParcela()
{
    return QStringLiteral("Recebimento da Parcela ");
}

// The amount's words, lower-cased as the receipt prints them ("um mil e
// duzentos ... reais e cinquenta e seis centavos"); empty for 0 and for a
// value without words (negative, a billion or more).
QString extenso(platform::Money valor);
// What the words box shows: "O valor de " and the words.
QString textoExtenso(platform::Money valor);

// The check of the CPF/CNPJ box on leaving it: empty when accepted, else the
// message. The punctuation is not counted: up to 11 digits it is a CPF, more
// a CNPJ.
QString verificarCpfCnpj(const QString& texto);

// What a save lacks: the message and the field to focus (0 amount, 1 lead-in,
// 2 payer), or nothing.
struct Falta
{
    QString mensagem;
    int campo = -1;
};
std::optional<Falta> verificarSalvar(platform::Money valor, const QString& recebi, const QString& pagador);

// The printed lines.
QString linhaRecebiDe(const QString& recebi, const QString& pagador);
QString textoReferente(const QString& motivo, const QString& compl1, const QString& compl2);
QString linhaLocalEData(const QString& cidadeUf, const QDate& data);
QString linhaEnderecoEmitente(const std::optional<Emitente>& emitente);

} // namespace agenda::RegrasRecibo
