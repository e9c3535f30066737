/*
 * Converts contact cards to and from vCard text. escrever writes each card as content lines,
 * escaping values with escapar and folding them with linha. ler first rebuilds logical lines from
 * the file (unfolding, and joining quoted-printable soft breaks). It then parses each line into a
 * Propriedade with analisar, decodes its value by encoding and charset, and fills the current
 * Cartao between BEGIN and END. Reading refuses the whole file, returning no cards, on a nested or
 * unclosed card, on a wrong encoding, or when no card is found.
 */
#include "VCard.h"

#include <QRegularExpression>
#include <QStringDecoder>

namespace contacts::vcard {

// Empty only when all six fields are empty; escrever writes ADR only when this is false, and ler
// takes an ADR only while the card's address is still empty.
bool Endereco::vazio() const
{
    return rua.isEmpty() && complemento.isEmpty() && cidade.isEmpty() && uf.isEmpty() && cep.isEmpty()
        && pais.isEmpty();
}

namespace {

// --- Writing ---------------------------------------------------------------

QString escapar(QString s)
{
    // Backslashes are doubled first so the escapes added below are not escaped again; CRLF is
    // collapsed before lone CRs become LF, so a Windows line break yields one "\n", not two.
    s.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    s.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    s.replace(QLatin1Char(','), QLatin1String("\\,"));
    s.replace(QLatin1Char(';'), QLatin1String("\\;"));
    return s;
}

// A content line folded at 75 octets, never inside a UTF-8 character.
void linha(QByteArray& out, const QString& texto)
{
    const QByteArray b = texto.toUtf8();
    qsizetype inicio = 0;
    int limite = 75;
    // Folding counts UTF-8 bytes, not characters: a 100-byte ASCII line gives 75 bytes, CRLF and a
    // blank, then the remaining 25 bytes, which fit the 74-byte limit of a continuation.
    while (b.size() - inicio > limite) {
        qsizetype corte = inicio + limite;
        // If the byte at the cut is a continuation byte (10xxxxxx), the cut moves back to that
        // character's lead byte, so a segment may be shorter than the limit.
        while (corte > inicio && (static_cast<unsigned char>(b.at(corte)) & 0xC0) == 0x80)
            --corte;
        out += b.mid(inicio, corte - inicio);
        out += "\r\n ";
        inicio = corte;
        limite = 74; // the leading blank of a continuation counts
    }
    out += b.mid(inicio);
    out += "\r\n";
}

// "Maria da Silva" -> family "Silva", given "Maria da".
QString nomeEstruturado(const QString& nome)
{
    // N has five components (family;given;additional;prefix;suffix): the last word goes to family,
    // all before it to given, the rest stay empty; a single word gives "Word;;;;".
    const QString limpo = nome.simplified();
    const qsizetype espaco = limpo.lastIndexOf(QLatin1Char(' '));
    if (espaco < 0)
        return escapar(limpo) + QLatin1String(";;;;");
    return escapar(limpo.mid(espaco + 1)) + QLatin1Char(';') + escapar(limpo.left(espaco)) + QLatin1String(";;;");
}

// --- Reading ---------------------------------------------------------------

struct Propriedade
{
    QByteArray nome;
    QList<QPair<QByteArray, QByteArray>> parametros; // name (upper case, empty for a bare 2.1 value), value
    QByteArray valor;

