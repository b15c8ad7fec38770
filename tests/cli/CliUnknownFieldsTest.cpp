// A field a command does not know is refused by name, with the field probably meant, and
// nothing is saved: a slip such as "dueDtae" must never be dropped silently.
#include "CliTestFixture.h"

namespace {

// Each test starts with one company added. The fixture offers helpers to run a command with a JSON
// description and to list a register.
class CliUnknownFields : public CliTestFixture
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_EQ(cli({QStringLiteral("company"), QStringLiteral("add"), QStringLiteral("5260250274")}).exitCode, 0);
    }

    // Appends --json and what writeJson returns for the bytes to the command, so every case passes
    // its description the same way.
    CliRun withJson(const QStringList &command, const QByteArray &json) const
    {
        return cli(command + QStringList{QStringLiteral("--json"), writeJson(json)});
    }

    // numbering list takes an extra argument, here "1", while the other groups take none. The
    // reply is read as a JSON array, and any other reply counts as empty.
    QJsonArray list(const QString &group) const
    {
        return cli(group == QStringLiteral("numbering") ? QStringList{group, QStringLiteral("list"), QStringLiteral("1")}
                                                         : QStringList{group, QStringLiteral("list")})
            .json.toArray();
    }
};

// A valid draft used as the baseline that every refused set below must leave untouched.
const QByteArray kDraft = R"({"kind": 1, "dueDate": "2026-03-20",
    "purchaser": {"name": "ACME", "address": "ul. Długa 1"},
    "items": [{"name": "Usługa", "netPrice": "100", "vatRate": "23%", "discount": "0"}]})";

} // namespace

TEST_F(CliUnknownFields, DocumentFieldsAnywhereInTheDescriptionAreRefusedWithTheNearestKnownField)
{
    const CliRun draft = withJson({QStringLiteral("document"), QStringLiteral("create")}, kDraft);
    ASSERT_EQ(draft.exitCode, 0) << draft.out.toStdString();
    const QString ref = draft.object()[QStringLiteral("ref")].toString();

    const struct
    {
        const char *label;
        QByteArray json;
        const char16_t *message;
    } cases[] = {
        {"swapped letters", R"({"dueDtae": "2026-04-01"})", u"Nieznane pole „dueDtae” — czy chodziło o „dueDate”?"},
        {"letter case", R"({"duedate": "2026-04-01"})", u"Nieznane pole „duedate” — czy chodziło o „dueDate”?"},
        {"in a line", R"({"items": [{"name": "A", "netPrice": "1", "discont": "10%"}]})",
         u"Pozycja 1: Nieznane pole „discont” — czy chodziło o „discount”?"},
        {"in the second line", R"({"items": [{"name": "A", "netPrice": "1"}, {"name": "B", "netPrise": "2"}]})",
         u"Pozycja 2: Nieznane pole „netPrise” — czy chodziło o „netPrice”?"},
        {"in the purchaser", R"({"purchaser": {"name": "X", "adress": "ul. Krótka"}})",
         u"Nieznane pole kontrahenta „adress” — czy chodziło o „address”?"},
        {"in a purchase", R"({"kind": 64, "settlementItems": [{"grossVal": "10"}]})",
         u"Pozycja rozliczenia 1: Nieznane pole „grossVal” — czy chodziło o „grossValue”?"},
        {"nothing near", R"({"colour": "red"})", u"Nieznane pole „colour”."},
        // Two edits are too many for a three-letter word: no guess.
        {"short and far", R"({"items": [{"name": "A", "netPrice": "1", "qty": "2"}]})",
         u"Pozycja 1: Nieznane pole „qty”."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        // The same description goes to create and to set on the existing draft. Both must exit 1
        // with the same first message.
        const CliRun created = withJson({QStringLiteral("document"), QStringLiteral("create")}, c.json);
        EXPECT_EQ(created.exitCode, 1) << created.out.toStdString();
        EXPECT_EQ(created.firstMessage(), QString::fromUtf16(c.message));
        const CliRun set = withJson({QStringLiteral("document"), QStringLiteral("set"), ref}, c.json);
        EXPECT_EQ(set.exitCode, 1) << set.out.toStdString();
        EXPECT_EQ(set.firstMessage(), QString::fromUtf16(c.message));
    }
    // Nothing was made, and the draft is as it was, although the known fields beside the
    // unknown one were right.
    EXPECT_EQ(list(QStringLiteral("document")).size(), 1);
    const CliRun shown = cli({QStringLiteral("document"), QStringLiteral("show"), ref});
    // show must give back exactly what create answered. No set applied even its valid fields, such
    // as name and netPrice, beside the unknown one.
    EXPECT_EQ(shown.object(), draft.object());
}

// The customer, product, seller and numbering add commands answer unknown fields in the same words
// as documents, with no location prefix, and add nothing to their registers.
TEST_F(CliUnknownFields, RegistersAndNumberingsAnswerAlike)
{
    const struct
    {
        QStringList command;
        QByteArray json;
        const char16_t *message;
    } cases[] = {
        {{QStringLiteral("customer"), QStringLiteral("add")}, R"({"name": "A", "adress": "x"})",
         u"Nieznane pole „adress” — czy chodziło o „address”?"},
        {{QStringLiteral("product"), QStringLiteral("add")}, R"({"name": "A", "untiName": "szt."})",
         u"Nieznane pole „untiName” — czy chodziło o „unitName”?"},
        {{QStringLiteral("seller"), QStringLiteral("add")}, R"({"isuesIn": "Kraków"})",
         u"Nieznane pole „isuesIn” — czy chodziło o „issuesIn”?"},
        {{QStringLiteral("numbering"), QStringLiteral("add")},
         R"({"name": "M", "format": "%n", "documentKind": 1, "monthlyRest": true})",
         u"Nieznane pole „monthlyRest” — czy chodziło o „monthlyReset”?"},
        {{QStringLiteral("customer"), QStringLiteral("add")}, R"({"name": "A", "colour": "red"})",
         u"Nieznane pole „colour”."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.command.join(QLatin1Char(' ')).toStdString());
        // The register is counted before each run and compared after, so a partial add would show
        // as a changed count.
        const qsizetype before = list(c.command.first()).size();
        const CliRun run = withJson(c.command, c.json);
        EXPECT_EQ(run.exitCode, 1) << run.out.toStdString();
        EXPECT_EQ(run.firstMessage(), QString::fromUtf16(c.message));
        EXPECT_EQ(list(c.command.first()).size(), before);
    }
}
