/*
 * Converts between QTextDocument and RTF bytes. Escritor walks the document's blocks and fragments
 * and writes each run as a group with its font index, size, style and colour index. It fills the
 * font and colour tables while doing so, which is why it builds the body first and puts the tables
 * in front afterwards. Leitor reads the bytes in one pass with a stack of Grupo states, pushed at
 * '{' and restored at '}'. It buffers text per character state and inserts it through one
 * QTextCursor, and decodes \'xx and high bytes together in the document's or the font's code page.
 * A paragraph mark is held pending in m_parPendente, so a final mark opens no empty block.
 */
#include "Rtf.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

namespace rtf {

namespace {

// Windows-1252 from 0x80 to 0x9F; the rest of its upper half is Latin-1.
constexpr char16_t kCp1252Alto[32] = { 0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030,
    0x0160, 0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178 };

// Maps one UTF-16 unit to its Windows-1252 byte, or -1 when that code page has no such character.
// ASCII and 0xA0–0xFF map to themselves, and the 0x80–0x9F range is found by a linear search of
// the table; for example U+00E9 gives 0xE9.
int byteCp1252(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return c;
    for (int i = 0; i < 32; ++i)
        if (kCp1252Alto[i] == c)
            return 0x80 + i;
    return -1;
}

// Decodes byte by byte: bytes 0x80–0x9F go through the table and every other byte is its own
// Latin-1 code point. A table slot holding U+FFFD falls back to the byte value itself, so such a
// byte becomes the C1 control character of the same number rather than a replacement mark.
QString decodificarCp1252(const QByteArray& bytes)
{
    QString s;
    s.reserve(bytes.size());
    for (const char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        const char16_t u = (b >= 0x80 && b < 0xA0) ? kCp1252Alto[b - 0x80] : b;
        s += QChar(u == 0xFFFD ? b : u);
    }
    return s;
}

// ---- Writing ------------------------------------------------------------

void escreverTexto(QByteArray& out, QStringView texto)
{
    for (const QChar ch : texto) {
        const char16_t c = ch.unicode();
        // Backslash and braces are RTF syntax, so they are escaped with a backslash instead of
        // being written raw.
        if (c == u'\\' || c == u'{' || c == u'}') {
            out += '\\';
            out += char(c);
        } else if (c == u'\t') {
            out += "\\tab ";
        } else if (c == QChar::LineSeparator || c == u'\n') {
            // QChar::LineSeparator is how QTextDocument stores a line break inside a block; a raw
            // newline inside a fragment is given the same \line.
            out += "\\line ";
        } else if (c == 0x00A0) {
            out += "\\~";
        } else if (c < 0x20 || c == QChar::ObjectReplacementCharacter) {
            // Control characters and embedded objects have no text to keep.
        } else if (c < 0x80) {
            out += char(c);
        } else if (const int b = byteCp1252(c); b >= 0) {
            out += "\\'";
            out += QByteArray::number(b, 16).rightJustified(2, '0');
        } else {
            // \u takes a signed 16-bit number; "?" is what readers without Unicode show.
            out += "\\u";
            out += QByteArray::number(static_cast<qint16>(c));
            out += '?';
        }
    }
}

// Writes one document. The writer is used as a temporary by escrever, and the reference it keeps
// requires the document to outlive it.
class Escritor
{
public:
    explicit Escritor(const QTextDocument& doc)
        : m_doc(doc)
    {
        // Registers the default family first so that it gets index 0, the font that \deff0 in the
        // header names.
        indiceFonte(m_doc.defaultFont().family());
    }

