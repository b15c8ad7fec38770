/*
 * Keeps a document's line lists and totals. Lines that are not deleted are ordered by sort
 * position, then by primary key, and filtered to the sub-position each view needs. In a document
 * of the corrective kind only corrected lines are available, and each is paired with its original
 * and difference lines by sharing a position. recalculate gathers the available lines once, sets
 * the calculation direction, refreshes difference lines, then writes totals from a VAT summary;
 * for a final invoice, that summary has its advance invoices' stated rows deducted. Deleting a
 * line ends in recalculate.
 */
#include "ZTDocument.h"
#include "ZTDocumentItem.h"

#include "platform/ManagedObjectContext.h"

#include <algorithm>
#include <vector>

namespace {

// Documents whose documentKind equals this value take the corrective path: availableItems keeps
// only corrected lines, and recalculate also refreshes differences and the before-figures.
constexpr int kCorrectiveKind = 4;

bool isCorrective(const ZTDocument &document)
{
    return document.documentKind() == kCorrectiveKind;
}

// Sorts in place. The keys go into a side vector, so the comparator never calls back into the
// lines.
void sortBySortPosition(QList<ZTDocumentItem *> &lines)
{
    // Lines of one position (ordinary lines without positions) keep the order of creation. Each
    // line's key is read once: reading it looks up the line's values and its document's kind.
    struct Keyed
    {
        int position;
        qint64 created;
        ZTDocumentItem *line;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(size_t(lines.size()));
    for (ZTDocumentItem *line : std::as_const(lines))
        keyed.push_back({line->sortPosition(), line->objectID().primaryKey(), line});
    // The primary key breaks ties: two lines at sortPosition 3 with keys 12 and 9 come out as 9,
    // then 12.
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed &a, const Keyed &b) {
        if (a.position != b.position)
            return a.position < b.position;
        return a.created < b.created;
    });
    // The list keeps its size, so writing back by index replaces each slot with the sorted line.
    for (size_t i = 0; i < keyed.size(); ++i)
        lines[qsizetype(i)] = keyed[i].line;
}

// Keeps input order; the result is empty when no line has that sub-position.
QList<ZTDocumentItem *> withSubPosition(const QList<ZTDocumentItem *> &lines, int subPosition)
{
    QList<ZTDocumentItem *> found;
    for (ZTDocumentItem *line : lines) {
        if (line->subPosition() == subPosition)
            found.append(line);
    }
    return found;
}

ZTDocumentItem *partnerOf(const ZTDocument &document, const ZTDocumentItem *line, int subPosition)
{
    // A null line, or no match, gives nullptr; deleted lines are never chosen.
    if (!line)
        return nullptr;
    // The first in line order: of the lines at one position, the earliest made.
    const std::optional<int> position = line->position();
    ZTDocumentItem *found = nullptr;
    for (ZTDocumentItem *candidate : document.items()) {
        // Positions are optional, so a line without a position pairs only with lines that also
        // have none.
        if (candidate->isDeleted() || candidate->subPosition() != subPosition || candidate->position() != position)
            continue;
        if (!found || candidate->objectID().primaryKey() < found->objectID().primaryKey())
            found = candidate;
    }
    return found;
}

// Orders two attribute values for renumbering; empty values first.
int compareValues(const QVariant &left, const QVariant &right, bool caseInsensitive)
{
    // An invalid left against a valid right gives 0 - 1 = -1, and two invalid values give 0.
    if (!left.isValid() || !right.isValid())
        return int(left.isValid()) - int(right.isValid());
    // If either side is a Decimal, both are read as Decimal and compared as numbers.
    if (left.userType() == qMetaTypeId<Decimal>() || right.userType() == qMetaTypeId<Decimal>()) {
        const Decimal a = left.value<Decimal>();
        const Decimal b = right.value<Decimal>();
        return a < b ? -1 : (b < a ? 1 : 0);
    }
    // The left value's type alone picks the date and string branches.
    if (left.userType() == QMetaType::QDateTime) {
        const QDateTime a = left.toDateTime();
        const QDateTime b = right.toDateTime();
        return a < b ? -1 : (b < a ? 1 : 0);
    }
    if (left.userType() == QMetaType::QString)
        return QString::compare(left.toString(), right.toString(),
                                caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
    // Other types use QVariant's own comparison; an unordered result counts as equal, so the next
    // sort key decides.
    const QPartialOrdering order = QVariant::compare(left, right);
    return order == QPartialOrdering::Less ? -1 : (order == QPartialOrdering::Greater ? 1 : 0);
}

// An unset current value never equals the new one, so it is always written; an equal value is left
// alone.
void setIfChanged(ZTDocument &document, void (ZTDocument::*setter)(const std::optional<Decimal> &),
                  const std::optional<Decimal> &current, const Decimal &value)
{
    if (current != value)
        (document.*setter)(value);
}

// A line with gross-based values marks the document gross-based, and gross and net lines together
// set the mixed flag. With no lines, both flags end false.
void applyCalculationDirections(ZTDocument &document, const QList<ZTDocumentItem *> &lines)
{
    bool someGross = false;
    bool someNet = false;
    for (const ZTDocumentItem *line : lines) {
        if (line->grossBasedValues())
            someGross = true;
        else
            someNet = true;
    }
    // Also written when no stored value exists yet, so a missing flag becomes an explicit value.
    if (document.grossBasedSummary() != someGross || !document.hasValue(QStringLiteral("grossBasedSummary")))
        document.setGrossBasedSummary(someGross);
    document.setHasMixedCalculationDirections(someGross && someNet);
}

} // namespace

