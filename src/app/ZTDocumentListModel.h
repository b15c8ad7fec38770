#pragma once

#include "ZTFetchedObjectsModel.h"

class ZTCustomer;
class ZTDocument;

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
        SearchTextRole // purchaser's name and address, remarks, number: what the search field looks in
    };

    explicit ZTDocumentListModel(ManagedObjectContext &context, QObject *parent = nullptr);

    void showDrafts();
    void showIssuedIn(int year, int month = 0);
    // Every document of one customer, whatever its status.
    void showDocumentsOfCustomer(const ZTCustomer *customer);

    ZTDocument *documentAt(int row) const;

    // The three lines of a row, as the list prints them.
    static QString titleLine(const ZTDocument &document);
    static QString numberLine(const ZTDocument &document);
    static QString totalsLine(const ZTDocument &document);

protected:
    // A purchaser's or a line's change shows in its document's row.
    ManagedObject *listedObjectFor(ManagedObject *changed) const override;
    // Every row names its purchaser: a batch's purchasers are read together.
    void objectsMade(const QList<ManagedObject *> &objects) const override;
};
