#include "TextFold.h"

#include <QChar>
#include <QVarLengthArray>

#include <array>

namespace data::textfold {

namespace {

// Latin-1 supplement and Latin Extended-A are folded from a table built once;
// other letters go through Unicode decomposition.
struct FoldTable
{
    std::array<char16_t, 0x250> map{};
    FoldTable()
    {
        for (char16_t c = 0; c < map.size(); ++c)
            map[c] = slowFold(c);
    }
    static char16_t slowFold(char16_t c)
    {
        if (c < 0x80)
            return (c >= 'a' && c <= 'z') ? char16_t(c - 32) : c;
        QChar qc(c);
        if (c == 0xDF) // sharp s stays itself
            return c;
        QString d = qc.decomposition();
        if (!d.isEmpty() && qc.decompositionTag() == QChar::Canonical)
            qc = d.at(0);
        return qc.toUpper().unicode();
    }
};

const FoldTable& table()
{
    static const FoldTable t;
    return t;
}

} // namespace

char16_t foldChar(char16_t c)
{
    if (c < 0x80)
        return (c >= 'a' && c <= 'z') ? char16_t(c - 32) : c;
    if (c < 0x250)
        return table().map[c];
    return FoldTable::slowFold(c);
}

int compare(QStringView a, QStringView b)
{
    const qsizetype n = std::min(a.size(), b.size());
    const char16_t* pa = reinterpret_cast<const char16_t*>(a.data());
    const char16_t* pb = reinterpret_cast<const char16_t*>(b.data());
    for (qsizetype i = 0; i < n; ++i) {
        if (pa[i] == pb[i])
            continue;
        const char16_t fa = foldChar(pa[i]);
        const char16_t fb = foldChar(pb[i]);
        if (fa != fb)
            return fa < fb ? -1 : 1;
    }
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

int compareUtf8(const char* a, int lenA, const char* b, int lenB)
{
    // ASCII fast path: fold byte by byte until a non-ASCII byte shows up.
    const int n = std::min(lenA, lenB);
    int i = 0;
    for (; i < n; ++i) {
        const unsigned char ca = static_cast<unsigned char>(a[i]);
        const unsigned char cb = static_cast<unsigned char>(b[i]);
        if ((ca | cb) & 0x80)
            break;
        if (ca == cb)
            continue;
        const unsigned char fa = (ca >= 'a' && ca <= 'z') ? ca - 32 : ca;
        const unsigned char fb = (cb >= 'a' && cb <= 'z') ? cb - 32 : cb;
        if (fa != fb)
            return fa < fb ? -1 : 1;
    }
    if (i == n) {
        if (lenA == lenB)
            return 0;
        return lenA < lenB ? -1 : 1;
    }
    // Back up to the start of a UTF-8 sequence and compare the rest as UTF-16.
    while (i > 0 && (static_cast<unsigned char>(a[i]) & 0xC0) == 0x80)
        --i;
    const QString sa = QString::fromUtf8(a + i, lenA - i);
    const QString sb = QString::fromUtf8(b + i, lenB - i);
    return compare(sa, sb);
}

QString fold(QStringView s)
{
    QString r(s.size(), Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(r.data());
    const char16_t* in = reinterpret_cast<const char16_t*>(s.data());
    for (qsizetype i = 0; i < s.size(); ++i)
        out[i] = foldChar(in[i]);
    return r;
}

namespace {

bool likeFrom(const char16_t* t, qsizetype tn, const char16_t* p, qsizetype pn, char16_t esc)
{
    qsizetype ti = 0, pi = 0;
    qsizetype starP = -1, starT = 0;
    while (ti < tn) {
        if (pi < pn) {
            char16_t pc = p[pi];
            if (esc && pc == esc && pi + 1 < pn) {
                if (foldChar(p[pi + 1]) == foldChar(t[ti])) {
                    pi += 2;
                    ++ti;
                    continue;
                }
            } else if (pc == '%' || pc == '*') {
                starP = pi++;
                starT = ti;
                continue;
            } else if (pc == '_' || pc == '?' || foldChar(pc) == foldChar(t[ti])) {
                ++pi;
                ++ti;
                continue;
            }
        }
        if (starP < 0)
            return false;
        pi = starP + 1;
        ti = ++starT;
    }
    while (pi < pn && (p[pi] == '%' || p[pi] == '*'))
        ++pi;
    return pi == pn;
}

} // namespace

bool like(QStringView text, QStringView pattern, char16_t escape)
{
    return likeFrom(reinterpret_cast<const char16_t*>(text.data()), text.size(),
                    reinterpret_cast<const char16_t*>(pattern.data()), pattern.size(), escape);
}

} // namespace data::textfold
