/*
 * Tests the settlement lines of a margin document, which are made with addNewSettlementItem on the
 * draft. A new line is numbered after the existing ones. Deleting a line leaves a gap, and the gap
 * survives saving and reopening. Order always follows position, not the order in which lines were
 * made. Incomplete lines may be saved on a draft, but they stop issueDocument, whose messages
 * follow the positions; once issuing succeeds, the lines are bound.
 */
#include "DocumentTestSupport.h"

#include "model/ZTSettlementItem.h"

using ZTSettlementItems = ZTDocumentTest;

namespace {

// A line without a position shows as -1 instead of failing on an empty optional.
QList<int> positionsOf(const QList<ZTSettlementItem *> &lines)
{
    QList<int> positions;
    for (const ZTSettlementItem *line : lines)
        positions.append(line->position().value_or(-1));
    return positions;
}

} // namespace

TEST_F(ZTSettlementItems, NewLinesAreNumberedAfterTheOthersAndDeletingOneRenumbersNothing)
{
    ZTDocument *margin = draft(64);
    addLine(margin, QStringLiteral("Wycieczka"), QStringLiteral("1000"), QStringLiteral("23%"));
    // The total is taken before any settlement line exists, so it can be compared after lines are
    // added and deleted.
    const std::optional<Decimal> total = margin->totalGrossValue();
    ZTSettlementItem *first = margin->addNewSettlementItem();
    ZTSettlementItem *second = margin->addNewSettlementItem();
    ZTSettlementItem *third = margin->addNewSettlementItem();
    EXPECT_EQ(third->document(), margin);
    // Three new lines get positions 1, 2 and 3 in the order they were made.
    EXPECT_EQ(positionsOf(margin->sortedSettlementItems()), (QList<int>{1, 2, 3}));
    // The defaults of a new line.
    EXPECT_EQ(second->name(), QStringLiteral(""));
    EXPECT_EQ(second->purchaseInvoice(), QStringLiteral(""));
    EXPECT_EQ(second->grossValue(), Decimal(0));

    // Deleting the second line keeps positions 1 and 3 as they are: the gap is not closed.
    margin->deleteSettlementItem(second);
    EXPECT_EQ(margin->sortedSettlementItems(), (QList<ZTSettlementItem *>{first, third}));
    EXPECT_EQ(positionsOf(margin->positionedSettlementItems()), (QList<int>{1, 3}));
    EXPECT_EQ(margin->totalGrossValue(), total); // the settlement is not part of the totals
    save();
    // After reopen, the document is fetched again from storage, so the positions checked below are
    // the saved ones.
    reopen();
    const QList<ZTSettlementItem *> kept = fetchOne<ZTDocument>(QStringLiteral("Document"))->sortedSettlementItems();
    EXPECT_EQ(positionsOf(kept), (QList<int>{1, 3}));
}

TEST_F(ZTSettlementItems, OrderIsByPositionWhateverTheOrderOfMaking)
{
    ZTDocument *margin = draft(64);
    ZTSettlementItem *a = margin->addNewSettlementItem();
    ZTSettlementItem *b = margin->addNewSettlementItem();
    ZTSettlementItem *c = margin->addNewSettlementItem();
    // Positions are set against the order of making, so the sort cannot rely on insertion order.
    a->setPosition(3);
    b->setPosition(1);
    c->setPosition(2);
    EXPECT_EQ(margin->sortedSettlementItems(), (QList<ZTSettlementItem *>{b, c, a}));
    EXPECT_EQ(margin->positionedSettlementItems(), (QList<ZTSettlementItem *>{b, c, a}));
    // comparePositions returns 1, -1 or 0, like a three-way compare of the two positions.
    EXPECT_EQ(a->comparePositions(b), 1);
    EXPECT_EQ(b->comparePositions(a), -1);
    EXPECT_EQ(a->comparePositions(a), 0);
}

TEST_F(ZTSettlementItems, IncompleteLinesFailOnlyWhileTheDocumentIsBound)
{
    ZTDocument *margin = draft(64);
    // A margin procedure and a custom ID are set, so the settlement lines are what decides issuing
    // in this test.
    margin->setMarginInvoiceProcedure(QStringLiteral("biuropodrozy"));
    addLine(margin, QStringLiteral("Wycieczka"), QStringLiteral("1000"), QStringLiteral("23%"));
    margin->setUseCustomDocumentID(true);
    margin->setDocumentID(QStringLiteral("FM 1/2024"));
    // Made first but placed second, so the messages follow the positions.
    ZTSettlementItem *later = margin->addNewSettlementItem();
    ZTSettlementItem *earlier = margin->addNewSettlementItem();
    later->setPosition(2);
    later->setName(QStringLiteral("Bilet"));
    earlier->setPosition(1);
    earlier->setPurchaseInvoice(QStringLiteral("FZ 12/2024"));
    save(); // a draft's settlement is free to be incomplete

    Error error;
    // Issuing fails with one message per incomplete field. Position 1 lacks a name and position 2
    // lacks a purchase invoice number, and the messages come in that order.
    EXPECT_FALSE(margin->issueDocument(error));
    EXPECT_EQ(error.messages(), (QStringList{QStringLiteral("Towar w rozliczeniu w pozycji 1. nie ma nazwy"),
                                             QStringLiteral("Niepoprawny numer faktury zakupu w rozliczeniu w pozycji 2")}));
    // The failed issue leaves the line unbound.
    EXPECT_FALSE(later->validationPreventsSave());

    // Single-field checks on the later line: a position of 0 or none is invalid without a message,
    // and an empty purchase invoice gives a message that names the line's own position, 2.
    const struct
    {
        const char *key;
        QVariant value;
        bool valid;
        const char16_t *message;
    } cases[] = {
        {"position", 0, false, u""},
        {"position", QVariant(), false, u""},
        {"position", 2, true, u""},
        {"name", QStringLiteral("Bilet"), true, u""},
        {"purchaseInvoice", QStringLiteral(""), false, u"Niepoprawny numer faktury zakupu w rozliczeniu w pozycji 2"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        Error found;
        EXPECT_EQ(later->validateValue(QString::fromLatin1(c.key), c.value, found), c.valid);
        EXPECT_EQ(found.message(), QString::fromUtf16(c.message));
    }

    earlier->setName(QStringLiteral("Nocleg"));
    later->setPurchaseInvoice(QStringLiteral("FZ 13/2024"));
    Error none;
    // With both lines complete, issuing succeeds and binds the settlement lines along with the
    // document.
    EXPECT_TRUE(margin->issueDocument(none)) << none.messages().join(QStringLiteral("; ")).toStdString();
    EXPECT_TRUE(later->validationPreventsSave());
    save();
}
