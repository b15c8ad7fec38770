/*
 * Runs the "export pdf" command end to end and checks what it leaves behind: the PDF files, the
 * JSON object it prints and the progress it writes to standard error. Every test starts in SetUp
 * from one added company with a completed seller, then makes invoices through issuedInvoice and
 * exports them by year and month or by naming documents. The printed object carries a "files"
 * array of path and documentID entries and a "failed" array of document, ref and reason entries.
 * Written PDFs must pass PdfFiles::qpdfCheck, which returns 0 on success, and are read back as
 * text.
 */
#include "CliTestFixture.h"
#include "PdfFiles.h"

#include <QDir>
#include <QFile>

namespace {

QString pdfText(const QString &path) { return PdfFiles::text(path); }

int qpdfCheck(const QString &path) { return PdfFiles::qpdfCheck(path); }

QString err(const CliRun &run)
{
    return QString::fromUtf8(run.err);
}

class CliExport : public CliTestFixture
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The company must exist before completeDefaultSeller runs; a fatal failure in SetUp ends
        // the test before its body starts.
        ASSERT_EQ(cli({QStringLiteral("company"), QStringLiteral("add"), QStringLiteral("5260250274")}).exitCode, 0);
        completeDefaultSeller();
    }

    // An issued invoice of the given date; its number.
    QString issuedInvoice(const QString &date)
    {
        // m_files numbers the input files doc1.json, doc2.json and so on, so invoices made in one
        // test never overwrite each other's JSON.
        const QString path = dir.filePath(QStringLiteral("doc%1.json").arg(++m_files));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // Worked total: 2 × 617.25 = 1 234.50 net; 23 % VAT is 283.935, rounded to 283.94; gross 1
        // 518.44, which the month test looks for as "1 518,44" in each PDF's text.
        file.write(QStringLiteral(R"({"kind": 1, "issueDate": "%1", "sellDate": "%1", "currency": "PLN",
            "paymentType": "Przelew", "purchaser": {"name": "ACME", "nip": "5260250274", "address": "ul. Długa 1"},
            "items": [{"name": "Usługa", "quantity": "2", "netPrice": "617.25", "vatRate": "23%"}]})")
                       .arg(date)
                       .toUtf8());
        file.close();
        const CliRun created = cli({QStringLiteral("document"), QStringLiteral("create"), QStringLiteral("--json"), path});
        // "document create" gives a draft whose ref "document issue" takes; the helper returns the
        // documentID the issue prints, the number the PDF file name is built from.
        const QString ref = created.object()[QStringLiteral("ref")].toString();
        const CliRun issued = cli({QStringLiteral("document"), QStringLiteral("issue"), ref});
        EXPECT_EQ(issued.exitCode, 0) << issued.out.toStdString();
        return issued.object()[QStringLiteral("documentID")].toString();
    }

    // The helper never creates this folder: the month test makes it itself, the other exports
    // expect the command to create it, and the usage test checks that it never appears.
    QString outDir() const { return dir.filePath(QStringLiteral("out")); }

    int m_files = 0;
};

