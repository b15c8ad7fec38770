// The printed figures read back from the PDF as an accountant reads them: every line and every
// VAT summary row has net + VAT = gross, and every "Razem" row is the sum of the rows above it.
#include "../model/DocumentTestSupport.h"
#include "PdfTestSupport.h"

#include "output/ZTDocumentAttributesRepresentation.h"
#include "output/ZTDocumentRendering.h"
#include "output/ZTDocumentRepresentationFactory.h"

#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

Decimal dec(const char *text)
{
    return Decimal::parse(QString::fromLatin1(text));
}

// "1 234,56" and "-0,07" as printed.
Decimal money(QString text)
{
    text.remove(QLatin1Char(' ')).remove(QChar(0x00A0)).remove(QChar(0x202F)).replace(QLatin1Char(','), QLatin1Char('.'));
    return Decimal::parse(text);
}

const QString kMoney = QStringLiteral(R"((-?\d{1,3}(?:[  ]\d{3})*,\d{2}))");
const QString kRate = QStringLiteral(R"((?:\d+(?:,\d+)?%|zw|np|oo))");

struct Row
{
    Decimal net, vat, gross;
    QString rate; // as printed: "23%", "zw"; empty where the row prints none
};

struct PrintedFigures
{
    QList<Row> lines;                      // item rows
    QList<QPair<QList<Row>, Row>> tables;  // summary rows with their "Razem" row
    QString text;
};

// Reads the item rows (position first, then the net value, the rate and the VAT and gross at the
// end) and the summary tables (a rate and three amounts; "Razem" and three amounts ends a table).
// Two summary tables may stand side by side: a row belongs to the one in its half of the page.
PrintedFigures readFigures(const QByteArray &pdf)
{
    QTemporaryDir dir;
    const QString path = PdfTest::writeTemp(dir, pdf);
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-q"), path, QStringLiteral("-")});
    process.waitForFinished(30000);
    PrintedFigures figures;
    figures.text = QString::fromUtf8(process.readAllStandardOutput());

    static const QRegularExpression itemRow(QStringLiteral(R"(^\s*\d+\s.*\s%1\s+(?:(%2)\s+)?%1\s+%1\s*$)").arg(kMoney, kRate));
    static const QRegularExpression summaryRow(
        QStringLiteral(R"((%1|Razem(?: / Total)?)\s+%2\s+%2\s+%2)").arg(kRate, kMoney));
    const QStringList lines = figures.text.split(QLatin1Char('\n'));
    qsizetype pageWidth = 0;
    for (const QString &line : lines)
        pageWidth = std::max(pageWidth, line.size());
    QMap<bool, QList<Row>> open; // by half of the page
    for (const QString &line : lines) {
        const QRegularExpressionMatch item = itemRow.match(line);
        if (item.hasMatch()) {
            figures.lines.append({money(item.captured(1)), money(item.captured(3)), money(item.captured(4)), item.captured(2)});
            continue;
        }
        for (auto it = summaryRow.globalMatch(line); it.hasNext();) {
            const QRegularExpressionMatch match = it.next();
            const bool rightHalf = match.capturedStart() > pageWidth * 2 / 5;
            const Row row{money(match.captured(2)), money(match.captured(3)), money(match.captured(4)), match.captured(1)};
            if (match.captured(1).startsWith(QStringLiteral("Razem"))) {
                figures.tables.append({open.value(rightHalf), row});
                open.remove(rightHalf);
            } else {
                open[rightHalf].append(row);
            }
        }
    }
    return figures;
}

} // namespace

class PrintedAmounts : public ZTDocumentTest
{
protected:
    ZTDocumentItem *grossLine(ZTDocument *document, const QString &name, const char *gross, const char *rate,
                              const char *quantity = "1")
    {
        ZTDocumentItem *item = document->addNewDocumentItem();
        item->setName(name);
        item->setQuantity(dec(quantity));
        item->setVatRateWithDescription(ZTVatRateWithDescription::fromText(QString::fromLatin1(rate)));
        item->setGrossPriceWithGrossBaseMarker({dec(gross), true});
        document->recalculateAllItems();
        return item;
    }

    static PrintedFigures printed(ZTDocument *document)
    {
        auto representation = ZTDocumentRepresentationFactory::originalRepresentationForDocument(document);
        EXPECT_TRUE(representation);
        if (!representation)
            return {};
        return readFigures(ZTDocumentRendering::pdfData(*representation));
    }

