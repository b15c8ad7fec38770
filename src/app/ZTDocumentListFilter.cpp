/*
 * Filters the document list's rows by kind, payment status, an extra predicate and folded search
 * text. Each setter stores its value and calls invalidateFilter, so the proxy runs
 * filterAcceptsRow again. filterAcceptsRow makes the cheap checks first and the search last, so
 * only rows that get that far have their search text folded. Folded texts are cached per source
 * row in two parallel lists, which the handlers connected in setSourceModel empty or mark stale.
 * customerScopes builds the customer pop-up's choices as ZTDocumentScope values.
 */
#include "ZTDocumentListFilter.h"

#include "ZTDocumentListModel.h"

#include "model/ZTDocument.h"
#include "model/ZTDocumentManager.h"
#include "platform/ZTExtensions.h"

#include <QMap>
#include <QSet>

void ZTDocumentListFilter::setKinds(const QList<int> &kinds)
{
    m_kinds = kinds;
    invalidateFilter();
}

void ZTDocumentListFilter::setScope(const QList<int> &kinds, const QString &status, bool statusEnabled)
{
    // Returns before invalidateFilter when nothing changed, so applying the same scope bar state
    // again does not refilter every row.
    if (kinds == m_kinds && status == m_status && statusEnabled == m_statusEnabled)
        return;
    m_kinds = kinds;
    m_status = status;
    m_statusEnabled = statusEnabled;
    invalidateFilter();
}

void ZTDocumentListFilter::setSourceModel(QAbstractItemModel *model)
{
    // Drops this proxy's connections to the previous model, so that model's resets and edits no
    // longer clear this cache.
    if (QAbstractItemModel *old = sourceModel())
        disconnect(old, nullptr, this, nullptr);
    QSortFilterProxyModel::setSourceModel(model);
    // A null model gets no connections.
    if (!model)
        return;
    // Emptying both lists makes the next foldedSearchText call on a nonempty model see a size
    // other than the row count, so it rebuilds the lists with every row unfolded.
    const auto forget = [this] {
        m_foldedTexts.clear();
        m_folded.clear();
    };
    // Connected before the proxy sees the change, so that it filters with fresh texts.
    connect(model, &QAbstractItemModel::modelReset, this, forget);
    connect(model, &QAbstractItemModel::layoutChanged, this, forget);
    connect(model, &QAbstractItemModel::rowsInserted, this, forget);
    connect(model, &QAbstractItemModel::rowsRemoved, this, forget);
    connect(model, &QAbstractItemModel::rowsMoved, this, forget);
    // An edit only marks the changed rows stale. Rows past the cache's end are skipped, because a
    // cache of the wrong size is rebuilt whole on the next read.
    connect(model, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex &from, const QModelIndex &to) {
        for (int row = from.row(); row <= to.row() && row < m_folded.size(); ++row)
            m_folded[row] = false;
    });
}

const QString &ZTDocumentListFilter::foldedSearchText(int sourceRow) const
{
    const int rows = sourceModel()->rowCount();
    // The two lists are kept as long as the source has rows; a mismatch resets both with every row
    // unfolded.
    if (m_folded.size() != rows) {
        m_foldedTexts = QList<QString>(rows);
        m_folded = QList<bool>(rows, false);
    }
    // A row is folded at most once until it is marked stale, so later keystrokes only run
    // contains() on cached texts.
    if (!m_folded.at(sourceRow)) {
        m_foldedTexts[sourceRow] =
            folded(sourceModel()->index(sourceRow, 0).data(ZTDocumentListModel::SearchTextRole).toString());
        m_folded[sourceRow] = true;
    }
    return m_foldedTexts.at(sourceRow);
}

void ZTDocumentListFilter::setStatus(const QString &status)
{
    m_status = status;
    invalidateFilter();
}

void ZTDocumentListFilter::setStatusEnabled(bool enabled)
{
    m_statusEnabled = enabled;
    invalidateFilter();
}

void ZTDocumentListFilter::setSearchText(const QString &text)
{
    // The query is trimmed and folded here the same way as the row texts, so "  ŁÓDŹ " searches
    // for "lodz".
    m_search = folded(text.trimmed());
    invalidateFilter();
}

void ZTDocumentListFilter::setScopePredicate(const Predicate &predicate)
{
    m_scope = predicate;
    invalidateFilter();
}