// Every line list below starts from this one, except positionedItems.
QList<ZTDocumentItem *> ZTDocument::notDeletedItems() const
{
    QList<ZTDocumentItem *> lines;
    for (ZTDocumentItem *line : items()) {
        if (!line->isDeleted())
            lines.append(line);
    }
    sortBySortPosition(lines);
    return lines;
}

// In a corrective document only corrected lines are available; otherwise all lines that are not
// deleted are.
QList<ZTDocumentItem *> ZTDocument::availableItems() const
{
    const QList<ZTDocumentItem *> lines = notDeletedItems();
    return isCorrective(*this) ? withSubPosition(lines, ZTDocumentItem::kSubPositionCorrected) : lines;
}

// Available lines without those marked advancePart.
QList<ZTDocumentItem *> ZTDocument::editableItems() const
{
    QList<ZTDocumentItem *> lines = availableItems();
    lines.removeIf([](const ZTDocumentItem *line) { return line->advancePart(); });
    return lines;
}

QList<ZTDocumentItem *> ZTDocument::originalDocumentItems() const
{
    return withSubPosition(notDeletedItems(), ZTDocumentItem::kSubPositionOriginal);
}

QList<ZTDocumentItem *> ZTDocument::correctedDocumentItems() const
{
    return withSubPosition(notDeletedItems(), ZTDocumentItem::kSubPositionCorrected);
}

QList<ZTDocumentItem *> ZTDocument::differenceDocumentItems() const
{
    return withSubPosition(notDeletedItems(), ZTDocumentItem::kSubPositionDifference);
}

QList<ZTDocumentItem *> ZTDocument::positionedItems() const
{
    // Unlike notDeletedItems, this keeps deleted lines in the ordering.
    QList<ZTDocumentItem *> lines = items();
    sortBySortPosition(lines);
    return lines;
}

ZTDocumentItem *ZTDocument::correctedItemForOriginalItem(const ZTDocumentItem *original) const
{
    return partnerOf(*this, original, ZTDocumentItem::kSubPositionCorrected);
}

ZTDocumentItem *ZTDocument::originalItemForCorrectedItem(const ZTDocumentItem *corrected) const
{
    return partnerOf(*this, corrected, ZTDocumentItem::kSubPositionOriginal);
}

ZTDocumentItem *ZTDocument::differenceItemForCorrectedItem(const ZTDocumentItem *corrected) const
{
    return partnerOf(*this, corrected, ZTDocumentItem::kSubPositionDifference);
}

bool ZTDocument::isOriginalItemCorrected(const ZTDocumentItem *original) const
{
    const ZTDocumentItem *corrected = correctedItemForOriginalItem(original);
    // A null original gets no partner and so gives false; lines are compared only when a corrected
    // partner exists.
    return corrected && original->isDifferentFromCorrectedItem(*corrected);
}

ZTDocumentItem *ZTDocument::addNewDocumentItem()
{
    ZTDocumentItem *line = ZTDocumentItem::newItemForDocument(this);
    // Pending changes are processed right after creation, before the line takes the document's
    // validation flag.
    managedObjectContext()->processPendingChanges();
    line->setValidationPreventsSave(validationPreventsSave());
    return line;
}

