/*
 * Builds the pick lists of the appointment list and the editor, and turns a user of the sharing
 * list into text and back.
 */
#include "ListaCompromissos.h"

#include "agenda/appointments/RegrasCompromisso.h"

namespace appointments {

QStringList itensFiltroTipo()
{
    // The "all" entry comes first, so index 0 of the type filter is the unfiltered choice.
    return QStringList { tipoTodos.toString() } + tiposDeCompromisso();
}

QStringList itensDuracao()
{
    return { QStringLiteral("00:00"), QStringLiteral("00:05"), QStringLiteral("00:10"), QStringLiteral("00:15"),
        QStringLiteral("00:30"), QStringLiteral("00:45"), QStringLiteral("01:00"), QStringLiteral("02:00"),
        QStringLiteral("03:00"), QStringLiteral("04:00"), QStringLiteral("05:00"), QStringLiteral("06:00"),
        QStringLiteral("08:00"), QStringLiteral("12:00") };
}

QStringList itensHorario()
{
    QStringList l { QStringLiteral("07:00"), QStringLiteral("07:30") };
    // Adds every quarter hour from hour de to hour ate, both included: quartos(8, 12) gives 08:00,
    // 08:15 … 12:00, 17 entries.
    auto quartos = [&l](int de, int ate) {
        // m = 495 becomes "08:15": 495 / 60 is 8 and 495 % 60 is 15, each padded to two digits.
        for (int m = de * 60; m <= ate * 60; m += 15)
            l << QStringLiteral("%1:%2").arg(m / 60, 2, 10, QLatin1Char('0')).arg(m % 60, 2, 10, QLatin1Char('0'));
    };
    quartos(8, 12);
    l << QStringLiteral("12:30") << QStringLiteral("13:00") << QStringLiteral("13:30");
    quartos(14, 18);
    l << QStringLiteral("18:30") << QStringLiteral("19:00") << QStringLiteral("19:30") << QStringLiteral("20:00");
    return l;
}

QString entradaUsuario(int codUsu, const QString& nome)
{
    return QString::number(codUsu) + u'-' + nome;
}

int codigoDaEntrada(const QString& entrada)
{
    bool ok = false;
    // Reads the digits before the first '-', so "3-MARIA" gives 3 and dashes in the name do not
    // matter; text without a number there gives -1.
    const int codigo = entrada.section(u'-', 0, 0).trimmed().toInt(&ok);
    return ok ? codigo : -1;
}

} // namespace appointments
