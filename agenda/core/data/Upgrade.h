#pragma once

#include "Connection.h"

#include <QString>
#include <QStringList>

namespace data {

// The in-place upgrade of a version 3.0 database to 3.5, as the maintenance
// menu entry "Atualizar Banco de dados da 3.0 para 3.5" runs it
// (AtualizarBanco30para351Click). The window shows what run() returns:
// each of `messages` in an information box titled title(), in order, and
// `errorText`, when set, in the application's standard error box.
// Running it again is harmless: every step first tests whether its change
// is already there.
class Upgrade
{
public:
    static QString title() { return QStringLiteral("Tarvo Agenda 3.5"); }
    static QString receberOkMessage() { return QStringLiteral("Base de dados de CONTAS RECEBER já estava OK!"); }
    // Followed immediately by the engine's text.
    static QString receberErrorPrefix()
    {
        return QStringLiteral("Erro na tentativa de atualizar a base de dados para versão 3.5. DETALHE:");
    }
    static QString doneMessage()
    {
        return QStringLiteral("Processo de Atualização do Banco de Dados para uso na Versão 3.5 Concluída com Sucesso. "
                              "Caso não funcione corretamente, vá Opções/Encerrar e Reabra a agenda novamente!");
    }
    // The statements of the second step, in their order.
    static QStringList columnStatements();

    struct Result
    {
        QStringList messages; // information boxes, in order
        QString errorText; // the standard error box; empty when none
        bool changed = false; // something was added or altered
    };

    // Never throws for a database error: the texts are in the result.
    static Result run(Connection& connection);
};

} // namespace data
