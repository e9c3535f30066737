#pragma once

#include <QString>
#include <QStringView>

// Text comparison as the original database engine did it: without regard to
// case, accented letters equal to their plain letters ("joão" = "JOÃO" =
// "JOAO"). Used by the SQL collation, by LIKE, and by the filters, sorts and
// locates that data sets evaluate in memory, so that all of them agree.
namespace data::textfold {

// The folded form of one UTF-16 code unit: upper case, accents removed.
char16_t foldChar(char16_t c);

// Compares two texts folded; <0, 0, >0. Ties between texts that fold equal
// are left equal (ordering of "joão" and "JOAO" is unspecified, as before).
int compare(QStringView a, QStringView b);
// The same over UTF-8 bytes, without building QStrings for plain ASCII.
int compareUtf8(const char* a, int lenA, const char* b, int lenB);

QString fold(QStringView s);

// LIKE of the original dialect: "%" and "*" match any run of characters,
// "_" and "?" one character; folded comparison. escape: 0 for none.
bool like(QStringView text, QStringView pattern, char16_t escape = 0);

} // namespace data::textfold