    QByteArray escrever()
    {
        QByteArray corpo;
        // Every block starts with \pard, its alignment and \plain, which reset paragraph and
        // character properties so nothing carries over from the previous paragraph.
        for (QTextBlock b = m_doc.begin(); b.isValid(); b = b.next()) {
            corpo += "\\pard";
            corpo += alinhamento(b.blockFormat().alignment());
            corpo += "\\plain ";
            for (auto it = b.begin(); !it.atEnd(); ++it) {
                const QTextFragment f = it.fragment();
                if (!f.isValid())
                    continue;
                // Each fragment is its own group, so its properties end at the closing brace. The
                // space ends the last control word, so text that begins with a letter or digit is
                // not read as part of it.
                corpo += '{';
                corpo += propriedades(f.charFormat());
                corpo += ' ';
                escreverTexto(corpo, f.text());
                corpo += '}';
            }
            // The paragraph mark carries the block's own character format,
            // which gives an empty line its height.
            corpo += '{';
            corpo += propriedades(b.charFormat());
            corpo += "\\par}\n";
        }

        QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n{\\fonttbl";
        for (int i = 0; i < m_fontes.size(); ++i) {
            out += "{\\f" + QByteArray::number(i) + "\\fnil\\fcharset0 ";
            escreverTexto(out, m_fontes[i]);
            out += ";}";
        }
        // The colour table starts with an empty entry (a bare ';'), the automatic colour, which is
        // why propriedades adds 1 to every index.
        out += "}\n{\\colortbl;";
        for (const QColor& c : m_cores)
            out += "\\red" + QByteArray::number(c.red()) + "\\green" + QByteArray::number(c.green()) + "\\blue"
                + QByteArray::number(c.blue()) + ';';
        out += "}\n\\viewkind4\n";
        out += corpo;
        out += "}\n";
        return out;
    }

private:
    // AlignHCenter is tested before justify and right. AlignLeft, AlignLeading and a value with no
    // horizontal flag all give \ql.
    static QByteArray alinhamento(Qt::Alignment a)
    {
        const Qt::Alignment h = a & Qt::AlignHorizontal_Mask;
        if (h & Qt::AlignHCenter)
            return "\\qc";
        if (h & Qt::AlignJustify)
            return "\\qj";
        if (h & (Qt::AlignRight | Qt::AlignTrailing))
            return "\\qr";
        return "\\ql";
    }

    // Returns the family's position in the table and appends the family on first use; the position
    // is both the number after \f and the entry's place in \fonttbl.
    int indiceFonte(const QString& familia)
    {
        int i = m_fontes.indexOf(familia);
        if (i < 0) {
            m_fontes.append(familia);
            i = m_fontes.size() - 1;
        }
        return i;
    }

    // Builds the control words for one run. The format's font is resolved against the document's
    // default, so unset properties come from it. RTF sizes are in half-points: 10.5 pt gives
    // \fs21. A font sized in pixels is converted at 0.75 pt per pixel, so 16 px gives 12 pt and
    // \fs24.
    QByteArray propriedades(const QTextCharFormat& formato)
    {
        const QFont fonte = formato.font().resolve(m_doc.defaultFont());
        QByteArray p = "\\f" + QByteArray::number(indiceFonte(fonte.family()));
        double pontos = fonte.pointSizeF();
        if (pontos <= 0)
            pontos = fonte.pixelSize() * 0.75;
        p += "\\fs" + QByteArray::number(std::lround(pontos * 2));
        // Only weights above QFont::Medium count as bold, so DemiBold and heavier give \b.
        if (fonte.weight() > QFont::Medium)
            p += "\\b";
        if (fonte.italic())
            p += "\\i";
        if (fonte.underline())
            p += "\\ul";
        if (fonte.strikeOut())
            p += "\\strike";
        // Only an explicit foreground brush is written; without one the run keeps the automatic
        // colour and gets no \cf.
        if (formato.foreground().style() != Qt::NoBrush) {
            const QColor c = formato.foreground().color();
            int i = -1;
            // Colours are matched by their rgb() value, whose alpha is always opaque, and a new
            // entry is stored from that value, so colours that differ only in alpha share one
            // entry.
            for (int k = 0; k < m_cores.size(); ++k)
                if (m_cores[k].rgb() == c.rgb())
                    i = k;
            if (i < 0) {
                m_cores.append(QColor(c.rgb()));
                i = m_cores.size() - 1;
            }
            p += "\\cf" + QByteArray::number(i + 1); // entry 0 is the automatic colour
        }
        return p;
    }

    const QTextDocument& m_doc;
    QStringList m_fontes;
    QList<QColor> m_cores;
};

// ---- Reading ------------------------------------------------------------

enum class Destino { Texto, Fontes, Cores, Ignorar };

// Character properties of a group, compared as a whole to decide where a run of text ends. fonte
// -1 means no \f has been seen, so formato uses the \deff font; 24 half-points is RTF's default of
// 12 pt; cor 0 is the automatic colour.
struct EstadoChar
{
    int fonte = -1;
    int meiosPontos = 24;
    bool negrito = false;
    bool italico = false;
    bool sublinhado = false;
    bool riscado = false;
    int cor = 0;
    bool operator==(const EstadoChar&) const = default;
};

struct Grupo
{
    EstadoChar c;
    Qt::Alignment alinhamento = Qt::AlignLeft;
    Destino destino = Destino::Texto;
    int uc = 1;
    bool emUpr = false;
    Destino antesUpr = Destino::Texto;
};

struct Fonte
{
    QString nome;
    int codepage = 0; // 0: the document's
};

// Destinations whose contents are not text of the document.
bool destinoIgnorado(QByteArrayView palavra)
{
    // The control word is compared case-sensitively. Any of these words makes the current group
    // Ignorar, so everything up to its '}' is dropped.
    static const char* const kIgnorados[] = { "stylesheet", "info", "pict", "header", "headerl", "headerr", "headerf",
        "footer", "footerl", "footerr", "footerf", "footnote", "annotation", "object", "fldinst", "xe", "tc", "txe",
        "listtable", "listoverridetable", "revtbl", "rsidtbl", "generator", "pntext", "pntxta", "pntxtb", "pn",
        "listtext", "themedata", "colorschememapping", "latentstyles", "datastore", "xmlnstbl", "author", "operator",
        "title", "subject", "company", "template", "comment", "keywords", "doccomm", "bkmkstart", "bkmkend", "shp",
        "shpinst", "shprslt", "nonshppict", "do", "pgdsctbl", "ftnsep", "ftnsepc", "ftncn", "aftnsep", "aftnsepc",
        "aftncn", "filetbl", "userprops", "docvar", "fchars", "lchars", "private", "upr", "falt", "panose", "mmathPr",
        "atnid", "atnauthor", "atrfstart", "atrfend", "blipuid", "protusertbl", "objdata", "result", "formfield",
        "datafield" };
    for (const char* p : kIgnorados)
        if (palavra == p)
            return true;
    return false;
}

// Maps an \fcharset value to the code page that fecharBytes decodes with. Charsets not listed, and
// those whose bytes are read as Windows-1252, give 0, which means the document's code page.
int codepageDoCharset(int charset)
{
    switch (charset) {
    case 0:
    case 1:
        return 0;
    case 2:
        return 0; // symbol fonts: the bytes are glyph numbers, kept as Windows-1252
    case 77:
        return 10000;
    case 128:
        return 932;
    case 129:
        return 949;
    case 134:
        return 936;
    case 136:
        return 950;
    case 161:
        return 1253;
    case 162:
        return 1254;
    case 163:
        return 1258;
    case 177:
        return 1255;
    case 178:
        return 1256;
    case 186:
        return 1257;
    case 204:
        return 1251;
    case 222:
        return 874;
    case 238:
        return 1250;
    default:
        return 0;
    }
}

// Reads one RTF byte array into a document through a cursor. The font and colour tables, pending
// bytes, pending text and pending paragraph are members that are never reset.
class Leitor
{
public:
    Leitor(const QByteArray& entrada, QTextDocument& doc)
        : m_in(entrada)
        , m_doc(doc)
        , m_cursor(&doc)
    {
    }

