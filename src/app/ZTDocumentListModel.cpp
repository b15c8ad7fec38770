/*
 * Presents the documents a FetchRequest selects as list rows, with documentValue working out each
 * role. The roles are three lines of text, image and mark names, and the kind, status, overdue,
 * final-invoice and search values that ZTDocumentListFilter reads. show puts the sort chosen
 * through setSortDescriptors on every request before setRequest, and the showDrafts, showIssuedIn
 * and showDocumentsOfCustomer calls take their requests from ZTDocumentManager. listedObjectFor
 * maps changed objects to their rows, and objectsMade loads purchasers for newly made rows.
 * presentKinds and folderTotalsJob query the store for the current request instead of reading
 * documents.
 */
#include "ZTDocumentListModel.h"

#include "ZTNumberText.h"

#include "model/ZTCurrencyManager.h"
#include "model/ZTDocument.h"
#include "model/ZTDocumentItem.h"
#include "model/ZTDocumentManager.h"
#include "model/ZTPurchaser.h"
#include "platform/Clock.h"
#include "platform/ManagedObjectContext.h"

#include <QLocale>

namespace {

// Puts a multi-line field on one line: each CR and each LF becomes a space, so "A\r\nB" gives "A
// B", and then the ends are trimmed.
QString oneLine(QString text)
{
    return text.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' ')).trimmed();
}

// "1 234,50"; a missing total counts as none.
QString amountText(const std::optional<Decimal> &value)
{
    return ztNumberText(value.value_or(Decimal(0)), 2);
}

QString kindImageName(int kind)
{
    // Any code not listed here, kind 1 included, gets the VAT invoice picture.
    switch (kind) {
    case 2: return QStringLiteral("DocProForma");
    case 4: return QStringLiteral("DocCorrective");
    case 8: return QStringLiteral("DocCorrectiveNote");
    case 16: return QStringLiteral("DocBill");
    case 32: return QStringLiteral("DocAdvance");
    case 64: return QStringLiteral("DocMargin");
    case 128: return QStringLiteral("DocSimplified");
    default: return QStringLiteral("DocVat");
    }
}

QString markName(const ZTDocument &document)
{
    // The checks run in this order, so a cancelled document shows only the cancelled mark even
    // when paid, and a draft never gets the overdue mark.
    if (document.isCanceled())
        return QStringLiteral("CanceledMark");
    if (document.isPaid())
        return QStringLiteral("PaidMark");
    if (!document.isDraft() && document.isOverdue())
        return QStringLiteral("OverdueMark");
    return QString();
}

QVariant documentValue(const ManagedObject &object, int role)
{
    const auto &document = static_cast<const ZTDocument &>(object);
    switch (role) {
    // The display text is the same as the title line.
    case Qt::DisplayRole:
    case ZTDocumentListModel::TitleLineRole:
        return ZTDocumentListModel::titleLine(document);
    case ZTDocumentListModel::NumberLineRole:
        return ZTDocumentListModel::numberLine(document);
    case ZTDocumentListModel::TotalsLineRole:
        return ZTDocumentListModel::totalsLine(document);
    case ZTDocumentListModel::ImageNameRole:
        // A missing kind is drawn as kind 1, which takes the default picture. A draft gets "Draft"
        // appended, so a draft of kind 16 gives "DocBillDraft".
        return QString(kindImageName(document.documentKind().value_or(1)) +
                       (document.isDraft() ? QStringLiteral("Draft") : QString()));
    case ZTDocumentListModel::MarkNameRole:
        return markName(document);
    case ZTDocumentListModel::KindRole:
        // A missing kind reads as 0, which is none of the codes presentKinds tries.
        return document.documentKind().value_or(0);
    case ZTDocumentListModel::StatusRole:
        return document.status();
    case ZTDocumentListModel::OverdueRole:
        // The comparison uses Clock::now() at the moment the role is read, so the value can change
        // without the document changing.
        return document.isIssued() && document.dueDate() < Clock::now();
    case ZTDocumentListModel::FinalInvoiceRole:
        return document.isFinalInvoice();
    case ZTDocumentListModel::SearchTextRole: {
        // The four fields are joined by line breaks, so a search matches inside one field but not
        // across two. A missing purchaser leaves its two fields empty.
        const ZTPurchaser *purchaser = document.purchaser();
        return QStringList{purchaser ? purchaser->name() : QString(), purchaser ? purchaser->address() : QString(),
                           document.remarks(), document.documentID()}
            .join(QLatin1Char('\n'));
    }
    default:
        return {};
    }
}

} // namespace

ZTDocumentListModel::ZTDocumentListModel(ManagedObjectContext &context, QObject *parent)
    : ZTFetchedObjectsModel(context, {{QStringLiteral("Dokument"), documentValue}}, parent)
{
}

