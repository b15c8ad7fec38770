/*
 * Presents a document's lines as a Qt table model: one row per line, and a column set chosen once
 * from the document's kind and the gross setting. For a corrective invoice the rows are the
 * original lines, each followed, when expanded, by its difference and corrected lines, and only
 * corrected lines can be selected or edited. Edits arrive through setData and go to setMarker or
 * setCellValue, which change and recalculate the line; save then writes through the controller and
 * emits linesChanged. Rows are rebuilt inside a model reset by resortDocumentItemTable, and a
 * refused typed value is kept per cell in m_refusals.
 */
#include "ZTDocumentItemTableModel.h"

#include <QRegularExpression>

#include "ZTAppController.h"
#include "ZTCellCheck.h"
#include "ZTFetchedObjectsModel.h"
#include "ZTNumberText.h"

#include "model/ZTDocument.h"
#include "model/ZTDocumentItem.h"
#include "model/ZTProduct.h"
#include "model/ZTProductManager.h"
#include "model/ZTSettlementItem.h"
#include "model/ZTVatRatesManager.h"
#include "platform/SettingsStore.h"

#include <algorithm>

namespace {

using Column = ZTDocumentItemTableModel::Column;
using RowKind = ZTDocumentItemTableModel::RowKind;

// BillPrice is not a price column here: displayValue formats it as a price on its own, and
// setCellValue leaves it out of the currency-slot update after an edit.
bool isPriceColumn(Column column)
{
    return column == Column::NetPrice || column == Column::NetPriceWithGrossBaseMarker
           || column == Column::GrossPriceWithGrossBaseMarker;
}

bool isMarkerColumn(Column column)
{
    return column == Column::NetPriceWithGrossBaseMarker || column == Column::GrossPriceWithGrossBaseMarker;
}

// These are the columns numberValue answers for; they are shown formatted, aligned right, and
// carry their Decimal under ValueRole.
bool isNumberColumn(Column column)
{
    switch (column) {
    case Column::Quantity:
    case Column::NetPrice:
    case Column::NetPriceWithGrossBaseMarker:
    case Column::GrossPriceWithGrossBaseMarker:
    case Column::Discount:
    case Column::NetValue:
    case Column::VatValue:
    case Column::GrossValue:
    case Column::BillPrice:
    case Column::BillValue:
        return true;
    default:
        return false;
    }
}

// Worked out from the others, never typed.
bool isComputedColumn(Column column)
{
    // The position columns count as computed too, so cellEditable never makes them editable.
    return column == Column::NetValue || column == Column::VatValue || column == Column::GrossValue
           || column == Column::BillValue || column == Column::Position
           || column == Column::PositionWithExpandingCheckbox || column == Column::SubPositionDescription;
}

// A zero there means the line sells nothing or for nothing.
bool zeroCatchesTheEye(Column column)
{
    // Only regular and corrected rows ask this, through ZeroRole; a missing value counts as zero
    // there.
    return isPriceColumn(column) || column == Column::Quantity || column == Column::NetValue
           || column == Column::VatValue || column == Column::GrossValue;
}

// This key is handed to the document's renumbering. Columns showing the same property share a key,
// and BillValue sorts by netValue because numberValue shows the stated net amount there.
QString sortKey(Column column)
{
    switch (column) {
    case Column::Position:
    case Column::PositionWithExpandingCheckbox:
    case Column::SubPositionDescription:
        return QStringLiteral("position");
    case Column::ProductInheritedName:
        return QStringLiteral("name");
    case Column::UnitName:
        return QStringLiteral("unitName");
    case Column::Quantity:
        return QStringLiteral("quantity");
    case Column::NetPrice:
    case Column::NetPriceWithGrossBaseMarker:
        return QStringLiteral("netPrice");
    case Column::GrossPriceWithGrossBaseMarker:
        return QStringLiteral("grossPrice");
    case Column::Discount:
        return QStringLiteral("discount");
    case Column::VatRate:
        return QStringLiteral("vatRate");
    case Column::NetValue:
    case Column::BillValue:
        return QStringLiteral("netValue");
    case Column::VatValue:
        return QStringLiteral("vatValue");
    case Column::GrossValue:
        return QStringLiteral("grossValue");
    case Column::BillPrice:
        return QStringLiteral("billPrice");
    }
    // Reached only for a value outside the enumeration.
    return QStringLiteral("position");
}

bool bySortPosition(const ZTDocumentItem *a, const ZTDocumentItem *b)
{
    // A line without a position counts as 0 and sorts before positioned ones. Equal positions are
    // ordered by sub-position, e.g. (1,5) before (2,1) before (2,2).
    const int pa = a->position().value_or(0), pb = b->position().value_or(0);
    if (pa != pb)
        return pa < pb;
    return a->subPosition().value_or(0) < b->subPosition().value_or(0);
}

// A Decimal passes as it is, and a string is kept if Decimal::tryParse accepts it. Any other
// variant type, an int or a double included, gives no number; setCellValue then treats the edit as
// no change, except in the discount column.
std::optional<Decimal> decimalOf(const QVariant &value)
{
    if (value.userType() == qMetaTypeId<Decimal>())
        return value.value<Decimal>();
    Decimal parsed;
    if (value.typeId() == QMetaType::QString && Decimal::tryParse(value.toString(), &parsed))
        return parsed;
    return std::nullopt;
}

} // namespace

