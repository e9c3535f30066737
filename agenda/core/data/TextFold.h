#pragma once

#include <QString>
#include <QStringView>

// Text comparison as the original database engine did it: without regard to
// case, accented letters included ("joão" = "JOÃO"), while an accent still
// makes a difference ("joao" <> "joão"). In order, an accented letter sits
// next to its plain letter ("Álvares" before "Amanda"): texts are ordered by
// their letters without accents first, and by the accents only when that
// ties. Used by the SQL collation, by LIKE, and by the filters, sorts and
// locates that data sets evaluate in memory, so that all of them agree.
namespace data::textfold {

// Upper case, accents kept.
char16_t caseFold(char16_t c);
// Upper case, accents removed (the primary order).
char16_t baseFold(char16_t c);

// <0, 0, >0.
int compare(QStringView a, QStringView b);
// The same over UTF-8 bytes, without building QStrings for plain ASCII.
int compareUtf8(const char* a, int lenA, const char* b, int lenB);

// The case-folded form: equal for texts that compare equal.
QString fold(QStringView s);

// LIKE of the original dialect: "%" and "*" match any run of characters,
// "_" and "?" one character; letters compared without regard to case.
// escape: 0 for none.
bool like(QStringView text, QStringView pattern, char16_t escape = 0);

} // namespace data::textfold
