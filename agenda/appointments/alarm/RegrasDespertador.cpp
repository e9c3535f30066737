/*
 * Formats and parses the alarm's date and time texts, decides when an alarm is due and which
 * seconds of a due alarm ring, and reads a WAV header for a sound's length. textoData and
 * textoHora produce what lerData, lerHora and lerProgramacao read back, so the file and the saved
 * settings share one format.
 */
#include "RegrasDespertador.h"

#include "platform/BrFormat.h"

#include <QRegularExpression>

namespace despertador {

QString textoData(const QDate& data)
{
    return br::shortDate(data);
}

QString textoHora(const QTime& hora)
{
    return br::formatTime(QStringLiteral("hh:mm:ss"), hora);
}

std::optional<QDate> lerData(const QString& texto)
{
    static const QRegularExpression forma(QStringLiteral("^\\s*(\\d{1,2})/(\\d{1,2})/(\\d{2}|\\d{4})\\s*$"));
    const auto m = forma.match(texto);
    if (!m.hasMatch())
        return std::nullopt;
    // A two-digit year gets 2000 added: "26" becomes 2026, while "1926" stays as typed.
    int ano = m.captured(3).toInt();
    if (m.captured(3).size() == 2)
        ano += 2000;
    // QDate rejects impossible dates such as 31/02, which then give nothing.
    const QDate d(ano, m.captured(2).toInt(), m.captured(1).toInt());
    if (!d.isValid())
        return std::nullopt;
    return d;
}

bool horaVazia(const QString& texto)
{
    // An empty text counts as empty too.
    for (const QChar c : texto)
        if (c != QLatin1Char(':') && c != QLatin1Char('_') && !c.isSpace())
            return false;
    return true;
}

std::optional<QTime> lerHora(const QString& texto)
{
    static const QRegularExpression forma(QStringLiteral("^\\s*(\\d{1,2}):(\\d{2})(?::(\\d{2}))?\\s*$"));
    const auto m = forma.match(texto);
    if (!m.hasMatch())
        return std::nullopt;
    const int h = m.captured(1).toInt();
    const int min = m.captured(2).toInt();
    // Seconds are optional: "8:30" reads as 08:30:00.
    const int s = m.captured(3).isEmpty() ? 0 : m.captured(3).toInt();
    if (!QTime::isValid(h, min, s))
        return std::nullopt;
    return QTime(h, min, s);
}

QString programacao(const QDate& data, const QTime& hora)
{
    return textoData(data) + QStringLiteral("  ") + textoHora(hora);
}

std::optional<Momento> lerProgramacao(const QString& programacao)
{
    // The date is the first eight characters, the time all that follows the
    // two blanks (the whole "hh:mm:ss", last seconds digit included).
    const auto data = lerData(programacao.left(8));
    // mid(8) starts with the two blanks, which the time pattern's leading \s* accepts.
    const auto hora = lerHora(programacao.mid(8));
    if (!data || !hora)
        return std::nullopt;
    return Momento { *data, *hora };
}

bool vencido(const QDateTime& agora, const QDate& data, const QTime& hora)
{
    return agora >= QDateTime(data, hora);
}

namespace {

int inteiroOuPadrao(const QString& texto, int padrao)
{
    bool ok = false;
    const int v = texto.trimmed().toInt(&ok);
    // "0", "-3" or "abc" all give the default.
    return ok && v >= 1 ? v : padrao;
}

} // namespace

Rajada Rajada::dosCampos(const QString& intervalo, const QString& toques)
{
    Rajada r;
    r.intervaloMinutos = inteiroOuPadrao(intervalo, kIntervaloPadrao);
    r.toques = inteiroOuPadrao(toques, kToquesPadrao);
    return r;
}

bool Rajada::toca(qint64 segundo) const
{
    if (segundo < 0)
        return false;
    // With the defaults, periodo is 120: seconds 0 to 9 ring, 10 to 119 are silent, and 120 to 129
    // ring again.
    const qint64 periodo = qint64(intervaloMinutos) * 60;
    return segundo % periodo < toques;
}

} // namespace despertador

#include <QFile>
#include <QtEndian>

namespace despertador {

qint64 duracaoDoSomMs(const QString& caminhoWav)
{
    QFile f(caminhoWav);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray cabeca = f.read(12);
    if (cabeca.size() < 12 || !cabeca.startsWith("RIFF") || cabeca.mid(8, 4) != "WAVE")
        return 0;
    quint32 bytesPorSegundo = 0;
    // Walk the chunks up to "data"; "fmt " comes before it.
    while (!f.atEnd()) {
        const QByteArray bloco = f.read(8);
        if (bloco.size() < 8)
            return 0;
        // Each chunk header is a four-byte id and a little-endian size; byte 8 of the "fmt " chunk
        // is the byte rate.
        const quint32 tamanho = qFromLittleEndian<quint32>(bloco.constData() + 4);
        if (bloco.startsWith("fmt ")) {
            const QByteArray fmt = f.read(tamanho);
            if (fmt.size() < 16)
                return 0;
            bytesPorSegundo = qFromLittleEndian<quint32>(fmt.constData() + 8);
            // A chunk of odd size is followed by one pad byte.
            if (tamanho % 2)
                f.read(1);
        } else if (bloco.startsWith("data")) {
            if (bytesPorSegundo == 0)
                return 0;
            // The size is clipped to the bytes left in the file; 352800 data bytes at 176400 bytes
            // per second give 2000 ms.
            const qint64 dados = qMin<qint64>(tamanho, f.size() - f.pos());
            return dados * 1000 / bytesPorSegundo;
        } else if (!f.seek(f.pos() + tamanho + (tamanho % 2))) {
            return 0;
        }
    }
    return 0;
}

} // namespace despertador
