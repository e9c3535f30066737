/*
 * Holds the shared text refusing entries of features that are not installed.
 */
#include "agenda/core/shell/AgendaShell.h"

namespace agenda {

QString featureNotAvailableText()
{
    return QStringLiteral("Este recurso ainda não está disponível nesta versão da agenda.");
}

} // namespace agenda
