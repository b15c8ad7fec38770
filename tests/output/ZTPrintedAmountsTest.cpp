// The printed figures read back from the PDF as an accountant reads them: every line and every
// VAT summary row has net + VAT = gross, and every "Razem" row is the sum of the rows above it.
#include "../model/DocumentTestSupport.h"
#include "PdfTestSupport.h"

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

    static const QRegularExpression itemRow(QStringLiteral(R"(^\s*\d+\s.*\s%1\s+(?:%2\s+)?%1\s+%1\s*$)").arg(kMoney, kRate));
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
            figures.lines.append({money(item.captured(1)), money(item.captured(2)), money(item.captured(3))});
            continue;
        }
        for (auto it = summaryRow.globalMatch(line); it.hasNext();) {
            const QRegularExpressionMatch match = it.next();
            const bool rightHalf = match.capturedStart() > pageWidth * 2 / 5;
            const Row row{money(match.captured(2)), money(match.captured(3)), money(match.captured(4))};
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
