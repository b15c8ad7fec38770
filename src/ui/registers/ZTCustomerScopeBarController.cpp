/*
 * Builds the customer list's scope bar from five groups and turns each choice into a filter scope
 * and a header line. reloadItems lays out the groups, whose positions are fixed: 0 all, 1 with
 * documents, 2 edited or issued, 3 months, 4 without documents. singleSelectionChanged writes the
 * chosen toggles into m_chosen, and the month, with its customers, into m_month and
 * m_monthCustomers. showSelection reads that state back onto the bar. buildFilterPredicate reads
 * the same state into the filter's scope.
 */
#include "ZTCustomerScopeBarController.h"

#include "app/ZTCustomerListModel.h"
#include "model/ZTDocumentManager.h"
#include "platform/SettingsStore.h"
#include "platform/ZTExtensions.h"

namespace {

// Toggle identifiers; showSelection and buildFilterPredicate test m_chosen against these same
// strings.
const QString kAll = QStringLiteral("allCustomers");
const QString kWith = QStringLiteral("customersWithDocuments");
const QString kEdited = QStringLiteral("customersWithEditedDocuments");
const QString kIssued = QStringLiteral("customersWithIssuedDocuments");
const QString kWithout = QStringLiteral("customersWithoutDocuments");
// Position of the month group in the list given to setGroups (the fourth group).
constexpr int kMonthGroup = 3;

} // namespace

ZTCustomerScopeBarController::ZTCustomerScopeBarController(SettingsStore &settings, const ZTDocumentManager &documents,
                                                           ZTCustomerListFilter &filter, QObject *parent)
    : ZTListViewScopeBarController(settings, parent), m_documents(documents), m_settings(settings), m_filter(filter)
{
    m_severalGroup = -1;
    reloadItems();
}

// The first item, "all", stands for any time. Years come in QMap key order, so they ascend, and
// only the keys are read. The months of each year come from the document manager in the order the
// ZTMonthsSortAscending setting asks for. Identifiers are year and month number joined by a dash,
// with no zero padding: year 2026, month 3 gives "2026-3".
QList<ZTScopeBarGroup::Item> ZTCustomerScopeBarController::monthItems() const
{
    QList<ZTScopeBarGroup::Item> items{{QStringLiteral("all"), QStringLiteral("dowolnym czasie")}};
    const QMap<int, QList<ZTMonthEntry>> years = m_documents.yearsWithIssuedDocuments();
    const bool ascending = m_settings.boolValue(QStringLiteral("ZTMonthsSortAscending"));
    for (auto year = years.cbegin(); year != years.cend(); ++year) {
        for (const ZTMonthEntry &month : m_documents.monthsWithDocumentsIssuedForYear(year.key(), ascending)) {
            QString name = dativeCaseMonthNameWithInteger(month.number);
            // With a single year the month name alone is unambiguous; the year is added only when
            // the map holds two or more years.
            if (years.size() > 1)
                name += QStringLiteral(" %1").arg(year.key());
            items.append({QStringLiteral("%1-%2").arg(year.key()).arg(month.number), name});
        }
    }
    return items;
}

// Group indices here must match kMonthGroup and the group mapping in showSelection; reordering
// them breaks both.
void ZTCustomerScopeBarController::reloadItems()
{
    using Group = ZTScopeBarGroup;
    setGroups({Group{QString(), false, Group::Selection::Several, false, {{kAll, QStringLiteral("Wszyscy")}}},
               Group{QString(), true, Group::Selection::Several, false, {{kWith, QStringLiteral("Z dokumentami")}}},
               Group{QString(), false, Group::Selection::Several, false,
                     {{kEdited, QStringLiteral("w edycji")}, {kIssued, QStringLiteral("wystawionymi w")}}},
               Group{QString(), false, Group::Selection::One, true, monthItems()},
               Group{QString(), true, Group::Selection::Several, false, {{kWithout, QStringLiteral("Bez dokumentów")}}}});
    // The month list was just rebuilt, so an earlier month identifier may no longer exist; the
    // month goes back to any time before the bar is set to "Wszyscy".
    m_month = QStringLiteral("all");
    choose(0, kAll, true);
}

