/*
 * Renders issued invoices with the document pdf, document html and export pdf commands and reads
 * the results back. Each test starts with a company whose default seller is completed, so invoices
 * can be issued. issuedInvoice writes a fixed description, numbered FV/1/2024 and dated
 * 2024-05-10, then creates and issues it; pdf adds the output path. PDFs are checked through
 * PdfFiles: qpdfCheck for structure, pages for per-page text, and layoutText for column layout.
 * The checks cover page headers, original, copy and duplicate labels, HTML escaping, refused
 * options, the correction reason, store closing and text wrapping.
 */
#include "CliTestFixture.h"
#include "PdfFiles.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace {

// pdftotext's pages of a written PDF, with their white space made single.
QStringList pagesOf(const QString &path)
{
    // Whitespace is made single so that phrases broken across lines compare with plain single
    // spaces.
    QStringList pages = PdfFiles::pages(path);
    for (QString &page : pages)
        page = page.simplified();
    return pages;
}

// A result of 0 means the PDF passed the structure check.
int qpdfCheck(const QString &path) { return PdfFiles::qpdfCheck(path); }

class CliRendering : public CliTestFixture
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_EQ(cli({QStringLiteral("company"), QStringLiteral("add"), QStringLiteral("1234563218")}).exitCode, 0);
        // The default seller must be complete before any invoice can be issued.
        completeDefaultSeller();
    }

    // An issued invoice FV/1/2024 with `lines` lines for the given purchaser.
    QString issuedInvoice(int lines, const QString &purchaser = QStringLiteral("ACME sp. z o.o."))
    {
        // Each line has net 100 at 23%, so it is 123,00 gross.
        QJsonArray items;
        for (int i = 1; i <= lines; ++i)
            items.append(QJsonObject{{QStringLiteral("name"), QStringLiteral("Pozycja %1").arg(i)},
                                     {QStringLiteral("quantity"), QStringLiteral("1")},
                                     {QStringLiteral("netPrice"), QStringLiteral("100")},
                                     {QStringLiteral("vatRate"), QStringLiteral("23%")}});
        // The fixed dates and custom number make prints show FV/1/2024 and give the issue date
        // that duplicate dates are checked against.
        const QJsonObject description{
            {QStringLiteral("kind"), 1},
            {QStringLiteral("issueDate"), QStringLiteral("2024-05-10")},
            {QStringLiteral("sellDate"), QStringLiteral("2024-05-10")},
            {QStringLiteral("documentID"), QStringLiteral("FV/1/2024")},
            {QStringLiteral("useCustomDocumentID"), true},
            {QStringLiteral("paymentType"), QStringLiteral("Przelew")},
            {QStringLiteral("purchaser"), QJsonObject{{QStringLiteral("name"), purchaser},
                                                      {QStringLiteral("nip"), QStringLiteral("5260250274")},
                                                      {QStringLiteral("address"), QStringLiteral("ul. Długa 1, Gdańsk")}}},
            {QStringLiteral("items"), items}};
        // The same invoice.json is overwritten on each call and closed before the CLI reads it.
        const QString path = dir.filePath(QStringLiteral("invoice.json"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QJsonDocument(description).toJson());
        file.close();
        const CliRun created = cli({QStringLiteral("document"), QStringLiteral("create"), QStringLiteral("--json"), path});
        // EXPECT is used rather than ASSERT because this helper returns a value.
        EXPECT_EQ(created.exitCode, 0) << created.out.toStdString() << created.err.toStdString();
        const QString ref = created.object()[QStringLiteral("ref")].toString();
        const CliRun issued = cli({QStringLiteral("document"), QStringLiteral("issue"), ref});
        EXPECT_EQ(issued.exitCode, 0) << issued.out.toStdString();
        return ref;
    }

    CliRun pdf(const QString &ref, QStringList options, const QString &name = QStringLiteral("out.pdf"))
    {
        // The options go after the ref, and the -o path is always last.
        return cli(QStringList{QStringLiteral("document"), QStringLiteral("pdf"), ref} + options +
                   QStringList{QStringLiteral("-o"), dir.filePath(name)});
    }
};

