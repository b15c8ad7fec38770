#include "ZTDocumentListFilter.h"

#include "ZTDocumentListModel.h"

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
    return m_search.isEmpty() || folded(index.data(ZTDocumentListModel::SearchTextRole).toString()).contains(m_search);
}
