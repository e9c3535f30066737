/*
 * Compares and matches text while ignoring letter case. caseFold upper-cases one UTF-16 unit, and
 * baseFold also replaces an accented letter by the first unit of its canonical decomposition. Both
 * use tables for units below 0x250, built on first use, and compute other units directly. compare,
 * compareUtf8 (used by the collation) and like are built on these folds.
 */
#include "TextFold.h"

#include <QChar>

#include <array>

namespace data::textfold {

namespace {

// ASCII is folded by hand; ß stays as it is, ÿ becomes Ÿ (0x178), and every other unit takes
// QChar::toUpper.
char16_t slowCase(char16_t c)
{
    if (c < 0x80)
        return (c >= 'a' && c <= 'z') ? char16_t(c - 32) : c;
    if (c == 0xDF || c == 0xFF) // sharp s and y-diaeresis have no single upper case here
        return c == 0xFF ? char16_t(0x178) : c;
    return QChar(c).toUpper().unicode();
}

// Folds case first, then takes the first unit of a canonical decomposition, so é becomes É and
// then E.
char16_t slowBase(char16_t c)
{
    const char16_t up = slowCase(c);
    if (up < 0x80)
        return up;
    const QChar qc(up);
    if (qc.decompositionTag() == QChar::Canonical) {
        const QString d = qc.decomposition();
        if (!d.isEmpty())
            return d.at(0).unicode();
    }
    return up;
}

// Latin-1 and Latin Extended-A, the letters of Portuguese and its neighbours.
struct Tables
{
    std::array<char16_t, 0x250> caseMap {};
    std::array<char16_t, 0x250> baseMap {};
    Tables()
    {
        for (char16_t c = 0; c < caseMap.size(); ++c) {
            caseMap[c] = slowCase(c);
            baseMap[c] = slowBase(c);
        }
    }
};

// A function-local static, so the tables are built once, on first use, with initialization that
// C++ makes thread-safe.
const Tables& tables()
{
    static const Tables t;
    return t;
}

} // namespace

char16_t caseFold(char16_t c)
{
    if (c < 0x80)
        return (c >= 'a' && c <= 'z') ? char16_t(c - 32) : c;
    if (c < 0x250)
        return tables().caseMap[c];
    return slowCase(c);
}

char16_t baseFold(char16_t c)
{
    if (c < 0x80)
        return (c >= 'a' && c <= 'z') ? char16_t(c - 32) : c;
    if (c < 0x250)
        return tables().baseMap[c];
    return slowBase(c);
}

// Primary order is baseFold unit by unit; length decides only when the common prefix agrees. After
// that, the first case-folded difference decides: "e" sorts before "é" because E < É, while "a"
// equals "A".
int compare(QStringView a, QStringView b)
{
    const qsizetype n = std::min(a.size(), b.size());
    const char16_t* pa = reinterpret_cast<const char16_t*>(a.data());
    const char16_t* pb = reinterpret_cast<const char16_t*>(b.data());
    int secondary = 0;
    for (qsizetype i = 0; i < n; ++i) {
        if (pa[i] == pb[i])
            continue;
        const char16_t fa = baseFold(pa[i]);
        const char16_t fb = baseFold(pb[i]);
        if (fa != fb)
            return fa < fb ? -1 : 1;
        if (secondary == 0) {
            const char16_t ca = caseFold(pa[i]);
            const char16_t cb = caseFold(pb[i]);
            if (ca != cb)
                secondary = ca < cb ? -1 : 1;
        }
    }
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    return secondary;
}

// Bytes below 0x80 are compared upper-cased in place. At the first non-ASCII byte in either
// string, the rest of both is decoded from that offset and passed to compare. The ASCII prefix
// agreed after folding, so it cannot change the result.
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

// Case-folds unit by unit into a string of the same length; accents are kept.
QString fold(QStringView s)
{
    QString r(s.size(), Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(r.data());
    const char16_t* in = reinterpret_cast<const char16_t*>(s.data());
    for (qsizetype i = 0; i < s.size(); ++i)
        out[i] = caseFold(in[i]);
    return r;
}

namespace {

// Greedy match with one backtrack point. On a mismatch, the scan returns to just after the last %
// or * and lets it absorb one more text unit; with no wildcard seen, the match fails. Pattern
// "a%c" against "abbc" retries until % covers "bb". An escape makes the next pattern unit literal.
bool likeFrom(const char16_t* t, qsizetype tn, const char16_t* p, qsizetype pn, char16_t esc)
{
    qsizetype ti = 0, pi = 0;
    qsizetype starP = -1, starT = 0;
    while (ti < tn) {
        if (pi < pn) {
            const char16_t pc = p[pi];
            if (esc && pc == esc && pi + 1 < pn) {
                if (caseFold(p[pi + 1]) == caseFold(t[ti])) {
                    pi += 2;
                    ++ti;
                    continue;
                }
            } else if (pc == '%' || pc == '*') {
                starP = pi++;
                starT = ti;
                continue;
            } else if (pc == '_' || pc == '?' || caseFold(pc) == caseFold(t[ti])) {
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