TEST_F(CliRendering, LongInvoiceNumbersItsPagesInTheHeader)
{
    // 90 lines fill three pages, each headed "FV/1/2024 - strona i z 3".
    const QString ref = issuedInvoice(90);
    const CliRun run = pdf(ref, {QStringLiteral("--version"), QStringLiteral("original")});
    ASSERT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
    const QString path = dir.filePath(QStringLiteral("out.pdf"));
    EXPECT_EQ(qpdfCheck(path), 0);
    const QStringList pages = pagesOf(path);
    // The page count reported in the JSON must equal what pdftotext finds.
    EXPECT_EQ(run.object()[QStringLiteral("pages")].toInt(), pages.size());
    ASSERT_EQ(pages.size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(pages[i].contains(QStringLiteral("FV/1/2024 - strona %1 z 3").arg(i + 1))) << pages[i].toStdString();
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Pozycja 1 ")));
    // The last page carries the total, 90 × 123,00 = 11 070,00, with a space as thousands
    // separator.
    EXPECT_TRUE(pages[2].contains(QStringLiteral("11 070,00"))) << pages[2].toStdString(); // 90 × 123,00
}

// The rendering commands end without the engine's orderly shutdown: what they print and write
// must be complete by then, and the company's store closed (its journal files gone).
TEST_F(CliRendering, ARenderingCommandEndsWithItsOutputWrittenAndTheStoreClosed)
{
    const QString ref = issuedInvoice(3);
    // Searches the temporary directory recursively, hidden files included, for "-wal" and "-shm"
    // files; an empty list means the store was closed.
    const auto journals = [this] {
        QStringList found;
        QDirIterator it(dir.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (path.endsWith(QStringLiteral("-wal")) || path.endsWith(QStringLiteral("-shm")))
                found << path;
        }
        return found;
    };
    const CliRun one = pdf(ref, {QStringLiteral("--version"), QStringLiteral("original")});
    ASSERT_EQ(one.exitCode, 0) << one.err.toStdString();
    EXPECT_EQ(one.object()[QStringLiteral("pages")].toInt(), 1) << one.out.toStdString();
    // bytes must equal the file's size on disk, so the file was fully written before the command
    // ended.
    EXPECT_EQ(one.object()[QStringLiteral("bytes")].toInteger(), QFileInfo(dir.filePath(QStringLiteral("out.pdf"))).size());
    EXPECT_EQ(journals(), QStringList());

    const QString folder = dir.filePath(QStringLiteral("folder"));
    // export pdf writes one file per ref into the folder and lists each path.
    const CliRun many = cli({QStringLiteral("export"), QStringLiteral("pdf"), QStringLiteral("--folder"), folder, ref});
    ASSERT_EQ(many.exitCode, 0) << many.err.toStdString();
    const QJsonArray written = many.object()[QStringLiteral("files")].toArray();
    ASSERT_EQ(written.size(), 1) << many.out.toStdString();
    EXPECT_EQ(qpdfCheck(written.at(0)[QStringLiteral("path")].toString()), 0);
    EXPECT_EQ(journals(), QStringList());
}

TEST_F(CliRendering, BothGivesTheOriginalsPagesThenTheCopys)
{
    // With this setting, "both" on a two-line invoice yields two pages, the original's and then
    // the copy's.
    ASSERT_EQ(cli({QStringLiteral("settings"), QStringLiteral("set"), QStringLiteral("ZTShowOriginalAndCopyOnPrints"),
                   QStringLiteral("true")})
                  .exitCode,
              0);
    const QString ref = issuedInvoice(2);
    ASSERT_EQ(pdf(ref, {QStringLiteral("--version"), QStringLiteral("both")}).exitCode, 0);
    QStringList pages = pagesOf(dir.filePath(QStringLiteral("out.pdf")));
    ASSERT_EQ(pages.size(), 2);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("ORYGINAŁ")) && !pages[0].contains(QStringLiteral("KOPIA")));
    EXPECT_TRUE(pages[1].contains(QStringLiteral("KOPIA")) && !pages[1].contains(QStringLiteral("ORYGINAŁ")));

    // A duplicate re-issues the original with its date.
    ASSERT_EQ(pdf(ref, {QStringLiteral("--version"), QStringLiteral("original"), QStringLiteral("--duplicate-date"),
                        QStringLiteral("2024-06-01")})
                  .exitCode,
              0);
    pages = pagesOf(dir.filePath(QStringLiteral("out.pdf")));
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("DUPLIKAT z dnia 2024-06-01"))) << pages[0].toStdString();

    // Plain: no label at all (what mail attaches).
    ASSERT_EQ(pdf(ref, {QStringLiteral("--version"), QStringLiteral("plain")}).exitCode, 0);
    pages = pagesOf(dir.filePath(QStringLiteral("out.pdf")));
    ASSERT_EQ(pages.size(), 1);
    EXPECT_FALSE(pages[0].contains(QStringLiteral("ORYGINAŁ")) || pages[0].contains(QStringLiteral("KOPIA")));
}

