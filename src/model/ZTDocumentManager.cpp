/*
 * Fetches stored "Document" objects by status, issue date, customer, kind, parent or sequencer,
 * building predicates for the ZTEntityManager base and casting results to ZTDocument. A draft is a
 * document whose status is DRAFT, and most issued views exclude drafts with notDraft, while
 * allIssuedDocumentsOfKind accepts only ISSUED or PAID. Date ranges are half-open on issueDate,
 * from the start of a period up to but not including the start of the next. The year and month
 * listings probe the store with one existence check per period rather than loading documents.
 * callQueryNamed maps query names given as strings onto these methods.
 */
#include "ZTDocumentManager.h"

#include "ZTCustomer.h"
#include "ZTDocument.h"

#include "platform/Clock.h"
#include "platform/ManagedObjectContext.h"
#include "platform/ZTExtensions.h"

#include <QLocale>

#include <algorithm>

namespace {

// These must match the status texts ZTDocument writes (kStatusIssued, kStatusPaid); the model
// defines no draft constant of its own.
const QString kDraft = QStringLiteral("DRAFT");
const QString kIssued = QStringLiteral("ISSUED");
const QString kPaid = QStringLiteral("PAID");
const QString kStatus = QStringLiteral("status");
const QString kIssueDate = QStringLiteral("issueDate");

Predicate notDraft()
{
    return Predicate::notEqual(kStatus, kDraft);
}

Predicate issuedIn(const QDateTime &from, const QDateTime &to)
{
    // Half-open range: a document issued exactly at `to` belongs to the next period.
    return Predicate::greaterOrEqual(kIssueDate, from) && Predicate::less(kIssueDate, to);
}

} // namespace

ZTDocumentManager::ZTDocumentManager(ContextProvider context)
    : ZTEntityManager(std::move(context), QStringLiteral("Document"))
{
}

QList<ZTDocument *> ZTDocumentManager::fetchDocuments(const Predicate &predicate,
                                                      const std::optional<SortDescriptor> &sortedBy) const
{
    return as<ZTDocument>(findAllWithPredicate(predicate, sortedBy));
}

FetchRequest ZTDocumentManager::draftsRequest()
{
    // The false flag means descending, as in findDraftDocumentsOrderedBy, where the flag is the
    // negation of orderDescending.
    return FetchRequest(QStringLiteral("Document"), Predicate::equal(kStatus, kDraft),
                        {SortDescriptor{QStringLiteral("documentID"), false}});
}

FetchRequest ZTDocumentManager::issuedInRequest(int year, int month)
{
    // A month of 0 or less means the whole year from January. For example, month 3 spans from the
    // first of March up to the first of April.
    const QDateTime from = dateWithYear(year, month > 0 ? month : 1, 1);
    const QDateTime to = month > 0 ? addingMonths(from, 1) : addingYears(from, 1);
    return FetchRequest(QStringLiteral("Document"), issuedIn(from, to) && notDraft(), {SortDescriptor{kIssueDate, true}});
}

FetchRequest ZTDocumentManager::customerDocumentsRequest(const ZTCustomer *customer)
{
    return FetchRequest(QStringLiteral("Document"), Predicate::equalObject(QStringLiteral("purchaser.baseCustomer"), customer),
                        {SortDescriptor{kIssueDate, false}});
}

QList<ZTDocument *> ZTDocumentManager::findDrafts() const
{
    return fetchDocuments(Predicate::equal(kStatus, kDraft), SortDescriptor{QStringLiteral("documentID"), false});
}

QList<ZTDocument *> ZTDocumentManager::findDraftDocumentsOrderedBy(const QString &key, bool orderDescending) const
{
    // An empty key leaves the order to the store.
    if (key.isEmpty())
        return fetchDocuments(Predicate::equal(kStatus, kDraft));
    return fetchDocuments(Predicate::equal(kStatus, kDraft), SortDescriptor{key, !orderDescending});
}

qsizetype ZTDocumentManager::draftsCount() const
{
    return countWithPredicate(Predicate::equal(kStatus, kDraft));
}

QList<ZTDocument *> ZTDocumentManager::allIssuedDocumentsOfKind(int kind) const
{
    // Cancelled documents and drafts are both left out.
    return fetchDocuments(Predicate::in(kStatus, {kIssued, kPaid})
                          && Predicate::equal(QStringLiteral("documentKind"), kind));
}

QList<ZTDocument *> ZTDocumentManager::findDraftChildrenForDocument(const ZTDocument *document) const
{
    // ZTDocument uses this when it is deleted, to remove drafts whose parent it is.
    return fetchDocuments(Predicate::equal(kStatus, kDraft)
                          && Predicate::equalObject(QStringLiteral("parentDocument"), document));
}

qsizetype ZTDocumentManager::overdueDocumentCount() const
{
    return context().count(overdueDocumentsRequest());
}

