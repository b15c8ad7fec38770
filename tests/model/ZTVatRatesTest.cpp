/*
 * Tests VAT rate values carrying a label, and the manager that keeps the list of rates in
 * settings. The first tests cover ZTVatRateWithDescription: parsing typed text, hidden rates,
 * formatting under a pinned Polish locale, and equality at three decimal places. The manager tests
 * write a list into a SettingsStore file in a temporary directory, build a manager on it, and
 * check the marks and codes added to older lists, the choice of default, lookup by code or label,
 * and the static conversions between rate text and numbers. The last tests cover the margin
 * procedure tables on ZTSeller and the procedure name shown for a document.
 */
#include "model/ZTDocument.h"
#include "model/ZTSeller.h"
#include "model/ZTVatRateWithDescription.h"
#include "model/ZTVatRatesManager.h"
#include "platform/SettingsStore.h"

#include "ZTEntityTestFixture.h"

#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Expected values are written as text, for example "0.055", and parsed into a Decimal so no binary
// fraction creeps in.
Decimal dec(const char *text)
{
    return Decimal::parse(QString::fromLatin1(text));
}

// Pins the user's locale for one test.
class LocaleScope
{
public:
    // Saves the current default locale and installs the named one; the destructor restores it so
    // other tests are unaffected. Formatting depends on it: under pl_PL, 0.055 shows as "5,5%".
    explicit LocaleScope(const QString &name) : m_saved(QLocale()) { QLocale::setDefault(QLocale(name)); }
    ~LocaleScope() { QLocale::setDefault(m_saved); }

private:
    QLocale m_saved;
};

} // namespace

TEST(ZTVatRateWithDescriptionTest, ParsesTypedRateTexts)
{
    // previousLabel is the label before parsing, so a case can show whether parsing keeps it; rate
    // is the value expected from rate(), read to three places.
    struct Case
    {
        const char *text;
        const char *previousLabel;
        bool hidden;
        const char *rate; // as read
        const char *label;
    };
    // The percent part becomes a fraction and the rest, trimmed at both ends, becomes the label.
    // For example "12.3456%" gives 0.123456, rounded half up to 0.123. "zw", "np" and empty text
    // hide the rate, and an inner newline stays in the label.
    const Case cases[] = {
        {"23%", "old", false, "0.23", "old"},         // no label part: the old one stays
        {"8 % obniżona", "", false, "0.08", "obniżona"},
        {"zw", "", true, "0", "zw"},
        {"  np \n", "x", true, "0", "np"},
        {"5,5%", "", false, "0.055", ""},
        {"0%", "", false, "0", ""},
        {"12.3456%", "", false, "0.123", ""},         // 3 places, half up
        {"12.3454%", "", false, "0.123", ""},
        {"", "kept", true, "0", "kept"},              // empty text: hidden, label kept
        {"7% stawka\nspecjalna ", "", false, "0.07", "stawka\nspecjalna"},
    };
    for (const Case &c : cases) {
        // Each case starts from rate 0 and the previous label, so a text with no label part leaves
        // that label as it was.
        ZTVatRateWithDescription value(Decimal(0), QString::fromUtf8(c.previousLabel));
        value.setFormattedRateWithDescription(QString::fromUtf8(c.text));
        SCOPED_TRACE(c.text);
        EXPECT_EQ(value.rateIsHidden(), c.hidden);
        EXPECT_EQ(value.rate(), dec(c.rate));
        EXPECT_EQ(value.vatDescription(), QString::fromUtf8(c.label));
        // A hidden rate is stored as -1 even though rate() reads 0.
        if (c.hidden) {
            EXPECT_EQ(value.storedRate(), Decimal(-1));
        }
    }
}

TEST(ZTVatRateWithDescriptionTest, HiddenRateReadsZeroAndShowsOnlyItsLabel)
{
    LocaleScope locale(QStringLiteral("pl_PL"));
    // A stored value of -1 marks the rate as hidden.
    const ZTVatRateWithDescription hidden(Decimal(-1), QStringLiteral("zw"));
    EXPECT_TRUE(hidden.rateIsHidden());
    EXPECT_EQ(hidden.rate(), Decimal(0));
    EXPECT_EQ(hidden.formattedRate(), QString());
    EXPECT_EQ(hidden.formattedRateWithDescription(), QStringLiteral("zw"));
    // std::nullopt is hidden too; with an empty label, the formatted text is an empty string
    // rather than a null one.
    EXPECT_TRUE(ZTVatRateWithDescription(std::nullopt, QString()).rateIsHidden());
    EXPECT_EQ(ZTVatRateWithDescription(std::nullopt, QString()).formattedRateWithDescription(), QStringLiteral(""));

    const ZTVatRateWithDescription reduced(dec("0.08"), QStringLiteral("obniżona"));
    EXPECT_EQ(reduced.formattedRate(), QStringLiteral("8%"));
    EXPECT_EQ(reduced.formattedRateWithDescription(), QStringLiteral("8% obniżona"));
    // The comma comes from the pl_PL locale set above.
    EXPECT_EQ(ZTVatRateWithDescription(dec("0.055"), QString()).formattedRate(), QStringLiteral("5,5%"));
    // Formatting and parsing meet: what a choice shows reads back as the same value.
    EXPECT_EQ(ZTVatRateWithDescription::fromText(reduced.formattedRateWithDescription()), reduced);
}

