/*
 * Drives the CLI's company commands end to end and reads the JSON each run prints: adding, listing
 * and switching companies, and the refusals for a duplicate, unknown or unusable NIP. The order of
 * calls matters within a test: the first company added takes over settings changed before it,
 * later ones start from factory values, and use swaps the settings that settings get reports. The
 * last test follows a new user from a company through its seller data to an issued invoice.
 */
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include "CliTestFixture.h"

#include <gtest/gtest.h>

namespace {

class CliCompany : public CliTestFixture
{
protected:
    // Runs company with a verb and an optional NIP. The NIP is appended only when it is not null,
    // so calling with none tests the missing-argument case, while an empty but non-null string
    // would still be passed.
    CliRun company(const char *verb, const QString &nip = {}) const
    {
        QStringList args{QStringLiteral("company"), QString::fromLatin1(verb)};
        if (!nip.isNull())
            args.append(nip);
        return cli(args);
    }
    // Reads one setting of the active company; toVariant().toString() turns a numeric value such
    // as 14 into "14", so the string comparisons hold whichever JSON type the CLI prints.
    QString setting(const char *key) const
    {
        return cli({QStringLiteral("settings"), QStringLiteral("get"), QString::fromLatin1(key)})
            .json[QStringLiteral("value")]
            .toVariant()
            .toString();
    }
    static QString firstMessage(const CliRun &r) { return r.firstMessage(); }
};

} // namespace

TEST_F(CliCompany, AddListAndUse)
{
    const QString a = QStringLiteral("1111111111");
    const QString b = QStringLiteral("2222222222");
    CliRun r = company("list");
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // With no company yet the list is an empty JSON array, not an error.
    EXPECT_EQ(r.json.toArray(), QJsonArray());

    // The first company takes over the settings in place and becomes active.
    ASSERT_EQ(cli({QStringLiteral("settings"), QStringLiteral("set"), QStringLiteral("ZTDueDateIntervalValue"),
                   QStringLiteral("21")}).exitCode, 0);
    // The due-date interval of 21 set just before must stay with this company, so switching back
    // to it later shows 21 again.
    r = company("add", a);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.json[QStringLiteral("nip")].toString(), a);
    EXPECT_TRUE(r.json[QStringLiteral("active")].toBool());
    EXPECT_EQ(r.json[QStringLiteral("storePath")].toString(), QDir(dataDir()).filePath(a + QStringLiteral("/Tolvana.store")));
    EXPECT_TRUE(QFile::exists(r.json[QStringLiteral("storePath")].toString()));

    // A further one starts from factory settings and leaves the active company alone.
    r = company("add", b);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_FALSE(r.json[QStringLiteral("active")].toBool());
    // The seller NIP still reads as the first company's, so adding the second did not switch to
    // it.
    EXPECT_EQ(setting("ZTSellerNip"), a);

    r = company("list");
    const QJsonArray listed = r.json.toArray();
    ASSERT_EQ(listed.size(), 2);
    EXPECT_EQ(listed[0][QStringLiteral("nip")].toString(), a);
    EXPECT_TRUE(listed[0][QStringLiteral("active")].toBool());
    EXPECT_EQ(listed[1][QStringLiteral("nip")].toString(), b);
    EXPECT_FALSE(listed[1][QStringLiteral("active")].toBool());

    ASSERT_EQ(company("use", b).exitCode, 0);
    EXPECT_EQ(setting("ZTSellerNip"), b);
    // 14 is the factory value the second company started from, while the first keeps its 21.
    EXPECT_EQ(setting("ZTDueDateIntervalValue"), QStringLiteral("14"));
    r = company("list");
    EXPECT_FALSE(r.json[0][QStringLiteral("active")].toBool());
    EXPECT_TRUE(r.json[1][QStringLiteral("active")].toBool());

    ASSERT_EQ(company("use", a).exitCode, 0);
    EXPECT_EQ(setting("ZTDueDateIntervalValue"), QStringLiteral("21"));
}

