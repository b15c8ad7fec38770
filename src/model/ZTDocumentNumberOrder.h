#pragma once

// The order of document numbers: Polish collation with digits read as numbers and case ignored,
// so that "FV/9/2024" comes before "FV/10/2024".
#include <QStringView>

// Negative, zero or positive as a comes before, with, or after b. Two numbers written alike but
// for the values of their digit runs are ordered by those values without the collator, which is
// slow to open and to ask; any other pair goes to the collator.
int compareDocumentNumbers(QStringView a, QStringView b);

// The same order, always asked of the collator.
int collateDocumentNumbers(QStringView a, QStringView b);
