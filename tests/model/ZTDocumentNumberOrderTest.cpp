#include "model/ZTDocumentNumberOrder.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QString>

namespace {

int sign(int order)
{
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

// A document number as a user's pattern makes it, followed by its issue time, as the sort key
// is: prefixes, separators, numbers with and without leading zeros, now and then a Polish
// letter, a space or a number too long to be read as one.
QString randomNumber(QRandomGenerator &random)
{
    static const QStringList pieces{u"FV"_qs, u"fv"_qs, u"PF"_qs, u"/"_qs,  u"-"_qs, u"."_qs,  u" "_qs,
                                    u"KOR"_qs, u"Ł"_qs,  u"ż"_qs,  u"0"_qs,  u"00"_qs, u"A"_qs, u"a"_qs};
    QString text;
    const int parts = 1 + int(random.bounded(6));
    for (int p = 0; p < parts; ++p) {
        if (random.bounded(2) == 0)
            text += pieces.at(random.bounded(pieces.size()));
        else if (random.bounded(40) == 0)
            text += QString(31 + int(random.bounded(5)), u'7');
        else
            text += QString::number(random.bounded(130));
    }
    if (random.bounded(2) == 0)
        text += QString::number(7.3e8 + random.bounded(5) * 86400.0, 'f', 6);
    return text;
}

} // namespace

TEST(DocumentNumberOrder, AgreesWithTheCollatorOnWrittenCases)
{
    const struct
    {
        const char16_t *a;
        const char16_t *b;
        int order;
    } cases[] = {
        {u"FV/9/2024", u"FV/10/2024", -1},
        {u"FV/10/2024", u"FV/9/2024", 1},
        {u"1", u"2", -1},
        {u"10", u"9", 1},
        {u"FV/1/2024", u"FV/1/2025", -1},
        {u"fv/3", u"FV/10", -1},  // case ignored
        {u"FV/007", u"FV/8", -1}, // leading zeros left out
        {u"FV/01", u"FV/1", 0},   // the same value written two ways: the collation finds them equal
        {u"FV/1", u"FV/1", 0},
        {u"FV/1", u"PF/1", -1},
        {u"FV/1", u"FV/1/A", -1},
        {u"FV 2", u"FV/1", -1},   // a space before a slash
        {u"Ł/1", u"M/1", -1},     // Polish letters in their place
        {u"ŁA/9", u"ŁA/10", -1},
        {u"5737063400.000000", u"12737063400.000000", -1},
        {u"FV/1.5", u"FV/1.10", -1},
    };
    for (const auto &c : cases) {
        const QString a = QString::fromUtf16(c.a);
        const QString b = QString::fromUtf16(c.b);
        SCOPED_TRACE(a.toStdString() + " vs " + b.toStdString());
        EXPECT_EQ(sign(collateDocumentNumbers(a, b)), c.order);
        EXPECT_EQ(sign(compareDocumentNumbers(a, b)), c.order);
        // As the store's collation is handed them: UTF-8 bytes.
        EXPECT_EQ(sign(compareNumericUtf8Texts(a.toStdString(), b.toStdString())), c.order);
    }
}

TEST(DocumentNumberOrder, AgreesWithTheCollatorOnManyGeneratedNumbers)
{
    QRandomGenerator random(20261213);
    int quick = 0;
    for (int round = 0; round < 20000; ++round) {
        const QString a = randomNumber(random);
        // Half the pairs share the pattern and differ in a number, as the numbers of one series do.
        QString b = a;
        if (round % 2 == 0) {
            b = randomNumber(random);
        } else {
            const qsizetype at = b.indexOf(QRegularExpression(u"\\d+"_qs));
            if (at >= 0)
                b.replace(at, 1, QString::number(random.bounded(10)));
            ++quick;
        }
        SCOPED_TRACE(a.toStdString() + " vs " + b.toStdString());
        ASSERT_EQ(sign(compareDocumentNumbers(a, b)), sign(collateDocumentNumbers(a, b)));
        ASSERT_EQ(sign(compareNumericUtf8Texts(a.toStdString(), b.toStdString())), sign(collateDocumentNumbers(a, b)));
    }
    EXPECT_GT(quick, 0);
}