const QList<QPair<QString, QString>> &ZTDocumentListModel::sortOptions()
{
    // Built once on the first call and shared by every caller.
    static const QList<QPair<QString, QString>> options{
        {QStringLiteral("documentID"), QStringLiteral("Numer dokumentu")},
        {QStringLiteral("issueDate"), QStringLiteral("Data wystawienia")},
        {QStringLiteral("sellDate"), QStringLiteral("Data sprzedaży")},
        {QStringLiteral("dueDate"), QStringLiteral("Data płatności")},
        {QStringLiteral("createdAt"), QStringLiteral("Kolejność wystawienia")},
        {QStringLiteral("purchaser.name"), QStringLiteral("Kontrahent")},
        {QStringLiteral("totalNetValue"), QStringLiteral("Wartość netto")},
    };
    return options;
}

QList<SortDescriptor> ZTDocumentListModel::sortDescriptorsFor(const QString &key, bool ascending)
{
    // For "documentID" the first key is numeric, and for "purchaser.name" it ignores case. Any
    // other key keeps both flags off.
    SortDescriptor first{key, ascending};
    first.numeric = key == QStringLiteral("documentID");
    first.caseInsensitive = key == QStringLiteral("purchaser.name");
    QList<SortDescriptor> sort{first};
    // Equal numbers (drafts have none) and equal names keep the order of their issue.
    if (key != QStringLiteral("issueDate"))
        sort.append(SortDescriptor{QStringLiteral("issueDate"), ascending});
    // For example, ("dueDate", false) gives dueDate descending, then issueDate descending.
    // "issueDate" itself gets no second key.
    return sort;
}

void ZTDocumentListModel::setSortDescriptors(const QList<SortDescriptor> &sort)
{
    m_sort = sort;
    // Fetches again only once a folder has been shown, that is, once a request with an entity name
    // exists. Before that the sort is only kept for the next show.
    if (!request().entityName.isEmpty())
        show(request());
}

void ZTDocumentListModel::show(FetchRequest request)
{
    // An empty m_sort leaves the request's own sort descriptors in place.
    if (!m_sort.isEmpty())
        request.sortDescriptors = m_sort;
    setRequest(std::move(request));
}

void ZTDocumentListModel::showDrafts()
{
    show(ZTDocumentManager::draftsRequest());
}

void ZTDocumentListModel::showIssuedIn(int year, int month)
{
    show(ZTDocumentManager::issuedInRequest(year, month));
}

void ZTDocumentListModel::showDocumentsOfCustomer(const ZTCustomer *customer)
{
    show(ZTDocumentManager::customerDocumentsRequest(customer));
}

ZTDocument *ZTDocumentListModel::documentAt(int row) const
{
    return static_cast<ZTDocument *>(objectAt(row));
}

ManagedObject *ZTDocumentListModel::listedObjectFor(ManagedObject *changed) const
{
    // A purchaser or a line maps to its document's row. Any other object that is not a document
    // gives null.
    if (auto *purchaser = dynamic_cast<ZTPurchaser *>(changed))
        return purchaser->document();
    if (auto *line = dynamic_cast<ZTDocumentItem *>(changed))
        return line->document();
    return dynamic_cast<ZTDocument *>(changed);
}

void ZTDocumentListModel::objectsMade(const QList<ManagedObject *> &objects) const
{
    QList<ZTDocument *> documents;
    for (ManagedObject *object : objects)
        if (auto *document = dynamic_cast<ZTDocument *>(object))
            documents.append(document);
    // The temporary manager reads through this model's own context, so the purchasers load into
    // the context holding the rows. The documents are gathered first so that one call loads them
    // all.
    ManagedObjectContext *listed = &context();
    ZTDocumentManager([listed] { return listed; }).loadPurchasers(documents);
}

QPair<QString, QString> ZTDocumentListModel::titleParts(const ZTDocument &document)
{
    const ZTPurchaser *purchaser = document.purchaser();
    // Placeholders keep the line readable. No purchaser gives a fixed text and an empty address; a
    // blank name gets its own text, and so does a blank address outside simplified invoices.
    if (!purchaser)
        return {QStringLiteral("(brak danych kontrahenta)"), QString()};
    QString name = oneLine(purchaser->name());
    if (name.isEmpty())
        name = QStringLiteral("(brak nazwy kontrahenta)");
    QString address;
    if (!document.isSimplifiedInvoice()) {
        address = oneLine(purchaser->address());
        if (address.isEmpty())
            address = QStringLiteral("(brak adresu kontrahenta)");
    }
    return {name, address};
}

