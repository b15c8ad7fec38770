#pragma once

// Texts with numbers in them ("FV/9/2024" before "FV/10/2024"): Polish collation with digit runs
// read as numbers and case ignored. Document numbers sort this way, in lists and in the store.
#include <QStringView>

#include <string_view>

// Negative, zero or positive as a comes before, with, or after b. Two texts written alike but
// for the values of their digit runs are ordered by those values without the collator, which is
// slow to open and to ask; any other pair goes to the collator.
int compareNumericTexts(QStringView a, QStringView b);

// The same order of UTF-8 texts (as the store hands them to its collation).
int compareNumericUtf8Texts(std::string_view a, std::string_view b);

// The same order, always asked of the collator.
int collateNumericTexts(QStringView a, QStringView b);
