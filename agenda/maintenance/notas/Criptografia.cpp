/*
 * Implements the note cipher and its text encoding. cifrarNota normalises line ends, turns the
 * text into Windows-1252 bytes with paraCp1252, mirrors each byte with Criptografia and keeps the
 * bytes as Latin-1 characters. decifrarNota runs the same steps backwards through deCp1252. The
 * kAltos table serves both directions: it is read directly when decoding and inverted into a hash
 * when encoding.
 */
#include "Criptografia.h"

#include <QHash>

namespace agenda::notas {

namespace {

// 0x80–0x9F of Windows-1252; 0 marks the five bytes it leaves undefined.
constexpr char16_t kAltos[32] = { 0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0, 0x017D, 0, 0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161,
    0x203A, 0x0153, 0, 0x017E, 0x0178 };

} // namespace

quint8 chaveNotas()
{
    // Only the low byte of the stored setting is used, so a stored 386 gives the same key as 130.
    return static_cast<quint8>(kChaveNotas.readOrCreate() & 0xFF);
}

QByteArray Criptografia(const QByteArray& bytes, quint8 chave)
{
    QByteArray saida(bytes.size(), Qt::Uninitialized);
    // With key 130, byte 65 becomes 129 - 65 = 64, and 64 becomes 65 again; byte 200 gives -71,
    // which the cast to quint8 wraps to 185.
    for (qsizetype i = 0; i < bytes.size(); ++i)
        saida[i] = static_cast<char>(static_cast<quint8>(chave - 1 - static_cast<quint8>(bytes.at(i))));
    return saida;
}

std::optional<QByteArray> paraCp1252(const QString& texto, QString* foraDoCodigo)
{
    // Built once, on the first call, mapping each defined code point back to its byte; the zero
    // entries are skipped.
    static const QHash<char16_t, quint8> altos = [] {
        QHash<char16_t, quint8> h;
        for (int i = 0; i < 32; ++i) {
            if (kAltos[i])
                h.insert(kAltos[i], static_cast<quint8>(0x80 + i));
        }
        return h;
    }();
    QByteArray saida;
    saida.reserve(texto.size());
    for (const QChar c : texto) {
        const char16_t u = c.unicode();
        // Below 0x80 and from 0xA0 to 0xFF the code point is the byte itself. U+0080 to U+009F and
        // anything above U+00FF must be in the hash, so a C1 control or a lone surrogate half
        // fails.
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            saida.append(static_cast<char>(u));
            continue;
        }
        const auto it = altos.constFind(u);
        if (it == altos.cend()) {
            if (foraDoCodigo)
                *foraDoCodigo = QString(c);
            return std::nullopt;
        }
        saida.append(static_cast<char>(*it));
    }
    return saida;
}

QString deCp1252(const QByteArray& bytes)
{
    QString saida;
    saida.reserve(bytes.size());
    for (const char b : bytes) {
        const auto u = static_cast<quint8>(b);
        if (u >= 0x80 && u < 0xA0 && kAltos[u - 0x80])
            saida.append(QChar(kAltos[u - 0x80]));
        else
            saida.append(QChar(u));
    }
    return saida;
}

std::optional<QString> cifrarNota(const QString& texto, quint8 chave, QString* foraDoCodigo)
{
    QString linhas = texto;
    // CR LF is collapsed first so that an existing pair does not become CR CR LF when every LF is
    // widened at the end; "a\r\nb" and "a\nb" both become the bytes 61 0D 0A 62.
    linhas.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    linhas.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    linhas.replace(QChar::LineSeparator, QLatin1Char('\n'));
    linhas.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    const auto bytes = paraCp1252(linhas, foraDoCodigo);
    if (!bytes)
        return std::nullopt;
    // fromLatin1 keeps each byte as the character of the same value, so toLatin1 in decifrarNota
    // gets the exact bytes back.
    return QString::fromLatin1(Criptografia(*bytes, chave));
}

QString decifrarNota(const QString& anota, quint8 chave)
{
    QString texto = deCp1252(Criptografia(anota.toLatin1(), chave));
    texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return texto;
}

QString textoForaDoCodigo(const QString& caractere)
{
    return QStringLiteral("O caractere \"") + caractere
        + QStringLiteral("\" não pode ser gravado numa anotação criptografada. Retire-o do texto e salve "
                         "novamente.");
}

} // namespace agenda::notas
