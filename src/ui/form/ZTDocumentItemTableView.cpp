/*
 * Sets up the document item grid: the constructor installs a ZTDocumentItemTableDelegate.
 * setItemModel must be called before prepareColumnSet, prepareTableContextMenu and any key or
 * focus event, as these use the model without a null check. prepareColumnSet hands the delegate a
 * formatter per column kind and sets widths. prepareTableContextMenu applies the hidden-column
 * list kept in SettingsStore, and the header menu writes that list back through toggleColumn. Key
 * and mouse overrides do nothing while m_editable is false; otherwise they turn Delete, Backspace
 * and a double click below the rows into signals, make Space open or close a correction, and send
 * Tab only to editable cells.
 */
#include "ZTDocumentItemTableView.h"

#include <QApplication>

#include "ZTDocumentItemTableDelegate.h"

#include "app/ZTDocumentItemTableModel.h"
#include "platform/SettingsStore.h"
#include "ui/common/ZTNumberFormatters.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>

namespace {

using Column = ZTDocumentItemTableModel::Column;

// The stored value is a list of column titles from ZTDocumentItemTableModel::title, so a column is
// remembered by its title text.
const QString kHiddenColumnsKey = QStringLiteral("ZTDocumentFormHiddenColumns");

// The position and the row's part of a correction stay: without them the rows mean nothing.
bool userMayHide(Column column)
{
    // These three are never hidden by the saved list, never offered in the menu, and refused by
    // toggleColumn.
    return column != Column::Position && column != Column::SubPositionDescription
           && column != Column::PositionWithExpandingCheckbox;
}

} // namespace

ZTDocumentItemTableView::ZTDocumentItemTableView(QWidget *parent) : QTableView(parent)
{
    setObjectName(QStringLiteral("itemTable"));
    setAccessibleName(tr("Pozycje dokumentu"));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                    | QAbstractItemView::AnyKeyPressed);
    setAlternatingRowColors(true);
    setTabKeyNavigation(true);
    verticalHeader()->hide();
    horizontalHeader()->setHighlightSections(false);
    m_delegate = new ZTDocumentItemTableDelegate(this);
    setItemDelegate(m_delegate);
}

void ZTDocumentItemTableView::setItemModel(ZTDocumentItemTableModel *model)
{
    m_model = model;
    setModel(model);
}

void ZTDocumentItemTableView::setForCorrectiveInvoice(bool corrective)
{
    m_forCorrectiveInvoice = corrective;
    // A correction draws its rows by their part of the group instead.
    setAlternatingRowColors(!corrective);
}