TEST_F(CliExport, MonthOfDocumentsGoesToTheFolderUnderFreeNamesWithProgress)
{
    const QString first = issuedInvoice(QStringLiteral("2024-05-10"));
    const QString second = issuedInvoice(QStringLiteral("2024-05-20"));
    const QString june = issuedInvoice(QStringLiteral("2024-06-02"));
    ASSERT_FALSE(first.isEmpty());
    ASSERT_TRUE(QDir().mkpath(outDir()));
    // A file under the name the first invoice would get forces the exporter to choose a free
    // variant instead of overwriting it.
    const QString taken = QDir(outDir()).filePath(QStringLiteral("Faktura VAT nr %1.pdf").arg(first));
    {
        QFile file(taken);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("mine");
    }

    const CliRun run = cli({QStringLiteral("export"), QStringLiteral("pdf"), QStringLiteral("--folder"), outDir(),
                            QStringLiteral("--year"), QStringLiteral("2024"), QStringLiteral("--month"), QStringLiteral("5")});
    ASSERT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
    const QJsonArray written = run.object()[QStringLiteral("files")].toArray();
    EXPECT_EQ(run.object()[QStringLiteral("failed")].toArray(), QJsonArray());
    // Only the two May invoices fall in --month 5, so exactly two entries are expected and
    // "failed" must be empty; the June number is checked to be absent below.
    ASSERT_EQ(written.size(), 2) << run.out.toStdString();
    QStringList numbers;
    for (const QJsonValue &entry : written) {
        const QString path = entry[QStringLiteral("path")].toString();
        numbers << entry[QStringLiteral("documentID")].toString();
        EXPECT_EQ(qpdfCheck(path), 0) << path.toStdString();
        const QString text = pdfText(path);
        EXPECT_TRUE(text.contains(entry[QStringLiteral("documentID")].toString())) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("1 518,44"))) << text.toStdString();
        // Every written path is also echoed on standard error, beside the progress lines.
        EXPECT_TRUE(err(run).contains(path)) << path.toStdString();
    }
    // The order of "files" is pinned too: the earlier-dated invoice comes first.
    EXPECT_EQ(numbers, (QStringList{first, second}));
    EXPECT_FALSE(numbers.contains(june));
    // The file that was there stays; the document went to the next free name.
    EXPECT_EQ(written[0][QStringLiteral("path")].toString(),
              QDir(outDir()).filePath(QStringLiteral("Faktura VAT nr %1-1.pdf").arg(first)));
    QFile mine(taken);
    ASSERT_TRUE(mine.open(QIODevice::ReadOnly));
    EXPECT_EQ(mine.readAll(), QByteArrayLiteral("mine"));
    // Progress is written as "k z n " (k of n) per document, so both "1 z 2 " and "2 z 2 " must
    // appear.
    EXPECT_TRUE(err(run).contains(QStringLiteral("1 z 2 ")));
    EXPECT_TRUE(err(run).contains(QStringLiteral("2 z 2 ")));
}

TEST_F(CliExport, BothVersionsWriteTheOriginalsPagesThenTheCopys)
{
    const QString number = issuedInvoice(QStringLiteral("2024-05-10"));
    // Each version is exported into a folder named after it, so the three runs never share a
    // folder; the extracted text is split on form feeds into one string per page.
    const auto pagesOf = [&](const QString &version) {
        const CliRun run = cli({QStringLiteral("export"), QStringLiteral("pdf"), QStringLiteral("--folder"),
                                dir.filePath(version), number, QStringLiteral("--version"), version});
        EXPECT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
        const QString path = run.object()[QStringLiteral("files")][0][QStringLiteral("path")].toString();
        EXPECT_EQ(qpdfCheck(path), 0);
        return pdfText(path).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    };
    const QStringList original = pagesOf(QStringLiteral("original"));
    const QStringList copy = pagesOf(QStringLiteral("copy"));
    ASSERT_FALSE(original.isEmpty());
    // With "both" the pages must be exactly the original's pages followed by the copy's, in that
    // order and not interleaved.
    EXPECT_EQ(pagesOf(QStringLiteral("both")), original + copy);
}

