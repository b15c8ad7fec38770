// Two companies open in one process: each store's documents compute by their own company's
// settings, hung on the store's context, never by the process's.
#include "app/ZTFactoryDefaults.h"
#include "model/ZTCompanyContext.h"
#include "model/ZTDocument.h"
#include "model/ZTDocumentItem.h"
#include "model/ZTVatRateWithDescription.h"
#include "numbering/ZTProgramStoreModel.h"
#include "platform/ManagedObjectContext.h"
#include "platform/FetchRequest.h"
#include "platform/SettingsStore.h"
#include "platform/ZTLog.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct Company
{
    QTemporaryDir dir;
    std::unique_ptr<SettingsStore> settings;
    std::unique_ptr<ManagedObjectContext> context;

    explicit Company(bool discountFromUnitPrice)
    {
        settings = std::make_unique<SettingsStore>(QDir(dir.path()).filePath(SettingsStore::fileName()));
        registerFactoryDefaults(*settings);
        settings->setValue(QStringLiteral("ZTTolvana1_6InstallDate"), QDateTime(QDate(2020, 1, 1), QTime(0, 0)));
        settings->setValue(QStringLiteral("ZTDiscountCalculationFromUnitPrice"), discountFromUnitPrice);
        Error error;
        context = ManagedObjectContext::open(QDir(dir.path()).filePath(QStringLiteral("Tolvana.store")), ztStoreModel(),
                                             {}, error);
        if (context)
            context->setOwner(std::make_shared<ZTCompanyContext>(*settings));
    }

    // 0,33 net × 7 less 33,3 %: 1,5408 by value, 1,5407 from the unit price.
    std::optional<Decimal> discountedLine()
    {
        auto *document = context->insertNewObject<ZTDocument>(QStringLiteral("Document"));
        document->setDocumentKind(ZTDocument::kKindInvoice);
        ZTDocumentItem *line = ZTDocumentItem::newItemForDocument(document);
        line->setVatRateWithDescription(ZTVatRateWithDescription::fromText(QStringLiteral("0%")));
        line->setQuantity(Decimal(7));
        line->setDiscount(Decimal::parse(QStringLiteral("0.333")));
        line->setNetPriceWithGrossBaseMarker({Decimal::parse(QStringLiteral("0.33")), true});
        return line->netValue();
    }
};

} // namespace

TEST(ZTCompanyContextTest, EachCompanyComputesByItsOwnDiscountSetting)
{
    Company byValue(false);
    Company fromUnitPrice(true);
    ASSERT_TRUE(byValue.context && fromUnitPrice.context);
    EXPECT_EQ(byValue.discountedLine(), Decimal::parse(QStringLiteral("1.5408")));
    EXPECT_EQ(fromUnitPrice.discountedLine(), Decimal::parse(QStringLiteral("1.5407")));
    // Changed while the company is open, the setting counts from the next calculation on.
    byValue.settings->setValue(QStringLiteral("ZTDiscountCalculationFromUnitPrice"), true);
    EXPECT_EQ(byValue.discountedLine(), Decimal::parse(QStringLiteral("1.5407")));
    EXPECT_EQ(&ZTCompanyContext::of(*byValue.context).settings(), byValue.settings.get());
}

// A store opened without saying whose company it is can be read, but nothing is worked out with
// some other company's settings: asking for them is an internal consistency error.
TEST(ZTCompanyContextTest, AStoreWithoutItsCompanyComputesNothing)
{
    Company known(false);
    ASSERT_TRUE(known.context);
    known.discountedLine();
    Error error;
    ASSERT_TRUE(known.context->save(error)) << error.localizedDescription().toStdString();

    auto unknown = ManagedObjectContext::open(QDir(known.dir.path()).filePath(QStringLiteral("Tolvana.store")),
                                              ztStoreModel(), {}, error);
    ASSERT_TRUE(unknown);
    EXPECT_FALSE(ZTCompanyContext::of(*unknown).hasCompany());
    const QList<ManagedObject *> lines = unknown->fetch(FetchRequest(QStringLiteral("DocumentItem")));
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(static_cast<ZTDocumentItem *>(lines.first())->netValue(), Decimal::parse(QStringLiteral("1.5408")));
    try {
        unknown->insertNewObject<ZTDocument>(QStringLiteral("Document"));
        FAIL() << "a document was made without its company's settings";
    } catch (const InternalConsistencyError &e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("the store was opened for a company")));
    }
}