// Rates are compared after rounding to three places: 0.2304 reads as 0.230 and equals 0.23, while
// 0.2305 reads as 0.231 and differs. Labels must match exactly.
TEST(ZTVatRateWithDescriptionTest, EqualityComparesReadRatesAndLabels)
{
    const ZTVatRateWithDescription a(dec("0.23"), QStringLiteral("x"));
    EXPECT_EQ(a, ZTVatRateWithDescription(dec("0.2300"), QStringLiteral("x")));
    EXPECT_EQ(a, ZTVatRateWithDescription(dec("0.2304"), QStringLiteral("x"))); // read to 3 places
    EXPECT_FALSE(a == ZTVatRateWithDescription(dec("0.2305"), QStringLiteral("x")));
    EXPECT_FALSE(a == ZTVatRateWithDescription(dec("0.23"), QStringLiteral("y")));
    // A hidden rate reads 0 but is not the visible rate 0.
    EXPECT_FALSE(ZTVatRateWithDescription(Decimal(0), QStringLiteral("zw"))
                 == ZTVatRateWithDescription(Decimal(-1), QStringLiteral("zw")));
    // std::nullopt and -1 both mean hidden, so they compare equal.
    EXPECT_EQ(ZTVatRateWithDescription(std::nullopt, QStringLiteral("zw")),
              ZTVatRateWithDescription(Decimal(-1), QStringLiteral("zw")));
}

// Each test gets a fresh temporary directory with a plist-backed SettingsStore inside it, so no
// settings carry over between tests.
class ZTVatRatesManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Stops the test when the temporary directory could not be created, before a store is
        // opened on a bad path.
        ASSERT_TRUE(m_dir.isValid());
        m_settings = std::make_unique<SettingsStore>(m_dir.filePath(QStringLiteral("settings.plist")));
    }

    // Builds one list entry with the "rate" and "description" keys the manager reads.
    static QVariantMap entry(const QString &rate, const QString &description)
    {
        return {{QStringLiteral("rate"), rate}, {QStringLiteral("description"), description}};
    }

    QTemporaryDir m_dir;
    std::unique_ptr<SettingsStore> m_settings;
};

// A list of three entries with no isDefault keys: the first becomes the default, the others are
// marked false, five entries are appended to reach 8, and the result is stored.
TEST_F(ZTVatRatesManagerTest, OldListGetsDefaultsMarkedAndWrittenBack)
{
    m_settings->setValue(QStringLiteral("ZTVatRates"),
                         QVariantList{entry(QStringLiteral("8%"), QString()), entry(QStringLiteral("23%"), QString()),
                                      entry(QString(), QStringLiteral("zw"))});
    ZTVatRatesManager manager(*m_settings);
    const QVariantList rates = manager.availableRates();
    // The three, then the entries of sales abroad and of the reverse charge it lacked.
    ASSERT_EQ(rates.size(), 8);
    EXPECT_TRUE(rates[0].toMap().value(QStringLiteral("isDefault")).toBool());
    EXPECT_FALSE(rates[1].toMap().value(QStringLiteral("isDefault")).toBool());
    EXPECT_FALSE(rates[2].toMap().value(QStringLiteral("isDefault")).toBool());

    // Written to the file, not only returned.
    SettingsStore reread(m_dir.filePath(QStringLiteral("settings.plist")));
    // A second store opened on the same file reads the marked list of 8, showing the manager saved
    // its change.
    const QVariantList stored = reread.arrayValue(QStringLiteral("ZTVatRates"));
    ASSERT_EQ(stored.size(), 8);
    EXPECT_EQ(stored[0].toMap().value(QStringLiteral("isDefault")), QVariant(true));
    EXPECT_EQ(stored[2].toMap().value(QStringLiteral("isDefault")), QVariant(false));
    // The default is the first entry, "8%", which reads as 0.08.
    EXPECT_EQ(manager.numberFromRate(manager.defaultRate()), dec("0.08"));
}