    // Scans byte by byte, with i as the position. '{' pushes a copy of the current Grupo and '}'
    // pops it back, so any property set inside a group is undone at its end. Pending \'xx bytes
    // are decoded before any brace or control word, because those can change the font or
    // destination that the bytes' code page depends on.
    void ler()
    {
        // One edit block makes the whole read a single undo step.
        m_cursor.beginEditBlock();
        std::vector<Grupo> pilha;
        Grupo atual;
        // Set by \* and consumed by the next control word, which then opens an ignored
        // destination.
        bool estrela = false;
        // Lets the scan stop at the '}' that closes the outermost group, so bytes after the
        // document's end are not read. An unmatched '}' seen before any '{' is skipped.
        bool comecou = false;
        qsizetype i = 0;
        const qsizetype n = m_in.size();
        while (i < n) {
            const char ch = m_in[i];
            if (ch == '{') {
                fecharBytes();
                m_pular = 0;
                pilha.push_back(atual);
                comecou = true;
                ++i;
                continue;
            }
            if (ch == '}') {
                fecharBytes();
                m_pular = 0;
                ++i;
                if (pilha.empty())
                    continue;
                // A font entry whose ';' never came is stored when its group closes.
                if (atual.destino == Destino::Fontes)
                    fecharFonte();
                atual = pilha.back();
                pilha.pop_back();
                if (pilha.empty() && comecou)
                    break; // the end of the document's group
                continue;
            }
            // Raw line breaks are not text in RTF; only control words such as \par break
            // paragraphs.
            if (ch == '\r' || ch == '\n') {
                ++i;
                continue;
            }
            if (ch != '\\') {
                // Bytes above 127 in the text are in the document's code page, like \'xx.
                if (static_cast<unsigned char>(ch) >= 0x80) {
                    byte(atual, ch);
                } else {
                    // An ASCII byte decodes any pending high bytes first, so the text keeps its
                    // order.
                    fecharBytes();
                    caractere(atual, QChar::fromLatin1(ch));
                }
                ++i;
                continue;
            }
            // A control symbol or word.
            ++i;
            if (i >= n)
                break;
            const char c2 = m_in[i];
            if (c2 == '\'') {
                bool ok = false;
                // Takes the two hex digits after the quote. When fewer than two bytes remain, ok
                // stays false and the byte is dropped. Example: \'e9 gives 0xE9, which is decoded
                // later in the current code page.
                const int b = i + 2 < n ? m_in.mid(i + 1, 2).toInt(&ok, 16) : 0;
                // Skips the quote and both digits even when they were not valid hex.
                i += 3;
                if (ok)
                    byte(atual, char(b));
                continue;
            }
            fecharBytes();
            // A non-letter after the backslash is a one-character control symbol, such as \~, \*
            // or an escaped brace.
            if (!std::isalpha(static_cast<unsigned char>(c2))) {
                ++i;
                simbolo(atual, c2, estrela);
                continue;
            }
            const qsizetype ini = i;
            // A control word is letters only. An optional signed number may follow, then one space
            // that belongs to the word and is consumed.
            while (i < n && std::isalpha(static_cast<unsigned char>(m_in[i])))
                ++i;
            const QByteArrayView palavra(m_in.constData() + ini, i - ini);
            std::optional<int> parametro;
            if (i < n && (m_in[i] == '-' || std::isdigit(static_cast<unsigned char>(m_in[i])))) {
                const qsizetype p0 = i;
                ++i;
                while (i < n && std::isdigit(static_cast<unsigned char>(m_in[i])))
                    ++i;
                bool ok = false;
                const long long v = QByteArrayView(m_in.constData() + p0, i - p0).toLongLong(&ok);
                if (ok)
                    parametro = static_cast<int>(std::clamp<long long>(v, -2147483647LL, 2147483647LL));
            }
            if (i < n && m_in[i] == ' ')
                ++i;
            if (palavra == "bin") {
                // Raw bytes follow; their number is the parameter.
                i = std::min(n, i + std::max(0, parametro.value_or(0)));
                continue;
            }
            palavraDeControle(atual, palavra, parametro, estrela);
            // \* applies to the next control word only.
            estrela = false;
        }
        // Input that ends without closing its groups still has its pending bytes, text and last
        // paragraph written.
        fecharBytes();
        terminar(atual);
        m_cursor.endEditBlock();
    }

private:
    void byte(const Grupo& g, char b)
    {
        if (m_pular > 0) {
            --m_pular;
            return;
        }
        if (g.destino == Destino::Ignorar)
            return;
        if (!m_bytes.isEmpty() && !(m_bytesGrupo.c == g.c && m_bytesGrupo.destino == g.destino))
            fecharBytes();
        m_bytes += b;
        m_bytesGrupo = g;
    }