void ZTDocumentItemTableView::prepareColumnSet(SettingsStore &settings)
{
    // A precision of zero or below falls back to 5 decimals.
    const int precision = settings.intValue(QStringLiteral("ZTQuantityDecimalPrecision"));
    const auto amounts = std::make_shared<ZTDecimalFormatter>();
    const auto quantities = std::make_shared<ZTLargerPrecisionDecimalFormatter>(precision > 0 ? precision : 5);
    const auto prices = std::make_shared<ZTPriceDecimalFormatter>();
    const auto discounts = std::make_shared<ZTDiscountPercentFormatter>();
    // Corrective invoices swap formatters: quantities use the amount formatter and prices the
    // price formatter. Otherwise quantities get the configured precision and prices the amount
    // formatter.
    const bool corrective = m_model->isCorrective();
    const QList<Column> columns = m_model->columns();
    for (int i = 0; i < columns.size(); ++i) {
        std::shared_ptr<const ZTNumberFormatter> formatter;
        switch (columns.at(i)) {
        case Column::Quantity:
            // The explicit shared_ptr type gives both branches of the conditional one type, since
            // the two formatters differ in type.
            formatter = corrective ? std::shared_ptr<const ZTNumberFormatter>(amounts) : quantities;
            break;
        case Column::NetPrice:
        case Column::NetPriceWithGrossBaseMarker:
        case Column::GrossPriceWithGrossBaseMarker:
        case Column::BillPrice:
            formatter = corrective ? std::shared_ptr<const ZTNumberFormatter>(prices) : amounts;
            break;
        case Column::NetValue:
        case Column::VatValue:
        case Column::GrossValue:
        case Column::BillValue:
            formatter = amounts;
            break;
        case Column::Discount:
            formatter = discounts;
            break;
        // Columns without a formatter, such as the name, are drawn as the base delegate draws
        // them.
        default:
            break;
        }
        // Keyed by the model's column index i; sections are made unmovable below, so visual and
        // logical order stay the same.
        if (formatter)
            m_delegate->setColumnFormatter(i, formatter);
    }
    // If columnOf gives −1, the delegate shows no expand button in any column.
    m_delegate->setExpandColumn(m_model->columnOf(Column::PositionWithExpandingCheckbox));
    horizontalHeader()->setSectionsMovable(false);
    const int name = m_model->columnOf(Column::ProductInheritedName);
    // Widths fit the content first, then get a floor of 90 pixels for the sub-position description
    // and 70 for the rest: a 40-pixel column widens to 70, while a 120-pixel one stays.
    resizeColumnsToContents();
    for (int i = 0; i < columns.size(); ++i)
        setColumnWidth(i, qMax(columnWidth(i), columns.at(i) == Column::SubPositionDescription ? 90 : 70));
    // The name keeps room to be read: with many columns the table scrolls sideways instead of
    // squeezing it; the last column takes what width is left.
    if (name >= 0)
        setColumnWidth(name, qMax(columnWidth(name), 200));
    horizontalHeader()->setStretchLastSection(true);
}

void ZTDocumentItemTableView::prepareTableContextMenu(SettingsStore &settings)
{
    m_settings = &settings;
    // Only hideable columns are touched, so a fixed column stays shown even if its title is in the
    // list.
    const QStringList hidden = settings.stringArrayValue(kHiddenColumnsKey);
    const QList<Column> columns = m_model->columns();
    for (int i = 0; i < columns.size(); ++i) {
        if (userMayHide(columns.at(i)))
            setColumnHidden(i, hidden.contains(ZTDocumentItemTableModel::title(columns.at(i))));
    }
    horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(horizontalHeader(), &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        QMenu *menu = columnMenu();
        // deleteLater defers deletion past the hide, so the chosen action's triggered signal still
        // runs toggleColumn.
        connect(menu, &QMenu::aboutToHide, menu, &QObject::deleteLater);
        menu->popup(horizontalHeader()->mapToGlobal(at));
    });
}

QMenu *ZTDocumentItemTableView::columnMenu()
{
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("itemTableColumnsMenu"));
    const QList<Column> columns = m_model->columns();
    for (int i = 0; i < columns.size(); ++i) {
        if (!userMayHide(columns.at(i)))
            continue;
        QAction *action = menu->addAction(ZTDocumentItemTableModel::title(columns.at(i)));
        action->setCheckable(true);
        action->setChecked(!isColumnHidden(i));
        action->setData(ZTDocumentItemTableModel::identifier(columns.at(i)));
        // The column index is captured when the menu is built; toggleColumn checks its range
        // again.
        connect(action, &QAction::triggered, this, [this, i] { toggleColumn(i); });
    }
    return menu;
}

void ZTDocumentItemTableView::toggleColumn(int column)
{
    // An out-of-range index, or a column that may not be hidden, changes nothing.
    if (column < 0 || column >= m_model->columnCount() || !userMayHide(m_model->columnAt(column)))
        return;
    const bool show = isColumnHidden(column);
    setColumnHidden(column, !show);
    if (show)
        resizeColumnToContents(column);
    saveTableColumns();
}

