/*
 * Keeps a document's purchaser in step with the customer register. It reads and sets the
 * purchaser's links to its owning document and to the customer it was taken from. It can take over
 * a customer's data, or clear it when no customer is picked, and it can copy another purchaser's
 * values. When saved, it writes its data into a matching or new customer. Whether a name and
 * address are required depends only on the kind of the owning document.
 */
#include "ZTPurchaser.h"

#include "ZTDocument.h"
#include "ZTPartyManagers.h"

#include "platform/ManagedObjectContext.h"

ZTDocument *ZTPurchaser::document() const
{
    return relatedAs<ZTDocument>(QStringLiteral("document"));
}

void ZTPurchaser::setDocument(ZTDocument *object)
{
    setRelatedObject(QStringLiteral("document"), object);
}

ZTCustomer *ZTPurchaser::baseCustomer() const
{
    return relatedAs<ZTCustomer>(QStringLiteral("baseCustomer"));
}

void ZTPurchaser::setBaseCustomer(ZTCustomer *object)
{
    setRelatedObject(QStringLiteral("baseCustomer"), object);
}

bool ZTPurchaser::nameAndAddressRequired() const
{
    const ZTDocument *owner = document();
    // Without an owning document, the name and address count as required. Only a simplified
    // invoice lifts the requirement.
    return !owner || !owner->isSimplifiedInvoice();
}

// ---- register exchange

void ZTPurchaser::updateWithCustomer(ZTCustomer *customer)
{
    // With a customer, every register field is copied and the purchaser is linked to that
    // customer. The picture is taken as its stored path, not a resolved one.
    if (customer) {
        setAddress(customer->address());
        setRecipientAddress(customer->recipientAddress());
        setName(customer->name());
        setNip(customer->nip());
        setRegon(customer->regon());
        setRemarks(customer->remarks());
        setDefaultDiscount(customer->defaultDiscount());
        setDefaultDocumentSecondLanguage(customer->defaultDocumentSecondLanguage());
        setEmail(customer->email());
        setLabel(customer->label());
        setPesel(customer->pesel());
        setPicturePath(customer->storedPicturePath());
        setRecipient(customer->recipient());
        setBaseCustomer(customer);
        setContactData(customer->contactData());
        return;
    }
    // The name holds what the user typed and stays.
    const QString empty = QStringLiteral("");
    setAddress(empty);
    setRecipientAddress(empty);
    setNip(empty);
    setRegon(empty);
    setRemarks(empty);
    setEmail(empty);
    setLabel(empty);
    setPesel(empty);
    setRecipient(empty);
    setPicturePath(empty);
    setContactData(empty);
    // The discount and second language are numbers, so they are reset to zero instead of to an
    // empty text. Language 0 is the no-second-language value used elsewhere.
    setDefaultDiscount(Decimal(0));
    setDefaultDocumentSecondLanguage(0);
    // Unlinking leaves a purchaser that refers to no register entry, holding only the typed name.
    setBaseCustomer(nullptr);
}

// Unlike updateWithCustomer, this leaves the base customer link as it is. It copies the stored
// picture path rather than a resolved one.
void ZTPurchaser::copyValuesFromPurchaser(const ZTPurchaser &purchaser)
{
    setAddress(purchaser.address());
    setContactData(purchaser.contactData());
    setName(purchaser.name());
    setNip(purchaser.nip());
    setRegon(purchaser.regon());
    setRemarks(purchaser.remarks());
    setDefaultDiscount(purchaser.defaultDiscount());
    setDefaultDocumentSecondLanguage(purchaser.defaultDocumentSecondLanguage());
    setEmail(purchaser.email());
    setLabel(purchaser.label());
    setPesel(purchaser.pesel());
    setPicturePath(purchaser.storedPicturePath());
    setRecipient(purchaser.recipient());
    setRecipientAddress(purchaser.recipientAddress());
}

void ZTPurchaser::saveAsCustomer()
{
    ManagedObjectContext *context = managedObjectContext();
    // The manager gets a getter for this purchaser's own context. Its lookups therefore search the
    // same context that a new customer is inserted into.
    ZTCustomerManager customers([context] { return context; });
    // A buyer known by the NIP alone is the customer of that NIP, never another nameless one.
    ZTCustomer *customer = name().trimmed().isEmpty() ? customers.findWithNip(nip()) : customers.findWithName(name());
    // With no match (for a nameless buyer, no customer of that NIP), a fresh customer is inserted
    // into this purchaser's context.
    if (!customer)
        customer = ZTCustomer::newCustomer(*context);
    // The customer, found or new, is overwritten with this purchaser's values and only then
    // linked. The link therefore points at data that matches the purchaser.
    customer->updateWithPurchaser(*this);
    setBaseCustomer(customer);
}
