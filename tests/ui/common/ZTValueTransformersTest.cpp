// The conversions between what the forms' controls hold and what the objects store.
#include "ui/common/ZTValueTransformers.h"

#include <gtest/gtest.h>

using namespace ZTValueTransformers;

// languageName treats only code 1 as "Angielski"; every other value, including an empty QVariant,
// falls back to "Polski".
TEST(ZTValueTransformers, LanguageAndSingleElementListsGoBothWays)
{
    EXPECT_EQ(languageName(1), QStringLiteral("Angielski"));
    for (const QVariant &other : {QVariant(0), QVariant(2), QVariant()})
        EXPECT_EQ(languageName(other), QStringLiteral("Polski"));
    EXPECT_EQ(languageCode(QStringLiteral("Angielski")), 1);
    EXPECT_EQ(languageCode(QStringLiteral("Polski")), 0);
    // A name it does not know gives code 0, the same code as Polish.
    EXPECT_EQ(languageCode(QStringLiteral("Niemiecki")), 0);

    // One Error is shared by the calls below; the calls on values of the right kind must leave it
    // null, so later messages come only from the wrong-kind calls.
    Error error;
    EXPECT_EQ(stringToArray(QStringLiteral("jan@example.pl"), &error), QVariantList{QStringLiteral("jan@example.pl")});
    EXPECT_TRUE(stringToArray(QStringLiteral("  "), &error).isEmpty());
    EXPECT_TRUE(error.isNull());
    // Only the first element is kept, and an empty list gives an empty string.
    EXPECT_EQ(arrayToString(QVariantList{QStringLiteral("a"), QStringLiteral("b")}, &error), QStringLiteral("a"));
    EXPECT_EQ(arrayToString(QVariantList{}, &error), QString());
    EXPECT_TRUE(error.isNull());
    // Values of the wrong kind are refused with a message that names them.
    stringToArray(QVariant(12), &error);
    EXPECT_EQ(error.localizedDescription(), QStringLiteral("Value (12) does not respond to -characterAtIndex:."));
    // Reset, so the second message cannot be one left over from the first call.
    error = Error();
    arrayToString(QStringLiteral("x"), &error);
    EXPECT_EQ(error.localizedDescription(), QStringLiteral("Value (x) does not respond to -objectAtIndex:."));

    // True only for exactly one selected entry: none or two give false.
    EXPECT_TRUE(oneSelected({1}));
    EXPECT_FALSE(oneSelected({}));
    EXPECT_FALSE(oneSelected({1, 2}));
}
