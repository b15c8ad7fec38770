#pragma once

#include "ZTDocumentListSummary.h"
#include "ZTFetchedObjectsModel.h"

#include <functional>
#include <optional>

class ZTCustomer;
class ZTDocument;

// What a folder holds as a whole: the kinds present and its documents' sums in groups.
struct ZTFolderTotals
{
    QList<int> kinds;
    QList<ZTDocumentSums> sums;
};

// The documents of one sidebar folder (the drafts, a year, a month), each row the three lines
// of the document list: the purchaser, the number with its related documents, the due date and
// totals; with the row's picture name and the values the scope bar and search filter on.
class ZTDocumentListModel : public ZTFetchedObjectsModel
{
    Q_OBJECT

public:
    enum Role {
        TitleLineRole = Qt::UserRole + 1, // also the display text
        NumberLineRole,
        TotalsLineRole,
        ImageNameRole, // "DocVat", "DocVatDraft", … with the mark: "PaidMark", "OverdueMark", "CanceledMark" or ""
        MarkNameRole,
        KindRole,      // the kind code
        StatusRole,    // "DRAFT", "ISSUED", "PAID", "CANCELED"
        OverdueRole,   // issued and past its due date
        SearchTextRole, // purchaser's name and address, remarks, number: what the search field looks in
        FinalInvoiceRole // a VAT invoice that settles advance invoices
    };

    // The keys the list sorts by, with their menu titles, in menu order.
    static const QList<QPair<QString, QString>> &sortOptions();
    // How the store orders the documents for a key: numbers with their digit runs as numbers,
    // names ignoring case, the rest by value; ties by the issue date.
    static QList<SortDescriptor> sortDescriptorsFor(const QString &key, bool ascending);

    explicit ZTDocumentListModel(ManagedObjectContext &context, QObject *parent = nullptr);

    // The order of every folder shown from now on; the folder shown is fetched again in it. A
    // folder shown before any is set keeps its own order.
    void setSortDescriptors(const QList<SortDescriptor> &sort);

    void showDrafts();
    void showIssuedIn(int year, int month = 0);
    // Every document of one customer, whatever its status.
    void showDocumentsOfCustomer(const ZTCustomer *customer);

    ZTDocument *documentAt(int row) const;

    // The three lines of a row, as the list prints them.
    static QString titleLine(const ZTDocument &document);
    // The first line's parts, the purchaser's name and address (the address is left out of a
    // simplified invoice); the third line's "Płatność: …", "Netto: …" and "Brutto: …".
    static QPair<QString, QString> titleParts(const ZTDocument &document);
    static QStringList totalsParts(const ZTDocument &document);
    // The kinds the folder holds (asked of the store, no document is read).
    QList<int> presentKinds() const;
    // The folder's totals worked out by the store on a connection of its own, as a job for
    // another thread; null while the folder's documents have unsaved changes (then
    // presentKinds() and the documents answer).
    std::function<std::optional<ZTFolderTotals>()> folderTotalsJob() const;
    static QString numberLine(const ZTDocument &document);
    static QString totalsLine(const ZTDocument &document);

protected:
    void show(FetchRequest request);
    // A purchaser's or a line's change shows in its document's row.
    ManagedObject *listedObjectFor(ManagedObject *changed) const override;
    // Every row names its purchaser: a batch's purchasers are read together.
    void objectsMade(const QList<ManagedObject *> &objects) const override;

private:
    QList<SortDescriptor> m_sort;
};