// m_chosen is replaced, never merged, and each toggle brings its companions. Picking "wystawionymi
// w" also chooses "Z dokumentami", and picking "Z dokumentami" also chooses "wystawionymi w", with
// the month reset to any time. "w edycji" keeps the month as it was. A month item changes only the
// month, not the toggles.
void ZTCustomerScopeBarController::singleSelectionChanged(int group, const QString &identifier)
{
    if (identifier == kAll) {
        m_chosen = {kAll};
        setHeader(QStringLiteral("Lista wszystkich kontrahentów"));
    } else if (identifier == kWithout) {
        m_chosen = {kWithout};
        setHeader(QStringLiteral("Lista kontrahentów bez wystawionych dokumentów"));
    } else if (identifier == kWith || identifier == kIssued) {
        m_chosen = {kWith, kIssued};
        m_month = QStringLiteral("all");
        setHeader(QStringLiteral("Lista kontrahentów z dokumentami wystawionymi w dowolnym czasie"));
    } else if (identifier == kEdited) {
        m_chosen = {kWith, kEdited};
        setHeader(QStringLiteral("Lista kontrahentów z dokumentami w edycji"));
    } else if (group == kMonthGroup) {
        m_month = identifier.isEmpty() ? QStringLiteral("all") : identifier;
        if (m_month != QStringLiteral("all")) {
            // "2026-3" splits into year 2026 and month 3. The matching customers are computed once
            // here, not on every filter build.
            const int year = m_month.section(QLatin1Char('-'), 0, 0).toInt();
            const int month = m_month.section(QLatin1Char('-'), 1, 1).toInt();
            m_monthCustomers = ZTCustomerListFilter::customersIssuedFor(m_documents, year, month);
            setHeader(QStringLiteral("Lista kontrahentów z dokumentami wystawionymi w %1 %2")
                          .arg(dativeCaseMonthNameWithInteger(month))
                          .arg(year));
        }
    }
}

void ZTCustomerScopeBarController::showSelection()
{
    // Maps each toggle to its group: kAll to 0, kWith to 1, kWithout to 4, kEdited and kIssued to
    // 2.
    for (const QString &id : {kAll, kWith, kEdited, kIssued, kWithout}) {
        const int group = id == kAll ? 0 : id == kWith ? 1 : id == kWithout ? 4 : 2;
        bar()->setSelected(group, id, m_chosen.contains(id));
    }
    // The current month is always shown as selected, even while its group is disabled.
    bar()->setSelected(kMonthGroup, m_month, true);
    // The kind of documents and the month apply to the customers with documents only.
    const bool withDocuments = m_chosen.contains(kWith);
    bar()->setGroupEnabled(2, withDocuments);
    // After "w edycji" m_chosen is {kWith, kEdited}, so group 2 stays enabled and the months are
    // disabled. After "Z dokumentami" it holds kIssued as well, and both are enabled.
    bar()->setGroupEnabled(kMonthGroup, withDocuments && m_chosen.contains(kIssued));
}

void ZTCustomerScopeBarController::buildFilterPredicate()
{
    using Scope = ZTCustomerListFilter::Scope;
    // Checked in priority order. "w edycji" comes before "wystawionymi w". An issued choice with
    // month "all" falls through to WithDocuments, because kWith always accompanies kIssued in
    // m_chosen.
    if (m_chosen.contains(kWithout))
        m_filter.setScope(Scope::WithoutDocuments);
    else if (m_chosen.contains(kEdited))
        m_filter.setScope(Scope::WithDrafts);
    else if (m_chosen.contains(kIssued) && m_month != QStringLiteral("all"))
        m_filter.setScope(Scope::IssuedInMonth, m_monthCustomers);
    else if (m_chosen.contains(kWith))
        m_filter.setScope(Scope::WithDocuments);
    else
        m_filter.setScope(Scope::All);
    emit filterChanged();
}

void ZTCustomerScopeBarController::setHeader(const QString &text)
{
    // Stored for textForListViewHeader as well as sent to listeners.
    m_header = text;
    emit headerChanged(text);
}
