#pragma once

#include "platform/Decimal.h"
#include "platform/FetchRequest.h"

#include <QAbstractTableModel>
#include <QList>
#include <QHash>
#include <QPair>
#include <QSet>
#include <QStringList>

#include <optional>

class ZTAppController;
class ZTDocument;
class ZTDocumentItem;

// The lines of one document as the form's item table edits them: which columns the document's
// kind shows, the rows in their order (a corrective invoice's originals with their corrections
// and differences under them), what each cell shows and whether it may be changed, and what an
// edit does to the line. Every accepted change is saved at once.
class ZTDocumentItemTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum class Column {
        Position,
        PositionWithExpandingCheckbox,
        SubPositionDescription,
        ProductInheritedName,
        UnitName,
        Quantity,
        NetPrice,
        NetPriceWithGrossBaseMarker,
        GrossPriceWithGrossBaseMarker,
        Discount,
        VatRate,
        NetValue,
        VatValue,
        GrossValue,
        BillPrice,
        BillValue
    };
    enum class RowKind { Regular, Original, Corrected, Difference };

    // The cell's number (a Decimal), for views that write it with a formatter of their own.
    static constexpr int ValueRole = Qt::UserRole + 110;
    // True where a zero price, quantity or value should catch the eye.
    static constexpr int ZeroRole = Qt::UserRole + 111;
    // True on the price the line computes from.
    static constexpr int FixedPriceRole = Qt::UserRole + 112;
    // The row's RowKind, as an int.
    static constexpr int RowKindRole = Qt::UserRole + 113;
    // Original rows of a corrective invoice: whether their correction is shown (a bool; setData
    // with this role shows or hides it). Invalid on other rows.
    static constexpr int ExpandedRole = Qt::UserRole + 114;
    // Header: the column's identifier.
    static constexpr int IdentifierRole = Qt::UserRole + 115;

    ZTDocumentItemTableModel(ZTAppController &app, ZTDocument *document, QObject *parent = nullptr);

    ZTDocument *document() const { return m_document; }
    bool isCorrective() const;
    // Gross prices are typed and chosen as the base of a line: by the preference, or because the
    // document was made so.
    bool grossMode() const { return m_grossMode; }

    // The columns a document of that kind shows, in order.
    static QList<Column> columnSet(const ZTDocument &document, bool grossCalculationsEnabled);
    static QString identifier(Column column);
    static QString title(Column column);
    QList<Column> columns() const { return m_columns; }
    Column columnAt(int index) const { return m_columns.at(index); }
    // −1 when the document does not show it.
    int columnOf(Column column) const { return int(m_columns.indexOf(column)); }

    // Whether edits are taken (the form's editing lock).
    bool isEditable() const { return m_editable; }
    void setEditable(bool editable);

    ZTDocumentItem *documentItemAtRowIndex(int row) const;
    int rowOfItem(const ZTDocumentItem *item) const { return int(m_rows.indexOf(item)); }
    RowKind rowKind(int row) const;
    bool isRowSelectable(int row) const;

    // A new line at the end; its row, or −1 when lines are not added here.
    int addDocumentItem();
    bool canRemoveRow(int row) const;
    // Removes the line and renumbers the others; false when it may not go.
    bool removeDocumentItem(int row);
    // Every line takes its prices in the document's currency where it has them.
    void documentCurrencyHasChanged();
    // Rows built again from the document, in the current order.
    void reloadData();
    // Corrective invoices: shows or hides an original line's correction and difference.
    bool setExpanded(int row, bool expanded);

    // The names of the catalogue products that may be completed from the typed text (all of
    // them for no text).
    QStringList searchForProductName(const QString &text) const;
    // The rates a line may take, as the rate cell shows them.
    QStringList vatRateTitles() const { return m_vatRateTitles; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    // Sorting renumbers the lines in the new order, for good (not on a corrective invoice, and
    // only while editable: a locked document keeps its positions).
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

signals:
    // After every saved change of the lines.
    void linesChanged();

private:
    void resortDocumentItemTable(bool renumber);
    bool save();
    void redrawRow(int row);
    bool setCellValue(ZTDocumentItem *line, Column column, const QVariant &value);
    bool setMarker(ZTDocumentItem *line, Column column, bool fixed);
    void addSettlementItemBasedOnDocumentItem(ZTDocumentItem *line);
    int positionForANewSettlementItem() const;
    QVariant displayValue(const ZTDocumentItem &line, Column column, RowKind kind) const;
    std::optional<Decimal> numberValue(const ZTDocumentItem &line, Column column) const;
    bool showsCheckbox(Column column, RowKind kind) const;
    bool cellEditable(const ZTDocumentItem &line, Column column, RowKind kind) const;

    ZTAppController &m_app;
    ZTDocument *m_document;
    QList<Column> m_columns;
    QList<ZTDocumentItem *> m_rows;
    QSet<const ZTDocumentItem *> m_expandedOriginals;
    QList<SortDescriptor> m_sort;
    QStringList m_vatRateTitles;
    // What a cell refused of the last text typed into it (a rate the company has not), shown on
    // the cell until a value is taken there.
    QHash<QPair<const ZTDocumentItem *, int>, QString> m_refusals;
    bool m_grossMode = false;
    bool m_editable = false;
};
