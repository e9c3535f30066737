/*
 * Splits a definition list at its top-level commas in one pass over the characters. Parenthesis
 * depth and the mark that would end the current quoted text are tracked, so commas inside either
 * stay in the current piece.
 */
#include "SplitDefinitions.h"

namespace data::detail {

QStringList splitDefinitions(const QString& body, NameQuotes quotes)
{
    // Maps an opening mark to the mark that closes it, or to a null QChar when c opens nothing.
    // Brackets and backquotes count only for NameQuotes::File.
    const auto closing = [quotes](QChar c) -> QChar {
        if (c == QLatin1Char('\'') || c == QLatin1Char('"'))
            return c;
        if (quotes == NameQuotes::File) {
            if (c == QLatin1Char('['))
                return QLatin1Char(']');
            if (c == QLatin1Char('`'))
                return c;
        }
        return {};
    };
    QStringList parts;
    int depth = 0;
    QChar quote; // the mark that ends the quoted text we are in
    QString cur;
    for (QChar c : body) {
        if (!quote.isNull()) {
            cur += c;
            if (c == quote)
                quote = QChar();
            continue;
        }
        quote = closing(c);
        if (!quote.isNull()) {
            cur += c;
            continue;
        }
        if (c == QLatin1Char('('))
            ++depth;
        else if (c == QLatin1Char(')'))
            --depth;
        if (c == QLatin1Char(',') && depth == 0) {
            parts << cur.trimmed();
            cur.clear();
            continue;
        }
        cur += c;
    }
    if (!cur.trimmed().isEmpty())
        parts << cur.trimmed();
    return parts;
}

} // namespace data::detail
