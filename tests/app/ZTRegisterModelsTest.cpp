// The customer and product lists and one customer's documents as item models: their row texts,
// scope bars and searches, and how they follow the saves.
#include "DocumentModelsFixture.h"

#include "app/ZTCustomerListModel.h"
#include "app/ZTDocumentListFilter.h"
#include "app/ZTDocumentListModel.h"
#include "app/ZTProductListModel.h"
#include "model/ZTCustomer.h"
#include "model/ZTProduct.h"

namespace {

class ZTRegisterModelsTest : public DocumentModelsFixture
{
protected:
    // The customer is not saved here; callers save before making documents for it. The two-line
    // address appears in the row text with the break as a double space.
    ZTCustomer *customer(const QString &name, const QString &nip = {})
    {
        ZTCustomer *c = ZTCustomer::newCustomer(context());
        c->setName(name);
        c->setAddress(QStringLiteral("ul. Długa 1\nGdańsk"));
        c->setNip(nip);
        return c;
    }

    // A document of the customer, issued (or left a draft) on the day, in the currency.
    ZTDocument *documentFor(ZTCustomer *c, const QString &number, const QDate &date, bool issue = true,
                            const QString &currency = QStringLiteral("PLN"))
    {
        // The draft's purchaser starts out under the customer's name. applyCustomer below then
        // ties the draft to the customer itself.
        ZTDocument *document = draft(number, c->name(), date);
        document->setCurrency(currency);
        if (currency != QStringLiteral("PLN")) {
            // An invoice in another currency states its VAT in złoty at the rate of the day before.
            document->setExchangeRate(Decimal(4));
            document->setExchangeRateTable(QStringLiteral("001/A/NBP/2026"));
            document->setExchangeRateDate(QDateTime(date.addDays(-1), QTime(12, 0)));
        }
        EXPECT_TRUE(actions->applyCustomer(document, c).done());
        document->setDueDate(QDateTime(date.addDays(14), QTime(12, 0)));
        // With issue false the document stays a draft. It still counts toward the customer's
        // totals: acme's three documents below include the draft FV/3.
        if (issue) {
            const ZTActionOutcome outcome = actions->issue(document);
            EXPECT_TRUE(outcome.done()) << outcome.error.localizedDescription().toStdString();
        }
        return document;
    }

    // Reads column 0 of every row in one role. Used on both models and filters.
    static QStringList column(const QAbstractItemModel &model, int role = Qt::DisplayRole)
    {
        QStringList texts;
        for (int row = 0; row < model.rowCount(); ++row)
            texts << model.index(row, 0).data(role).toString();
        return texts;
    }
};

} // namespace

