// A long list opens without making an object per row: the rows' objects are made when asked
// for, and the list still follows saves that touch rows never shown.
#include "../platform/StoreTestModel.h"

#include "app/ZTFetchedObjectsModel.h"

namespace {

class FetchedObjectsModel : public StoreFixture
{
protected:
    void SetUp() override
    {
        StoreFixture::SetUp();
        m_context = openContext();
        for (int i = 0; i < 300; ++i)
            m_context->insertNewObject(QStringLiteral("Product"))
                ->setValue(QStringLiteral("name"), QStringLiteral("P%1").arg(i, 3, 10, QLatin1Char('0')));
        saveOrFail();
        reopen();
    }

    std::unique_ptr<ZTFetchedObjectsModel> productsByName()
    {
        auto model = std::make_unique<ZTFetchedObjectsModel>(
            *m_context, QList<ZTFetchedObjectsModel::Column>{
                            {QStringLiteral("Nazwa"), [](const ManagedObject &o, int role) {
                                 return role == Qt::DisplayRole ? o.value(QStringLiteral("name")) : QVariant();
                             }}});
        model->setRequest(FetchRequest(QStringLiteral("Product"), Predicate(), {{QStringLiteral("name")}}));
        return model;
    }

    ManagedObject *product(const QString &name)
    {
        const QList<ManagedObject *> found = m_context->fetch(
            FetchRequest(QStringLiteral("Product"), Predicate::equal(QStringLiteral("name"), name)));
        return found.size() == 1 ? found.first() : nullptr;
    }
};

QString nameAt(const QAbstractItemModel &model, int row)
{
    return model.data(model.index(row, 0)).toString();
}

} // namespace

TEST_F(FetchedObjectsModel, RowsAreMadeABatchAtATimeWhenAskedFor)
{
    const auto model = productsByName();
    ASSERT_EQ(model->rowCount(), 300);
    EXPECT_EQ(m_context->registeredObjectCount(), 0);

    EXPECT_EQ(nameAt(*model, 150), QStringLiteral("P150"));
    const qsizetype made = m_context->registeredObjectCount();
    EXPECT_GT(made, 0);
    EXPECT_LT(made, 100);
    // The rest of the same batch is already there; rowOf makes nothing.
    EXPECT_EQ(nameAt(*model, 151), QStringLiteral("P151"));
    EXPECT_EQ(m_context->registeredObjectCount(), made);
    ManagedObject *last = product(QStringLiteral("P299"));
    EXPECT_EQ(model->rowOf(last), 299);
    EXPECT_EQ(model->objectAt(299), last);
    EXPECT_EQ(model->objectAt(300), nullptr);
    EXPECT_EQ(model->objectAt(-1), nullptr);
}

TEST_F(FetchedObjectsModel, SavesMoveAddAndDropRowsThatWereNeverShown)
{
    const auto model = productsByName();
    QStringList events;
    QObject::connect(model.get(), &QAbstractItemModel::rowsInserted,
                     [&](const QModelIndex &, int first, int) { events << QStringLiteral("insert %1").arg(first); });
    QObject::connect(model.get(), &QAbstractItemModel::rowsRemoved,
                     [&](const QModelIndex &, int first, int) { events << QStringLiteral("remove %1").arg(first); });

    // Renamed to sort first: its row moves from the end to the top.
    product(QStringLiteral("P299"))->setValue(QStringLiteral("name"), QStringLiteral("A"));
    // A new one between two rows nobody has looked at.
    m_context->insertNewObject(QStringLiteral("Product"))->setValue(QStringLiteral("name"), QStringLiteral("P2005"));
    // A deleted one leaves.
    m_context->deleteObject(product(QStringLiteral("P100")));
    saveOrFail();

    EXPECT_EQ(events.size(), 4) << events.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(events.contains(QStringLiteral("remove 299")));
    EXPECT_TRUE(events.contains(QStringLiteral("insert 0")));
    ASSERT_EQ(model->rowCount(), 300);
    // Far fewer objects made than rows listed: the search compares with a handful.
    EXPECT_LT(m_context->registeredObjectCount(), 40);

    QStringList names;
    for (int row = 0; row < model->rowCount(); ++row)
        names << nameAt(*model, row);
    QStringList expected{QStringLiteral("A")};
    for (int i = 0; i < 299; ++i) {
        if (i != 100)
            expected << QStringLiteral("P%1").arg(i, 3, 10, QLatin1Char('0'));
        if (i == 200)
            expected << QStringLiteral("P2005");
    }
    EXPECT_EQ(names, expected);
}