    // Returns the first parameter with that name, or an empty array; names are stored upper-cased,
    // so n must be upper case.
    QByteArray parametro(const char* n) const
    {
        for (const auto& p : parametros)
            if (p.first == n)
                return p.second;
        return {};
    }
    // Finds a 2.1 bare parameter such as the WORK of "TEL;WORK"; the stored value is upper-cased
    // before comparing, so v must be upper case.
    bool temBare(const char* v) const
    {
        for (const auto& p : parametros)
            if (p.first.isEmpty() && p.second.toUpper() == v)
                return true;
        return false;
    }
    QStringList tipos() const
    {
        QStringList t;
        for (const auto& p : parametros) {
            if (p.first == "TYPE") {
                for (const QByteArray& v : p.second.split(','))
                    t << QString::fromLatin1(v).remove(QLatin1Char('"')).trimmed().toLower();
            } else if (p.first.isEmpty()) {
                t << QString::fromLatin1(p.second).trimmed().toLower();
            }
        }
        t.removeAll(QString());
        return t;
    }
};

// Quotes only toggle the flag and stay in the parts, and a separator inside quotes is kept; there
// is always at least one part, and a trailing separator gives a final empty one: "a;b;" gives
// ["a","b",""].
QList<QByteArray> dividirForaDeAspas(const QByteArray& s, char sep)
{
    QList<QByteArray> partes;
    QByteArray atual;
    bool aspas = false;
    for (char c : s) {
        if (c == '"')
            aspas = !aspas;
        if (c == sep && !aspas) {
            partes << atual;
            atual.clear();
        } else {
            atual += c;
        }
    }
    partes << atual;
    return partes;
}

bool analisar(const QByteArray& linhaLogica, Propriedade& p)
{
    // The first ':' outside quotes ends the name and parameters, so a quoted parameter may hold
    // ':' and the value keeps every later ':'; a line without one is refused and ler skips it.
    // "TEL;TYPE=work:123" gives name "TEL", parameter ("TYPE","work"), value "123".
    bool aspas = false;
    qsizetype doisPontos = -1;
    for (qsizetype i = 0; i < linhaLogica.size(); ++i) {
        const char c = linhaLogica.at(i);
        if (c == '"')
            aspas = !aspas;
        else if (c == ':' && !aspas) {
            doisPontos = i;
            break;
        }
    }
    if (doisPontos < 0)
        return false;
    const QList<QByteArray> cabeca = dividirForaDeAspas(linhaLogica.left(doisPontos), ';');
    // The split always yields at least one part, so first() is valid; ":x" gives an empty name.
    QByteArray nome = cabeca.first().trimmed().toUpper();
    const qsizetype ponto = nome.lastIndexOf('.');
    if (ponto >= 0)
        nome = nome.mid(ponto + 1); // "item1.TEL": the group does not matter here
    p.nome = nome;
    for (qsizetype i = 1; i < cabeca.size(); ++i) {
        const QByteArray& par = cabeca.at(i);
        const qsizetype igual = par.indexOf('=');
        // A parameter without '=' is a 2.1 bare value, stored with an empty name; names are
        // upper-cased, values keep their case.
        if (igual < 0)
            p.parametros.append({ QByteArray(), par.trimmed() });
        else
            p.parametros.append({ par.left(igual).trimmed().toUpper(), par.mid(igual + 1).trimmed() });
    }
    // The value stays raw here; quoted-printable, charset and backslash escapes are undone later
    // in ler.
    p.valor = linhaLogica.mid(doisPontos + 1);
    return true;
}

bool quotedPrintable(const Propriedade& p)
{
    // Both "ENCODING=QUOTED-PRINTABLE" and the bare 2.1 form count.
    return p.parametro("ENCODING").toUpper() == "QUOTED-PRINTABLE" || p.temBare("QUOTED-PRINTABLE");
}

QByteArray decodificarQP(const QByteArray& s)
{
    QByteArray out;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char c = s.at(i);
        // "=C3=A9" becomes bytes C3 A9; an '=' without two hex digits after it is kept as it is.
        if (c == '=' && i + 2 < s.size()) {
            bool ok = false;
            const int v = s.mid(i + 1, 2).toInt(&ok, 16);
            if (ok) {
                out += char(v);
                i += 2;
                continue;
            }
        }
        out += c;
    }
    return out;
}

// The text of a value, or a null string when its bytes are not in the
// declared (or the format's UTF-8) encoding.
QString decodificar(const Propriedade& p, bool& codificacaoErrada)
{
    // Quoted-printable is undone before charset decoding because the escaped bytes are in the
    // declared charset; codificacaoErrada is only ever set here, never cleared, so the caller
    // starts it false.
    QByteArray bytes = quotedPrintable(p) ? decodificarQP(p.valor) : p.valor;
    QByteArray charset = p.parametro("CHARSET").toUpper();
    // Charset names are compared upper-cased and a missing charset means UTF-8; any invalid UTF-8
    // sequence flags the value.
    if (charset.isEmpty() || charset == "UTF-8" || charset == "UTF8") {
        QStringDecoder utf8(QStringDecoder::Utf8);
        const QString s = utf8(bytes);
        if (utf8.hasError()) {
            codificacaoErrada = true;
            return {};
        }
        return s;
    }
    if (charset == "ISO-8859-1" || charset == "LATIN1")
        return QString::fromLatin1(bytes);
    // Other charsets are looked up by name; a name QStringDecoder does not know flags the value.
    QStringDecoder outro(charset.constData());
    if (!outro.isValid()) {
        codificacaoErrada = true;
        return {};
    }
    return outro(bytes);
}

QString desescapar(const QString& s)
{
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        // "\n" and "\N" become a line break; any other escaped character stands for itself, so
        // "\," gives "," and "\\" gives "\"; a lone final backslash is kept.
        if (c == QLatin1Char('\\') && i + 1 < s.size()) {
            const QChar n = s.at(++i);
            out += (n == QLatin1Char('n') || n == QLatin1Char('N')) ? QChar(QLatin1Char('\n')) : n;
        } else {
            out += c;
        }
    }
    return out;
}

