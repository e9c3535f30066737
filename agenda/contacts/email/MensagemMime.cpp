/*
 * Builds the raw message handed to the session: From, To, Subject, Date, Message-ID and MIME
 * headers, then a UTF-8 text body in quoted-printable. Without an attachment the message is that
 * single part. With one it becomes multipart/mixed, with the text part followed by the file in
 * base64 lines. Non-ASCII header text goes into base64 encoded words through palavraCodificada.
 * The attachment's file name is given both as a name parameter and as an RFC 2231 filename.
 */
#include "MensagemMime.h"

#include "RegrasEmail.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

namespace email {

namespace {

const char kCrlf[] = "\r\n";

// Plain means printable ASCII only, with no "=?" that a reader could take for the start of an
// encoded word. An empty text counts as plain.
bool asciiSimples(const QString& s)
{
    for (const QChar c : s)
        if (c.unicode() < 0x20 || c.unicode() > 0x7e)
            return false;
    return !s.contains(QLatin1String("=?"));
}

// The address part of a header: nothing but the address, on one line, without angle brackets.
QByteArray enderecoLimpo(const QString& endereco)
{
    QString e = umaLinha(endereco).trimmed();
    e.remove(QLatin1Char('<'));
    e.remove(QLatin1Char('>'));
    return e.toUtf8();
}

QByteArray dataRfc5322(const QDateTime& agora)
{
    static const char* const dias[] = { "Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun" };
    static const char* const meses[]
        = { "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec" };
    const QDate d = agora.date();
    const QTime t = agora.time();
    // The offset is in minutes, so UTC-3 gives -180, abs 180 and "-0300", while UTC+5:30 gives
    // "+0530".
    const int offset = agora.offsetFromUtc() / 60;
    const int abs = offset < 0 ? -offset : offset;
    // dayOfWeek runs from 1 (Monday) to 7, hence the -1 when indexing dias.
    return QStringLiteral("%1, %2 %3 %4 %5:%6:%7 %8%9%10")
        .arg(QLatin1String(dias[d.dayOfWeek() - 1]))
        .arg(d.day())
        .arg(QLatin1String(meses[d.month() - 1]))
        .arg(d.year(), 4, 10, QLatin1Char('0'))
        .arg(t.hour(), 2, 10, QLatin1Char('0'))
        .arg(t.minute(), 2, 10, QLatin1Char('0'))
        .arg(t.second(), 2, 10, QLatin1Char('0'))
        .arg(QLatin1Char(offset < 0 ? '-' : '+'))
        .arg(abs / 60, 2, 10, QLatin1Char('0'))
        .arg(abs % 60, 2, 10, QLatin1Char('0'))
        .toLatin1();
}

// Draws each byte from the system generator; 12 bytes give 24 hex characters.
QByteArray aleatorioHex(int bytes)
{
    QByteArray b(bytes, Qt::Uninitialized);
    for (int i = 0; i < bytes; ++i)
        b[i] = char(QRandomGenerator::system()->bounded(256));
    return b.toHex();
}

// Keeps only the letters, digits, dots and hyphens after the first "@". When none is left, a fixed
// local domain is used, so the Message-ID always has a right-hand side.
QByteArray dominioDe(const QString& endereco)
{
    const QString d = endereco.section(QLatin1Char('@'), 1);
    QByteArray out;
    for (const QChar c : d)
        if ((c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.') || c == QLatin1Char('-'))
            out += char(c.unicode());
    return out.isEmpty() ? QByteArray("tarvo.local") : out;
}

// A plain name is quoted, with backslashes and quotes escaped; any other name becomes encoded
// words. With no name the result is just the bracketed address.
QByteArray remetenteCabecalho(const QString& nome, const QString& endereco)
{
    const QString n = umaLinha(nome).trimmed();
    const QByteArray addr = "<" + enderecoLimpo(endereco) + ">";
    if (n.isEmpty())
        return addr;
    if (asciiSimples(n)) {
        QString q = n;
        q.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
        q.replace(QLatin1Char('"'), QLatin1String("\\\""));
        return "\"" + q.toLatin1() + "\" " + addr;
    }
    return palavraCodificada(n) + " " + addr;
}

// An RFC 2231 parameter value in continuations of at most ~60 characters.
QByteArray parametroEstendido(const char* nome, const QString& valor)
{
    // Bytes of the UTF-8 form become %XX unless they are unreserved characters or one of the
    // listed ones.
    const QByteArray pct = valor.toUtf8().toPercentEncoding("!#$&+-.^_`|~");
    QList<QByteArray> partes;
    int i = 0;
    while (i < pct.size()) {
        int fim = qMin<int>(i + 60, pct.size());
        // Never split a %XX triple.
        if (fim < pct.size()) {
            if (pct[fim - 1] == '%')
                fim -= 1;
            else if (fim >= 2 && pct[fim - 2] == '%')
                fim -= 2;
        }
        partes << pct.mid(i, fim - i);
        i = fim;
    }
    QByteArray out;
    for (int k = 0; k < partes.size(); ++k) {
        // Parts are numbered filename*0*, filename*1* and so on; only the first carries the
        // charset prefix.
        out += ";\r\n " + QByteArray(nome) + "*" + QByteArray::number(k) + "*=";
        if (k == 0)
            out += "UTF-8''";
        out += partes[k];
    }
    return out;
}

// Splits the base64 into 76-character lines, each ended by CRLF; the last line may be shorter.
QByteArray base64EmLinhas(const QByteArray& dados)
{
    const QByteArray b = dados.toBase64();
    QByteArray out;
    out.reserve(b.size() + b.size() / 76 * 2 + 2);
    for (int i = 0; i < b.size(); i += 76)
        out += b.mid(i, 76) + kCrlf;
    return out;
}

} // namespace

// Plain text is returned as it is. Otherwise each piece holds at most 45 UTF-8 bytes, which base64
// to at most 60 characters inside "=?UTF-8?B?...?=". Pieces after the first are folded onto
// continuation lines.
QByteArray palavraCodificada(const QString& texto)
{
    const QString t = umaLinha(texto);
    if (asciiSimples(t))
        return t.toLatin1();
    // Encoded words of at most 45 bytes of UTF-8 each (75 characters once
    // encoded), never splitting a character.
    QByteArray out;
    QByteArray pedaco;
    auto fechar = [&] {
        if (pedaco.isEmpty())
            return;
        if (!out.isEmpty())
            out += "\r\n ";
        out += "=?UTF-8?B?" + pedaco.toBase64() + "?=";
        pedaco.clear();
    };
    for (int i = 0; i < t.size(); ++i) {
        int n = 1;
        // A surrogate pair is taken as one character, so its UTF-8 bytes stay in one piece.
        if (t.at(i).isHighSurrogate() && i + 1 < t.size())
            n = 2;
        const QByteArray c = t.mid(i, n).toUtf8();
        i += n - 1;
        if (pedaco.size() + c.size() > 45)
            fechar();
        pedaco += c;
    }
    fechar();
    return out;
}

QByteArray quotedPrintable(const QString& texto)
{
    QString t = texto;
    // Line breaks of any style are unified here, and each line then ends with CRLF in the output.
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QStringList linhas = t.split(QLatin1Char('\n'));
    QByteArray out;
    for (const QString& linha : linhas) {
        const QByteArray b = linha.toUtf8();
        int coluna = 0;
        for (int i = 0; i < b.size(); ++i) {
            const auto c = static_cast<unsigned char>(b[i]);
            // A blank or tab at the end of a line is written as =20 or =09, so the trailing blank
            // is kept.
            const bool ultimo = i == b.size() - 1;
            QByteArray token;
            if ((c >= 33 && c <= 126 && c != '=') || ((c == ' ' || c == '\t') && !ultimo))
                token = QByteArray(1, char(c));
            else
                token = "=" + QByteArray::number(c, 16).toUpper().rightJustified(2, '0');
            // Soft breaks keep each line at 75 characters plus "=": 80 "a" in a row give 75, then
            // "=\r\n", then 5. A token is never split, so an "=XX" moves whole to the next line.
            if (coluna + token.size() > 75) {
                out += "=\r\n";
                coluna = 0;
            }
            out += token;
            coluna += int(token.size());
        }
        out += kCrlf;
    }
    return out;
}

bool montarMime(const Mensagem& m, const QDateTime& agora, QByteArray& saida, QString& erro)
{
    QByteArray anexoDados;
    QString anexoNome;
    // An attachment path that cannot be opened fails the whole message, with the path and Qt's
    // error text. The file is read whole into memory.
    if (!m.anexo.trimmed().isEmpty()) {
        QFile f(m.anexo.trimmed());
        if (!f.open(QIODevice::ReadOnly)) {
            erro = QStringLiteral("Não foi possível ler o anexo ") + m.anexo.trimmed() + QStringLiteral(": ")
                + f.errorString();
            return false;
        }
        anexoDados = f.readAll();
        anexoNome = QFileInfo(f.fileName()).fileName();
    }

    QByteArray h;
    h += "From: " + remetenteCabecalho(m.nomeRemetente, m.remetente) + kCrlf;
    h += "To: <" + enderecoLimpo(m.destinatario) + ">" + kCrlf;
    h += "Subject: " + palavraCodificada(m.assunto) + kCrlf;
    h += "Date: " + dataRfc5322(agora) + kCrlf;
    h += "Message-ID: <" + aleatorioHex(12) + "." + QByteArray::number(agora.toMSecsSinceEpoch()) + "@"
        + dominioDe(m.remetente) + ">" + kCrlf;
    h += QByteArray("X-Mailer: Tarvo Agenda 3.5") + kCrlf;
    h += QByteArray("MIME-Version: 1.0") + kCrlf;

    const QByteArray textoCorpo = quotedPrintable(m.linhas.join(QLatin1Char('\n')));
    const QByteArray tipoTexto = QByteArray("Content-Type: text/plain; charset=UTF-8") + kCrlf
        + "Content-Transfer-Encoding: quoted-printable" + kCrlf;
    // With no attachment there is a single text part: headers, a blank line, then the body.
    if (anexoNome.isEmpty()) {
        saida = h + tipoTexto + kCrlf + textoCorpo;
        return true;
    }
    // Starting with "=_" keeps the boundary out of the parts, since quoted-printable puts only hex
    // digits or a line break after "=", and base64 has no "_".
    const QByteArray limite = "=_tarvo_" + aleatorioHex(12);
    QByteArray b = h;
    b += "Content-Type: multipart/mixed; boundary=\"" + limite + "\"" + kCrlf + kCrlf;
    b += QByteArray("This is a multi-part message in MIME format.") + kCrlf;
    b += "--" + limite + kCrlf + tipoTexto + kCrlf + textoCorpo;
    b += "--" + limite + kCrlf;
    // The name parameter gets the encoded words on one line, with quotes turned into apostrophes
    // so it fits inside its own quotes; filename* carries the exact name.
    QByteArray nomeSimples = palavraCodificada(anexoNome);
    nomeSimples.replace("\r\n ", " ");
    nomeSimples.replace('"', "'");
    b += "Content-Type: application/octet-stream; name=\"" + nomeSimples + "\"" + kCrlf;
    b += QByteArray("Content-Transfer-Encoding: base64") + kCrlf;
    b += "Content-Disposition: attachment" + parametroEstendido("filename", anexoNome) + kCrlf + kCrlf;
    b += base64EmLinhas(anexoDados);
    b += "--" + limite + "--" + kCrlf;
    saida = b;
    return true;
}

} // namespace email