TEST_F(ZTRegisterModelsTest, CustomersShowWhatWasIssuedForThemAndFollowTheirDocuments)
{
    // The names sort ignoring case: "acme…", "Berliner…", "Żabka…". That gives the rows 0 and 2
    // checked below.
    ZTCustomer *acme = customer(QStringLiteral("acme sp. z o.o."), QStringLiteral("5260250274"));
    ZTCustomer *zabka = customer(QStringLiteral("Żabka Polska"));
    ZTCustomer *berlin = customer(QStringLiteral("Berliner GmbH"));
    ASSERT_TRUE(actions->save().done());
    documentFor(acme, QStringLiteral("FV/1/2026"), QDate(2026, 3, 2));
    ZTDocument *second = documentFor(acme, QStringLiteral("FV/2/2026"), QDate(2026, 2, 3));
    documentFor(acme, QStringLiteral("FV/3/2026"), QDate(2026, 3, 4), false);
    documentFor(berlin, QStringLiteral("FV/4/2026"), QDate(2026, 3, 5), true, QStringLiteral("EUR"));

    ZTCustomerListModel model(context());
    // By name, whatever the case.
    ASSERT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.customerAt(0), acme);
    EXPECT_EQ(model.customerAt(2), zabka);
    const QModelIndex first = model.index(0, 0);
    EXPECT_EQ(utf8(first.data().toString()), utf8(QStringLiteral("acme sp. z o.o. ul. Długa 1  Gdańsk")));
    EXPECT_EQ(utf8(first.data(ZTCustomerListModel::NipLineRole).toString()), utf8(QStringLiteral("NIP 5260250274")));
    // Three documents of 100 net each give 300 net and 369 gross at 23 %.
    EXPECT_EQ(utf8(first.data(ZTCustomerListModel::TotalsLineRole).toString()), utf8(QStringLiteral("Wystawiono 3 dokumenty, netto: 300,00 PLN, brutto: 369,00 PLN")));
    EXPECT_EQ(utf8(model.index(2, 0).data(ZTCustomerListModel::NipLineRole).toString()), utf8(QStringLiteral("(nie podano NIPu)")));
    EXPECT_EQ(utf8(model.index(2, 0).data(ZTCustomerListModel::TotalsLineRole).toString()), utf8(QStringLiteral("Nie wystawiono jeszcze żadnych dokumentów")));

    // Status lines: documents in another currency are counted but not summed.
    EXPECT_EQ(utf8(model.statusLine({}, 3)), utf8(QStringLiteral("Kontrahentów: 3")));
    EXPECT_EQ(utf8(model.statusLine({}, 0)), utf8(QStringLiteral("Brak kontrahentów")));
    // All four documents are counted, but only the three in złoty are summed (300 net, 69 VAT),
    // and the note names the euro one left out.
    EXPECT_EQ(utf8(model.statusLine({acme, zabka, berlin}, 3)), utf8(QStringLiteral("Zaznaczono wszystkich kontrahentów, razem utworzono dla nich 4 dokumenty, suma kwot netto: "
                             "300,00 PLN brutto: 369,00 PLN vat: 69,00 PLN (nie wliczając dokumentów w innych walutach niż "
                             "domyślna)")));
    EXPECT_EQ(utf8(model.statusLine({acme}, 3)), utf8(QStringLiteral("Zaznaczono jednego kontrahenta, utworzono dla niego 3 dokumenty, suma kwot netto: 300,00 PLN "
                             "brutto: 369,00 PLN vat: 69,00 PLN")));

    // The scope bar and the search.
    ZTCustomerListFilter filter;
    filter.setSourceModel(&model);
    const auto shown = [&filter] { return column(filter).join(u'|'); };
    // Only Żabka has no documents. Only acme has a draft, and only acme's FV/2 of 3 February falls
    // in February 2026.
    filter.setScope(ZTCustomerListFilter::Scope::WithoutDocuments);
    EXPECT_EQ(shown(), QStringLiteral("Żabka Polska ul. Długa 1  Gdańsk"));
    filter.setScope(ZTCustomerListFilter::Scope::WithDrafts);
    EXPECT_EQ(filter.rowCount(), 1);
    filter.setScope(ZTCustomerListFilter::Scope::IssuedInMonth,
                    ZTCustomerListFilter::customersIssuedFor(controller->documentManager(), 2026, 2));
    EXPECT_EQ(filter.rowCount(), 1);
    // Acme and Berliner have documents. Below, "ZABKA" finds Żabka despite case and marks, and
    // "5260" matches acme's NIP.
    filter.setScope(ZTCustomerListFilter::Scope::WithDocuments);
    EXPECT_EQ(filter.rowCount(), 2);
    filter.setScope(ZTCustomerListFilter::Scope::All);
    filter.setSearchText(QStringLiteral("ZABKA"));
    EXPECT_EQ(filter.rowCount(), 1);
    filter.setSearchText(QStringLiteral("5260"));
    EXPECT_EQ(filter.rowCount(), 1);

    // A new document of one customer changes that customer's row only; a deleted one, the totals.
    ModelLog log(model);
    // Only acme's row, row 0, may change. "first" is still row 0, so the count of 4 is read
    // through the same index.
    documentFor(acme, QStringLiteral("FV/5/2026"), QDate(2026, 3, 6));
    EXPECT_FALSE(log.events.isEmpty());
    for (const QString &event : std::as_const(log.events))
        EXPECT_TRUE(event == QStringLiteral("change 0") || event == QStringLiteral("saved")) << event.toStdString();
    EXPECT_EQ(first.data(ZTCustomerListModel::DocumentCountRole).toInt(), 4);
    // Deleting FV/2 leaves FV/1, the draft FV/3 and FV/5: three documents, 300 net, 369 gross.
    ASSERT_TRUE(actions->deleteDocuments({second}).done());
    EXPECT_EQ(utf8(first.data(ZTCustomerListModel::TotalsLineRole).toString()), utf8(QStringLiteral("Wystawiono 3 dokumenty, netto: 300,00 PLN, brutto: 369,00 PLN")));
}

