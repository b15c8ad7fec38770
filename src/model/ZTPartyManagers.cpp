/*
 * Entity managers for customers, purchasers and seller templates. Each binds one entity name to a
 * context provider and answers lookups through the base manager's predicate queries. Seller
 * templates are listed by their "order" attribute. The margin-procedure variants keep only
 * templates whose procedure is not null. Both default getters assert that a matching template
 * exists, so callers check the matching "has" method first.
 */
#include "ZTPartyManagers.h"

#include "ZTCustomer.h"
#include "ZTSeller.h"
#include "ZTSellerTemplate.h"

#include "platform/ManagedObjectContext.h"
#include "platform/ZTLog.h"

namespace {
const QString kName = QStringLiteral("name");
const QString kOrder = QStringLiteral("order");
const QString kMarginProcedure = QStringLiteral("marginInvoiceProcedure");

// The value is read as text, so a missing value gives an empty string and counts as not filled.
bool isFilled(const ManagedObject *o, const QString &key)
{
    return !o->value(key).toString().isEmpty();
}
} // namespace

ZTCustomerManager::ZTCustomerManager(ContextProvider context)
    : ZTEntityManager(std::move(context), QStringLiteral("Customer"))
{
}

ZTCustomer *ZTCustomerManager::findWithName(const QString &name) const
{
    // No sort is given, so when several customers match, which one comes first is up to the fetch.
    const auto found =
        findAllWithPredicate(Predicate::like(kName, name, MatchCaseInsensitive | MatchDiacriticInsensitive));
    // The cast yields null if the fetched object is not a ZTCustomer.
    return found.isEmpty() ? nullptr : dynamic_cast<ZTCustomer *>(found.first());
}

QList<ZTCustomer *> ZTCustomerManager::findWithNameMatching(const QString &text) const
{
    return as<ZTCustomer>(
        findAllWithPredicate(Predicate::contains(kName, text, MatchCaseInsensitive | MatchDiacriticInsensitive)));
}

ZTCustomer *ZTCustomerManager::findWithNip(const QString &nip) const
{
    // A NIP of only whitespace finds nothing, but the match itself compares the untrimmed text
    // exactly.
    if (nip.trimmed().isEmpty())
        return nullptr;
    const auto found = findAllWithPredicate(Predicate::equal(QStringLiteral("nip"), nip));
    return found.isEmpty() ? nullptr : dynamic_cast<ZTCustomer *>(found.first());
}

ZTPurchaserManager::ZTPurchaserManager(ContextProvider context)
    : ZTEntityManager(std::move(context), QStringLiteral("Purchaser"))
{
}

ZTSellerTemplateManager::ZTSellerTemplateManager(ContextProvider context)
    : ZTEntityManager(std::move(context), QStringLiteral("SellerTemplate"))
{
}

bool ZTSellerTemplateManager::hasSellerTemplates() const
{
    return allTemplatesCount() > 0;
}

qsizetype ZTSellerTemplateManager::allTemplatesCount() const
{
    return countWithPredicate(Predicate::truePredicate());
}

QList<ZTSellerTemplate *> ZTSellerTemplateManager::findAllOrdered() const
{
    return as<ZTSellerTemplate>(findAllWithPredicate(Predicate::truePredicate(), SortDescriptor{kOrder, true}));
}

ZTSellerTemplate *ZTSellerTemplateManager::defaultSellerTemplate() const
{
    // first() on an empty list is undefined, so the assertion guards the caller's duty to check
    // hasSellerTemplates.
    ZT_ASSERT_TEXT(hasSellerTemplates(), "[self hasSellerTemplates]");
    return findAllOrdered().first();
}

QList<ZTSellerTemplate *> ZTSellerTemplateManager::findAllWithMarginProcedureInfo() const
{
    // A null QVariant as the compared value keeps templates whose procedure attribute is set,
    // sorted like findAllOrdered.
    return as<ZTSellerTemplate>(
        findAllWithPredicate(Predicate::notEqual(kMarginProcedure, QVariant()), SortDescriptor{kOrder, true}));
}

bool ZTSellerTemplateManager::hasSellerTemplatesWithMarginProcedure() const
{
    return countWithPredicate(Predicate::notEqual(kMarginProcedure, QVariant())) > 0;
}

ZTSellerTemplate *ZTSellerTemplateManager::defaultSellerTemplateWithMarginProcedure() const
{
    ZT_ASSERT_TEXT(hasSellerTemplatesWithMarginProcedure(), "[self hasSellerTemplatesWithMarginProcedure]");
    return findAllWithMarginProcedureInfo().first();
}

qsizetype ZTSellerTemplateManager::countNonemptySellers(const QList<ZTSellerTemplate *> &templates)
{
    // Zero templates give 0 and three give 3, whatever they contain. Only a lone template is
    // inspected, counting 1 when NIP, issuesIn, address and name are all filled, else 0.
    if (templates.size() != 1)
        return templates.size();
    const ZTSellerTemplate *t = templates.first();
    const bool complete = isFilled(t, QStringLiteral("nip")) && isFilled(t, QStringLiteral("issuesIn"))
                          && isFilled(t, QStringLiteral("address")) && isFilled(t, kName);
    return complete ? 1 : 0;
}

qsizetype ZTSellerTemplateManager::completeSellerTemplatesCount() const
{
    return countNonemptySellers(as<ZTSellerTemplate>(findAll()));
}

qsizetype ZTSellerTemplateManager::completeSellerTemplatesWithMarginProcedureCount() const
{
    return countNonemptySellers(findAllWithMarginProcedureInfo());
}

ZTSellerTemplate *ZTSellerTemplateManager::sellerTemplateBestFittingSeller(const ZTSeller *seller) const
{
    if (!seller)
        return nullptr;
    // Name, NIP and REGON must be exactly equal to the seller's values.
    const Predicate same = Predicate::equal(kName, seller->value(kName))
                           && Predicate::equal(QStringLiteral("nip"), seller->value(QStringLiteral("nip")))
                           && Predicate::equal(QStringLiteral("regon"), seller->value(QStringLiteral("regon")));
    // Candidates come sorted by name, so a tie in matched values goes to the first by name.
    const QList<ZTSellerTemplate *> candidates = as<ZTSellerTemplate>(findAllWithPredicate(same, SortDescriptor{kName, true}));
    const EntityDescription *sellerEntity = &seller->entity();
    // Only seller attributes that the template entity also declares are compared; the others never
    // count.
    const EntityDescription *templateEntity = context().model().entity(entityName());
    ZTSellerTemplate *best = nullptr;
    // Starting below zero lets the first candidate win even when it shares no other value.
    int bestCount = -1;
    for (ZTSellerTemplate *t : candidates) {
        int count = 0;
        for (const AttributeDescription &a : sellerEntity->attributes()) {
            if (templateEntity->attribute(a.name) && t->value(a.name) == seller->value(a.name))
                ++count;
        }
        if (count > bestCount) { // a tie keeps the earlier one
            best = t;
            bestCount = count;
        }
    }
    return best;
}
