// The document actions that fill in a draft: the purchaser from a customer, lines from the
// catalogue.
#include "ZTDocumentActions.h"

#include "model/ZTCustomer.h"
#include "model/ZTDocument.h"
#include "model/ZTDocumentItem.h"
#include "model/ZTPurchaser.h"

namespace {

// Builds the refusal text that both checked editing actions give for an issued document; it names
// the document by its ID.
QString notADraft(const ZTDocument *document)
{
    return QStringLiteral("Dokument %1 jest już wystawiony; zmienia się tylko wersje robocze.").arg(document->documentID());
}

} // namespace

// A null document or customer is refused first, then an issued document; only a draft takes the
// customer and is then saved.
ZTActionOutcome ZTDocumentActions::applyCustomer(ZTDocument *draft, ZTCustomer *customer)
{
    if (!draft || !customer)
        return ZTActionOutcome::refused(QStringLiteral("Nie wskazano dokumentu ani kontrahenta."));
    if (!draft->isDraft())
        return ZTActionOutcome::refused(notADraft(draft));
    takeCustomer(draft, customer);
    return save(draft);
}

// The purchaser is updated from the customer first, and only then does the document take that
// customer's defaults.
void ZTDocumentActions::takeCustomer(ZTDocument *draft, ZTCustomer *customer)
{
    draft->purchaser()->updateWithCustomer(customer);
    draft->updateWithCustomerDefaults(customer);
}

ZTActionOutcome ZTDocumentActions::addProducts(ZTDocument *draft, const QList<ZTProduct *> &products)
{
    if (!draft)
        return ZTActionOutcome::refused(QStringLiteral("Nie wskazano dokumentu."));
    if (!draft->isDraft())
        return ZTActionOutcome::refused(notADraft(draft));
    // Each product becomes a new line that takes its prices in the document's currency and is then
    // recalculated; an empty list adds no line but the draft is still saved.
    for (ZTProduct *product : products) {
        ZTDocumentItem *line = draft->addNewProduct(product);
        line->takePricesInDocumentCurrency();
        line->recalculate();
    }
    return save(draft);
}

// Unlike the actions above, this neither checks nor saves, and the draft must not be null. The new
// line goes back to the caller for further editing: a line with a base product takes its prices in
// the document currency, otherwise it only gets the document's currency when one is set.
ZTDocumentItem *ZTDocumentActions::addLineNamed(ZTDocument *draft, const QString &name)
{
    ZTDocumentItem *line = draft->addNewDocumentItem();
    line->setProductInheritedName(name);
    if (line->baseProduct())
        line->takePricesInDocumentCurrency();
    else if (!draft->currency().isEmpty())
        line->setSelectedCurrency(draft->currency());
    return line;
}