    // Escaped backslash and braces are literal text; \~, \- and \_ become the non-breaking space,
    // the soft hyphen and the non-breaking hyphen. Any other symbol is ignored.
    void simbolo(Grupo& g, char c, bool& estrela)
    {
        switch (c) {
        case '*':
            estrela = true;
            return;
        case '\\':
        case '{':
        case '}':
            caractere(g, QChar::fromLatin1(c));
            return;
        case '~':
            caractere(g, QChar(0x00A0));
            return;
        case '-':
            caractere(g, QChar(0x00AD));
            return;
        case '_':
            caractere(g, QChar(0x2011));
            return;
        case '\r':
        case '\n':
            // A backslash before a line end is a paragraph mark.
            if (g.destino == Destino::Texto)
                paragrafo(g);
            return;
        default:
            return;
        }
    }

    // Applies a control word to the group's state, which the closing '}' later discards. v is the
    // parameter, or 1 when there is none, so \b turns bold on and \b0 turns it off.
    void palavraDeControle(Grupo& g, QByteArrayView w, std::optional<int> p, bool estrela)
    {
        const int v = p.value_or(1);
        if (g.destino == Destino::Ignorar) {
            // The Unicode alternative of an "upr" group is the text to keep.
            if (w == "ud" && g.emUpr)
                g.destino = g.antesUpr;
            return;
        }
        if (w == "upr") {
            g.emUpr = true;
            g.antesUpr = g.destino;
            g.destino = Destino::Ignorar;
            return;
        }
        if (w == "fonttbl") {
            g.destino = Destino::Fontes;
            return;
        }
        // Starts a colour table; from then on each ';' appends one entry.
        if (w == "colortbl") {
            g.destino = Destino::Cores;
            m_corAtual = QColor();
            m_corTocada = false;
            return;
        }
        // Known destinations, and any word after \*, turn the whole group into Ignorar. Unknown
        // words without \* fall through and are simply not kept.
        if (estrela || destinoIgnorado(w)) {
            g.destino = Destino::Ignorar;
            return;
        }
        // In the font table only \f (the start of an entry) and \fcharset matter; the font name
        // arrives as text through caractere.
        if (g.destino == Destino::Fontes) {
            if (w == "f") {
                // An entry still open, with no ';' yet, is stored before the next one begins.
                fecharFonte();
                m_fonteAtual = v;
                m_nomeFonte.clear();
                m_charsetFonte = 0;
            } else if (w == "fcharset") {
                m_charsetFonte = v;
            }
            return;
        }
        if (g.destino == Destino::Cores) {
            // m_corTocada tells an entry that has colour words from the empty first entry, which
            // stays invalid and means automatic. A colour given only as \red200 gets 0 for green
            // and blue.
            m_corTocada = true;
            if (!m_corAtual.isValid())
                m_corAtual = QColor(0, 0, 0);
            if (w == "red")
                m_corAtual.setRed(std::clamp(v, 0, 255));
            else if (w == "green")
                m_corAtual.setGreen(std::clamp(v, 0, 255));
            else if (w == "blue")
                m_corAtual.setBlue(std::clamp(v, 0, 255));
            return;
        }
        // Document, paragraph and character properties.
        if (w == "ansicpg")
            m_codepage = v;
        else if (w == "mac")
            m_codepage = 10000;
        else if (w == "pc")
            m_codepage = 437;
        else if (w == "pca")
            m_codepage = 850;
        else if (w == "deff")
            m_fontePadrao = v;
        else if (w == "uc")
            g.uc = std::max(0, v);
        else if (w == "u") {
            int code = p.value_or(0);
            if (code < 0)
                code += 65536;
            m_pular = 0;
            caractere(g, QChar(static_cast<char16_t>(code & 0xFFFF)));
            // The next g.uc characters or bytes are the fallback for readers without Unicode;
            // caractere and byte skip them.
            m_pular = g.uc;
        } else if (w == "par" || w == "sect" || w == "page" || w == "row")
            paragrafo(g);
        else if (w == "line")
            caractere(g, QChar(QChar::LineSeparator));
        else if (w == "tab" || w == "cell")
            caractere(g, QLatin1Char('\t'));
        else if (w == "emdash")
            caractere(g, QChar(0x2014));
        else if (w == "endash")
            caractere(g, QChar(0x2013));
        else if (w == "bullet")
            caractere(g, QChar(0x2022));
        else if (w == "lquote")
            caractere(g, QChar(0x2018));
        else if (w == "rquote")
            caractere(g, QChar(0x2019));
        else if (w == "ldblquote")
            caractere(g, QChar(0x201C));
        else if (w == "rdblquote")
            caractere(g, QChar(0x201D));
        else if (w == "pard")
            g.alinhamento = Qt::AlignLeft;
        else if (w == "ql")
            g.alinhamento = Qt::AlignLeft;
        else if (w == "qc")
            g.alinhamento = Qt::AlignHCenter;
        else if (w == "qr")
            g.alinhamento = Qt::AlignRight;
        else if (w == "qj")
            g.alinhamento = Qt::AlignJustify;
        else if (w == "plain")
            g.c = EstadoChar();
        else if (w == "f")
            g.c.fonte = v;
        else if (w == "fs")
            g.c.meiosPontos = v > 0 ? v : 24;
        else if (w == "b")
            g.c.negrito = v != 0;
        else if (w == "i")
            g.c.italico = v != 0;
        else if (w == "strike" || w == "striked")
            g.c.riscado = v != 0;
        else if (w == "ulnone")
            g.c.sublinhado = false;
        else if (w.startsWith("ul") && w != "ulc")
            g.c.sublinhado = v != 0;
        else if (w == "cf")
            g.c.cor = v;
        // Everything else (spacing, indents, languages, styles ...) is not kept.
    }

