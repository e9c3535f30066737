/*
 * Helpers for letters and address labels that use no window. They hold the fixed list of contact
 * fields a letter can place and the saved label margins with their checks. They write and read the
 * 22-line layout file kept beside each letter's text, and work out the file names a save uses.
 * They also build the bound SQL searches of recipients from FONES, limited to the user's own
 * contacts and shared ones.
 */
#include "Cartas.h"

#include <QDir>
#include <QFileInfo>
#include <QStringDecoder>

namespace cartas {

const QList<CampoCarta>& camposCarta()
{
    // The index of each entry equals its item number, so colunaDoCampo and the range checks in
    // lerLayout can index the list directly; a new field must be appended with the next number.
    static const QList<CampoCarta> campos {
        { 0, QString(), QString() },
        { 1, QStringLiteral("Bairro"), QStringLiteral("Bairro") },
        { 2, QStringLiteral("Cargo"), QStringLiteral("Cargo") },
        { 3, QStringLiteral("CEP"), QStringLiteral("CEP") },
        { 4, QStringLiteral("Cidade"), QStringLiteral("Cidade") },
        { 5, QStringLiteral("Código"), QStringLiteral("AutoCod") },
        { 6, QStringLiteral("Documento"), QStringLiteral("Documento") },
        { 7, QStringLiteral("Email/Site"), QStringLiteral("Email") },
        { 8, QStringLiteral("Endereço"), QStringLiteral("Endereco") },
        { 9, QStringLiteral("Estado"), QStringLiteral("UF") },
        { 10, QStringLiteral("Fone1(Comercial)"), QStringLiteral("FONE1") },
        { 11, QStringLiteral("Fone2(Pessoal)"), QStringLiteral("FONE2") },
        { 12, QStringLiteral("Nome"), QStringLiteral("Nomeag") },
        { 13, QStringLiteral("Tipo de Contato"), QStringLiteral("Tipo") },
        { 14, QStringLiteral("Trabalho"), QStringLiteral("Trabalho") },
    };
    return campos;
}

QString colunaDoCampo(int item)
{
    const auto& campos = camposCarta();
    // Item 0 and any number outside 1..14 map to no column, so linhaDeCampo then places only the
    // caption.
    return item > 0 && item < campos.size() ? campos[item].coluna : QString();
}

QStringList gruposEnderecoCabecalho()
{
    return { QString(), QStringLiteral("Bairro+CEP+Cidade+UF"), QStringLiteral("CEP+Cidade+UF") };
}

QStringList gruposEnderecoRodape()
{
    return { QString(), QStringLiteral("Bairro+Cidade+UF+CEP") };
}

MargensTexto margensSalvas()
{
    // The saved margins count only when the top one exists, as they were always written together.
    if (!platform::settings().value(kMargemSuperior.key()))
        return LayoutCarta().margens;
    // Each value stays the text typed, so a bad saved entry reaches validarMargens, which is where
    // it is refused.
    return { kMargemSuperior.read(), kMargemInferior.read(), kMargemEsquerda.read(), kMargemDireita.read(),
        kEspacoColunas.read() };
}

void salvarMargens(const MargensTexto& m)
{
    kMargemSuperior.write(m.superior);
    kMargemInferior.write(m.inferior);
    kMargemEsquerda.write(m.esquerda);
    kMargemDireita.write(m.direita);
    kEspacoColunas.write(m.espaco);
}

std::optional<int> numeroInteiro(const QString& texto)
{
    bool ok = false;
    // Surrounding spaces are ignored, so " 12 " gives 12; "12.5", "", "abc" and values beyond int
    // range all fail, since toInt reports them through ok.
    const int n = texto.trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;
    return n;
}

std::optional<Margens> validarMargens(const MargensTexto& m)
{
    const auto s = numeroInteiro(m.superior);
    const auto i = numeroInteiro(m.inferior);
    const auto e = numeroInteiro(m.esquerda);
    const auto d = numeroInteiro(m.direita);
    const auto sp = numeroInteiro(m.espaco);
    // All five must parse and none may be negative; one bad value refuses the whole set, e.g.
    // {"12","8","-1","6","4"} gives nothing.
    if (!s || !i || !e || !d || !sp || *s < 0 || *i < 0 || *e < 0 || *d < 0 || *sp < 0)
        return std::nullopt;
    return Margens { *s, *i, *e, *d, *sp };
}

QString textoMargensInvalidas()
{
    return QStringLiteral("Há valores inválidos nos dados pre-definido. Confirar os números de Margens e etc");
}

// ---- Layout file

QByteArray gravarLayout(const LayoutCarta& l)
{
    // The order here must match the order lerLayout reads: logo (1), 4 header and 3 footer
    // captions (8), 3 header fields and header group (12), 2 footer fields and footer group (15),
    // 5 margins (20), font and size (22).
    QStringList linhas;
    linhas << l.logo;
    for (const QString& s : l.legendasCabecalho)
        linhas << s;
    for (const QString& s : l.legendasRodape)
        linhas << s;
    for (int n : l.camposCabecalho)
        linhas << QString::number(n);
    linhas << QString::number(l.grupoCabecalho);
    for (int n : l.camposRodape)
        linhas << QString::number(n);
    linhas << QString::number(l.grupoRodape);
    linhas << l.margens.superior << l.margens.inferior << l.margens.esquerda << l.margens.direita << l.margens.espaco;
    linhas << l.fonteEtiqueta << l.tamanhoEtiqueta;
    QByteArray out;
    for (QString s : linhas) {
        // A line break inside a value would shift every later line.
        s.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
        // Every line, the last included, ends in CR LF, so the written file ends with a line
        // break.
        out += s.toUtf8() + "\r\n";
    }
    return out;
}

LeituraLayout lerLayout(const QByteArray& bytes, const LayoutCarta& atual)
{
    // UTF-8 is tried first; only when decoding reports an error is the whole content read as
    // Windows-1252, or as Latin-1 when that codec is not available.
    QStringDecoder utf8(QStringConverter::Utf8);
    QString texto = utf8.decode(bytes);
    if (utf8.hasError()) {
        QStringDecoder cp1252("windows-1252");
        texto = cp1252.isValid() ? cp1252.decode(bytes) : QString::fromLatin1(bytes);
    }
    // A leading byte order mark would otherwise become part of the logo path.
    if (texto.startsWith(QChar(0xFEFF)))
        texto.remove(0, 1);
    // Splitting on LF and dropping a trailing CR accepts both CR LF and LF files; the empty piece
    // after the final break is never read, since reading stops at 22 lines.
    QStringList linhas = texto.split(QLatin1Char('\n'));
    for (QString& s : linhas)
        if (s.endsWith(QLatin1Char('\r')))
            s.chop(1);

    LeituraLayout r;
    // Starting from atual means any line not reached keeps the caller's value, so a short file
    // updates only its first lines.
    r.layout = atual;
    LayoutCarta& l = r.layout;
    if (linhas.isEmpty())
        return r;
    l.logo = linhas.value(0);
    int n = 1;
    // Hands out the next line in order and reports false once the lines run out; n only moves
    // forward.
    auto proxima = [&](QString& destino) {
        if (n >= linhas.size())
            return false;
        destino = linhas[n++];
        return true;
    };
    // A number line must be an integer from 0 to maximo; a bad or missing line stops the reading,
    // and the fields read before it stay set.
    auto numero = [&](int& destino, int maximo) {
        QString s;
        if (!proxima(s))
            return false;
        const auto v = numeroInteiro(s);
        if (!v || *v < 0 || *v > maximo)
            return false;
        destino = *v;
        return true;
    };
    // With 15 entries a field item may be 0..14; the header group may be 0..2 and the footer group
    // 0..1, from the sizes of their lists.
    const int maxCampo = camposCarta().size() - 1;
    for (QString& s : l.legendasCabecalho)
        if (!proxima(s))
            return r;
    for (QString& s : l.legendasRodape)
        if (!proxima(s))
            return r;
    for (int& c : l.camposCabecalho)
        if (!numero(c, maxCampo))
            return r;
    if (!numero(l.grupoCabecalho, gruposEnderecoCabecalho().size() - 1))
        return r;
    for (int& c : l.camposRodape)
        if (!numero(c, maxCampo))
            return r;
    if (!numero(l.grupoRodape, gruposEnderecoRodape().size() - 1))
        return r;
    // The margins, font and size are copied as text without checks; margins are checked later by
    // validarMargens.
    for (QString* s : { &l.margens.superior, &l.margens.inferior, &l.margens.esquerda, &l.margens.direita,
             &l.margens.espaco, &l.fonteEtiqueta, &l.tamanhoEtiqueta })
        if (!proxima(*s))
            return r;
    // Reached only when all 22 lines were present and every number was in range.
    r.completo = true;
    return r;
}

QString textoErroLayout()
{
    return QStringLiteral("Erro no preenchimento dos campos anexo ao arquivo de documentos");
}

// ---- File names

bool ehDocumentoRtf(const QString& caminho)
{
    return QFileInfo(caminho).suffix().compare(QLatin1String("rtf"), Qt::CaseInsensitive) == 0;
}

QString caminhoLayout(const QString& caminhoTexto)
{
    const QFileInfo info(caminhoTexto);
    // completeBaseName keeps every dot but the last, so "a.b.rtf" looks for "a.b" with any ltv
    // suffix.
    const QString base = info.completeBaseName();
    const QDir pasta = info.absoluteDir();
    // The folder is scanned because the extension case may differ, e.g. "carta.LTV" is found for
    // "carta.rtf"; the base name itself must match exactly.
    const QStringList candidatos = pasta.entryList(QDir::Files | QDir::Hidden);
    for (const QString& nome : candidatos) {
        const QFileInfo c(nome);
        if (c.completeBaseName() == base && c.suffix().compare(QLatin1String("ltv"), Qt::CaseInsensitive) == 0)
            return pasta.filePath(nome);
    }
    // With no match the new name uses ".Ltv", e.g. "C:/docs/carta.rtf" gives "C:/docs/carta.Ltv".
    return pasta.filePath(base + QStringLiteral(".Ltv"));
}

NomesDocumento nomesParaSalvar(const QString& documentoAberto, const QString& nomeEscolhido)
{
    // An opened document is kept when no other name was chosen; the file name check excludes a
    // path that ends in a folder separator.
    if (!documentoAberto.isEmpty() && QFileInfo(documentoAberto).fileName().size() > 0
        && (nomeEscolhido.isEmpty() || nomeEscolhido == documentoAberto))
        return { documentoAberto, caminhoLayout(documentoAberto) };
    QString base = nomeEscolhido;
    const QString sufixo = QFileInfo(base).suffix();
    // Only a typed .ltv or .rtf suffix is dropped, in any case: "carta.rtf" gives "carta.Rtf" and
    // "carta.Ltv", while "carta.txt" gives "carta.txt.Rtf" and "carta.txt.Ltv".
    if (sufixo.compare(QLatin1String("ltv"), Qt::CaseInsensitive) == 0
        || sufixo.compare(QLatin1String("rtf"), Qt::CaseInsensitive) == 0)
        base.chop(sufixo.size() + 1);
    return { base + QStringLiteral(".Rtf"), base + QStringLiteral(".Ltv") };
}

// ---- Recipients

namespace {

// Rows the user owns or that are shared; the parentheses keep this OR apart from the condition
// that comCondicao appends with AND.
const QString kVisiveis = QStringLiteral("SELECT * FROM FONES WHERE (COD_USU=:COD_USU OR COMPART='S')");

contacts::ConsultaSql comCondicao(int codUsu, const QString& condicao, const QVariant& valor)
{
    contacts::ConsultaSql c;
    // Only fixed condition texts from this file are appended; the user's value always goes in as
    // the bound :TEXTO parameter.
    c.sql = kVisiveis + QStringLiteral(" AND ") + condicao;
    c.parametros.insert(QStringLiteral("COD_USU"), codUsu);
    c.parametros.insert(QStringLiteral("TEXTO"), valor);
    return c;
}

} // namespace

contacts::ConsultaSql consultaTodos(int codUsu)
{
    contacts::ConsultaSql c;
    c.sql = kVisiveis;
    c.parametros.insert(QStringLiteral("COD_USU"), codUsu);
    return c;
}

QStringList itensPesquisa()
{
    return { QStringLiteral("Bairro"), QStringLiteral("Código"), QStringLiteral("Nome"), QStringLiteral("CEP"),
        QStringLiteral("Cidade"), QStringLiteral("Estado"), QStringLiteral("Tipo de Contato"), kDataNascimento,
        QStringLiteral("Cargo"), QStringLiteral("CPF/CNPJ"), kMostrarTodos };
}

Pesquisa consultaPesquisa(
    const QString& item, const QString& texto, const QString& de, const QString& ate, int codUsu, int ano)
{
    Pesquisa p;
    // The two items that need no typed text are handled before the empty-text refusal.
    if (item == kMostrarTodos) {
        p.consulta = consultaTodos(codUsu);
        return p;
    }
    if (item == kDataNascimento) {
        // The "dd/mm" boxes are checked against the given year; when the period is refused, its
        // message is returned and no query is built.
        const contacts::VerificacaoPeriodo v = contacts::verificarPeriodo(de, ate, ano);
        if (!v.periodo) {
            p.mensagem = v.mensagem;
            return p;
        }
        p.consulta = contacts::consultaAniversariantesDoPeriodo(*v.periodo, QString(), codUsu);
        return p;
    }
    if (texto.isEmpty()) {
        p.mensagem = QStringLiteral("Informe os dados para a pesquisa");
        return p;
    }
    // "Starts with" items keep the wildcards a user types, as the search always did.
    const QString inicio = texto + QLatin1Char('%');
    static const QList<std::pair<QString, QString>> kComeca {
        { QStringLiteral("Bairro"), QStringLiteral("UCASE(BAIRRO) LIKE UCASE(:TEXTO)") },
        { QStringLiteral("Nome"), QStringLiteral("UCASE(NOMEAG) LIKE UCASE(:TEXTO)") },
        { QStringLiteral("Cidade"), QStringLiteral("UCASE(CIDADE) LIKE UCASE(:TEXTO)") },
        { QStringLiteral("Tipo de Contato"), QStringLiteral("UCASE(TIPO) LIKE UCASE(:TEXTO)") },
        { QStringLiteral("Cargo"), QStringLiteral("UCASE(CARGO) LIKE UCASE(:TEXTO)") },
    };
    for (const auto& [nome, condicao] : kComeca)
        if (item == nome) {
            p.consulta = comCondicao(codUsu, condicao, inicio);
            return p;
        }
    static const QList<std::pair<QString, QString>> kIgual {
        { QStringLiteral("CEP"), QStringLiteral("CEP=:TEXTO") },
        { QStringLiteral("Estado"), QStringLiteral("UF=:TEXTO") },
        { QStringLiteral("CPF/CNPJ"), QStringLiteral("CPF_CNPJ=:TEXTO") },
    };
    for (const auto& [nome, condicao] : kIgual)
        if (item == nome) {
            // These items compare the typed text exactly, with no wildcard added.
            p.consulta = comCondicao(codUsu, condicao, texto);
            return p;
        }
    if (item == QStringLiteral("Código")) {
        // A code that is not a whole number gives a refusal message instead of a query; a valid
        // one is bound as an int.
        const auto codigo = numeroInteiro(texto);
        if (!codigo) {
            p.mensagem = QStringLiteral("Falha na pesquisa, veja os dados que você informou para a pesquisa");
            return p;
        }
        p.consulta = comCondicao(codUsu, QStringLiteral("AUTOCOD=:TEXTO"), *codigo);
        return p;
    }
    // An item that is in none of the lists above gets the same refusal as empty text.
    p.mensagem = QStringLiteral("Informe os dados para a pesquisa");
    return p;
}

} // namespace cartas