ZTDocumentItem *ZTDocument::addNewProduct(ZTProduct *product)
{
    ZTDocumentItem *line = addNewDocumentItem();
    line->copyFromProduct(product);
    return line;
}

void ZTDocument::deleteItem(ZTDocumentItem *item)
{
    ManagedObjectContext *context = managedObjectContext();
    context->deleteObject(item);
    // The deletion is processed first, so recalculate works out the totals after it has been
    // applied.
    context->processPendingChanges();
    recalculate();
}

void ZTDocument::renumerateDocumentItemsWithSortDescriptors(const QList<SortDescriptor> &sort)
{
    // With no descriptors, a single createdAt key is used.
    const QList<SortDescriptor> keys = sort.isEmpty() ? QList<SortDescriptor>{{QStringLiteral("createdAt"), true, false}}
                                                      : sort;
    QList<ZTDocumentItem *> lines = availableItems();
    // Keys are tried in turn, and the first that differs decides. When every key ties, stable_sort
    // keeps the order availableItems gave.
    std::stable_sort(lines.begin(), lines.end(), [&keys](const ZTDocumentItem *a, const ZTDocumentItem *b) {
        for (const SortDescriptor &key : keys) {
            const int order = compareValues(a->valueForKeyPath(key.keyPath), b->valueForKeyPath(key.keyPath),
                                            key.caseInsensitive);
            if (order != 0)
                return key.ascending ? order < 0 : order > 0;
        }
        return false;
    });
    // Positions are renumbered from 1, so three lines get 1, 2 and 3; only available lines are
    // renumbered.
    for (qsizetype i = 0; i < lines.size(); ++i)
        lines.at(i)->setPosition(static_cast<int>(i + 1));
}

void ZTDocument::recalculate()
{
    // The lines are gathered once: every edit of a line comes through here.
    const QList<ZTDocumentItem *> lines = availableItems();
    // The direction is set first because statesGrossBasedRows, used below, reads
    // grossBasedSummary.
    applyCalculationDirections(*this, lines);
    const bool corrective = isCorrective(*this);
    // In a corrective document, difference lines are brought up to date before the totals are
    // written.
    if (corrective)
        recalculateDifferences();
    const ZTDocumentVatRateSummary summary = statedSummaryOfLines(lines, statesGrossBasedRows());
    setIfChanged(*this, &ZTDocument::setTotalGrossValue, totalGrossValue(), summary.totalGrossValue());
    setIfChanged(*this, &ZTDocument::setTotalNetValue, totalNetValue(), summary.totalNetValue());
    setIfChanged(*this, &ZTDocument::setTotalVatValue, totalVatValue(), summary.totalVatValue());
    // A draft follows the split-payment proposal until the user decides; the decision stays.
    if (isDraft() && !splitPaymentChosen()) {
        const bool proposed = proposesSplitPayment();
        // Written only on change, like the totals.
        if (splitPayment() != proposed)
            setSplitPayment(proposed);
    }
    if (corrective) {
        // The "before" figures of a correction being written are those its original rows
        // state, in grosze, so that before, after and difference all add up; once issued they
        // stay as they were stated.
        if (isDraft()) {
            const ZTDocumentVatRateSummary original = originalVatSummary();
            setIfChanged(*this, &ZTDocument::setOriginalTotalGrossValue, originalTotalGrossValue(),
                         original.totalGrossValue());
            setIfChanged(*this, &ZTDocument::setOriginalTotalNetValue, originalTotalNetValue(), original.totalNetValue());
            setIfChanged(*this, &ZTDocument::setOriginalTotalVatValue, originalTotalVatValue(), original.totalVatValue());
        }
        // Differences are taken after both the after- and before-figures are set, so they subtract
        // the fresh values.
        updateGrossCorrectiveDifference();
        updateNetCorrectiveDifference();
        updateVatCorrectiveDifference();
    }
}

void ZTDocument::recalculateAllItems()
{
    // Each line recomputes its own values before the document totals are summed.
    for (ZTDocumentItem *line : availableItems())
        line->recalculateValues();
    recalculate();
}

void ZTDocument::updateCalculationDirections()
{
    applyCalculationDirections(*this, availableItems());
}

void ZTDocument::recalculateDifferences()
{
    for (ZTDocumentItem *corrected : availableItems()) {
        const ZTDocumentItem *original = originalItemForCorrectedItem(corrected);
        ZTDocumentItem *difference = differenceItemForCorrectedItem(corrected);
        // Pairs are found by position; a corrected line missing either partner is left unchanged.
        if (original && difference)
            difference->calculateDifferenceForCorrectedItem(*corrected, *original);
    }
}