void ZTDocumentItemTableView::saveTableColumns()
{
    if (!m_settings)
        return;
    // Titles of columns this kind does not show stay as they were.
    QStringList hidden = m_settings->stringArrayValue(kHiddenColumnsKey);
    // Two passes: every title of this model's hideable columns is dropped, then those hidden now
    // are added back. With A and B stored, and a model showing A and lacking B, the result is B
    // alone.
    const QList<Column> columns = m_model->columns();
    for (int i = 0; i < columns.size(); ++i) {
        if (userMayHide(columns.at(i)))
            hidden.removeAll(ZTDocumentItemTableModel::title(columns.at(i)));
    }
    for (int i = 0; i < columns.size(); ++i) {
        const QString title = ZTDocumentItemTableModel::title(columns.at(i));
        if (userMayHide(columns.at(i)) && isColumnHidden(i) && !hidden.contains(title))
            hidden << title;
    }
    m_settings->setValue(kHiddenColumnsKey, hidden);
    m_settings->synchronize();
}

void ZTDocumentItemTableView::endEditing()
{
    QWidget *editor = indexWidget(currentIndex());
    // indexWidget also returns an editor opened on the cell; nothing happens unless one is open
    // and the view is in editing state.
    if (!editor || state() != QAbstractItemView::EditingState)
        return;
    // Commit comes before close; closing first would drop what was typed.
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
}

void ZTDocumentItemTableView::editCell(int row, int column)
{
    const QModelIndex cell = model()->index(row, column);
    if (!cell.isValid())
        return;
    scrollTo(cell);
    setCurrentIndex(cell);
    // An out-of-range cell returns early; edit opens nothing on a cell the model does not flag
    // editable.
    edit(cell);
}

QList<int> ZTDocumentItemTableView::shownColumnsInOrder() const
{
    QList<int> shown;
    // Walks visual positions and maps each to its logical column, so the order is the one on
    // screen.
    for (int visual = 0; visual < horizontalHeader()->count(); ++visual) {
        const int logical = horizontalHeader()->logicalIndex(visual);
        if (!isColumnHidden(logical))
            shown << logical;
    }
    return shown;
}

int ZTDocumentItemTableView::firstEditableColumn(int row) const
{
    for (int column : shownColumnsInOrder()) {
        // Flags are asked per row because which cells take typing can differ from row to row.
        if (model()->index(row, column).flags() & Qt::ItemIsEditable)
            return column;
    }
    return -1;
}

int ZTDocumentItemTableView::lastEditableColumn(int row) const
{
    const QList<int> shown = shownColumnsInOrder();
    for (auto it = shown.crbegin(); it != shown.crend(); ++it) {
        if (model()->index(row, *it).flags() & Qt::ItemIsEditable)
            return *it;
    }
    return -1;
}