TEST_F(CliRendering, HtmlCarriesThePurchasersTextEscaped)
{
    // A purchaser name holding markup, quotes and an ampersand.
    const QString ref = issuedInvoice(1, QStringLiteral("<b>Zakład \"Żuraw\" & Syn</b>"));
    const CliRun run = cli({QStringLiteral("document"), QStringLiteral("html"), ref, QStringLiteral("--version"),
                            QStringLiteral("original")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QString html = run.object()[QStringLiteral("html")].toString();
    // Each special character comes out as an entity, and no raw tag is left.
    EXPECT_TRUE(html.contains(QStringLiteral("&lt;b&gt;Zakład &quot;Żuraw&quot; &amp; Syn&lt;/b&gt;")));
    EXPECT_FALSE(html.contains(QStringLiteral("<b>Zakład")));
    EXPECT_TRUE(html.contains(QStringLiteral("FV/1/2024")));

    // Printed, the same name reads literally.
    ASSERT_EQ(pdf(ref, {QStringLiteral("--version"), QStringLiteral("copy")}).exitCode, 0);
    // value(0) gives an empty string when there is no page, so the check fails instead of
    // crashing.
    EXPECT_TRUE(pagesOf(dir.filePath(QStringLiteral("out.pdf"))).value(0).contains(
        QStringLiteral("<b>Zakład \"Żuraw\" & Syn</b>")));
}

TEST_F(CliRendering, RefusesWrongRequests)
{
    const QString ref = issuedInvoice(1);
    // Exit code 2 is for usage errors: a missing --version, an unknown version, a missing -o, and
    // a duplicate date with the copy version. Exit code 1 is for requests refused on the data:
    // settlements on a non-margin invoice, an unknown ref, and a duplicate dated before issue.
    const struct
    {
        QStringList args;
        int exitCode;
    } cases[] = {
        {{QStringLiteral("document"), QStringLiteral("pdf"), ref, QStringLiteral("-o"), dir.filePath(QStringLiteral("x.pdf"))}, 2},
        {{QStringLiteral("document"), QStringLiteral("pdf"), ref, QStringLiteral("--version"), QStringLiteral("triple"),
          QStringLiteral("-o"), dir.filePath(QStringLiteral("x.pdf"))}, 2},
        {{QStringLiteral("document"), QStringLiteral("pdf"), ref, QStringLiteral("--version"), QStringLiteral("copy")}, 2},
        {{QStringLiteral("document"), QStringLiteral("pdf"), ref, QStringLiteral("--version"), QStringLiteral("copy"),
          QStringLiteral("--duplicate-date"), QStringLiteral("2024-06-01"), QStringLiteral("-o"), dir.filePath(QStringLiteral("x.pdf"))}, 2},
        // Only a margin invoice has a settlement sheet.
        {{QStringLiteral("document"), QStringLiteral("pdf"), ref, QStringLiteral("--version"), QStringLiteral("original"),
          QStringLiteral("--settlements"), QStringLiteral("-o"), dir.filePath(QStringLiteral("x.pdf"))}, 1},
        {{QStringLiteral("document"), QStringLiteral("html"), QStringLiteral("NO/SUCH/1"), QStringLiteral("--version"),
          QStringLiteral("original")}, 1},
        // A duplicate is never dated before its document (issued 2024-05-10).
        {{QStringLiteral("document"), QStringLiteral("pdf"), ref, QStringLiteral("--version"), QStringLiteral("original"),
          QStringLiteral("--duplicate-date"), QStringLiteral("2024-05-09"), QStringLiteral("-o"), dir.filePath(QStringLiteral("x.pdf"))}, 1},
    };
    for (const auto &c : cases) {
        const CliRun run = cli(c.args);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.args.join(QLatin1Char(' ')).toStdString() << "\n" << run.err.toStdString();
    }
    // No case may leave x.pdf behind.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("x.pdf"))));
}

TEST_F(CliRendering, CorrectionPrintsItsReason)
{
    const QString invoice = issuedInvoice(2);
    // derive --as corrective makes a correction of the invoice and returns its ref.
    const CliRun derived = cli({QStringLiteral("document"), QStringLiteral("derive"), invoice, QStringLiteral("--as"),
                                QStringLiteral("corrective")});
    ASSERT_EQ(derived.exitCode, 0) << derived.out.toStdString();
    const QString correction = derived.object()[QStringLiteral("ref")].toString();
    const QString path = dir.filePath(QStringLiteral("reason.json"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Setting position 2 to quantity 0 removes one 123,00 line, so the difference is -123,00.
    file.write(R"({"issueReason": "Zwrot jednej pozycji", "documentID": "FK/1/2024",
                  "items": [{"position": 2, "quantity": "0"}]})");
    file.close();
    const CliRun set = cli({QStringLiteral("document"), QStringLiteral("set"), correction, QStringLiteral("--json"), path});
    ASSERT_EQ(set.exitCode, 0) << set.out.toStdString();
    EXPECT_EQ(set.object()[QStringLiteral("issueReason")].toString(), QStringLiteral("Zwrot jednej pozycji"));
    ASSERT_EQ(cli({QStringLiteral("document"), QStringLiteral("issue"), correction}).exitCode, 0);
    ASSERT_EQ(pdf(correction, {QStringLiteral("--version"), QStringLiteral("original")}).exitCode, 0);
    const QString page = pagesOf(dir.filePath(QStringLiteral("out.pdf"))).value(0);
    EXPECT_TRUE(page.contains(QStringLiteral("PRZYCZYNA KOREKTY Zwrot jednej pozycji"))) << page.toStdString();
    // The words of the difference: one minus, two-digit grosze.
    EXPECT_TRUE(page.contains(QStringLiteral("minus sto dwadzieścia trzy 00/100"))) << page.toStdString();

    // A reason belongs to a correction only.
    QFile other(path);
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write(R"({"issueReason": "x"})");
    other.close();
    // Setting issueReason on the plain invoice is refused with exit code 1.
    EXPECT_EQ(cli({QStringLiteral("document"), QStringLiteral("set"), invoice, QStringLiteral("--json"), path}).exitCode, 1);
}

} // namespace

// A 100-character unit, a 500-character name and a 40-line address wrap inside their cells: every
// column keeps its heading and every amount is printed whole.
TEST_F(CliRendering, LongTextsWrapInsideTheirCellsAndNoAmountIsCut)
{
    // 40 address lines; only the last one is looked for in the print.
    QStringList address;
    for (int i = 1; i <= 40; ++i)
        address << QStringLiteral("Linia adresu %1, ul. Bardzo Długa").arg(i);
    QString name = QStringLiteral("Usługa");
    // Repeats " konsultacyjna" until the name reaches at least 500 characters, then truncates it
    // to exactly 500.
    while (name.size() < 500)
        name += QStringLiteral(" konsultacyjna");
    name.truncate(500);
    // "jednostka" (9 characters) plus 91 x's makes a 100-character unit.
    const QString unit = QStringLiteral("jednostka") + QString(91, QLatin1Char('x'));
    const QJsonObject description{
        {QStringLiteral("kind"), 1},
        {QStringLiteral("paymentType"), QStringLiteral("Przelew")},
        {QStringLiteral("purchaser"), QJsonObject{{QStringLiteral("name"), QStringLiteral("Nabywca sp. z o.o.")},
                                                  {QStringLiteral("nip"), QStringLiteral("5260250274")},
                                                  {QStringLiteral("address"), address.join(QLatin1Char('\n'))}}},
        {QStringLiteral("items"),
         QJsonArray{QJsonObject{{QStringLiteral("name"), name},
                                {QStringLiteral("unitName"), unit},
                                {QStringLiteral("netPrice"), QStringLiteral("500")},
                                {QStringLiteral("vatRate"), QStringLiteral("23%")}}}}};
    const QString json = dir.filePath(QStringLiteral("long.json"));
    QFile file(json);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QJsonDocument(description).toJson());
    file.close();
    const CliRun created = cli({QStringLiteral("document"), QStringLiteral("create"), QStringLiteral("--json"), json});
    ASSERT_EQ(created.exitCode, 0) << created.out.toStdString();
    const QString pdf = dir.filePath(QStringLiteral("long.pdf"));
    const CliRun printed = cli({QStringLiteral("document"), QStringLiteral("pdf"), created.object()[QStringLiteral("ref")].toString(),
                                QStringLiteral("--version"), QStringLiteral("original"), QStringLiteral("-o"), pdf});
    ASSERT_EQ(printed.exitCode, 0) << printed.out.toStdString();
    // layoutText keeps the column positions, so headings and amounts are checked as laid out.
    const QString text = PdfFiles::layoutText(pdf);
    // 615,00 = net 500,00 + VAT 115,00 at 23%; the five headings and the last address line must
    // all appear.
    for (const char *shown : {"615,00", "115,00", "500,00", "Wartość", "brutto", "Kwota", "Stawka", "J.m.", "Ilość",
                              "Linia adresu 40, ul. Bardzo Długa"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(shown))) << shown << "\n" << text.toStdString();
}