ZTDocumentItemTableModel::ZTDocumentItemTableModel(ZTAppController &app, ZTDocument *document, QObject *parent)
    : QAbstractTableModel(parent), m_app(app), m_document(document)
{
    Q_ASSERT(document);
    SettingsStore &settings = document->companySettings();
    const bool grossSetting = settings.boolValue(QStringLiteral("ZTGrossCalculationsEnabled"));
    // Gross mode follows the company setting, or a document already summed from gross; it decides
    // whether the price-marker checkboxes appear.
    m_grossMode = grossSetting || document->grossBasedSummary();
    // The column set is chosen once here, and this model assigns m_columns nowhere else, so a
    // later change of the setting needs a new model.
    m_columns = columnSet(*document, grossSetting);
    for (const ZTVatRateWithDescription &rate : ZTVatRatesManager(settings).rateChoices())
        m_vatRateTitles << rate.formattedRateWithDescription();
    m_sort = {SortDescriptor{QStringLiteral("position"), true}};
    if (isCorrective()) {
        // Every correction made so far shows at once.
        for (ZTDocumentItem *original : document->originalDocumentItems()) {
            if (document->isOriginalItemCorrected(original))
                m_expandedOriginals.insert(original);
        }
    }
    // The first fill does not renumber, so opening a document changes no position and saves
    // nothing.
    resortDocumentItemTable(false);
}

bool ZTDocumentItemTableModel::isCorrective() const
{
    return m_document->isCorrectiveInvoice();
}

QList<Column> ZTDocumentItemTableModel::columnSet(const ZTDocument &document, bool grossCalculationsEnabled)
{
    // All sixteen columns are listed, then those the document does not use are removed. Example: a
    // plain VAT invoice without gross calculations loses both marker columns, both corrective
    // columns and both bill columns. It keeps ten: position, name, unit, quantity, net price,
    // discount, VAT rate and the three values.
    QList<Column> columns = {Column::Position,     Column::PositionWithExpandingCheckbox,
                             Column::SubPositionDescription, Column::ProductInheritedName,
                             Column::UnitName,     Column::Quantity,
                             Column::NetPrice,     Column::NetPriceWithGrossBaseMarker,
                             Column::GrossPriceWithGrossBaseMarker, Column::Discount,
                             Column::VatRate,      Column::NetValue,
                             Column::VatValue,     Column::GrossValue,
                             Column::BillPrice,    Column::BillValue};
    const auto remove = [&columns](std::initializer_list<Column> gone) {
        for (Column column : gone)
            columns.removeAll(column);
    };
    const bool margin = document.isMarginInvoice();
    const bool simplified = document.isSimplifiedInvoice();
    // Gross mode shows both marker columns in place of the plain net price; otherwise only margin
    // and simplified invoices keep the gross price column.
    if (grossCalculationsEnabled || document.grossBasedSummary()) {
        remove({Column::NetPrice});
    } else {
        remove({Column::NetPriceWithGrossBaseMarker});
        if (!margin && !simplified)
            remove({Column::GrossPriceWithGrossBaseMarker});
    }
    // A corrective invoice numbers its rows in the expander column, so the plain position column
    // goes.
    if (document.isCorrectiveInvoice()) {
        remove({Column::Position});
    } else {
        remove({Column::SubPositionDescription, Column::PositionWithExpandingCheckbox});
        // A bill keeps only position, name, unit, quantity, discount and the two bill columns.
        if (document.isBill())
            remove({Column::NetPrice, Column::NetValue, Column::GrossValue, Column::VatRate, Column::VatValue,
                    Column::NetPriceWithGrossBaseMarker, Column::GrossPriceWithGrossBaseMarker});
    }
    if (!document.isBill())
        remove({Column::BillPrice, Column::BillValue});
    if (simplified)
        remove({Column::NetPrice, Column::NetPriceWithGrossBaseMarker, Column::VatValue, Column::NetValue});
    if (margin)
        remove({Column::NetPrice, Column::NetPriceWithGrossBaseMarker, Column::VatValue, Column::VatRate,
                Column::NetValue});
    return columns;
}

