/*
 * A table model over a document's settlement items, edited inside a window-modal sheet whose OK
 * and Cancel keep or undo the session. Construction snapshots each item's properties and remembers
 * the original set. Additions and edits are saved through ZTDocumentActions at once, while a
 * removal only detaches the item. ok() deletes the removed items and saves. cancel() deletes items
 * added since opening, rolls back and reattaches the originals, reloads the sorted list and saves.
 * ZTDocumentSettlementSheet shows the model in a QTableView with Add and Remove buttons and routes
 * accept and reject to ok and cancel.
 */
#include "ZTDocumentSettlementViewController.h"

#include "app/ZTCellCheck.h"
#include "app/ZTDocumentActions.h"
#include "model/ZTDocument.h"
#include "model/ZTSettlementItem.h"
#include "platform/ManagedObjectContext.h"
#include "ui/common/ZTNumberFormatters.h"
#include "ui/common/ZTValidatedItemDelegate.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const ZTPriceDecimalFormatter &amounts()
{
    // One formatter shared by every call, built on first use.
    static const ZTPriceDecimalFormatter formatter;
    return formatter;
}

} // namespace

ZTDocumentSettlementViewController::ZTDocumentSettlementViewController(ZTDocumentActions &actions, ZTDocument *document,
                                                                       bool editable, QObject *parent)
    : QAbstractTableModel(parent), m_actions(actions), m_document(document), m_editable(editable)
{
    // The items and their property values at opening are what cancel restores.
    m_items = document->sortedSettlementItems();
    for (ZTSettlementItem *item : m_items) {
        m_previousSet.insert(item);
        item->snapshotProperties();
    }
}

int ZTDocumentSettlementViewController::addItem(int selectedRow)
{
    if (!m_editable)
        return -1;
    ZTSettlementItem *item = m_document->addNewSettlementItem();
    // The new item takes the selected row's name; with no row, or one out of range, it keeps its
    // own. It is appended at the end whatever row is selected.
    if (selectedRow >= 0 && selectedRow < m_items.size())
        item->setName(m_items.at(selectedRow)->name());
    // The new row is the old count: with three items it is row 3.
    const int row = int(m_items.size());
    beginInsertRows({}, row, row);
    m_items.append(item);
    endInsertRows();
    // Saved at once; cancel deletes it again because it is not in m_previousSet.
    save();
    return row;
}

void ZTDocumentSettlementViewController::removeItem(int row)
{
    if (!m_editable || row < 0 || row >= m_items.size())
        return;
    // A reset, not removeRows, because the sort and renumbering below can change every row.
    beginResetModel();
    ZTSettlementItem *item = m_items.takeAt(row);
    // Taken out of the document, deleted only when OK keeps it so (Cancel brings it back).
    item->setDocument(nullptr);
    m_removed.insert(item);
    std::stable_sort(m_items.begin(), m_items.end(),
                     [](const ZTSettlementItem *a, const ZTSettlementItem *b) { return a->comparePositions(b) < 0; });
    // Positions are renumbered 1 to n in sorted order: 1, 2, 3, 4 with 2 removed becomes 1, 3, 4
    // and then 1, 2, 3.
    for (int i = 0; i < m_items.size(); ++i)
        m_items[i]->setPosition(i + 1);
    endResetModel();
}

void ZTDocumentSettlementViewController::ok()
{
    ManagedObjectContext *context = m_document->managedObjectContext();
    // Removed items are deleted only here; until OK they stay detached and can be brought back.
    for (ZTSettlementItem *item : std::as_const(m_removed))
        context->deleteObject(item);
    m_removed.clear();
    save();
}

void ZTDocumentSettlementViewController::cancel()
{
    ManagedObjectContext *context = m_document->managedObjectContext();
    beginResetModel();
    // Items added since opening are the ones outside m_previousSet, and they are deleted.
    for (ZTSettlementItem *item : std::as_const(m_items))
        if (!m_previousSet.contains(item))
            context->deleteObject(item);
    for (ZTSettlementItem *item : std::as_const(m_previousSet)) {
        item->rollbackProperties();
        // Reattaching every original item also returns those that removeItem detached.
        item->setDocument(m_document);
    }
    m_removed.clear();
    // Processed before the list is read again from the document.
    context->processPendingChanges();
    m_items = m_document->sortedSettlementItems();
    endResetModel();
    save();
}

void ZTDocumentSettlementViewController::save()
{
    m_actions.save(m_document);
}

int ZTDocumentSettlementViewController::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_items.size());
}

int ZTDocumentSettlementViewController::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant ZTDocumentSettlementViewController::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_items.size())
        return {};
    const ZTSettlementItem *item = m_items.at(index.row());
    // The Position column answers the check roles for the whole line; any other role there beyond
    // display and edit is empty.
    if (index.column() == Position && role != Qt::DisplayRole && role != Qt::EditRole) {
        // The line's checks, shown on its number: every message, one per line.
        if (role != ZTCellCheck::StateRole && role != Qt::ToolTipRole && role != Qt::AccessibleDescriptionRole)
            return {};
        Error error;
        const bool valid = item->validatePropertyValues(error);
        // StateRole gives None or Failure. The tooltip and accessible description give the
        // messages joined by newlines, or nothing when the line is valid.
        if (role == ZTCellCheck::StateRole)
            return int(valid ? ZTCellCheck::None : ZTCellCheck::Failure);
        return valid ? QVariant() : QVariant(error.messages().join(QLatin1Char('\n')));
    }
    if (role == Qt::TextAlignmentRole && (index.column() == Position || index.column() == GrossValue))
        return int(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    switch (index.column()) {
    case Position:
        // A line with no position shows an empty cell.
        return item->position() ? QVariant(*item->position()) : QVariant();
    case Name:
        return item->name();
    case Description:
        return item->itemDescription();
    case PurchaseInvoice:
        return item->purchaseInvoice();
    case GrossValue:
        // A missing gross value is shown as the formatter's text for 0, in both the display and
        // edit roles.
        return amounts().text(item->grossValue().value_or(Decimal(0)));
    }
    return {};
}

