// The e-invoice schema shipped with the program: an official sample passes, a file with its sums
// out of the schema's order fails naming the element, and nothing is read over the network (the
// tests run offline, so a schema that reached for its imports there would not load).
#include "output/ZTKsefSchema.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

QByteArray sample()
{
    QFile file(QStringLiteral(TOLVANA_KSEF_SCHEMA_DIR) + QStringLiteral("/samples/FA_3_Przykład_1.xml"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

} // namespace

TEST(ZTKsefSchema, TellsAValidFileFromOneTheSystemWouldReject)
{
    const QByteArray official = sample();
    ASSERT_TRUE(official.contains("<P_15>"));
    QByteArray reordered = official;
    // 0 % at home after supplies outside Poland: the order an earlier writer had.
    reordered.replace("<P_15>", "<P_13_8>1.00</P_13_8><P_13_6_1>1.00</P_13_6_1><P_15>");
    QByteArray badValue = official;
    badValue.replace("<KodWaluty>PLN</KodWaluty>", "<KodWaluty>ZŁ</KodWaluty>");
    const struct
    {
        const char *label;
        QByteArray xml;
        QString named; // empty: valid
    } cases[] = {
        {"the official sample", official, QString()},
        {"sums out of order", reordered, QStringLiteral("element „P_13_6_1”")},
        {"a currency the schema has not", badValue, QStringLiteral("element „KodWaluty”")},
        {"not XML", QByteArray("<Faktura>"), QStringLiteral("plik nie jest poprawnym XML-em")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        Error error;
        const bool valid = ZTKsefSchema::validate(c.xml, error);
        EXPECT_EQ(valid, c.named.isEmpty()) << error.message().toStdString();
        if (!c.named.isEmpty()) {
            EXPECT_TRUE(error.message().startsWith(QStringLiteral("Plik e-Faktury nie jest zgodny ze schematem FA(3)")))
                << error.message().toStdString();
            EXPECT_TRUE(error.message().contains(c.named)) << error.message().toStdString();
        }
    }
}
