/*
 * Pure text rules for tasks: the completion share, worked out only in integers, its test for
 * complete, and the stamp of when an activity was done.
 */
#include "RegrasTarefas.h"

#include "platform/BrFormat.h"

namespace tarefas {

QString porcentagem(int feitas, int total)
{
    if (feitas <= 0 || total <= 0)
        return QStringLiteral("0%");
    // In hundredths of a percent, in whole numbers: no binary rounding.
    const qint64 num = qint64(feitas) * 10000;
    qint64 centesimos = num / total;
    const qint64 resto = num % total;
    // E.g. 1 of 3: 10000/3 gives 3333 with remainder 1, not over half, so "33,33%"; 1 of 8 gives
    // 1250 with remainder 0, so "12,5%".
    if (2 * resto > total || (2 * resto == total && centesimos % 2 == 1))
        ++centesimos;
    QString texto = QString::number(centesimos / 100);
    const int fracao = int(centesimos % 100);
    if (fracao != 0) {
        QString decimais = QStringLiteral("%1").arg(fracao, 2, 10, QLatin1Char('0'));
        // Only one zero can trail here, since a fraction of 0 already printed nothing: 50 becomes
        // "5".
        if (decimais.endsWith(QLatin1Char('0')))
            decimais.chop(1);
        texto += QLatin1Char(',') + decimais;
    }
    return texto + QLatin1Char('%');
}

bool concluida(const QString& porcentagem)
{
    return porcentagem == QLatin1String("100%");
}

QString textoCumprido(const QDateTime& quando)
{
    return br::shortDate(quando.date()) + QStringLiteral(" as ")
        + br::formatTime(QStringLiteral("hh:mm:ss"), quando.time());
}

} // namespace tarefas