    // Every row adds up; every table's total is the sum of its rows; the expected totals of
    // each table, in the order printed.
    static void expectAddsUp(const PrintedFigures &figures, int lineCount, const QList<Row> &totals)
    {
        SCOPED_TRACE(figures.text.toStdString());
        EXPECT_EQ(figures.lines.size(), lineCount);
        for (const Row &line : figures.lines)
            EXPECT_EQ(line.net.add(line.vat), line.gross) << line.net << " + " << line.vat << " ≠ " << line.gross;
        ASSERT_EQ(figures.tables.size(), totals.size());
        for (qsizetype t = 0; t < figures.tables.size(); ++t) {
            const auto &[rows, total] = figures.tables.at(t);
            EXPECT_FALSE(rows.isEmpty());
            Row sum;
            for (const Row &row : rows) {
                EXPECT_EQ(row.net.add(row.vat), row.gross) << row.net << " + " << row.vat << " ≠ " << row.gross;
                sum = {sum.net + row.net, sum.vat + row.vat, sum.gross + row.gross};
            }
            EXPECT_EQ(total.net, sum.net);
            EXPECT_EQ(total.vat, sum.vat);
            EXPECT_EQ(total.gross, sum.gross);
            EXPECT_EQ(total.net, totals.at(t).net);
            EXPECT_EQ(total.vat, totals.at(t).vat);
            EXPECT_EQ(total.gross, totals.at(t).gross);
        }
    }

    // The lines printed at each rate of the first table add up to its row: their net values in
    // a net-based row, their gross values in a gross-based one.
    static void expectLinesMakeRows(const PrintedFigures &figures, bool grossBasedRows)
    {
        SCOPED_TRACE(figures.text.toStdString());
        ASSERT_FALSE(figures.tables.isEmpty());
        for (const Row &row : figures.tables.first().first) {
            Decimal sum;
            int lines = 0;
            for (const Row &line : figures.lines) {
                if (line.rate == row.rate) {
                    sum += grossBasedRows ? line.gross : line.net;
                    ++lines;
                }
            }
            EXPECT_GT(lines, 0) << row.rate.toStdString();
            EXPECT_EQ(sum, grossBasedRows ? row.gross : row.net) << row.rate.toStdString();
        }
    }
};

TEST_F(PrintedAmounts, GrossLineOf159_98StatesVat29_91)
{
    ZTDocument *invoice = draft(ZTDocument::kKindInvoice);
    grossLine(invoice, QStringLiteral("Czajnik"), "159.98", "23%");
    const PrintedFigures figures = printed(issued(invoice, QStringLiteral("FV/1/2026")));
    expectAddsUp(figures, 1, {{dec("130.07"), dec("29.91"), dec("159.98")}});
    EXPECT_EQ(figures.lines.value(0).vat, dec("29.91"));
}

TEST_F(PrintedAmounts, ThirtyNetLinesAndMixedRates)
{
    ZTDocument *screws = draft(ZTDocument::kKindInvoice);
    for (int i = 0; i < 30; ++i)
        addLine(screws, QStringLiteral("Śruba M%1").arg(i + 3), QStringLiteral("0.15"));
    // Each line prints 0,03 VAT; the rate's VAT is that of its sum, 4,50 × 23 % = 1,04.
    expectAddsUp(printed(issued(screws, QStringLiteral("FV/2/2026"))), 30, {{dec("4.5"), dec("1.04"), dec("5.54")}});

    ZTDocument *mixed = draft(ZTDocument::kKindInvoice);
    ZTDocumentItem *book = grossLine(mixed, QStringLiteral("Książka"), "39.99", "5%");
    grossLine(mixed, QStringLiteral("Kawa"), "24.27", "8%", "3");
    grossLine(mixed, QStringLiteral("Kubek"), "19.99", "23%");
    grossLine(mixed, QStringLiteral("Kubek"), "19.99", "23%");
    addLine(mixed, QStringLiteral("Porada"), QStringLiteral("100"), QStringLiteral("zw"));
    book->setDiscount(dec("0.05"));
    mixed->recalculateAllItems();
    expectAddsUp(printed(issued(mixed, QStringLiteral("FV/3/2026"))), 5,
                 {{dec("236.1"), dec("14.68"), dec("250.78")}});
}