FetchRequest ZTDocumentManager::overdueDocumentsRequest() const
{
    // Only ISSUED documents count, not PAID or CANCELED ones. A due date earlier today is not
    // overdue, which matches ZTDocument::isOverdue.
    const QDateTime today = startOfDay(Clock::now());
    return FetchRequest(entityName(), Predicate::equal(kStatus, kIssued) && Predicate::less(QStringLiteral("dueDate"), today));
}

QList<ZTDocument *> ZTDocumentManager::documentsForCustomer(const ZTCustomer *customer) const
{
    return fetchDocuments(Predicate::equalObject(QStringLiteral("purchaser.baseCustomer"), customer));
}

QList<ZTDocument *> ZTDocumentManager::documentsIssuedForCustomer(const ZTCustomer *customer) const
{
    return fetchDocuments(Predicate::equalObject(QStringLiteral("purchaser.baseCustomer"), customer) && notDraft());
}

QList<ZTDocument *> ZTDocumentManager::documentDraftsForCustomer(const ZTCustomer *customer) const
{
    return fetchDocuments(Predicate::equalObject(QStringLiteral("purchaser.baseCustomer"), customer)
                          && Predicate::equal(kStatus, kDraft));
}

QList<ZTDocument *> ZTDocumentManager::documentsForSequencer(const ManagedObject *sequencer) const
{
    return fetchDocuments(Predicate::equalObject(QStringLiteral("documentIDSequencer"), sequencer));
}

void ZTDocumentManager::loadPurchasers(const QList<ZTDocument *> &documents) const
{
    // Documents without a purchaser give key 0 and are skipped. The referenced purchasers are then
    // fetched in a single call, and the result is discarded.
    QList<qint64> keys;
    for (const ZTDocument *document : documents)
        if (const qint64 key = document->relatedPrimaryKey(QStringLiteral("purchaser")))
            keys.append(key);
    if (!keys.isEmpty())
        context().objectsWithKeys(QStringLiteral("Purchaser"), keys);
}

ZTDocument *ZTDocumentManager::documentWithDocumentID(const QString &documentID) const
{
    // Returns the earliest-issued match, or null when there is none.
    return documentsWithDocumentID(documentID).value(0);
}

QList<ZTDocument *> ZTDocumentManager::documentsWithDocumentID(const QString &documentID, std::optional<int> kind,
                                                              std::optional<int> year) const
{
    // Matches documentID case-insensitively over non-drafts. The kind and local-time year filters
    // are applied in memory afterwards.
    QList<ZTDocument *> found =
        fetchDocuments(Predicate::like(QStringLiteral("documentID"), documentID, MatchCaseInsensitive) && notDraft());
    found.erase(std::remove_if(found.begin(), found.end(),
                               [&](const ZTDocument *document) {
                                   return (kind && document->documentKind() != kind)
                                       || (year && document->issueDate().toLocalTime().date().year() != *year);
                               }),
                found.end());
    // The stable sort keeps the store's order among documents with the same issue date.
    std::stable_sort(found.begin(), found.end(), [](const ZTDocument *a, const ZTDocument *b) {
        return a->issueDate() < b->issueDate();
    });
    return found;
}

ZTCustomerTotals ZTDocumentManager::totalsForCustomer(const ZTCustomer *customer,
                                                      const QString &defaultCurrencyCode) const
{
    ZTCustomerTotals totals;
    // Drafts and cancelled documents are included, since documentsForCustomer does not filter by
    // status. Only documents in the default currency add to the sums; the others are only counted.
    for (const ZTDocument *d : documentsForCustomer(customer)) {
        ++totals.documentCount;
        if (d->value(QStringLiteral("currency")).toString() == defaultCurrencyCode) {
            totals.totalNetValue += d->decimalValue(QStringLiteral("totalNetValue"));
            totals.totalGrossValue += d->decimalValue(QStringLiteral("totalGrossValue"));
            totals.totalVatValue += d->decimalValue(QStringLiteral("totalVatValue"));
        } else {
            ++totals.otherCurrencyCount;
        }
    }
    return totals;
}

QList<ZTDocument *> ZTDocumentManager::documentsIssuedBetween(const QDateTime &from, const QDateTime &to) const
{
    return fetchDocuments(issuedIn(from, to) && notDraft(), SortDescriptor{kIssueDate, true});
}

QList<ZTDocument *> ZTDocumentManager::documentsIssuedInYear(int year) const
{
    const QDateTime from = dateWithYear(year, 1, 1);
    return documentsIssuedBetween(from, addingYears(from, 1));
}

QList<ZTDocument *> ZTDocumentManager::documentsIssuedInYear(int year, int month) const
{
    const QDateTime from = dateWithYear(year, month, 1);
    return documentsIssuedBetween(from, addingMonths(from, 1));
}

QList<ZTDocument *> ZTDocumentManager::documentsIssuedInMonthNumber(int month) const
{
    // The month is taken in the current year.
    return documentsIssuedInYear(currentYear(), month);
}