    // Routes one decoded character by destination. In the font table it builds the name until ';';
    // in the colour table ';' ends an entry; in text it is appended to m_texto. A text character
    // whose state differs from the buffered run flushes that run first, so each insertText call
    // has a single format.
    void caractere(const Grupo& g, QChar c)
    {
        if (m_pular > 0) {
            --m_pular;
            return;
        }
        switch (g.destino) {
        case Destino::Ignorar:
            return;
        case Destino::Fontes:
            if (c == QLatin1Char(';'))
                fecharFonte();
            else
                m_nomeFonte += c;
            return;
        case Destino::Cores:
            if (c == QLatin1Char(';')) {
                m_cores.append(m_corTocada ? m_corAtual : QColor());
                m_corAtual = QColor();
                m_corTocada = false;
            }
            return;
        case Destino::Texto:
            break;
        }
        // The paragraph mark was recorded earlier; its new block opens only now that text follows,
        // so a final \par adds no empty block.
        if (m_parPendente) {
            m_cursor.insertBlock();
            m_parPendente = false;
        }
        if (!m_texto.isEmpty() && !(m_estadoTexto == g.c))
            descarregar();
        m_estadoTexto = g.c;
        m_texto += c;
    }

    // Bytes written as \'xx, decoded together so that double-byte code pages work.
    void fecharBytes()
    {
        if (m_bytes.isEmpty())
            return;
        const QByteArray bytes = std::exchange(m_bytes, {});
        // The code page of the run's font overrides \ansicpg when that font was declared with a
        // charset. fonte -1, an unknown font and code page 0 all keep the document's code page.
        int cp = m_codepage;
        if (m_bytesGrupo.c.fonte >= 0) {
            const auto it = m_fontes.constFind(m_bytesGrupo.c.fonte);
            if (it != m_fontes.cend() && it->codepage != 0)
                cp = it->codepage;
        }
        QString texto;
        if (cp == 1252 || cp == 0) {
            texto = decodificarCp1252(bytes);
        } else {
            // Builds a name for QStringDecoder: 1251 gives "windows-1251", 850 gives "IBM850", 932
            // gives "cp932". When the decoder is not valid, the bytes are read as Windows-1252.
            const QByteArray nome = cp == 10000 ? QByteArray("macintosh")
                : (cp == 437 || cp == 850)      ? "IBM" + QByteArray::number(cp)
                : (cp >= 1250 && cp <= 1258)    ? "windows-" + QByteArray::number(cp)
                                                : "cp" + QByteArray::number(cp);
            QStringDecoder dec(nome.constData());
            texto = dec.isValid() ? dec.decode(bytes) : decodificarCp1252(bytes);
        }
        // The decoded characters go through caractere with the group that wrote the bytes, not the
        // current one.
        for (const QChar c : texto)
            caractere(m_bytesGrupo, c);
    }

