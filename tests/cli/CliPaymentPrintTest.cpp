// What a print says about paying, read back from the PDF: a document paid in cash has no term
// and no account to pay into; a term before the day of issue is a warning when it is issued.
#include "CliCompanyFixture.h"

#include <QDate>

namespace {

// Gives the default seller a bank name and an account, so that the account can appear on prints.
class CliPaymentPrint : public CliCompanyFixture
{
protected:
    void SetUp() override
    {
        CliCompanyFixture::SetUp();
        // The default seller's ref is the first entry of seller list.
        const QString seller = cli({QStringLiteral("seller"), QStringLiteral("list")}).json[0][QStringLiteral("ref")].toString();
        ASSERT_EQ(cli({QStringLiteral("seller"), QStringLiteral("set"), seller, QStringLiteral("--json"),
                       writeJson(R"({"bankName": "Bank Testowy", "bankAccountNumber": "61 1090 1014 0000 0712 1981 2874"})")})
                      .exitCode,
                  0);
    }

    // An ISO date relative to today, for example day(14) is two weeks ahead. It is ASCII, so
    // Latin-1 is enough, and it is used both in the JSON and in the printed text searched for.
    static QByteArray day(int fromToday) { return QDate::currentDate().addDays(fromToday).toString(Qt::ISODate).toLatin1(); }
};

// A JSON member without braces, spliced between the other fields of each description.
const QByteArray kBuyer = R"("purchaser": {"name": "Hurtownia Stali sp. z o.o.", "nip": "7740001454",
                                           "address": "ul. Portowa 3\n80-001 Gdańsk"})";

} // namespace

TEST_F(CliPaymentPrint, PaidInCashPrintsNoTermAndNoAccount)
{
    // term and account say whether the print should show the payment term with its date and the
    // account number.
    const struct
    {
        const char *paymentType;
        bool term, account;
    } cases[] = {
        {"Przelew", true, true},
        {"Zapłacono gotówką", false, false},
        // Paid already, but into the account.
        {"Zapłacono przelewem", false, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.paymentType);
        const CliRun created = create(R"({"paymentType": ")" + QByteArray(c.paymentType) + R"(", "dueDate": ")" +
                                      day(14) + R"(", )" + kBuyer +
                                      R"(, "items": [{"name": "Pręty stalowe", "netPrice": "100", "vatRate": "23%"}]})");
        ASSERT_EQ(created.exitCode, 0) << created.out.toStdString();
        const QString ref = refOf(created);
        ASSERT_EQ(issue(ref).exitCode, 0);
        // simplified collapses line breaks and runs of spaces, so phrases split across lines still
        // match.
        const QString text = printed(ref).simplified();
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.paymentType))) << text.toStdString();
        // The labels are set in capitals.
        EXPECT_EQ(text.contains(QStringLiteral("Termin płatności"), Qt::CaseInsensitive), c.term) << text.toStdString();
        EXPECT_EQ(text.contains(QString::fromUtf8(day(14))), c.term) << text.toStdString();
        EXPECT_EQ(text.contains(QStringLiteral("Numer konta"), Qt::CaseInsensitive), c.account) << text.toStdString();
        EXPECT_EQ(text.contains(QStringLiteral("61 1090 1014 0000 0712 1981 2874")), c.account) << text.toStdString();
        // 123,00 = net 100 × 1.23, printed with a decimal comma.
        EXPECT_TRUE(text.contains(QStringLiteral("123,00"))) << text.toStdString();
    }
}

TEST_F(CliPaymentPrint, ATermBeforeTheDayOfIssueWarnsAtIssueButAnAdvancesDayOfPaymentDoesNot)
{
    const QString warning = QStringLiteral("Ostrzeżenie: Termin płatności jest wcześniejszy niż data wystawienia");
    // kind is the document kind, due is the due date's offset in days from today, and warned says
    // whether issuing should print the warning.
    const struct
    {
        const char *label;
        int kind;
        int due; // days from today
        bool warned;
    } cases[] = {
        {"a day before", 1, -1, true},
        {"the day of issue", 1, 0, false},
        {"later", 1, 7, false},
        // An advance invoice's date is the day its payment came.
        {"an advance paid the day before", 32, -1, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        const CliRun created = create(R"({"kind": )" + QByteArray::number(c.kind) + R"(, "dueDate": ")" + day(c.due) +
                                      R"(", )" + kBuyer +
                                      R"(, "items": [{"name": "Pręty stalowe", "netPrice": "100", "vatRate": "23%"}]})");
        ASSERT_EQ(created.exitCode, 0) << created.out.toStdString();
        const CliRun issued = issue(refOf(created));
        ASSERT_EQ(issued.exitCode, 0) << issued.out.toStdString();
        // The warning goes to standard error and does not stop the issue, whose exit code is still
        // 0.
        EXPECT_EQ(QString::fromUtf8(issued.err).contains(warning), c.warned) << issued.err.toStdString();
    }
}
