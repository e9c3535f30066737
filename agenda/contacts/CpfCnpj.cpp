#include "CpfCnpj.h"

#include <QList>

namespace contacts {

namespace {

constexpr int kTamanhoCpf = 11;
constexpr int kTamanhoCnpj = 14;

// Weights 2, 3, ... from the last base character to the first; a CNPJ starts
// again at 2 after 9. The second digit continues over the first one, which
// is why it starts with weight 3 and twice the first digit.
int digito(const QList<int>& valores, bool cnpj, int pesoInicial, int somaInicial)
{
    int soma = somaInicial;
    int peso = pesoInicial;
    for (qsizetype i = valores.size() - 1; i >= 0; --i) {
        soma += peso * valores.at(i);
        ++peso;
        if (cnpj && peso > 9)
            peso = 2;
    }
    const int d = 11 - soma % 11;
    return d >= 10 ? 0 : d;
}

bool todosIguais(const QString& s)
{
    for (const QChar c : s)
        if (c != s.front())
            return false;
    return true;
}

} // namespace

QString normalizarCpfCnpj(const QString& texto)
{
    QString s;
    s.reserve(texto.size());
    for (const QChar c : texto) {
        if (c == u'.' || c == u'-' || c == u'/' || c.isSpace())
            continue;
        s.append(c.toUpper());
    }
    return s;
}

bool validaCpfCnpj(const QString& texto)
{
    const QString s = normalizarCpfCnpj(texto);
    const bool cnpj = s.size() == kTamanhoCnpj;
    if (s.size() != kTamanhoCpf && !cnpj)
        return false;
    if (todosIguais(s))
        return false;
    QList<int> base;
    for (qsizetype i = 0; i < s.size() - 2; ++i) {
        const QChar c = s.at(i);
        const bool digitoDecimal = c >= u'0' && c <= u'9';
        const bool letra = c >= u'A' && c <= u'Z';
        if (!digitoDecimal && !(cnpj && letra))
            return false;
        // Each character counts as its code minus that of "0": digits keep
        // their value and "A" is 17, as the alphanumeric CNPJ defines.
        base.append(c.unicode() - u'0');
    }
    const QChar g1 = s.at(s.size() - 2);
    const QChar g2 = s.at(s.size() - 1);
    if (g1 < u'0' || g1 > u'9' || g2 < u'0' || g2 > u'9')
        return false;
    const int d1 = digito(base, cnpj, 2, 0);
    const int d2 = digito(base, cnpj, 3, 2 * d1);
    return d1 == g1.unicode() - u'0' && d2 == g2.unicode() - u'0';
}

QString formatarCpfCnpj(const QString& texto)
{
    const QString s = normalizarCpfCnpj(texto);
    if (s.size() == kTamanhoCpf)
        return s.mid(0, 3) + u'.' + s.mid(3, 3) + u'.' + s.mid(6, 3) + u'-' + s.mid(9, 2);
    if (s.size() == kTamanhoCnpj)
        return s.mid(0, 2) + u'.' + s.mid(2, 3) + u'.' + s.mid(5, 3) + u'/' + s.mid(8, 4) + u'-' + s.mid(12, 2);
    return s;
}

CampoCpfCnpj verificarCampoCpfCnpj(const QString& texto)
{
    CampoCpfCnpj r;
    r.armazenado = normalizarCpfCnpj(texto);
    r.exibido = r.armazenado;
    if (r.armazenado.isEmpty())
        return r;
    if (!validaCpfCnpj(r.armazenado)) {
        r.valido = false;
        r.mensagem
            = r.armazenado.size() <= kTamanhoCpf ? QStringLiteral("CPF inválido") : QStringLiteral("CNPJ inválido");
        return r;
    }
    r.exibido = formatarCpfCnpj(r.armazenado);
    return r;
}

} // namespace contacts