TEST_F(CliExport, ADocumentThatCannotBeWrittenIsReportedBesideTheFilesThatWere)
{
    const QString number = issuedInvoice(QStringLiteral("2024-05-10"));
    // A number too long to be a file name: its file cannot be made, whoever runs the export.
    const QString longNumber = QStringLiteral("FV/") + QString(300, QLatin1Char('7'));
    // The draft gets the long number through its own JSON and is exported by its ref without being
    // issued.
    const CliRun draft = cli({QStringLiteral("document"), QStringLiteral("create"), QStringLiteral("--json"),
                              writeJson(QStringLiteral(R"({"documentID": "%1", "purchaser": {"name": "ACME"},
                                  "items": [{"name": "Usługa", "netPrice": "10", "vatRate": "23%"}]})")
                                            .arg(longNumber)
                                            .toUtf8())});
    ASSERT_EQ(draft.exitCode, 0) << draft.out.toStdString();
    const QString draftRef = draft.object()[QStringLiteral("ref")].toString();

    const CliRun run = cli({QStringLiteral("export"), QStringLiteral("pdf"), QStringLiteral("--folder"), outDir(),
                            draftRef, number});
    // A partial failure exits 1 yet prints both arrays: the issued invoice is written and passes
    // the check, the draft is listed with its number, ref and a reason starting "Nie można zapisać
    // pliku" (cannot save the file).
    EXPECT_EQ(run.exitCode, 1) << run.out.toStdString() << run.err.toStdString();
    const QJsonArray files = run.object()[QStringLiteral("files")].toArray();
    ASSERT_EQ(files.size(), 1) << run.out.toStdString();
    EXPECT_EQ(files[0][QStringLiteral("documentID")].toString(), number);
    EXPECT_EQ(qpdfCheck(files[0][QStringLiteral("path")].toString()), 0);
    const QJsonArray failed = run.object()[QStringLiteral("failed")].toArray();
    ASSERT_EQ(failed.size(), 1) << run.out.toStdString();
    EXPECT_EQ(failed[0][QStringLiteral("document")].toString(), longNumber);
    EXPECT_EQ(failed[0][QStringLiteral("ref")].toString(), draftRef);
    EXPECT_TRUE(failed[0][QStringLiteral("reason")].toString().startsWith(QStringLiteral("Nie można zapisać pliku")))
        << run.out.toStdString();
    // The first message sums up the run, "1 of 2 documents not saved", and only one file is left
    // in the folder, so the failed attempt leaves nothing behind.
    EXPECT_EQ(run.firstMessage(), QStringLiteral("Nie zapisano 1 z 2 dokumentów."));
    EXPECT_EQ(QDir(outDir()).entryList(QDir::Files).size(), 1);
    EXPECT_TRUE(err(run).contains(QStringLiteral("1 z 2 "))) << err(run).toStdString();
}

TEST_F(CliExport, WrongArgumentsAreUsageFaults)
{
    // Each list breaks one rule: no folder; no document and no period; a named document together
    // with --year; --month without --year; month 13; an unknown --version value.
    const QStringList bad[] = {
        {QStringLiteral("FV/1")},                                                                  // no folder
        {QStringLiteral("--folder"), outDir()},                                                    // nothing named
        {QStringLiteral("--folder"), outDir(), QStringLiteral("FV/1"), QStringLiteral("--year"), QStringLiteral("2024")},
        {QStringLiteral("--folder"), outDir(), QStringLiteral("--month"), QStringLiteral("5")},
        {QStringLiteral("--folder"), outDir(), QStringLiteral("--year"), QStringLiteral("2024"), QStringLiteral("--month"),
         QStringLiteral("13")},
        {QStringLiteral("--folder"), outDir(), QStringLiteral("FV/1"), QStringLiteral("--version"), QStringLiteral("plain")},
    };
    for (const QStringList &args : bad) {
        const CliRun run = cli(QStringList{QStringLiteral("export"), QStringLiteral("pdf")} + args);
        EXPECT_NE(run.exitCode, 0) << args.join(QLatin1Char(' ')).toStdString();
        // Every one of these is refused before anything touches the disk: the output folder must
        // not exist after any run.
        EXPECT_FALSE(QDir(outDir()).exists()) << args.join(QLatin1Char(' ')).toStdString();
    }
    const CliRun unknown = cli({QStringLiteral("export"), QStringLiteral("pdf"), QStringLiteral("--folder"), outDir(),
                                QStringLiteral("NO/SUCH")});
    // A ref that matches no document is no usage fault but an ordinary failure, exit code 1.
    EXPECT_EQ(unknown.exitCode, 1) << unknown.out.toStdString();
}

} // namespace