QList<ZTDocumentScope> ZTDocumentListFilter::customerScopes(const ZTDocumentManager &documents,
                                                            const ZTCustomer *customer)
{
    const QString draft = QStringLiteral("DRAFT");
    const QString status = QStringLiteral("status");
    const QString issueDate = QStringLiteral("issueDate");
    QList<ZTDocumentScope> scopes{
        {QStringLiteral("Wszystkie"), Predicate::truePredicate(), false},
        {QStringLiteral("W edycji"), Predicate::equal(status, draft), true},
        {QStringLiteral("Wystawione"), Predicate::notEqual(status, draft), false}};
    // Maps each year to the months holding an issued document of the customer. QMap keeps the
    // years ascending and the sets drop repeated months.
    QMap<int, QSet<int>> months;
    for (const ZTDocument *document : documents.documentsIssuedForCustomer(customer)) {
        // The local date picks the year and month. This matches the boundaries below, since a
        // QDateTime built from a QDate and a QTime is in local time.
        const QDate date = document->issueDate().toLocalTime().date();
        months[date.year()].insert(date.month());
    }
    // Each dated scope covers the half-open span from "from" up to but not including "to", and it
    // leaves out drafts.
    const auto issuedBetween = [&](const QDateTime &from, const QDateTime &to) {
        return Predicate::greaterOrEqual(issueDate, from) && Predicate::less(issueDate, to) &&
               Predicate::notEqual(status, draft);
    };
    // Each year is followed by its months in ascending order. A document issued in month 3 of year
    // Y gives a year scope from January 1 of Y to January 1 of Y+1, and a month scope from the
    // first of month 3 to the first of month 4.
    for (auto year = months.cbegin(); year != months.cend(); ++year) {
        const QDateTime start(QDate(year.key(), 1, 1), QTime(0, 0));
        scopes.append({QStringLiteral("\tw roku %1").arg(year.key()), issuedBetween(start, start.addYears(1)), false});
        QList<int> sorted = year.value().values();
        std::sort(sorted.begin(), sorted.end());
        for (int month : sorted) {
            const QDateTime first(QDate(year.key(), month, 1), QTime(0, 0));
            scopes.append({QStringLiteral("\t\t%1").arg(dativeCaseMonthNameWithInteger(month)),
                           issuedBetween(first, first.addMonths(1)), false});
        }
    }
    return scopes;
}

QString ZTDocumentListFilter::folded(const QString &text)
{
    // Decomposed, the marks fall away; "ł" has none to lose.
    QString plain;
    for (const QChar c : text.normalized(QString::NormalizationForm_D)) {
        if (c.category() != QChar::Mark_NonSpacing)
            plain.append(c);
    }
    // Case folding runs before the replace, so an upper-case Ł, folded to ł, is replaced as well.
    // "Łódź" loses its marks to "Łodz", folds to "łodz" and ends as "lodz".
    return plain.toCaseFolded().replace(QChar(0x0142), QLatin1Char('l'));
}

bool ZTDocumentListFilter::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    const QModelIndex index = sourceModel()->index(sourceRow, 0, sourceParent);
    // An empty kind list lets every kind through.
    if (!m_kinds.isEmpty()) {
        const int kind = index.data(ZTDocumentListModel::KindRole).toInt();
        // "Zaliczki" also shows the final invoices that settle them.
        const bool finalOfAdvances = kind == 1 && m_kinds.contains(32) &&
                                     index.data(ZTDocumentListModel::FinalInvoiceRole).toBool();
        // A row passes when its own kind is chosen, or when it is of kind 1 and flagged as a final
        // invoice while 32 is chosen.
        if (!m_kinds.contains(kind) && !finalOfAdvances)
            return false;
    }
    // Only the four named statuses filter rows. "ANY", any other value, or a disabled status lets
    // every row through. "UNPAID" keeps the ISSUED rows, and "OVERDUE" asks OverdueRole instead of
    // the status.
    if (m_statusEnabled && m_status != QStringLiteral("ANY")) {
        const QString status = index.data(ZTDocumentListModel::StatusRole).toString();
        if (m_status == QStringLiteral("PAID") && status != QStringLiteral("PAID"))
            return false;
        if (m_status == QStringLiteral("UNPAID") && status != QStringLiteral("ISSUED"))
            return false;
        if (m_status == QStringLiteral("CANCELED") && status != QStringLiteral("CANCELED"))
            return false;
        if (m_status == QStringLiteral("OVERDUE") && !index.data(ZTDocumentListModel::OverdueRole).toBool())
            return false;
    }
    // A true predicate skips reading the object. Otherwise a row with no object is dropped.
    if (!m_scope.isTrue()) {
        const auto *document = static_cast<const ManagedObject *>(index.data(ZTFetchedObjectsModel::ObjectRole).value<void *>());
        if (!document || !m_scope.evaluate(*document))
            return false;
    }
    // The search runs last, so rows already rejected never have their text folded.
    return m_search.isEmpty() || foldedSearchText(sourceRow).contains(m_search);
}