TEST_F(CliCompany, RefusalsAreInPolish)
{
    const QString a = QStringLiteral("1111111111");
    ASSERT_EQ(company("add", a).exitCode, 0);

    // Each case expects exit code 1 and exactly this Polish text as the first message;
    // SCOPED_TRACE names the NIP in any failure.
    const struct
    {
        const char *verb;
        QString nip;
        QString message;
    } cases[] = {
        {"add", a, QStringLiteral("Firma o numerze NIP 1111111111 już istnieje.")},
        {"use", QStringLiteral("999"), QStringLiteral("Nie ma firmy o numerze NIP 999. Dodaj ją poleceniem „company add”.")},
        {"add", QStringLiteral("../x"), QStringLiteral("Numer NIP „../x” nie może być nazwą katalogu danych firmy.")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.nip.toStdString());
        const CliRun r = company(c.verb, c.nip);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(firstMessage(r), c.message);
    }
    // Exit code 2 marks wrong usage, apart from 1 for a refused request; the last check shows the
    // ../x NIP left no entry named x in the test directory.
    EXPECT_EQ(company("add").exitCode, 2) << "a NIP is required";
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("x"))));
}

// The first steps of a new user, from the README: a company, its seller data, a first invoice.
TEST_F(CliCompany, FirstStepsLeadToAnIssuedInvoice)
{
    const QByteArray invoice = R"({"kind": 1, "purchaser": {"name": "ACME", "address": "ul. Długa 1, Gdańsk"},
        "items": [{"name": "Usługa", "netPrice": "100", "vatRate": "23%"}]})";
    // Creates a draft of the invoice above and returns its ref; it uses EXPECT, since gtest's
    // fatal ASSERT works only in functions returning void.
    const auto issueNew = [&] {
        const CliRun created = cli({QStringLiteral("document"), QStringLiteral("create"), QStringLiteral("--json"),
                                    writeJson(invoice)});
        EXPECT_EQ(created.exitCode, 0) << created.out.toStdString();
        return created.object()[QStringLiteral("ref")].toString();
    };
    const auto issue = [&](const QString &ref) {
        return cli({QStringLiteral("document"), QStringLiteral("issue"), ref});
    };

    // Without seller data the issue is refused, and the refusal says where to fill it in.
    ASSERT_EQ(company("add", QStringLiteral("5260250274")).exitCode, 0);
    const QString early = issueNew();
    const CliRun refused = issue(early);
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(QString::fromUtf8(refused.out).contains(QStringLiteral("tolvana-cli seller set"))) << refused.out.toStdString();

    // Filled in afterwards, the default seller data reaches the draft made before.
    const QString seller = cli({QStringLiteral("seller"), QStringLiteral("list")}).json[0][QStringLiteral("ref")].toString();
    ASSERT_EQ(cli({QStringLiteral("seller"), QStringLiteral("set"), seller, QStringLiteral("--json"),
                   writeJson(R"({"name": "Moja Firma", "address": "ul. Krótka 2, Warszawa", "issuesIn": "Warszawa"})")})
                  .exitCode,
              0);
    // The same draft, made before the seller had data, now issues and carries the seller's name
    // and the company's NIP.
    const CliRun issued = issue(early);
    ASSERT_EQ(issued.exitCode, 0) << issued.out.toStdString();
    EXPECT_EQ(issued.object()[QStringLiteral("seller")][QStringLiteral("name")].toString(), QStringLiteral("Moja Firma"));
    EXPECT_EQ(issued.object()[QStringLiteral("seller")][QStringLiteral("nip")].toString(), QStringLiteral("5260250274"));

    // A company added with its seller data issues at once; a bad field adds no company.
    const CliRun badField = cli({QStringLiteral("company"), QStringLiteral("add"), QStringLiteral("1234563218"),
                                 QStringLiteral("--json"), writeJson(R"({"nazwa": "Druga"})")});
    // An unknown field refuses the whole add, and the message names the field.
    EXPECT_EQ(badField.exitCode, 1);
    EXPECT_TRUE(badField.firstMessage().contains(QStringLiteral("nazwa"))) << badField.out.toStdString();
    const CliRun added = cli({QStringLiteral("company"), QStringLiteral("add"), QStringLiteral("1234563218"),
                              QStringLiteral("--json"),
                              writeJson(R"({"name": "Druga Firma", "address": "ul. Nowa 1, Kraków", "issuesIn": "Kraków"})")});
    ASSERT_EQ(added.exitCode, 0) << added.out.toStdString();
    ASSERT_EQ(company("use", QStringLiteral("1234563218")).exitCode, 0);
    // After switching to the second company a fresh draft issues at once with that company's
    // seller data.
    const CliRun second = issue(issueNew());
    ASSERT_EQ(second.exitCode, 0) << second.out.toStdString();
    EXPECT_EQ(second.object()[QStringLiteral("seller")][QStringLiteral("name")].toString(), QStringLiteral("Druga Firma"));
    EXPECT_EQ(second.object()[QStringLiteral("seller")][QStringLiteral("nip")].toString(), QStringLiteral("1234563218"));
}