// These identifiers are returned through IdentifierRole in the header; the VAT column is named
// after the line's vatRateWithDescriptionString.
QString ZTDocumentItemTableModel::identifier(Column column)
{
    switch (column) {
    case Column::Position: return QStringLiteral("position");
    case Column::PositionWithExpandingCheckbox: return QStringLiteral("positionWithExpandingCheckbox");
    case Column::SubPositionDescription: return QStringLiteral("subPositionDescription");
    case Column::ProductInheritedName: return QStringLiteral("productInheritedName");
    case Column::UnitName: return QStringLiteral("unitName");
    case Column::Quantity: return QStringLiteral("quantity");
    case Column::NetPrice: return QStringLiteral("netPrice");
    case Column::NetPriceWithGrossBaseMarker: return QStringLiteral("netPriceWithGrossBaseMarker");
    case Column::GrossPriceWithGrossBaseMarker: return QStringLiteral("grossPriceWithGrossBaseMarker");
    case Column::Discount: return QStringLiteral("discount");
    case Column::VatRate: return QStringLiteral("vatRateWithDescriptionString");
    case Column::NetValue: return QStringLiteral("netValue");
    case Column::VatValue: return QStringLiteral("vatValue");
    case Column::GrossValue: return QStringLiteral("grossValue");
    case Column::BillPrice: return QStringLiteral("billPrice");
    case Column::BillValue: return QStringLiteral("billValue");
    }
    return {};
}

QString ZTDocumentItemTableModel::title(Column column)
{
    switch (column) {
    case Column::Position:
    case Column::PositionWithExpandingCheckbox: return tr("Lp.");
    case Column::SubPositionDescription: return QString();
    case Column::ProductInheritedName: return tr("Nazwa");
    case Column::UnitName: return tr("J.m.");
    case Column::Quantity: return tr("Ilość");
    case Column::NetPrice:
    case Column::NetPriceWithGrossBaseMarker: return tr("Cena netto");
    case Column::GrossPriceWithGrossBaseMarker: return tr("Cena brutto");
    case Column::Discount: return tr("Rabat");
    case Column::VatRate: return tr("Stawka VAT");
    case Column::NetValue: return tr("Wartość netto");
    case Column::VatValue: return tr("Kwota VAT");
    case Column::GrossValue: return tr("Wartość brutto");
    case Column::BillPrice: return tr("Cena");
    case Column::BillValue: return tr("Wartość");
    }
    return {};
}

