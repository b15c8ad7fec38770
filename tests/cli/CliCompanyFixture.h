#pragma once

#include "CliTestFixture.h"
#include "PdfFiles.h"

// A company whose default seller can issue, and its documents made, issued and printed as a user
// does it through the CLI.
class CliCompanyFixture : public CliTestFixture
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_EQ(cli({QStringLiteral("company"), QStringLiteral("add"), QStringLiteral("5260250274")}).exitCode, 0);
        completeDefaultSeller();
    }

    CliRun document(QStringList args) const { return cli(QStringList{QStringLiteral("document")} + args); }

    CliRun create(const QByteArray &json) const
    {
        return document({QStringLiteral("create"), QStringLiteral("--json"), writeJson(json)});
    }

    CliRun set(const QString &ref, const QByteArray &json) const
    {
        return document({QStringLiteral("set"), ref, QStringLiteral("--json"), writeJson(json)});
    }

    CliRun issue(const QString &ref) const { return document({QStringLiteral("issue"), ref}); }

    static QString refOf(const CliRun &run) { return run.object()[QStringLiteral("ref")].toString(); }

    // The text of the document's original as a PDF, in the page's columns when asked.
    QString printed(const QString &ref, bool layout = false) const
    {
        const QString pdf = dir.filePath(QString(ref).replace(QLatin1Char('/'), QLatin1Char('-')) + QStringLiteral(".pdf"));
        const CliRun run = document({QStringLiteral("pdf"), ref, QStringLiteral("--version"), QStringLiteral("original"),
                                     QStringLiteral("-o"), pdf});
        EXPECT_EQ(run.exitCode, 0) << run.out.toStdString();
        return PdfFiles::text(pdf, layout);
    }
};