const ZTDocument *ZTDocument::correctedRoot() const
{
    const ZTDocument *document = this;
    // A correction of a correction corrects, in the end, the invoice at the chain's start.
    for (int depth = 0; document && isCorrective(*document) && depth < 1000; ++depth)
        document = document->parentDocument();
    // A null parent along the way falls back to this document.
    return document ? document : this;
}

bool ZTDocument::statesGrossBasedRows() const
{
    // Rows are stated gross-based when the chain's root is an advance invoice, or when the summary
    // flag is set.
    return correctedRoot()->isAdvanceInvoice() || grossBasedSummary();
}

QList<const ZTDocument *> ZTDocument::deductedAdvances() const
{
    const ZTDocument *final = correctedRoot();
    QList<const ZTDocument *> advances;
    // Only a final invoice at the chain's root deducts advances.
    if (!final->isFinalInvoice())
        return advances;
    // Parents are followed while they are advance invoices. Each one is prepended, so the one
    // furthest up the chain comes first.
    for (const ZTDocument *advance = final->parentDocument(); advance && advance->isAdvanceInvoice();
         advance = advance->parentDocument()) {
        if (advances.contains(advance))
            break; // a damaged chain that loops
        advances.prepend(advance);
    }
    return advances;
}

ZTDocumentVatRateSummary ZTDocument::statedSummaryOfLines(const QList<ZTDocumentItem *> &lines, bool grossBased) const
{
    const QList<const ZTDocument *> advances = deductedAdvances();
    // With no advances, the lines are summarised as they stand.
    if (advances.isEmpty())
        return ZTDocumentVatRateSummary::summaryForDocumentItems(lines, grossBased);
    // A final invoice states the whole order less what its advance invoices stated at each rate
    // (art. 106f ust. 3): its deduction lines show that on paper, the rows take the advances'
    // own stated sums rather than a VAT worked out again from the remainder.
    QList<ZTDocumentItem *> order = lines;
    // advancePart lines are left out of the order total, since the advances are taken off through
    // their own stated rows instead.
    order.removeIf([](const ZTDocumentItem *line) { return line->advancePart(); });
    ZTDocumentVatRateSummary summary = ZTDocumentVatRateSummary::summaryForDocumentItems(order, grossBased);
    for (const ZTDocument *advance : advances) {
        // Held here: a loop over the rows of the returned summary itself would outlive it.
        const ZTDocumentVatRateSummary stated = advance->vatSummary();
        for (const ZTDocumentVatRateSummaryItem &row : stated.items())
            summary.deductRow(row);
    }
    return summary;
}

ZTDocumentVatRateSummary ZTDocument::vatSummary() const
{
    return statedSummaryOfLines(availableItems(), statesGrossBasedRows());
}

ZTDocumentVatRateSummary ZTDocument::originalVatSummary() const
{
    // Worked out in the corrected invoice's own direction, so that the "before" rows are the
    // ones that invoice stated.
    const bool grossBased = hasValue(QStringLiteral("originalGrossBasedSummary")) ? originalGrossBasedSummary()
                                                                                 : grossBasedSummary();
    // Falls back to the current direction when no originalGrossBasedSummary is stored; an
    // advance-invoice root still forces gross-based rows.
    return statedSummaryOfLines(originalDocumentItems(), grossBased || correctedRoot()->isAdvanceInvoice());
}

ZTDocumentVatRateSummary ZTDocument::correctiveDifferenceVatSummary() const
{
    // The before-summary compared with the current one gives the differences for each rate.
    return originalVatSummary().compareWithNewSummary(vatSummary());
}

void ZTDocument::updateGrossCorrectiveDifference()
{
    // An unset total counts as 0: an after-total of 100 with no before-total gives a difference of
    // 100.
    setGrossCorrectiveDifference(
        totalGrossValue().value_or(Decimal(0)).subtract(originalTotalGrossValue().value_or(Decimal(0))));
}

void ZTDocument::updateNetCorrectiveDifference()
{
    setNetCorrectiveDifference(
        totalNetValue().value_or(Decimal(0)).subtract(originalTotalNetValue().value_or(Decimal(0))));
}

void ZTDocument::updateVatCorrectiveDifference()
{
    setVatCorrectiveDifference(
        totalVatValue().value_or(Decimal(0)).subtract(originalTotalVatValue().value_or(Decimal(0))));
}