void ZTDocumentItemTableModel::setEditable(bool editable)
{
    if (m_editable == editable)
        return;
    m_editable = editable;
    // Flags and checkboxes depend on m_editable, so every cell is redrawn. An empty table emits
    // nothing, since rowCount() - 1 would give an invalid index.
    if (!m_rows.isEmpty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

ZTDocumentItem *ZTDocumentItemTableModel::documentItemAtRowIndex(int row) const
{
    // Rows out of range give null, which every caller here treats as no line.
    return row >= 0 && row < m_rows.size() ? m_rows.at(row) : nullptr;
}

ZTDocumentItemTableModel::RowKind ZTDocumentItemTableModel::rowKind(int row) const
{
    const ZTDocumentItem *line = documentItemAtRowIndex(row);
    // Outside a corrective invoice, and for rows out of range, every row is Regular.
    if (!line || !isCorrective())
        return RowKind::Regular;
    if (line->isOriginal())
        return RowKind::Original;
    if (line->isDifference())
        return RowKind::Difference;
    return RowKind::Corrected;
}

bool ZTDocumentItemTableModel::isRowSelectable(int row) const
{
    const ZTDocumentItem *line = documentItemAtRowIndex(row);
    if (!line)
        return false;
    // In a corrective invoice only corrected lines can be selected; elsewhere any existing row
    // can.
    return isCorrective() ? line->isCorrected() : true;
}

// ---- rows

void ZTDocumentItemTableModel::resortDocumentItemTable(bool renumber)
{
    // Runs inside a model reset, so views drop their indexes and selection.
    beginResetModel();
    if (isCorrective()) {
        // Corrective: all originals come first, then each expanded original's difference and
        // corrected line are appended, difference first. The stable sort below puts them in
        // position order, and rows with equal position and sub-position keep that appended order.
        m_rows = m_document->originalDocumentItems();
        for (ZTDocumentItem *original : m_document->originalDocumentItems()) {
            if (!m_expandedOriginals.contains(original))
                continue;
            ZTDocumentItem *corrected = m_document->correctedItemForOriginalItem(original);
            if (ZTDocumentItem *difference = corrected ? m_document->differenceItemForCorrectedItem(corrected) : nullptr)
                m_rows << difference;
            if (corrected)
                m_rows << corrected;
        }
    } else {
        m_rows = m_document->availableItems();
        // Only a removal asks for renumbering, which follows m_sort, the order last chosen.
        if (renumber)
            m_document->renumerateDocumentItemsWithSortDescriptors(m_sort);
    }
    // Positions follow the sort once renumbered; a corrective invoice keeps its groups together.
    std::stable_sort(m_rows.begin(), m_rows.end(), bySortPosition);
    endResetModel();
}

void ZTDocumentItemTableModel::reloadData()
{
    resortDocumentItemTable(false);
}

int ZTDocumentItemTableModel::addDocumentItem()
{
    // Nothing is added in a corrective invoice or a read-only table; -1 tells the caller so.
    if (isCorrective() || !m_editable)
        return -1;
    // The new line is appended at the end without resorting, so the returned row is where it
    // shows. It is saved at once.
    const int row = int(m_rows.size());
    beginInsertRows({}, row, row);
    ZTDocumentItem *line = m_document->addNewDocumentItem();
    if (!m_document->currency().isEmpty())
        line->setSelectedCurrency(m_document->currency());
    m_rows << line;
    endInsertRows();
    save();
    return row;
}

bool ZTDocumentItemTableModel::canRemoveRow(int row) const
{
    const ZTDocumentItem *line = documentItemAtRowIndex(row);
    // Removal has the same conditions as editing: a line, an editable table and no corrective
    // invoice.
    if (!line || !m_editable || isCorrective())
        return false;
    // What the advance invoices took is deducted by the final invoice, not typed away.
    return !(m_document->isFinalInvoice() && line->advancePart());
}

bool ZTDocumentItemTableModel::removeDocumentItem(int row)
{
    if (!canRemoveRow(row))
        return false;
    ZTDocumentItem *line = m_rows.at(row);
    m_document->deleteItem(line);
    // The rows are rebuilt with renumbering, so the remaining lines take positions from the
    // current sort before the save.
    resortDocumentItemTable(true);
    save();
    return true;
}

bool ZTDocumentItemTableModel::setExpanded(int row, bool expanded)
{
    ZTDocumentItem *line = documentItemAtRowIndex(row);
    // Only original rows expand, and rowKind reports Original only inside a corrective invoice.
    if (!line || rowKind(row) != RowKind::Original)
        return false;
    if (expanded)
        m_expandedOriginals.insert(line);
    else
        m_expandedOriginals.remove(line);
    // The expanded set survives the rebuild, which resets the model.
    resortDocumentItemTable(false);
    return true;
}

void ZTDocumentItemTableModel::sort(int column, Qt::SortOrder order)
{
    // A corrective invoice keeps its group order, so header clicks are ignored there.
    if (isCorrective() || column < 0 || column >= m_columns.size())
        return;
    const Column chosen = m_columns.at(column);
    // Name and unit sort as text; the other columns sort by their values.
    const bool text = chosen == Column::ProductInheritedName || chosen == Column::UnitName;
    m_sort = {SortDescriptor{sortKey(chosen), order == Qt::AscendingOrder, text}};
    // A read-only table remembers the chosen order but neither renumbers nor moves rows.
    if (!m_editable)
        return;
    // Positions are recorded before renumbering, to tell afterwards whether any line really moved.
    QList<std::optional<int>> before;
    for (const ZTDocumentItem *line : std::as_const(m_rows))
        before << line->position();
    emit layoutAboutToBeChanged();
    const QList<ZTDocumentItem *> old = m_rows;
    // Sorting renumbers the document's own positions, so the order is stored with the document,
    // not only shown.
    m_document->renumerateDocumentItemsWithSortDescriptors(m_sort);
    std::stable_sort(m_rows.begin(), m_rows.end(), bySortPosition);
    // Each persistent index (a selection, the edited cell) follows its line to its new row. A row
    // outside old gives null from old.value, indexOf then gives -1, and the index becomes invalid.
    for (const QModelIndex &was : persistentIndexList()) {
        const int to = int(m_rows.indexOf(old.value(was.row())));
        changePersistentIndex(was, to < 0 ? QModelIndex() : index(to, was.column()));
    }
    emit layoutChanged();
    // Saved only when a position changed, so sorting lines that are already in order writes
    // nothing.
    bool renumbered = false;
    for (qsizetype i = 0; i < old.size(); ++i)
        renumbered = renumbered || old.at(i)->position() != before.at(i);
    if (renumbered)
        save();
}

// ---- currency

void ZTDocumentItemTableModel::documentCurrencyHasChanged()
{
    if (m_document->currency().isEmpty())
        return; // a document always has a currency; without one no line changes
    bool changed = false;
    for (ZTDocumentItem *line : std::as_const(m_rows)) {
        // Original and difference rows keep the prices of the invoice being corrected; every other
        // line takes prices in the new currency.
        if (line->isOriginal() || line->isDifference())
            continue;
        line->takePricesInDocumentCurrency();
        changed = true;
    }
    // Every cell is redrawn even if no line changed; the save happens only when a line changed and
    // the table is editable.
    if (!m_rows.isEmpty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    if (changed && m_editable)
        save();
}

// ---- completion

QStringList ZTDocumentItemTableModel::searchForProductName(const QString &text) const
{
    // An empty text offers every autocompletable product, otherwise the products whose names
    // match. Names are kept once each, in the order found, so products sharing a name give one
    // entry.
    const QList<ZTProduct *> products = text.isEmpty() ? m_app.productManager().findAllAutocompletable()
                                                       : m_app.productManager().findWithNameMatching(text, true);
    QStringList names;
    for (const ZTProduct *product : products) {
        if (!names.contains(product->name()))
            names << product->name();
    }
    return names;
}

// ---- what the cells show

int ZTDocumentItemTableModel::rowCount(const QModelIndex &parent) const
{
    // The table is flat: a valid parent has no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int ZTDocumentItemTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

std::optional<Decimal> ZTDocumentItemTableModel::numberValue(const ZTDocumentItem &line, Column column) const
{
    switch (column) {
    case Column::Quantity: return line.quantity();
    case Column::NetPrice:
    case Column::NetPriceWithGrossBaseMarker: return line.netPrice();
    case Column::GrossPriceWithGrossBaseMarker: return line.grossPrice();
    case Column::Discount: return line.discount();
    // The three values come from the line's stated amounts, and the bill value shows the stated
    // net amount too.
    case Column::NetValue: return line.statedAmounts().net;
    case Column::VatValue: return line.statedAmounts().vat;
    case Column::GrossValue: return line.statedAmounts().gross;
    case Column::BillPrice: return line.billPrice();
    case Column::BillValue: return line.statedAmounts().net;
    default: return std::nullopt;
    }
}

QVariant ZTDocumentItemTableModel::displayValue(const ZTDocumentItem &line, Column column, RowKind kind) const
{
    // Discount is held as a fraction, so 0.15 shows as "15%". Quantity and discount use
    // ztNumberText with -1, prices and the bill price use ztPriceText, and the values show two
    // decimals. No value shows as an empty string.
    if (isNumberColumn(column)) {
        const std::optional<Decimal> value = numberValue(line, column);
        if (!value)
            return QString();
        if (column == Column::Discount)
            return QString(ztNumberText(value->multiply(Decimal(100)), -1) + QStringLiteral("%"));
        if (column == Column::Quantity)
            return ztNumberText(*value, -1);
        return isPriceColumn(column) || column == Column::BillPrice ? ztPriceText(*value) : ztNumberText(*value, 2);
    }
    switch (column) {
    case Column::Position:
        return line.position() ? QVariant(*line.position()) : QVariant();
    case Column::PositionWithExpandingCheckbox:
        // The number shows only on original rows, so a group's difference and corrected lines
        // appear under it unnumbered.
        return kind == RowKind::Original && line.position() ? QVariant(*line.position()) : QVariant();
    case Column::SubPositionDescription:
        return line.subPositionDescription();
    case Column::ProductInheritedName:
        return line.productInheritedName();
    case Column::UnitName:
        return line.unitName();
    case Column::VatRate:
        return kind == RowKind::Difference ? QString() : line.vatRateWithDescriptionString();
    default:
        return {};
    }
}

// The checkbox fixes which price the line computes from. It shows only in a marker column, in
// gross mode, and never on difference rows.
bool ZTDocumentItemTableModel::showsCheckbox(Column column, RowKind kind) const
{
    // Margin and simplified invoices always compute from the gross price: nothing to choose.
    return isMarkerColumn(column) && m_grossMode && kind != RowKind::Difference && !m_document->isMarginInvoice()
           && !m_document->isSimplifiedInvoice();
}

// Computed columns, original and difference rows, and lines that are advance parts are never
// editable; any other cell is, while the table is editable.
bool ZTDocumentItemTableModel::cellEditable(const ZTDocumentItem &line, Column column, RowKind kind) const
{
    if (!m_editable || isComputedColumn(column))
        return false;
    if (kind == RowKind::Original || kind == RowKind::Difference)
        return false;
    return !line.advancePart();
}

QVariant ZTDocumentItemTableModel::data(const QModelIndex &index, int role) const
{
    const ZTDocumentItem *line = documentItemAtRowIndex(index.row());
    if (!line || index.column() < 0 || index.column() >= m_columns.size())
        return {};
    const Column column = m_columns.at(index.column());
    const RowKind kind = rowKind(index.row());
    // Regular and corrected rows are the ones the user edits; only they get zero highlighting and
    // the position-cell checks.
    const bool checkedRow = kind == RowKind::Regular || kind == RowKind::Corrected;
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return displayValue(*line, column, kind);
    case ValueRole: {
        const std::optional<Decimal> value = numberValue(*line, column);
        return value ? QVariant::fromValue(*value) : QVariant();
    }
    // A missing value counts as zero, so an empty quantity or price is highlighted like a zero
    // one.
    case ZeroRole: {
        if (!checkedRow || !zeroCatchesTheEye(column))
            return false;
        const std::optional<Decimal> value = numberValue(*line, column);
        return value.value_or(Decimal(0)).isZero();
    }
    // Reports whether the column's price is the line's fixed one; difference rows never report
    // one.
    case FixedPriceRole:
        if (kind == RowKind::Difference)
            return false;
        if (column == Column::NetPrice || column == Column::NetPriceWithGrossBaseMarker)
            return line->fixedNetPrice();
        if (column == Column::GrossPriceWithGrossBaseMarker)
            return line->fixedGrossPrice();
        return false;
    case RowKindRole:
        return int(kind);
    // Answered only by the expander cell of an original row, from m_expandedOriginals.
    case ExpandedRole:
        if (column != Column::PositionWithExpandingCheckbox || kind != RowKind::Original)
            return {};
        return m_expandedOriginals.contains(line);
    case Qt::CheckStateRole:
        if (!showsCheckbox(column, kind))
            return {};
        // Checked when the column's price is the fixed one: the net marker column reads
        // fixedNetPrice, the gross one fixedGrossPrice.
        return (column == Column::NetPriceWithGrossBaseMarker ? line->fixedNetPrice() : line->fixedGrossPrice())
                   ? Qt::Checked
                   : Qt::Unchecked;
    case Qt::TextAlignmentRole:
        if (isNumberColumn(column) || column == Column::Position || column == Column::PositionWithExpandingCheckbox)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        // The VAT rate, and the unit on original and difference rows, are right-aligned too.
        if (column == Column::VatRate || (column == Column::UnitName && !checkedRow))
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    case ZTFetchedObjectsModel::ObjectRole:
        return QVariant::fromValue(static_cast<void *>(const_cast<ZTDocumentItem *>(line)));
    case ZTCellCheck::KeyRole:
        // What is typed into these cells is checked as it is typed.
        if (column == Column::ProductInheritedName)
            return QStringLiteral("name");
        if (column == Column::Discount)
            return QStringLiteral("discount");
        return {};
    case ZTCellCheck::StateRole:
    case Qt::ToolTipRole:
    case Qt::AccessibleDescriptionRole: {
        // A refusal recorded for this cell overrides everything else: it gives the failure state,
        // and its message as the tooltip.
        if (const auto refusal = m_refusals.constFind({line, int(column)}); refusal != m_refusals.constEnd())
            return role == ZTCellCheck::StateRole ? QVariant(int(ZTCellCheck::Failure)) : QVariant(*refusal);
        // The line's checks show at its position, without stopping it being saved.
        const bool positionCell = column == Column::Position
                                  || (column == Column::PositionWithExpandingCheckbox && kind == RowKind::Corrected);
        if (!positionCell || !checkedRow)
            return role == ZTCellCheck::StateRole ? QVariant(int(ZTCellCheck::None)) : QVariant();
        // Validation runs on every request for these roles. When it passes, the line's warnings
        // are joined one per line and wrapped in an application-domain error, so that stateOf sees
        // them.
        Error error;
        const bool passed = line->validatePropertyValues(error);
        QString message = error.message();
        if (passed) {
            const QStringList warnings = line->propertyWarnings();
            message = warnings.join(QLatin1Char('\n'));
            error = warnings.isEmpty() ? Error() : Error::withMessage(Error::applicationDomain(), 0, message);
        }
        if (role == ZTCellCheck::StateRole)
            return int(ZTCellCheck::stateOf(passed, error));
        return message.isEmpty() ? QVariant() : QVariant(message);
    }
    default:
        return {};
    }
}

QVariant ZTDocumentItemTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers and out-of-range sections fall back to the base class.
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return title(m_columns.at(section));
    if (role == IdentifierRole)
        return identifier(m_columns.at(section));
    // Every column starts ascending on its first header click.
    if (role == Qt::InitialSortOrderRole)
        return int(Qt::AscendingOrder);
    return {};
}

Qt::ItemFlags ZTDocumentItemTableModel::flags(const QModelIndex &index) const
{
    const ZTDocumentItem *line = documentItemAtRowIndex(index.row());
    if (!line || index.column() < 0 || index.column() >= m_columns.size())
        return Qt::NoItemFlags;
    const Column column = m_columns.at(index.column());
    const RowKind kind = rowKind(index.row());
    if (kind == RowKind::Original || kind == RowKind::Difference) {
        // Only the group's controls answer; the rows are the invoice being corrected.
        const bool control = column == Column::PositionWithExpandingCheckbox || column == Column::SubPositionDescription;
        return control ? Qt::ItemIsEnabled : Qt::NoItemFlags;
    }
    // On a final invoice a line that is an advance part is disabled outright, not even selectable.
    if (line->advancePart() && m_document->isFinalInvoice())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (cellEditable(*line, column, kind))
        flags |= Qt::ItemIsEditable;
    // Checkboxes are checkable only while the table is editable, although they show either way.
    if (m_editable && showsCheckbox(column, kind))
        flags |= Qt::ItemIsUserCheckable;
    return flags;
}

// ---- editing

bool ZTDocumentItemTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    ZTDocumentItem *line = documentItemAtRowIndex(index.row());
    if (!line || index.column() < 0 || index.column() >= m_columns.size())
        return false;
    const Column column = m_columns.at(index.column());
    // Expanding is handled before the flag check, so a read-only table can still be expanded.
    if (role == ExpandedRole)
        return setExpanded(index.row(), value.toBool());
    // Either flag lets the call go on. Each role below then checks its own condition, and any
    // other role changes nothing and returns false.
    if (!(flags(index) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable)))
        return false;
    bool changed = false;
    const QPair<const ZTDocumentItem *, int> cell{line, int(column)};
    // An earlier refusal of this cell is dropped before the new attempt; setCellValue records a
    // fresh one if it refuses again.
    const bool wasRefused = m_refusals.remove(cell) > 0;
    if (role == Qt::CheckStateRole) {
        if (!showsCheckbox(column, rowKind(index.row())))
            return false;
        changed = setMarker(line, column, value.toInt() == Qt::Checked);
    } else if (role == Qt::EditRole) {
        if (!(flags(index) & Qt::ItemIsEditable))
            return false;
        changed = setCellValue(line, column, value);
    }
    if (!changed) {
        // A refusal (or its end) shows on the cell at once.
        if (wasRefused || m_refusals.contains(cell))
            emit dataChanged(index, index);
        return false;
    }
    save();
    if (isCorrective())
        emit dataChanged(this->index(0, 0), this->index(rowCount() - 1, columnCount() - 1));
    else
        redrawRow(index.row());
    return true;
}

