#pragma once

#include <QAbstractTableModel>
#include <QDialog>
#include <QList>
#include <QSet>

class QTableView;
class ZTDocument;
class ZTDocumentActions;
class ZTSettlementItem;

// The settlement of a margin invoice, edited in a sheet as a whole: lines are added, edited
// (each edit saved at once) and removed, and OK keeps the result while Cancel gives the document
// back exactly the settlement it had when the sheet opened. Its rows are the working list.
class ZTDocumentSettlementViewController : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { Position, Name, Description, PurchaseInvoice, GrossValue, ColumnCount };

    ZTDocumentSettlementViewController(ZTDocumentActions &actions, ZTDocument *document, bool editable,
                                       QObject *parent = nullptr);

    ZTDocument *document() const { return m_document; }
    bool documentEditable() const { return m_editable; }
    const QList<ZTSettlementItem *> &items() const { return m_items; }

    // A new line at the end (taking the name of the selected row, -1 for none); its row.
    int addItem(int selectedRow = -1);
    // Takes the row's line out and numbers the others 1, 2, 3, … in their order.
    void removeItem(int row);
    // The document keeps the working list; saved.
    void ok();
    // Every line as it was when the sheet opened, the added ones gone, the removed ones back.
    void cancel();

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

private:
    void save();

    ZTDocumentActions &m_actions;
    ZTDocument *m_document;
    bool m_editable;
    QList<ZTSettlementItem *> m_items;
    QSet<ZTSettlementItem *> m_previousSet;
    QSet<ZTSettlementItem *> m_removed;
};

// The sheet itself: the table with its add and remove buttons, Cancel and OK.
class ZTDocumentSettlementSheet : public QDialog
{
    Q_OBJECT

public:
    ZTDocumentSettlementSheet(ZTDocumentActions &actions, ZTDocument *document, bool editable, QWidget *parent = nullptr);

    ZTDocumentSettlementViewController &controller() { return *m_controller; }
    QTableView *table() const { return m_table; }

    void accept() override;
    void reject() override;

private:
    ZTDocumentSettlementViewController *m_controller;
    QTableView *m_table;
};
