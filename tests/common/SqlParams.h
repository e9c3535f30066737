#pragma once

// Shared by tests that check statements bind every user value as a parameter.

#include <QRegularExpression>
#include <QSet>
#include <QString>

namespace testtools {

// Names of the ":NAME" parameters of a statement.
inline QSet<QString> nomesDeParametros(const QString& sql)
{
    QSet<QString> nomes;
    static const QRegularExpression re(QStringLiteral(":([A-Za-z_][A-Za-z0-9_]*)"));
    for (auto it = re.globalMatch(sql); it.hasNext();)
        nomes.insert(it.next().captured(1));
    return nomes;
}

} // namespace testtools