TEST_F(PrintedAmounts, CorrectionBeforeAfterAndDifference)
{
    ZTDocument *invoice = draft(ZTDocument::kKindInvoice);
    grossLine(invoice, QStringLiteral("Czajnik"), "159.98", "23%");
    grossLine(invoice, QStringLiteral("Kawa"), "24.27", "8%", "3");
    issued(invoice, QStringLiteral("FV/4/2026"));
    ZTDocument *correction = ZTDocument::newDraftForCorrectiveInvoiceOfDocument(invoice);
    const QList<ZTDocumentItem *> corrected = correction->correctedDocumentItems();
    corrected[0]->setGrossPriceWithGrossBaseMarker({dec("137.50"), true});
    corrected[1]->setQuantity(Decimal(2));
    correction->setIssueReason(QStringLiteral("Zwrot części towaru"));
    correction->recalculate();
    const PrintedFigures figures = printed(issued(correction, QStringLiteral("FK/1/2026")));
    // Three rows a line: before, after, difference. Tables: before and difference side by side,
    // then after.
    expectAddsUp(figures, 6,
                 {{dec("197.49"), dec("35.3"), dec("232.79")},
                  {dec("-40.76"), dec("-5.99"), dec("-46.75")},
                  {dec("156.73"), dec("29.31"), dec("186.04")}});
    EXPECT_TRUE(figures.text.contains(QStringLiteral("Zwrot części towaru")));
}

// The printed lines of each rate add up to the printed row of that rate, in the rows' direction
// (net for net-based rows, gross for gross-based ones), and the rows to the totals, to the grosz.
TEST_F(PrintedAmounts, PrintedLinesAddUpToTheirRowsAndRowsToTheTotals)
{
    const auto netLines = [this](ZTDocument *document, int count, const char *price, const char *rate,
                                 const char *quantity = "1", const char *discount = nullptr) {
        for (int i = 0; i < count; ++i) {
            ZTDocumentItem *line = addLine(document, QStringLiteral("Pozycja %1").arg(i + 1), QString::fromLatin1(price),
                                           QString::fromLatin1(rate), QString::fromLatin1(quantity));
            if (discount)
                line->setDiscount(dec(discount));
        }
        document->recalculateAllItems();
    };
    const struct
    {
        const char *name;
        std::function<ZTDocument *()> make;
        bool grossBasedRows;
        int lines;
    } cases[] = {
        {"two lines of 0,5 × 1,25 at 23 %",
         [&] {
             ZTDocument *d = draft(ZTDocument::kKindInvoice);
             netLines(d, 2, "1.25", "23%", "0.5");
             return issued(d, QStringLiteral("FV/10/2026"));
         },
         false, 2},
        {"thirty lines of 0,02 net at 23 %",
         [&] {
             ZTDocument *d = draft(ZTDocument::kKindInvoice);
             netLines(d, 30, "0.02", "23%");
             return issued(d, QStringLiteral("FV/11/2026"));
         },
         false, 30},
        {"three-place quantities, a discount of the value, three rates",
         [&] {
             ZTDocument *d = draft(ZTDocument::kKindInvoice);
             netLines(d, 4, "3.33", "23%", "1.333", "0.07");
             netLines(d, 3, "19.99", "8%", "2.125");
             netLines(d, 2, "0.99", "5%", "7.777", "0.15");
             return issued(d, QStringLiteral("FV/12/2026"));
         },
         false, 9},
        {"a discount of the unit price",
         [&] {
             SettingsStore::standard().setValue(QStringLiteral("ZTDiscountCalculationFromUnitPrice"), true);
             ZTDocument *d = draft(ZTDocument::kKindInvoice);
             netLines(d, 5, "0.33", "23%", "7", "0.333");
             SettingsStore::standard().removeValue(QStringLiteral("ZTDiscountCalculationFromUnitPrice"));
             return issued(d, QStringLiteral("FV/13/2026"));
         },
         false, 5},
        {"gross-based lines",
         [&] {
             ZTDocument *d = draft(ZTDocument::kKindInvoice);
             for (int i = 0; i < 7; ++i)
                 grossLine(d, QStringLiteral("Kubek %1").arg(i), "19.99", i % 2 ? "8%" : "23%", "1.5");
             return issued(d, QStringLiteral("FV/14/2026"));
         },
         true, 7},
        {"EUR, VAT also in złoty",
         [&] {
             ZTDocument *d = draft(ZTDocument::kKindInvoice);
             d->setCurrency(QStringLiteral("EUR"));
             d->setExchangeRate(dec("4.2207"));
             d->setExchangeRateTable(QStringLiteral("011/A/NBP/2026"));
             netLines(d, 3, "333.333", "23%", "1.5");
             return issued(d, QStringLiteral("FV/15/2026"));
         },
         false, 3},
        {"an advance invoice: its rows come out of the amount received",
         [&] {
             ZTDocument *d = draft(ZTDocument::kKindAdvanceInvoice);
             netLines(d, 2, "1.25", "23%", "0.5");
             netLines(d, 3, "10.01", "8%");
             d->setDueDate(d->issueDate());
             return issued(d, QStringLiteral("FZ/1/2026"));
         },
         true, 5},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ZTDocument *document = c.make();
        ASSERT_TRUE(document->isIssued());
        const PrintedFigures figures = printed(document);
        const Decimal net = *document->totalNetValue(), vat = *document->totalVatValue(),
                      gross = *document->totalGrossValue();
        expectAddsUp(figures, c.lines, {{net, vat, gross}});
        expectLinesMakeRows(figures, c.grossBasedRows);
    }
}