    // Stores the collected font entry. An entry with a blank name, or a number already defined, is
    // dropped, so the first definition of a number is the one kept.
    void fecharFonte()
    {
        if (m_fonteAtual < 0)
            return;
        QString nome = m_nomeFonte.trimmed();
        if (!nome.isEmpty() && !m_fontes.contains(m_fonteAtual))
            m_fontes.insert(m_fonteAtual, Fonte { nome, codepageDoCharset(m_charsetFonte) });
        m_fonteAtual = -1;
        m_nomeFonte.clear();
    }

    // Turns a character state into a QTextCharFormat. A font number missing from the table leaves
    // the family unset, so the document's default applies. Colour 0, an index past the table and
    // an automatic entry set no foreground. Example: 21 half-points give 10.5 pt.
    QTextCharFormat formato(const EstadoChar& e) const
    {
        QTextCharFormat f;
        const int indice = e.fonte >= 0 ? e.fonte : m_fontePadrao;
        const auto it = m_fontes.constFind(indice);
        if (it != m_fontes.cend())
            f.setFontFamilies({ it->nome });
        f.setFontPointSize(e.meiosPontos / 2.0);
        f.setFontWeight(e.negrito ? QFont::Bold : QFont::Normal);
        f.setFontItalic(e.italico);
        f.setFontUnderline(e.sublinhado);
        f.setFontStrikeOut(e.riscado);
        if (e.cor > 0 && e.cor < m_cores.size() && m_cores[e.cor].isValid())
            f.setForeground(m_cores[e.cor]);
        return f;
    }