// A list from before codes: each entry gets the code its label meant, the entries of sales abroad
// and of the reverse charge it has none for are added once, and a list with codes is left as the
// user keeps it (an entry deleted since is not brought back).
TEST_F(ZTVatRatesManagerTest, AListFromBeforeCodesGetsThemAndTheEntriesItLacks)
{
    // The first entry is already marked as default, so the list has marks but no codes.
    QVariantMap first = entry(QStringLiteral("23%"), QString());
    first.insert(QStringLiteral("isDefault"), true);
    QVariantMap np = entry(QString(), QStringLiteral("np"));
    np.insert(QStringLiteral("isDefault"), false);
    QVariantMap wdt = entry(QStringLiteral("0%"), QStringLiteral("WDT"));
    wdt.insert(QStringLiteral("isDefault"), false);
    m_settings->setValue(QStringLiteral("ZTVatRates"), QVariantList{first, np, wdt});
    ZTVatRatesManager manager(*m_settings);
    QStringList codes;
    QStringList labels;
    for (const QVariant &value : manager.availableRates()) {
        codes << value.toMap().value(QStringLiteral("code")).toString();
        labels << value.toMap().value(QStringLiteral("description")).toString();
    }
    // "23%" gets "23", the "np" label gets "np I", and "0%" with "WDT" gets "0 WDT"; the entries
    // it lacked, "0 EX", "np II" and "oo", follow. The labels of the first three are unchanged.
    EXPECT_EQ(codes, (QStringList{QStringLiteral("23"), QStringLiteral("np I"), QStringLiteral("0 WDT"),
                                  QStringLiteral("0 EX"), QStringLiteral("np II"), QStringLiteral("oo")}));
    EXPECT_EQ(labels.mid(0, 3), (QStringList{QString(), QStringLiteral("np"), QStringLiteral("WDT")}));

    // The reverse charge marked as the default is still never given unasked.
    QVariantList marked = manager.availableRates();
    // Marks only the entry with code "oo" as the default.
    for (QVariant &value : marked) {
        QVariantMap map = value.toMap();
        map.insert(QStringLiteral("isDefault"), map.value(QStringLiteral("code")) == QStringLiteral("oo"));
        value = map;
    }
    manager.replaceRatesWith(marked);
    // The manager answers with the first entry instead.
    EXPECT_EQ(manager.defaultVatRateWithDescription().code(), QStringLiteral("23"));

    // The user deletes the reverse charge: it stays deleted.
    QVariantList kept = manager.availableRates();
    // Dropping "oo" leaves 5 entries, and the next read does not add it back.
    kept.removeLast();
    manager.replaceRatesWith(kept);
    EXPECT_EQ(manager.availableRates().size(), 5);

    // A line takes the entry's code with it; the code names the entry too.
    Error error;
    // rateForText finds an entry by its code, and below by label text, matching "0% wdt" to the "0
    // WDT" entry despite the case difference; the same error object serves both calls.
    const std::optional<ZTVatRateWithDescription> byCode = manager.rateForText(QStringLiteral("np II"), error);
    ASSERT_TRUE(byCode.has_value()) << error.message().toStdString();
    EXPECT_EQ(byCode->code(), QStringLiteral("np II"));
    const std::optional<ZTVatRateWithDescription> byLabel = manager.rateForText(QStringLiteral("0% wdt"), error);
    ASSERT_TRUE(byLabel.has_value()) << error.message().toStdString();
    EXPECT_EQ(byLabel->code(), QStringLiteral("0 WDT"));
}

// The marked entry wins even when it is not first, and " 8% " with spaces still reads as 0.08 with
// its label. Once no entry is marked, defaultRate returns the first entry with its rate text as
// stored.
TEST_F(ZTVatRatesManagerTest, DefaultRateIsTheMarkedEntryElseTheFirst)
{
    QVariantMap first = entry(QStringLiteral("23%"), QString());
    first.insert(QStringLiteral("isDefault"), false);
    QVariantMap second = entry(QStringLiteral(" 8% "), QStringLiteral("obniżona"));
    second.insert(QStringLiteral("isDefault"), true);
    m_settings->setValue(QStringLiteral("ZTVatRates"), QVariantList{first, second});
    ZTVatRatesManager manager(*m_settings);
    const ZTVatRateWithDescription marked = manager.defaultVatRateWithDescription();
    EXPECT_EQ(marked.rate(), dec("0.08"));
    EXPECT_EQ(marked.vatDescription(), QStringLiteral("obniżona"));

    second.insert(QStringLiteral("isDefault"), false);
    manager.replaceRatesWith({first, second});
    EXPECT_EQ(manager.defaultRate().value(QStringLiteral("rate")), QVariant(QStringLiteral("23%")));
}