QVariant ZTDocumentSettlementViewController::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case Position:
        return tr("Lp.");
    case Name:
        return tr("Nazwa");
    case Description:
        return tr("Opis");
    case PurchaseInvoice:
        return tr("Faktura zakupu");
    case GrossValue:
        return tr("Wartość zakupu brutto");
    }
    return {};
}

Qt::ItemFlags ZTDocumentSettlementViewController::flags(const QModelIndex &index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    // Position is never editable here; its numbers come from the items, not from typing.
    if (m_editable && index.column() != Position)
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool ZTDocumentSettlementViewController::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!m_editable || role != Qt::EditRole || !index.isValid() || index.row() >= m_items.size())
        return false;
    ZTSettlementItem *item = m_items.at(index.row());
    switch (index.column()) {
    case Name:
        item->setName(value.toString());
        break;
    case Description:
        item->setItemDescription(value.toString());
        break;
    case PurchaseInvoice:
        item->setPurchaseInvoice(value.toString());
        break;
    case GrossValue:
        // A value that cannot convert to Decimal clears the gross value instead of being refused.
        item->setGrossValue(value.canConvert<Decimal>() ? std::optional<Decimal>(value.value<Decimal>()) : std::nullopt);
        break;
    default:
        return false;
    }
    save();
    // The whole row is refreshed because the Position cell's check state depends on every field.
    emit dataChanged(this->index(index.row(), 0), this->index(index.row(), ColumnCount - 1));
    return true;
}

// ---- the sheet

ZTDocumentSettlementSheet::ZTDocumentSettlementSheet(ZTDocumentActions &actions, ZTDocument *document, bool editable,
                                                     QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("SettlementSheet"));
    setWindowTitle(tr("Rozliczenie"));
    setWindowModality(Qt::WindowModal);
    m_controller = new ZTDocumentSettlementViewController(actions, document, editable, this);
    auto *title = new QLabel(tr("Rozliczenie faktury marża") + QLatin1Char(' ') + document->documentID());
    title->setObjectName(QStringLiteral("oSettlementTitle"));
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    m_table = new QTableView;
    m_table->setObjectName(QStringLiteral("settlementTable"));
    m_table->setModel(m_controller);
    auto *delegate = new ZTValidatedItemDelegate(m_table);
    delegate->setFormatter(ZTDocumentSettlementViewController::GrossValue, std::make_shared<ZTPriceDecimalFormatter>());
    m_table->setItemDelegate(delegate);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    // A sheet that is not editable disables the whole table, while OK and Cancel stay usable.
    m_table->setEnabled(editable);
    m_table->verticalHeader()->hide();
    // Headers read whole; the name takes the width left.
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_table->horizontalHeader()->setSectionResizeMode(ZTDocumentSettlementViewController::Name, QHeaderView::Stretch);
    m_table->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                             | QAbstractItemView::AnyKeyPressed);
    auto *add = new QPushButton(tr("Dodaj"));
    add->setObjectName(QStringLiteral("oAddSettlementItem"));
    auto *remove = new QPushButton(tr("Usuń"));
    remove->setObjectName(QStringLiteral("oRemoveSettlementItem"));
    add->setEnabled(editable);
    remove->setEnabled(editable);
    connect(add, &QPushButton::clicked, this, [this] {
        // The current row, if any, lends its name to the new line; then the new line's name cell
        // opens for typing.
        const int row = m_controller->addItem(m_table->currentIndex().isValid() ? m_table->currentIndex().row() : -1);
        if (row < 0)
            return;
        const QModelIndex name = m_controller->index(row, ZTDocumentSettlementViewController::Name);
        m_table->setCurrentIndex(name);
        m_table->edit(name);
    });
    connect(remove, &QPushButton::clicked, this, [this] {
        if (m_table->currentIndex().isValid())
            m_controller->removeItem(m_table->currentIndex().row());
    });
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Cancel)->setText(tr("Anuluj"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *row = new QHBoxLayout;
    row->addWidget(add);
    row->addWidget(remove);
    row->addStretch(1);
    row->addWidget(buttons);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addWidget(m_table, 1);
    layout->addLayout(row);
    resize(720, 360);
    // The first line's name cell is current at opening.
    if (m_controller->rowCount() > 0)
        m_table->setCurrentIndex(m_controller->index(0, ZTDocumentSettlementViewController::Name));
}

void ZTDocumentSettlementSheet::accept()
{
    // The cell being typed into counts.
    if (auto *editor = m_table->findChild<QWidget *>(QStringLiteral("cellEditor")); editor && editor->isVisible())
        emit m_table->itemDelegate()->commitData(editor);
    // The editor, found by the object name cellEditor, commits before ok() deletes and saves, so
    // the typed value is saved too.
    m_controller->ok();
    QDialog::accept();
}

void ZTDocumentSettlementSheet::reject()
{
    // Reject covers Cancel, Escape and closing the window: every change since opening is rolled
    // back.
    m_controller->cancel();
    QDialog::reject();
}
