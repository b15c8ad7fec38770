/*
 * Builds and fills the seller snapshot that a document prints. It inserts new sellers and edits
 * their set of documents. It fills a seller from a seller template or from another seller, and it
 * turns stored picture names into paths under the company's folder. Template values are copied
 * field by field, but the logo and facsimile paths come from the company settings. Each path is
 * filled only when its enabled flag is set, and left empty otherwise.
 */
#include "ZTSeller.h"

#include "ZTCompanyFolder.h"
#include "ZTDocument.h"
#include "ZTSellerTemplate.h"

#include "platform/ManagedObjectContext.h"
#include "platform/SettingsStore.h"

ZTSeller *ZTSeller::newSeller(ManagedObjectContext &context)
{
    // Inserted under the entity name "Seller", the name the store model declares for it.
    return context.insertNewObject<ZTSeller>(QStringLiteral("Seller"));
}

QList<ZTDocument *> ZTSeller::documents() const
{
    return relatedSetAs<ZTDocument>(QStringLiteral("documents"));
}

void ZTSeller::addDocument(ZTDocument *object)
{
    addRelatedObject(QStringLiteral("documents"), object);
}

void ZTSeller::removeDocument(ZTDocument *object)
{
    removeRelatedObject(QStringLiteral("documents"), object);
}

// ---- register exchange

void ZTSeller::updateWithSellerTemplate(const ZTSellerTemplate &sellerTemplate)
{
    setName(sellerTemplate.name());
    setAddress(sellerTemplate.address());
    setNip(sellerTemplate.nip());
    setContactData(sellerTemplate.contactData());
    setBankName(sellerTemplate.bankName());
    setBankAccountNumber(sellerTemplate.bankAccountNumber());
    setBankSwift(sellerTemplate.bankSwift());
    setSignature(sellerTemplate.signature());
    setIssuesIn(sellerTemplate.issuesIn());
    setCashBasisMethod(sellerTemplate.cashBasisMethod());
    setMarginInvoiceProcedure(sellerTemplate.marginInvoiceProcedure());
    // The pictures follow the company settings at the time of the call, not the template. With a
    // flag off, the matching stored path becomes an empty string.
    const SettingsStore &settings = companySettings();
    setLogoPath(settings.boolValue(QStringLiteral("ZTSellerLogoImageEnabled"))
                    ? settings.stringValue(QStringLiteral("ZTSellerLogoImagePath"))
                    : QString());
    setFacsimilePath(settings.boolValue(QStringLiteral("ZTSellerFacsimileImageEnabled"))
                         ? settings.stringValue(QStringLiteral("ZTSellerFacsimileImagePath"))
                         : QString());
}

void ZTSeller::copyValuesFromSeller(const ZTSeller &seller)
{
    // Stored picture names are copied, not resolved paths, so logoPath() and facsimilePath() later
    // place the copy's pictures under the current company's folder.
    setAddress(seller.address());
    setContactData(seller.contactData());
    setName(seller.name());
    setNip(seller.nip());
    setRegon(seller.regon());
    setRemarks(seller.remarks());
    setSignature(seller.signature());
    setLogoPath(seller.storedLogoPath());
    setIssuesIn(seller.issuesIn());
    setFacsimilePath(seller.storedFacsimilePath());
    setBankSwift(seller.bankSwift());
    setBankName(seller.bankName());
    setBankAccountNumber(seller.bankAccountNumber());
}

QString ZTSeller::logoPath() const
{
    // The folder is looked up from this seller on every call. A moved company folder therefore
    // yields the new path without touching the stored value.
    return ZTCompanyFolder::pathInFolder(ZTCompanyFolder::folderOf(*this), storedLogoPath());
}

QString ZTSeller::facsimilePath() const
{
    return ZTCompanyFolder::pathInFolder(ZTCompanyFolder::folderOf(*this), storedFacsimilePath());
}