void ZTDocumentItemTableView::keyPressEvent(QKeyEvent *event)
{
    if (!m_editable) {
        event->ignore();
        return;
    }
    // Only outside editing, so in an open editor these keys still edit its text.
    if ((event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) && state() != EditingState) {
        emit removeRequested();
        event->accept();
        return;
    }
    // Space shows or hides a correction's rows under its original line, as its button does, and
    // takes the keyboard to the row that corrects it (the one row there that takes typing).
    const int row = currentIndex().row();
    // With no current cell the kind is Regular, and Space falls through to the base.
    const auto kind = row >= 0 ? m_model->rowKind(row) : ZTDocumentItemTableModel::RowKind::Regular;
    if (event->key() == Qt::Key_Space && state() != EditingState
        && (kind == ZTDocumentItemTableModel::RowKind::Original || kind == ZTDocumentItemTableModel::RowKind::Corrected)) {
        // The correction stands right under its original line.
        const int original = kind == ZTDocumentItemTableModel::RowKind::Original ? row : row - 1;
        const int column = currentIndex().column();
        const int expandColumn = m_model->columnOf(Column::PositionWithExpandingCheckbox);
        const bool expanded = m_model->index(original, expandColumn).data(ZTDocumentItemTableModel::ExpandedRole).toBool();
        m_model->setData(m_model->index(original, expandColumn), !expanded, ZTDocumentItemTableModel::ExpandedRole);
        // Opening moves the cursor to the correcting row and closing moves it back to the
        // original. From a collapsed original row 4, row 4 expands and the cursor lands on row 5
        // in the same column. Pressing again on row 5 collapses row 4 and returns there.
        setCurrentIndex(m_model->index(expanded ? original : original + 1, column));
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void ZTDocumentItemTableView::focusInEvent(QFocusEvent *event)
{
    QTableView::focusInEvent(event);
    // Reached by the keyboard, the table starts at its first row, so that the first key acts there.
    if (!currentIndex().isValid() && m_model->rowCount() > 0)
        setCurrentIndex(m_model->index(0, 0));
}

void ZTDocumentItemTableView::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    QTableView::closeEditor(editor, hint);
    // An editor closed by Escape (its completion list open or not) gives the keyboard back to the
    // table rather than to no widget at all.
    if (!QApplication::focusWidget() && isVisible())
        setFocus();
}

void ZTDocumentItemTableView::mousePressEvent(QMouseEvent *event)
{
    if (!m_editable) {
        event->ignore();
        return;
    }
    QTableView::mousePressEvent(event);
}

void ZTDocumentItemTableView::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_editable) {
        event->ignore();
        return;
    }
    QTableView::mouseReleaseEvent(event);
}

void ZTDocumentItemTableView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (!m_editable) {
        event->ignore();
        return;
    }
    // Any point without a cell counts, including space to the right of the last column.
    if (!indexAt(event->position().toPoint()).isValid()) {
        emit doubleClickedBelowRows();
        event->accept();
        return;
    }
    QTableView::mouseDoubleClickEvent(event);
}

QModelIndex ZTDocumentItemTableView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    // Only Tab and Backtab are rewritten; arrows and other moves keep the base behaviour.
    if (!m_model || !m_editable || (action != MoveNext && action != MovePrevious))
        return QTableView::moveCursor(action, modifiers);
    // Tab goes from one cell that may be typed into to the next, line after line.
    const QList<int> shown = shownColumnsInOrder();
    const int rows = m_model->rowCount();
    if (shown.isEmpty() || rows == 0)
        return {};
    const QModelIndex current = currentIndex();
    const int step = action == MoveNext ? 1 : -1;
    // With no current cell, Tab starts before the first shown column of row 0, and Backtab after
    // the last shown column of the last row.
    int row = current.isValid() ? current.row() : (step > 0 ? 0 : rows - 1);
    // A hidden current column gives indexOf −1, so Tab goes to the first shown column of the same
    // row. With shown columns 0, 2 and 5 and current cell (3, 5), Tab wraps to row 4 and tries (4,
    // 0), then (4, 2), until an editable cell turns up.
    int at = current.isValid() ? int(shown.indexOf(current.column())) : (step > 0 ? -1 : int(shown.size()));
    for (;;) {
        at += step;
        if (at >= shown.size()) {
            at = 0;
            ++row;
        } else if (at < 0) {
            at = int(shown.size()) - 1;
            --row;
        }
        // Stepping past the last or the first row returns an invalid index, so the cursor does not
        // wrap round the table.
        if (row < 0 || row >= rows)
            return {};
        const QModelIndex cell = m_model->index(row, shown.at(at));
        if (cell.flags() & Qt::ItemIsEditable)
            return cell;
    }
}

QItemSelectionModel::SelectionFlags ZTDocumentItemTableView::selectionCommand(const QModelIndex &index,
                                                                            const QEvent *event) const
{
    // A correction's original and difference rows are the invoice as it was: never selected.
    if (m_model && index.isValid() && !m_model->isRowSelectable(index.row()))
        return QItemSelectionModel::NoUpdate;
    // Selectable rows and invalid indexes keep the base selection rules.
    return QTableView::selectionCommand(index, event);
}