TEST_F(ZTRegisterModelsTest, ProductsShowTheirLabelsAndDefaultPrices)
{
    ZTProduct *paint = ZTProduct::newProduct(context());
    paint->setName(QStringLiteral("Farba biała\n10 l"));
    paint->setLabel(QStringLiteral("Remont,Chemia"));
    // Slot 1 holds the currency, net and gross price. The name's line break is shown as a space in
    // the row.
    paint->setSlot(1, QStringLiteral("PLN"), Decimal::parse(QStringLiteral("99.99")), Decimal::parse(QStringLiteral("122.9877")));
    ZTProduct *transport = ZTProduct::newProduct(context());
    transport->setName(QStringLiteral("Transport"));
    transport->setDoNotAutocomplete(true);
    // Transport is priced only in euro, so in złoty its row shows zeros. It is row 2, the product
    // set not to autocomplete, whose image name is checked below.
    transport->setSlot(1, QStringLiteral("EUR"), Decimal(50), Decimal::parse(QStringLiteral("61.5")));
    ZTProduct *brush = ZTProduct::newProduct(context());
    brush->setName(QStringLiteral("pędzel"));
    brush->setLabel(QStringLiteral("Remont"));
    brush->setSlot(1, QStringLiteral("PLN"), Decimal(10), Decimal::parse(QStringLiteral("12.30")));
    ASSERT_TRUE(actions->save().done());

    ZTProductListModel model(context());
    // The sort ignores case, so "pędzel" comes before "Transport".
    EXPECT_EQ(column(model), (QStringList{QStringLiteral("Farba biała 10 l"), QStringLiteral("pędzel"),
                                          QStringLiteral("Transport")}));
    EXPECT_EQ(column(model, ZTProductListModel::LabelsLineRole),
              (QStringList{QStringLiteral("Etykiety: Remont, Chemia"), QStringLiteral("Etykiety: Remont"),
                           QStringLiteral("Brak etykiet")}));
    // Four places when the price has them; a product without a price in the default currency shows zero.
    EXPECT_EQ(utf8(model.index(0, 0).data(ZTProductListModel::PricesLineRole).toString()), utf8(QStringLiteral("Cena jednostkowa netto: 99,99 PLN brutto: 122,9877 PLN")));
    EXPECT_EQ(utf8(model.index(2, 0).data(ZTProductListModel::PricesLineRole).toString()), utf8(QStringLiteral("Cena jednostkowa netto: 0,00 PLN brutto: 0,00 PLN")));
    EXPECT_EQ(utf8(model.index(2, 0).data(ZTProductListModel::ImageNameRole).toString()), utf8(QStringLiteral("ProductSemiTransparent")));
    // 99,99 + 10 = 109,99 net; 122,9877 + 12,30 = 135,2877 gross; the difference, 25,2977, is the
    // VAT.
    EXPECT_EQ(utf8(model.statusLine({paint, brush}, 3)), utf8(QStringLiteral("Zaznaczono 2 produkty, razem ich wartość netto: 109,99 PLN brutto: 135,2877 PLN vat: 25,2977 PLN")));
    EXPECT_EQ(utf8(model.statusLine({}, 3)), utf8(QStringLiteral("Produktów: 3")));

    ZTProductListFilter filter;
    filter.setSourceModel(&model);
    // The label match ignores case, but the header quotes the label as given. With two labels,
    // only a product carrying both is kept.
    filter.setLabels({QStringLiteral("remont")});
    EXPECT_EQ(filter.rowCount(), 2);
    EXPECT_EQ(utf8(filter.headerText()), utf8(QStringLiteral("Lista produktów oznaczonych etykietą 'remont'")));
    filter.setLabels({QStringLiteral("Remont"), QStringLiteral("Chemia")});
    EXPECT_EQ(filter.rowCount(), 1);
    EXPECT_EQ(utf8(filter.headerText()), utf8(QStringLiteral("Lista produktów oznaczonych etykietami 'Remont', 'Chemia'")));
    filter.setLabels({});
    // The search finds "pędzel" from "PEDZ"; the header names only the label filter, so with no
    // labels it lists all products.
    filter.setSearchText(QStringLiteral("PEDZ"));
    EXPECT_EQ(filter.rowCount(), 1);
    EXPECT_EQ(utf8(filter.headerText()), utf8(QStringLiteral("Lista wszystkich produktów")));

    // A label added to one product changes its row only.
    ModelLog log(model);
    // Brush is row 1, so only "change 1" is expected.
    brush->addLabel(QStringLiteral("Narzędzia"));
    ASSERT_TRUE(actions->save().done());
    EXPECT_EQ(log.events, (QStringList{QStringLiteral("change 1"), QStringLiteral("saved")}));
    EXPECT_EQ(utf8(model.index(1, 0).data(ZTProductListModel::LabelsLineRole).toString()), utf8(QStringLiteral("Etykiety: Remont, Narzędzia")));
}