// A final invoice after two advances states the order less what each advance stated at each
// rate; its printed lines (the order and the deductions) add up to those rows.
TEST_F(PrintedAmounts, AFinalInvoiceStatesTheOrderLessItsAdvancesRows)
{
    ZTDocument *first = draft(ZTDocument::kKindAdvanceInvoice);
    grossLine(first, QStringLiteral("Stół"), "1000.01", "23%");
    grossLine(first, QStringLiteral("Montaż"), "333.33", "8%");
    first->setDueDate(first->issueDate());
    issued(first, QStringLiteral("FZ/2/2026"));
    ZTDocument *second = ZTDocument::newDraftForAdvanceInvoiceOfDocument(first);
    second->availableItems().first()->setGrossPriceWithGrossBaseMarker({dec("2000.03"), true});
    second->recalculate();
    issued(second, QStringLiteral("FZ/3/2026"));
    ZTDocument *finalInvoice = ZTDocument::newDraftForFinalInvoiceOfDocument(second);
    issued(finalInvoice, QStringLiteral("FV/16/2026"));

    const ZTDocumentVatRateSummary firstRows = first->vatSummary(), secondRows = second->vatSummary();
    const ZTDocumentVatRateSummary finalRows = finalInvoice->vatSummary();
    ASSERT_EQ(finalRows.items().size(), 2);
    for (const ZTDocumentVatRateSummaryItem &row : finalRows.items()) {
        SCOPED_TRACE(row.description().toStdString());
        // What the lines of the order state at this rate, less each advance's stated row.
        ZTDocumentVatRateSummary order(finalInvoice->statesGrossBasedRows());
        for (ZTDocumentItem *line : finalInvoice->availableItems())
            if (!line->advancePart() && line->vatRate() == row.rate())
                order.addDocumentItem(*line);
        ZTStatedAmounts expected = order.items().isEmpty() ? ZTStatedAmounts{} : order.items().first().statedAmounts();
        for (const ZTDocumentVatRateSummary *advance : {&firstRows, &secondRows})
            for (const ZTDocumentVatRateSummaryItem &advanceRow : advance->items())
                if (advanceRow.hasSameRateAs(row))
                    expected = expected.minus(advanceRow.statedAmounts());
        EXPECT_EQ(row.statedAmounts(), expected);
    }
    const PrintedFigures figures = printed(finalInvoice);
    EXPECT_FALSE(figures.tables.isEmpty());
    expectLinesMakeRows(figures, finalInvoice->statesGrossBasedRows());
}

// A unit price with more than two places prints with them, so that price × quantity gives the
// printed value; prices in grosze keep two places.
TEST_F(PrintedAmounts, UnitPricesPrintTheirPlacesUpToFour)
{
    const struct
    {
        const char *value;
        const char *printed;
    } prices[] = {{"3.933", "3,933"}, {"10", "10,00"}, {"10.5", "10,50"}, {"1234.5678", "1 234,5678"},
                  {"0.33335", "0,3334"}, {"-2.125", "-2,125"}};
    for (const auto &p : prices)
        EXPECT_EQ(ZTDocumentAttributesRepresentation::formatUnitPrice(dec(p.value)), QString::fromUtf8(p.printed)) << p.value;

    ZTDocument *invoice = draft(ZTDocument::kKindInvoice);
    addLine(invoice, QStringLiteral("Drut"), QStringLiteral("3.933"), QStringLiteral("23%"), QStringLiteral("3"));
    const PrintedFigures figures = printed(issued(invoice, QStringLiteral("FV/17/2026")));
    EXPECT_TRUE(figures.text.contains(QStringLiteral("3,933"))) << figures.text.toStdString();
    ASSERT_EQ(figures.lines.size(), 1);
    EXPECT_EQ(figures.lines.first().net, dec("11.80"));
}
