// The prints of an order paid in two advances and settled by a final invoice, read back from the
// PDFs: the final invoice numbers its rows 1, 2, 3 … as printed, the order before what the
// advances took off it; the second advance lists the first as an earlier advance, settling none.
#include "CliCompanyFixture.h"

#include <QRegularExpression>

namespace {

class CliAdvancePrints : public CliCompanyFixture
{
protected:
    QString ok(const CliRun &run) const
    {
        EXPECT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
        return refOf(run);
    }

    QString derived(const QString &ref, const QString &as) const
    {
        return ok(document({QStringLiteral("derive"), ref, QStringLiteral("--as"), as}));
    }

    QString documentID(const QString &ref) const
    {
        return document({QStringLiteral("show"), ref}).object()[QStringLiteral("documentID")].toString();
    }
};

const QByteArray kOrder = R"("purchaser": {"name": "Hurtownia Stali sp. z o.o.", "nip": "7740001454",
                                           "address": "ul. Portowa 3\n80-001 Gdańsk"})";

// The rows of the printed table of lines: the number each begins with and the rest of it.
QList<QPair<int, QString>> numberedRows(const QString &layout)
{
    static const QRegularExpression row(QStringLiteral("^\\s*(\\d+)\\s{2,}(\\S.*)$"));
    QList<QPair<int, QString>> rows;
    for (const QString &line : layout.split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch match = row.match(line);
        if (match.hasMatch() && (line.contains(QStringLiteral("Stół")) || line.contains(QStringLiteral("Krzesło"))))
            rows.append({match.captured(1).toInt(), match.captured(2).simplified()});
    }
    return rows;
}

} // namespace

TEST_F(CliAdvancePrints, TheFinalInvoiceNumbersItsRowsAsPrintedAndTheSecondAdvanceSettlesNothing)
{
    const QString first = ok(create(R"({"kind": 32, )" + kOrder + R"(,
        "items": [{"name": "Stół dębowy", "quantity": "2", "netPrice": "500", "vatRate": "23%"},
                  {"name": "Krzesło", "quantity": "4", "netPrice": "100", "vatRate": "23%"}]})"));
    ok(issue(first));
    const QString second = derived(first, QStringLiteral("advance"));
    ok(set(second, R"({"items": [{"name": "Stół dębowy", "quantity": "2", "netPrice": "700", "vatRate": "23%"},
                                 {"name": "Krzesło", "quantity": "4", "netPrice": "150", "vatRate": "23%"}]})"));
    ok(issue(second));
    const QString final = derived(second, QStringLiteral("final"));
    ok(set(final, R"({"items": [{"name": "Stół dębowy", "quantity": "2", "netPrice": "1850", "vatRate": "23%"},
                                {"name": "Krzesło", "quantity": "4", "netPrice": "400", "vatRate": "23%"}]})"));
    ok(issue(final));
    const QString firstID = documentID(first);
    const QString secondID = documentID(second);

    const QString finalPrint = printed(final, true);
    const QList<QPair<int, QString>> rows = numberedRows(finalPrint);
    ASSERT_EQ(rows.size(), 6) << finalPrint.toStdString();
    for (int i = 0; i < rows.size(); ++i)
        EXPECT_EQ(rows[i].first, i + 1) << rows[i].second.toStdString();
    // The order first, then each advance's deduction.
    EXPECT_TRUE(rows[0].second.startsWith(QStringLiteral("Stół dębowy"))) << rows[0].second.toStdString();
    EXPECT_TRUE(rows[1].second.startsWith(QStringLiteral("Krzesło"))) << rows[1].second.toStdString();
    for (int i = 0; i < rows.size(); ++i)
        EXPECT_EQ(rows[i].second.contains(QStringLiteral("(zaliczka")), i >= 2) << rows[i].second.toStdString();
    const QString finalText = finalPrint.simplified();
    EXPECT_TRUE(finalText.contains(QStringLiteral("ROZLICZONE FAKTURY ZALICZKOWE"), Qt::CaseInsensitive))
        << finalText.toStdString();
    EXPECT_TRUE(finalText.contains(firstID) && finalText.contains(secondID)) << finalText.toStdString();

    const QString secondPrint = printed(second, true);
    const QString secondText = secondPrint.simplified();
    EXPECT_TRUE(secondText.contains(QStringLiteral("Wcześniejsze zaliczki"), Qt::CaseInsensitive)) << secondText.toStdString();
    EXPECT_FALSE(secondText.contains(QStringLiteral("Rozliczone faktury zaliczkowe"), Qt::CaseInsensitive))
        << secondText.toStdString();
    EXPECT_TRUE(secondText.contains(firstID)) << secondText.toStdString();
    // Its own rows are the order's two lines, numbered as printed.
    const QList<QPair<int, QString>> advanceRows = numberedRows(secondPrint);
    ASSERT_EQ(advanceRows.size(), 2);
    EXPECT_EQ(advanceRows[0].first, 1);
    EXPECT_EQ(advanceRows[1].first, 2);
}