// rateFromDescription keeps whole percents only, so "5,5%" gives 0.05, and descriptionFromRate
// rounds, so 0.055 gives "6%". Empty text and "zw" both read 0, numberFromRate trims whitespace
// around the rate text, and a new empty rate is "0%" and not the default.
TEST(ZTVatRatesManagerTextTest, ConvertsBetweenRateTextsAndNumbers)
{
    EXPECT_EQ(ZTVatRatesManager::rateFromDescription(QStringLiteral("23%")), dec("0.23"));
    EXPECT_EQ(ZTVatRatesManager::rateFromDescription(QStringLiteral("5,5%")), dec("0.05")); // whole percent only
    EXPECT_EQ(ZTVatRatesManager::rateFromDescription(QStringLiteral("")), Decimal(0));
    EXPECT_EQ(ZTVatRatesManager::rateFromDescription(QStringLiteral("zw")), Decimal(0));
    EXPECT_EQ(ZTVatRatesManager::numberFromRate({{QStringLiteral("rate"), QStringLiteral("\n 8% ")}}), dec("0.08"));
    EXPECT_EQ(ZTVatRatesManager::descriptionFromRate(dec("0.23")), QStringLiteral("23%"));
    EXPECT_EQ(ZTVatRatesManager::descriptionFromRate(dec("0.055")), QStringLiteral("6%"));
    EXPECT_EQ(ZTVatRatesManager::descriptionFromRate(Decimal(0)), QStringLiteral("0%"));
    const QVariantMap fresh = ZTVatRatesManager::emptyNewRate();
    EXPECT_EQ(fresh.value(QStringLiteral("rate")), QVariant(QStringLiteral("0%")));
    EXPECT_EQ(fresh.value(QStringLiteral("isDefault")), QVariant(false));
}

// Each procedure code is reachable from its Polish name and, with second language 1, from its
// English name, and maps to a rate of 0.23.
TEST(ZTMarginProceduresTest, NamesAndRatesPerCode)
{
    struct Case
    {
        const char *code;
        const char *polish;
        const char *english;
        const char *rate;
    };
    // A travel agency's margin is taxed at the basic rate like the others.
    const Case cases[] = {
        {"biuropodrozy", "Biuro podróży", "Travel agency", "0.23"},
        {"towaryuzywane", "Towary używane", "Second-hand goods", "0.23"},
        {"dzielasztuki", "Dzieła sztuki", "Works of art", "0.23"},
        {"kolekcjonerskieantyki", "Przedmioty kolekcjonerskie i antyki", "Collectables and antiques", "0.23"},
    };
    for (const Case &c : cases) {
        const QString code = QString::fromUtf8(c.code);
        EXPECT_EQ(ZTSeller::marginProcedures().value(QString::fromUtf8(c.polish)), code);
        EXPECT_EQ(ZTSeller::marginProceduresForSecondLanguage(1).value(QString::fromUtf8(c.english)), code);
        EXPECT_EQ(ZTSeller::validVatRateForMarginProcedure(code), dec(c.rate));
    }
    // Any other second-language value, 2 here, returns the Polish table.
    EXPECT_EQ(ZTSeller::marginProceduresForSecondLanguage(2), ZTSeller::marginProcedures());
    EXPECT_EQ(ZTSeller::validVatRateForMarginProcedure(QString()), Decimal(-1));
    // An empty code and a code with a capital letter both give -1, so codes are matched exactly.
    EXPECT_EQ(ZTSeller::validVatRateForMarginProcedure(QStringLiteral("Biuropodrozy")), Decimal(-1));
}

// Reuses the entity fixture only to have a store in which to create a document.
class ZTMarginProcedureDocumentTest : public ZTEntityTest
{
};

// With no procedure the name is empty but not null; an unknown code gives a null string, so
// callers can tell "none" from "not found".
TEST_F(ZTMarginProcedureDocumentTest, NameForDocumentFollowsItsCodeAndLanguage)
{
    auto *document = insert<ZTDocument>(QStringLiteral("Document"));
    const QString none = ZTSeller::marginProcedureNameForDocument(document);
    EXPECT_TRUE(none.isEmpty());
    EXPECT_FALSE(none.isNull());

    document->setMarginInvoiceProcedure(QStringLiteral("dzielasztuki"));
    EXPECT_EQ(ZTSeller::marginProcedureNameForDocument(document), QStringLiteral("Dzieła sztuki"));
    EXPECT_EQ(ZTSeller::marginProcedureSecondLanguageNameForDocument(document), QStringLiteral("Dzieła sztuki"));
    // The second-language name stays Polish until the document's second language is set to 1.
    document->setDocumentSecondLanguage(1);
    EXPECT_EQ(ZTSeller::marginProcedureSecondLanguageNameForDocument(document), QStringLiteral("Works of art"));

    document->setMarginInvoiceProcedure(QStringLiteral("nieznana"));
    EXPECT_TRUE(ZTSeller::marginProcedureNameForDocument(document).isNull());
}