TEST_F(ZTRegisterModelsTest, ACustomersDocumentsWithThePopUpOfYearsAndMonths)
{
    ZTCustomer *acme = customer(QStringLiteral("ACME"));
    ZTCustomer *other = customer(QStringLiteral("Inny"));
    ASSERT_TRUE(actions->save().done());
    ZTDocument *march = documentFor(acme, QStringLiteral("FV/1/2026"), QDate(2026, 3, 2));
    ZTDocument *older = documentFor(acme, QStringLiteral("FV/7/2025"), QDate(2025, 9, 3));
    ZTDocument *pending = documentFor(acme, QStringLiteral("FV/2/2026"), QDate(2026, 3, 8), false);
    documentFor(other, QStringLiteral("FV/3/2026"), QDate(2026, 3, 5));

    ZTDocumentListModel model(context());
    // The expected order is the draft of 8 March, then 2 March, then September 2025.
    model.showDocumentsOfCustomer(acme);
    ASSERT_EQ(model.rowCount(), 3);
    EXPECT_EQ((QList<ManagedObject *>{model.objectAt(0), model.objectAt(1), model.objectAt(2)}),
              (QList<ManagedObject *>{pending, march, older}));

    // Fixed scopes first, then one entry per year with months indented by tabs. Index 1 is the
    // drafts, index 4 September 2025 and index 6 March 2026.
    const QList<ZTDocumentScope> scopes = ZTDocumentListFilter::customerScopes(controller->documentManager(), acme);
    QStringList titles;
    for (const ZTDocumentScope &scope : scopes)
        titles << scope.title;
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Wszystkie"), QStringLiteral("W edycji"), QStringLiteral("Wystawione"),
                                   QStringLiteral("\tw roku 2025"), QStringLiteral("\t\twrześniu"),
                                   QStringLiteral("\tw roku 2026"), QStringLiteral("\t\tmarcu")}));
    EXPECT_TRUE(scopes[1].separatorBefore);
    ZTDocumentListFilter filter;
    filter.setSourceModel(&model);
    // Maps each filtered row back to the source model to get the documents that are shown.
    const auto shown = [&] {
        QList<ZTDocument *> documents;
        for (int row = 0; row < filter.rowCount(); ++row)
            documents << model.documentAt(filter.mapToSource(filter.index(row, 0)).row());
        return documents;
    };
    filter.setScopePredicate(scopes[1].predicate);
    EXPECT_EQ(shown(), QList<ZTDocument *>{pending});
    filter.setScopePredicate(scopes[4].predicate);
    EXPECT_EQ(shown(), QList<ZTDocument *>{older});
    filter.setScopePredicate(scopes[6].predicate);
    EXPECT_EQ(shown(), QList<ZTDocument *>{march});

    // A draft given to the customer joins the list with that save.
    ZTDocument *later = draft(QStringLiteral("FV/9/2026"), QStringLiteral("ACME"), QDate(2026, 3, 9));
    // applyCustomer saves the draft of 9 March for acme, and the model is expected to place it at
    // row 0, ahead of the 8 March draft.
    ASSERT_TRUE(actions->applyCustomer(later, acme).done());
    EXPECT_EQ(model.rowOf(later), 0);
}