// The marker keeps the current price and only sets whether it is fixed, then the line recalculates
// from it. It always reports a change, so each toggle is saved.
bool ZTDocumentItemTableModel::setMarker(ZTDocumentItem *line, Column column, bool fixed)
{
    if (column == Column::NetPriceWithGrossBaseMarker)
        line->setNetPriceWithGrossBaseMarker({line->netPrice(), fixed});
    else
        line->setGrossPriceWithGrossBaseMarker({line->grossPrice(), fixed});
    line->recalculate();
    return true;
}

bool ZTDocumentItemTableModel::setCellValue(ZTDocumentItem *line, Column column, const QVariant &value)
{
    if (column == Column::ProductInheritedName) {
        const QString text = value.toString();
        // A margin invoice settles every line it sells: its first name brings a settlement line.
        const bool firstName = m_document->isMarginInvoice() && line->name().trimmed().isEmpty();
        // firstName was read before this rename. Only a margin line whose name was blank gets a
        // settlement line, and only when the new name is not blank.
        line->setProductInheritedName(text);
        if (firstName && !text.trimmed().isEmpty())
            addSettlementItemBasedOnDocumentItem(line);
        // A product chosen by its name brings its prices in the document's currency.
        line->takePricesInDocumentCurrency();
        line->recalculate();
        return true;
    }
    if (column == Column::UnitName) {
        line->setUnitName(value.toString());
        return true;
    }
    if (column == Column::VatRate) {
        // The rate is looked up three ways in order: the exact menu title, the manager's parsing
        // of the text, then the text with "%" appended.
        const QString text = value.toString().trimmed();
        ZTVatRatesManager rates(m_document->companySettings());
        const QList<ZTVatRateWithDescription> choices = rates.rateChoices();
        const auto chosen = std::find_if(choices.begin(), choices.end(), [&text](const ZTVatRateWithDescription &rate) {
            return rate.formattedRateWithDescription() == text;
        });
        std::optional<ZTVatRateWithDescription> rate;
        if (chosen != choices.end())
            rate = *chosen;
        Error error;
        // Only a rate of the company's list: a typed "150" is refused, not taken as 150 %.
        if (!rate)
            rate = rates.rateForText(text, error);
        // "8" typed for "8%".
        static const QRegularExpression percentOnly(QStringLiteral("^\\d+([,.]\\d+)?$"));
        if (!rate && percentOnly.match(text).hasMatch()) {
            Error percentError;
            rate = rates.rateForText(text + QLatin1Char('%'), percentError);
        }
        if (!rate) {
            // The refusal shows the second lookup's error, its localized description preferred;
            // the error of the percent retry is not kept.
            m_refusals.insert({line, int(column)}, error.localizedDescription().isEmpty() ? error.message()
                                                                                            : error.localizedDescription());
            return false;
        }
        line->setVatRateWithDescription(*rate);
        line->recalculate();
        return true;
    }
    const std::optional<Decimal> number = decimalOf(value);
    if (column == Column::Discount) {
        // No discount is a discount of nothing: the line still computes.
        line->setDiscount(number.value_or(Decimal(0)));
        line->recalculate();
        return true;
    }
    // For the remaining columns, a value that gives no number refuses quietly: no refusal is
    // recorded and the cell keeps its old value.
    if (!number)
        return false;
    switch (column) {
    case Column::Quantity:
        line->setQuantity(*number);
        break;
    case Column::NetPrice:
    case Column::NetPriceWithGrossBaseMarker: {
        // The typed price becomes the one the line computes from; else the next recalculation
        // from the other price would overwrite it unseen.
        Error error;
        if (!line->setTypedNetPrice(*number, error))
            return false;
        break;
    }
    case Column::GrossPriceWithGrossBaseMarker:
        // A typed gross price is set as fixed, so the line computes from it.
        line->setGrossPriceWithGrossBaseMarker({*number, true});
        break;
    case Column::BillPrice:
        line->setBillPrice(*number);
        break;
    default:
        return false;
    }
    line->recalculate();
    if (isPriceColumn(column)) {
        // The price slot of the line's currency learns the typed price.
        const bool slot = line->slotForCurrency(line->selectedCurrency()) > 0;
        line->setPricesAccordingToSelectedCurrency();
        if (slot && column == Column::GrossPriceWithGrossBaseMarker)
            line->setBillPrice(line->grossPrice());
    }
    return true;
}