QString ZTDocumentListModel::titleLine(const ZTDocument &document)
{
    const auto [name, address] = titleParts(document);
    // The trim removes the trailing space left when the address is empty, as on a simplified
    // invoice.
    return QStringLiteral("%1 %2").arg(name, address).trimmed();
}

QList<int> ZTDocumentListModel::presentKinds() const
{
    QList<int> kinds;
    // Without a request there is no folder to ask about, and no query is made.
    if (request().entityName.isEmpty())
        return kinds;
    // Makes one count query per kind code, each limited to one row and unsorted, so it only checks
    // whether such a document exists. The result keeps this code order.
    for (int kind : {1, 2, 4, 8, 16, 32, 64, 128}) {
        FetchRequest one = request();
        one.predicate = one.predicate && Predicate::equal(QStringLiteral("documentKind"), kind);
        one.sortDescriptors.clear();
        one.fetchLimit = 1;
        if (context().count(one) > 0)
            kinds << kind;
    }
    return kinds;
}

QString ZTDocumentListModel::numberLine(const ZTDocument &document)
{
    // A blank number shows as "brak numeru". References in both directions are listed together,
    // and a reference in one direction is listed alone: number "A" with referenced "B" and no
    // referencing document gives "A (dokument powiązany: B)".
    QString number = document.documentID().trimmed();
    if (number.isEmpty())
        number = QStringLiteral("brak numeru");
    const QString referenced = document.referencedDocumentID().trimmed();
    const QString referencing = document.referencingDocumentID().trimmed();
    if (!referenced.isEmpty() && !referencing.isEmpty())
        return QStringLiteral("%1 (dokumenty powiązane: %2, %3)").arg(number, referenced, referencing);
    if (!referenced.isEmpty() || !referencing.isEmpty())
        return QStringLiteral("%1 (dokument powiązany: %2)").arg(number, referenced.isEmpty() ? referencing : referenced);
    return number;
}

std::function<std::optional<ZTFolderTotals>()> ZTDocumentListModel::folderTotalsJob() const
{
    // Returns null without a request, or when the store gives no detached sums function.
    if (request().entityName.isEmpty())
        return {};
    auto sums = context().detachedGroupSums(
        request(), {QStringLiteral("documentKind"), QStringLiteral("currency"), QStringLiteral("status")},
        {QStringLiteral("totalNetValue"), QStringLiteral("totalVatValue"), QStringLiteral("totalGrossValue")});
    if (!sums)
        return {};
    // The job owns sums, moved in, and captures nothing of the model, so it can run after this
    // call on another thread. It returns nullopt when the query fails.
    return [sums = std::move(sums)]() -> std::optional<ZTFolderTotals> {
        const auto groups = sums();
        if (!groups)
            return std::nullopt;
        ZTFolderTotals totals;
        for (const ManagedObjectContext::GroupSums &group : *groups) {
            // values follows the group-by keys (kind, currency, status) by index, and sums follows
            // the summed fields (net, VAT, gross). Each distinct kind is added once, in the order
            // the groups arrive.
            const int kind = group.values.value(0).toInt();
            if (!totals.kinds.contains(kind))
                totals.kinds << kind;
            // Each group becomes one ZTDocumentSums. Statuses other than cancelled stay in
            // separate entries with canceled false, and pro forma is judged from the kind code.
            totals.sums.append({group.values.value(1).toString(), kind == ZTDocument::kKindProForma,
                                group.values.value(2).toString() == ZTDocument::kStatusCanceled, group.count,
                                group.sums.value(0), group.sums.value(1), group.sums.value(2)});
        }
        return totals;
    };
}

QStringList ZTDocumentListModel::totalsParts(const ZTDocument &document)
{
    // With an empty symbol the amounts stay bare; otherwise each amount is followed by a space and
    // the symbol.
    const QString symbol = document.companyCurrencies().symbolWithCode(document.currency());
    const auto money = [&symbol](const std::optional<Decimal> &value) {
        return symbol.isEmpty() ? amountText(value) : QStringLiteral("%1 %2").arg(amountText(value), symbol);
    };
    // The due date is taken in local time and printed with Polish month abbreviations.
    const QString due = QLocale(QLocale::Polish, QLocale::Poland).toString(document.dueDate().toLocalTime().date(),
                                                                           QStringLiteral("d MMM yyyy"));
    return {QStringLiteral("Płatność: %1").arg(due), QStringLiteral("Netto: %1").arg(money(document.totalNetValue())),
            QStringLiteral("Brutto: %1").arg(money(document.totalGrossValue()))};
}

QString ZTDocumentListModel::totalsLine(const ZTDocument &document)
{
    // Joins the three parts with single spaces.
    return totalsParts(document).join(QLatin1Char(' '));
}