// The components of a structured value (N, ADR, ORG), split at unescaped ';'.
QStringList componentes(const QString& s)
{
    QStringList partes;
    QString atual;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        // An escaped pair is copied intact so "\;" does not split; each part is unescaped and
        // trimmed only after splitting: "Silva;Maria;;;" gives ["Silva","Maria","","",""].
        if (c == QLatin1Char('\\') && i + 1 < s.size()) {
            atual += c;
            atual += s.at(++i);
        } else if (c == QLatin1Char(';')) {
            partes << desescapar(atual).trimmed();
            atual.clear();
        } else {
            atual += c;
        }
    }
    partes << desescapar(atual).trimmed();
    return partes;
}

void lerAniversario(const QString& valor, Cartao& c)
{
    const QString v = valor.trimmed();
    // Both patterns are anchored only at the start, so a trailing time or zone is ignored;
    // "--0229" is checked against the leap year 2000 and accepted, and an impossible date leaves
    // the card unchanged.
    static const QRegularExpression semAno(QStringLiteral("^--(\\d\\d)-?(\\d\\d)"));
    static const QRegularExpression comAno(QStringLiteral("^(\\d{4})-?(\\d\\d)-?(\\d\\d)"));
    if (const auto m = semAno.match(v); m.hasMatch()) {
        const int mes = m.captured(1).toInt();
        const int dia = m.captured(2).toInt();
        if (QDate(2000, mes, dia).isValid()) {
            c.mesNascimento = mes;
            c.diaNascimento = dia;
        }
    } else if (const auto a = comAno.match(v); a.hasMatch()) {
        // "19800517" and "1980-05-17" both match; a valid full date also fills day and month so
        // yearless uses keep working.
        const QDate d(a.captured(1).toInt(), a.captured(2).toInt(), a.captured(3).toInt());
        if (d.isValid() && d.year() == 1604) {
            // The stand-in year of a birthday without one (see escrever).
            c.diaNascimento = d.day();
            c.mesNascimento = d.month();
        } else if (d.isValid()) {
            c.nascimento = d;
            c.diaNascimento = d.day();
            c.mesNascimento = d.month();
        }
    }
}

QString juntar(const QStringList& partes)
{
    // Empty components are dropped so gaps make no double blanks: ["Dra.","Maria","","Silva",""]
    // gives "Dra. Maria Silva".
    QStringList naoVazias;
    for (const QString& p : partes)
        if (!p.isEmpty())
            naoVazias << p;
    return naoVazias.join(QLatin1Char(' '));
}

QList<QByteArray> linhasLogicas(const QByteArray& arquivo)
{
    // A trailing CR is stripped so LF and CRLF files both work; a line starting with a blank or
    // tab continues the previous logical line without that one character, and empty lines are
    // skipped.
    QList<QByteArray> fisicas = arquivo.split('\n');
    QList<QByteArray> logicas;
    bool continuaQP = false;
    for (QByteArray l : fisicas) {
        if (l.endsWith('\r'))
            l.chop(1);
        // A 2.1 quoted-printable soft break: the next physical line is appended whole, after
        // dropping the '=', even if it starts with a blank.
        if (continuaQP && !logicas.isEmpty()) {
            logicas.last().chop(1); // the soft line break '='
            logicas.last() += l;
        } else if ((l.startsWith(' ') || l.startsWith('\t')) && !logicas.isEmpty()) {
            logicas.last() += l.mid(1);
        } else if (!l.isEmpty()) {
            logicas << l;
        } else {
            continue;
        }
        const QByteArray& ultima = logicas.last();
        const qsizetype doisPontos = ultima.indexOf(':');
        // Recomputed on the joined line, so a value spread over several lines keeps joining until
        // a line no longer ends in '='; the header is the text before the first ':'.
        continuaQP
            = doisPontos > 0 && ultima.left(doisPontos).toUpper().contains("QUOTED-PRINTABLE") && ultima.endsWith('=');
    }
    return logicas;
}

} // namespace