void ZTDocumentItemTableModel::addSettlementItemBasedOnDocumentItem(ZTDocumentItem *line)
{
    // The position is worked out before the new item is added.
    const int position = positionForANewSettlementItem();
    ZTSettlementItem *item = m_document->addNewSettlementItem();
    item->setName(line->name().isNull() ? QString(QLatin1String("")) : line->name());
    // The settlement line starts at zero gross with empty texts. A zero gross adds nothing to the
    // sum that settlementMissing checks.
    item->setGrossValue(Decimal(0));
    item->setItemDescription(QString(QLatin1String("")));
    item->setPurchaseInvoice(QString(QLatin1String("")));
    item->setPosition(position);
}

// Scans the items in the order positionedSettlementItems gives them. The first index i whose
// position is not i+1 gives i+1, otherwise one past the end. Example: positions 1, 2, 4 give 3; 1,
// 2, 3 give 4; no items give 1.
int ZTDocumentItemTableModel::positionForANewSettlementItem() const
{
    const QList<ZTSettlementItem *> items = m_document->positionedSettlementItems();
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (items.at(i)->position().value_or(0) != int(i + 1))
            return int(i + 1);
    }
    return int(items.size() + 1);
}

// The error is not passed on. linesChanged is emitted whether or not the save succeeded, and the
// callers in this model do not use the result.
bool ZTDocumentItemTableModel::save()
{
    Error error;
    const bool saved = m_app.saveCoreDataContext(false, false, true, &error);
    emit linesChanged();
    return saved;
}

void ZTDocumentItemTableModel::redrawRow(int row)
{
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}
