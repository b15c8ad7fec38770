#include "ZTDocumentListFilter.h"

#include "ZTDocumentListModel.h"

#include "model/ZTDocument.h"
#include "model/ZTDocumentManager.h"
#include "platform/ZTExtensions.h"

#include <QMap>
#include <QSet>

void ZTDocumentListFilter::setKind(int kind)
{
    m_kind = kind;
    invalidateFilter();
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
    QMap<int, QSet<int>> months;
    for (const ZTDocument *document : documents.documentsIssuedForCustomer(customer)) {
        const QDate date = document->issueDate().toLocalTime().date();
        months[date.year()].insert(date.month());
    }
    const auto issuedBetween = [&](const QDateTime &from, const QDateTime &to) {
        return Predicate::greaterOrEqual(issueDate, from) && Predicate::less(issueDate, to) &&
               Predicate::notEqual(status, draft);
    };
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
    return plain.toCaseFolded().replace(QChar(0x0142), QLatin1Char('l'));
}

bool ZTDocumentListFilter::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    const QModelIndex index = sourceModel()->index(sourceRow, 0, sourceParent);
    if (m_kind != 0 && index.data(ZTDocumentListModel::KindRole).toInt() != m_kind)
        return false;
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
    if (!m_scope.isTrue()) {
        const auto *document = static_cast<const ManagedObject *>(index.data(ZTFetchedObjectsModel::ObjectRole).value<void *>());
        if (!document || !m_scope.evaluate(*document))
            return false;
    }
    return m_search.isEmpty() || folded(index.data(ZTDocumentListModel::SearchTextRole).toString()).contains(m_search);
}