QByteArray escrever(const QList<Cartao>& cartoes, Versao versao)
{
    // Every card gets BEGIN, VERSION, FN and N even when the name is empty; the other properties
    // only when set.
    const bool v4 = versao == Versao::V40;
    QByteArray out;
    for (const Cartao& c : cartoes) {
        linha(out, QStringLiteral("BEGIN:VCARD"));
        linha(out, v4 ? QStringLiteral("VERSION:4.0") : QStringLiteral("VERSION:3.0"));
        linha(out, QStringLiteral("FN:") + escapar(c.nome.simplified()));
        linha(out, QStringLiteral("N:") + nomeEstruturado(c.nome));
        for (const Telefone& t : c.telefones) {
            // A phone without types is written as voice; 4.0 keeps types lower case with
            // VALUE=text, 3.0 upper-cases them: ["work","cell"] gives "TYPE=WORK,CELL".
            const QString tipos = t.tipos.isEmpty() ? QStringLiteral("voice") : t.tipos.join(QLatin1Char(','));
            linha(out,
                QStringLiteral("TEL;")
                    + (v4 ? QStringLiteral("VALUE=text;TYPE=") + tipos : QStringLiteral("TYPE=") + tipos.toUpper())
                    + QLatin1Char(':') + escapar(t.numero));
        }
        for (const QString& e : c.emails)
            linha(out, (v4 ? QStringLiteral("EMAIL:") : QStringLiteral("EMAIL;TYPE=INTERNET:")) + escapar(e));
        if (!c.endereco.vazio()) {
            const Endereco& a = c.endereco;
            // Components: empty post-office box, complemento (extended), rua, cidade, uf, cep,
            // pais, the positions 1 to 6 that ler reads back.
            linha(out,
                QStringLiteral("ADR:;") + escapar(a.complemento) + QLatin1Char(';') + escapar(a.rua) + QLatin1Char(';')
                    + escapar(a.cidade) + QLatin1Char(';') + escapar(a.uf) + QLatin1Char(';') + escapar(a.cep)
                    + QLatin1Char(';') + escapar(a.pais));
        }
        // A full date wins over day and month; 5 March without year is "--0305" in 4.0 and
        // "1604-03-05" in 3.0.
        if (c.nascimento.isValid())
            linha(out, QStringLiteral("BDAY:") + c.nascimento.toString(QStringLiteral("yyyy-MM-dd")));
        else if (c.diaNascimento > 0 && c.mesNascimento > 0)
            // Without the year: 4.0 writes "--MMDD"; 3.0 has no such form and
            // the usual stand-in is the year 1604 that address books skip.
            linha(out,
                QStringLiteral("BDAY:")
                    + (v4 ? QStringLiteral("--%1%2") : QStringLiteral("1604-%1-%2"))
                          .arg(c.mesNascimento, 2, 10, QLatin1Char('0'))
                          .arg(c.diaNascimento, 2, 10, QLatin1Char('0')));
        if (!c.organizacao.isEmpty())
            linha(out, QStringLiteral("ORG:") + escapar(c.organizacao));
        if (!c.cargo.isEmpty())
            linha(out, QStringLiteral("TITLE:") + escapar(c.cargo));
        if (!c.site.isEmpty())
            linha(out, QStringLiteral("URL:") + escapar(c.site));
        if (!c.notas.isEmpty())
            linha(out, QStringLiteral("NOTE:") + escapar(c.notas));
        if (!c.cpfCnpj.isEmpty())
            linha(out, (c.cpfCnpj.size() > 11 ? QStringLiteral("X-CNPJ:") : QStringLiteral("X-CPF:")) + c.cpfCnpj);
        linha(out, QStringLiteral("END:VCARD"));
    }
    return out;
}