    void descarregar()
    {
        if (m_texto.isEmpty())
            return;
        m_cursor.insertText(m_texto, formato(m_estadoTexto));
        m_texto.clear();
    }

    // Gives the current block the paragraph's alignment and a block character format, the
    // counterpart of the paragraph-mark group that Escritor writes.
    void fecharBloco(const Grupo& g)
    {
        descarregar();
        QTextBlockFormat bf;
        bf.setAlignment(g.alinhamento);
        m_cursor.setBlockFormat(bf);
        m_cursor.setBlockCharFormat(formato(g.c));
    }

    // A second mark in a row first opens the block the previous mark left pending, so \par\par
    // gives an empty paragraph between the two texts.
    void paragrafo(const Grupo& g)
    {
        if (m_parPendente)
            m_cursor.insertBlock();
        fecharBloco(g);
        m_parPendente = true;
    }

    // Besides text still buffered, a cursor position above 0 catches a last paragraph whose text
    // an earlier flush already inserted.
    void terminar(const Grupo& g)
    {
        // A last paragraph without its mark still is one; a mark at the very
        // end opens nothing.
        if (!m_parPendente && (!m_texto.isEmpty() || m_cursor.position() > 0))
            fecharBloco(g);
        descarregar();
    }

    // A reference to the caller's bytes, which must outlive the reader.
    const QByteArray& m_in;
    QTextDocument& m_doc;
    QTextCursor m_cursor;
    // 1252 until \ansicpg, \mac, \pc or \pca says otherwise.
    int m_codepage = 1252;
    int m_fontePadrao = 0;
    QHash<int, Fonte> m_fontes;
    // Number of the font entry being read, or -1 between entries.
    int m_fonteAtual = -1;
    QString m_nomeFonte;
    int m_charsetFonte = 0;
    QList<QColor> m_cores; // the table in order; an invalid colour is the automatic one
    QColor m_corAtual;
    bool m_corTocada = false;
    int m_pular = 0;
    QByteArray m_bytes;
    // The state the buffered bytes were written in; they are decoded with its font.
    Grupo m_bytesGrupo;
    QString m_texto;
    EstadoChar m_estadoTexto;
    // A paragraph mark has been seen but its next block is not opened yet.
    bool m_parPendente = false;
};

} // namespace

QByteArray escrever(const QTextDocument& documento)
{
    return Escritor(documento).escrever();
}

// Leading whitespace is dropped by trimmed(). The comparison is case-sensitive, so "{\RTF" is
// refused.
bool pareceRtf(const QByteArray& bytes)
{
    return bytes.trimmed().startsWith("{\\rtf");
}

// The document is cleared only after the check, so refused input leaves it untouched. Once the
// bytes start as RTF, reading returns true however malformed the rest is.
bool ler(const QByteArray& bytes, QTextDocument& documento, QString* erro)
{
    if (!pareceRtf(bytes)) {
        if (erro)
            *erro = QStringLiteral("O arquivo não está no formato Rich Text (RTF).");
        return false;
    }
    documento.clear();
    Leitor(bytes, documento).ler();
    return true;
}

} // namespace rtf