QString ZTDocumentManager::monthName(int month)
{
    // The standalone form is the nominative month name, capitalised, so January gives "Styczeń".
    static const QLocale polish(QLocale::Polish, QLocale::Poland);
    return stringWithCapitalizedFirstLetter(polish.standaloneMonthName(month, QLocale::LongFormat));
}

QList<ZTMonthEntry> ZTDocumentManager::monthsWithDocumentsIssuedForYear(int year, bool ascending) const
{
    // Year 0 stands for the current year.
    if (year == 0)
        year = currentYear();
    // One look per month over the indexed issue date, stopping at its first document.
    QList<ZTMonthEntry> entries;
    for (int month = 1; month <= 12; ++month) {
        const QDateTime from = dateWithYear(year, month, 1);
        if (existsWithPredicate(issuedIn(from, addingMonths(from, 1)) && notDraft()))
            entries.append({monthName(month), month});
    }
    if (!ascending)
        std::reverse(entries.begin(), entries.end());
    return entries;
}

QList<ZTMonthEntry> ZTDocumentManager::monthsWithDocumentsIssuedThisYear(bool ascending) const
{
    return monthsWithDocumentsIssuedForYear(0, ascending);
}

QList<int> ZTDocumentManager::yearsWithDocuments(bool issuedOnly) const
{
    const Predicate base = issuedOnly ? notDraft() : Predicate::truePredicate();
    const Predicate dated = base && Predicate::notEqual(kIssueDate, QVariant());
    // The first and last issue dates bound the years; each year in between is counted.
    const auto edge = [&](bool ascending) -> QDateTime {
        const QList<ManagedObject *> found =
            context().fetch(FetchRequest(entityName(), dated, {SortDescriptor{kIssueDate, ascending}}, 1));
        return found.isEmpty() ? QDateTime() : found.first()->value(kIssueDate).toDateTime();
    };
    const QDateTime first = edge(true);
    const QDateTime last = edge(false);
    QList<int> years;
    // With no dated documents, the list is empty, and last is never read.
    if (!first.isValid())
        return years;
    for (int y = year(first); y <= year(last); ++y) {
        const QDateTime from = dateWithYear(y, 1, 1);
        if (existsWithPredicate(issuedIn(from, addingYears(from, 1)) && base))
            years.append(y);
    }
    return years;
}

QMap<int, QList<ZTMonthEntry>> ZTDocumentManager::yearsWithDocuments(bool archivedOnly, bool issuedOnly,
                                                                     bool includingCurrentYear,
                                                                     bool sortAscending) const
{
    Q_UNUSED(archivedOnly)
    Q_UNUSED(includingCurrentYear)
    QMap<int, QList<ZTMonthEntry>> map;
    // Maps each year to its month entries from monthsWithDocumentsIssuedForYear.
    for (int y : yearsWithDocuments(issuedOnly))
        map.insert(y, monthsWithDocumentsIssuedForYear(y, sortAscending));
    return map;
}

QMap<int, QList<ZTMonthEntry>> ZTDocumentManager::yearsWithArchivedDocuments() const
{
    // yearsWithArchivedDocuments lists months newest first; yearsWithIssuedDocuments below lists
    // them oldest first.
    return yearsWithDocuments(true, true, true, false);
}

QMap<int, QList<ZTMonthEntry>> ZTDocumentManager::yearsWithIssuedDocuments() const
{
    return yearsWithDocuments(false, true, false, true);
}

ZTDocument *ZTDocumentManager::rootDocumentWithDocument(ZTDocument *document)
{
    ZTDocument *current = document;
    int guard = 0;
    // Follows parent links to the top. The walk stops after 10000 steps, so a cycle cannot loop
    // forever, and a null document gives null.
    while (current && guard++ < 10000) {
        auto *parent = dynamic_cast<ZTDocument *>(current->relatedObject(QStringLiteral("parentDocument")));
        if (!parent)
            break;
        current = parent;
    }
    return current;
}

QList<ZTDocument *> ZTDocumentManager::callQueryNamed(const QString &name, const QVariantList &arguments) const
{
    // Unknown names and wrong argument counts return an empty list. "documentsIssuedInYear:month"
    // takes the year first, then the month.
    if (name == QStringLiteral("findDrafts"))
        return findDrafts();
    if (name == QStringLiteral("documentsIssuedInYear") && arguments.size() == 1)
        return documentsIssuedInYear(arguments[0].toInt());
    if (name == QStringLiteral("documentsIssuedInYear:month") && arguments.size() == 2)
        return documentsIssuedInYear(arguments[0].toInt(), arguments[1].toInt());
    if (name == QStringLiteral("documentsIssuedInMonthNumber") && arguments.size() == 1)
        return documentsIssuedInMonthNumber(arguments[0].toInt());
    if (name == QStringLiteral("findAll"))
        return as<ZTDocument>(findAll());
    return {};
}