Leitura ler(const QByteArray& arquivo)
{
    Leitura r;
    QByteArray bytes = arquivo;
    // A UTF-8 byte order mark is dropped so the first line parses as BEGIN.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    // dentro is true between BEGIN and END, algum once any BEGIN was seen; nomeEstr holds the name
    // built from N, used only when the card has no FN.
    bool dentro = false;
    bool algum = false;
    Cartao atual;
    QString nomeEstr;
    bool codificacaoErrada = false;
    for (const QByteArray& l : linhasLogicas(bytes)) {
        Propriedade p;
        if (!analisar(l, p))
            continue;
        // A BEGIN while a card is still open fails the whole read and returns no cards.
        if (p.nome == "BEGIN" && p.valor.trimmed().toUpper() == "VCARD") {
            if (dentro) {
                r.erro = QStringLiteral("O arquivo está danificado: um contato começa antes do fim do anterior.");
                r.cartoes.clear();
                return r;
            }
            dentro = algum = true;
            atual = Cartao();
            nomeEstr.clear();
            continue;
        }
        // Lines outside any card are ignored.
        if (!dentro)
            continue;
        if (p.nome == "END" && p.valor.trimmed().toUpper() == "VCARD") {
            dentro = false;
            // FN wins over N; a card whose name is still blank is counted in ignorados, and its
            // reason enters motivos once however many such cards there are.
            if (atual.nome.isEmpty())
                atual.nome = nomeEstr;
            if (atual.nome.trimmed().isEmpty()) {
                ++r.ignorados;
                const QString motivo = QStringLiteral("contatos sem nome");
                if (!r.motivos.contains(motivo))
                    r.motivos << motivo;
            } else {
                r.cartoes << atual;
            }
            continue;
        }
        const QByteArray enc = p.parametro("ENCODING").toUpper();
        // Binary values are skipped before decoding so their bytes never reach the encoding check.
        if (enc == "B" || enc == "BASE64" || p.temBare("BASE64"))
            continue; // pictures and other binary values are not kept
        const QString valor = decodificar(p, codificacaoErrada);
        // One badly encoded value rejects the whole file and discards the cards already read.
        if (codificacaoErrada) {
            r.erro = QStringLiteral("O arquivo não está na codificação que declara (UTF-8, se não disser outra). "
                                    "Salve-o de novo em UTF-8 no programa de origem.");
            r.cartoes.clear();
            return r;
        }
        if (p.nome == "FN") {
            // A later FN replaces an earlier one.
            atual.nome = desescapar(valor).simplified();
        } else if (p.nome == "N") {
            const QStringList n = componentes(valor);
            // Reordered as prefix, given, additional, family, suffix: "Silva;Maria;da;Dra.;" gives
            // "Dra. Maria da Silva".
            nomeEstr = juntar({ n.value(3), n.value(1), n.value(2), n.value(0), n.value(4) });
        } else if (p.nome == "TEL") {
            QString numero = desescapar(valor).trimmed();
            // A 4.0 "tel:" prefix is removed in any case; empty numbers are dropped.
            if (numero.startsWith(QLatin1String("tel:"), Qt::CaseInsensitive))
                numero = numero.mid(4);
            if (!numero.isEmpty())
                atual.telefones << Telefone { numero, p.tipos() };
        } else if (p.nome == "EMAIL") {
            const QString e = desescapar(valor).trimmed();
            if (!e.isEmpty())
                atual.emails << e;
        } else if (p.nome == "ADR" && atual.endereco.vazio()) {
            const QStringList a = componentes(valor);
            atual.endereco = Endereco { a.value(2), a.value(1), a.value(3), a.value(4), a.value(5), a.value(6) };
        } else if (p.nome == "BDAY") {
            lerAniversario(valor, atual);
        } else if (p.nome == "ORG") {
            // Organisation units are joined with blanks: "Empresa;Vendas" gives "Empresa Vendas".
            atual.organizacao = juntar(componentes(valor));
        } else if (p.nome == "TITLE") {
            atual.cargo = desescapar(valor).trimmed();
        } else if (p.nome == "URL") {
            atual.site = desescapar(valor).trimmed();
        } else if (p.nome == "NOTE") {
            // Several NOTE lines are joined with line breaks.
            atual.notas
                = atual.notas.isEmpty() ? desescapar(valor) : atual.notas + QLatin1Char('\n') + desescapar(valor);
        } else if (p.nome == "X-CPF" || p.nome == "X-CNPJ" || p.nome == "X-CPF-CNPJ") {
            QString digitos = valor;
            // Everything but letters and digits is removed and letters upper-cased: "ab.12-3"
            // gives "AB123".
            digitos.remove(QRegularExpression(QStringLiteral("[^0-9A-Za-z]")));
            atual.cpfCnpj = digitos.toUpper();
        }
    }
    // Ending inside a card means the file was cut, so every card is dropped.
    if (dentro) {
        r.erro = QStringLiteral("O arquivo está incompleto (cortado no meio de um contato).");
        r.cartoes.clear();
        return r;
    }
    // Without any BEGIN:VCARD the file is refused; a file of only nameless cards passes with no
    // cards and ignorados set.
    if (!algum) {
        r.erro = QStringLiteral("O arquivo não é um catálogo de contatos vCard (.vcf).");
        return r;
    }
    return r;
}

} // namespace contacts::vcard
