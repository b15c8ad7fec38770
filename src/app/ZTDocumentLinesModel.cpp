/*
 * Lists one document's lines for a table. The model fetches every DocumentItem whose document is
 * the given one, ordered by position and then subPosition, and gives its base class a column list
 * built once at construction. Each column pairs a title with a lambda that sends every data
 * request to lineValue with that column fixed, so a new column needs an entry in the title table
 * and a case in lineValue. lineValue answers check roles through cellCheck, alignment by the
 * column's place in the enum, and display roles with formatted text.
 */
#include "ZTDocumentLinesModel.h"

#include "model/ZTDocument.h"
#include "model/ZTDocumentItem.h"

#include "ZTCellCheck.h"
#include "ZTNumberText.h"

namespace {

// Nothing shows as nothing.
QString numberText(const std::optional<Decimal> &value, int places)
{
    // An empty optional gives an empty string rather than a zero, so an unset price or value
    // leaves the cell blank.
    return value ? ztNumberText(*value, places) : QString();
}

// The property a column edits whose check the cell shows; empty for columns without one.
QString checkedKey(ZTDocumentLinesModel::Column column)
{
    // Only these three columns carry a check. Every other column gets an empty key, and lineValue
    // turns that into no check data at all.
    switch (column) {
    case ZTDocumentLinesModel::Name:
        return QStringLiteral("name");
    case ZTDocumentLinesModel::Discount:
        return QStringLiteral("discount");
    case ZTDocumentLinesModel::Rate:
        return QStringLiteral("vatRate");
    default:
        return {};
    }
}

// The line's own check of what the cell shows.
QVariant cellCheck(const ZTDocumentItem &line, const QString &key, int role)
{
    // The key is answered before the difference test, so difference rows still report which
    // property the cell stands for.
    if (role == ZTCellCheck::KeyRole)
        return key;
    // A difference row of a correction is worked out, never typed.
    if (line.isDifference())
        return role == ZTCellCheck::StateRole ? QVariant(int(ZTCellCheck::None)) : QVariant();
    // The line checks the value it holds now against its own rules, and error collects the reason
    // when that check fails.
    Error error;
    const bool passed = line.validateValue(key, line.value(key), error);
    if (role == ZTCellCheck::StateRole)
        return int(ZTCellCheck::stateOf(passed, error));
    // The tooltip and the accessible description both get the error message, or nothing when the
    // check left no message.
    return error.message().isEmpty() ? QVariant() : QVariant(error.message());
}

QVariant lineValue(const ZTDocumentItem &line, ZTDocumentLinesModel::Column column, int role)
{
    if (role == ZTCellCheck::StateRole || role == ZTCellCheck::KeyRole || role == Qt::ToolTipRole
        || role == Qt::AccessibleDescriptionRole) {
        const QString key = checkedKey(column);
        return key.isEmpty() ? QVariant() : cellCheck(line, key, role);
    }
    // This relies on the enum's order: Quantity and every column declared after it align right,
    // and the columns before it keep the default alignment.
    if (role == Qt::TextAlignmentRole)
        return column >= ZTDocumentLinesModel::Quantity ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter)) : QVariant();
    if (role != Qt::DisplayRole)
        return {};
    switch (column) {
    case ZTDocumentLinesModel::Position:
        return line.position() ? QVariant(*line.position()) : QVariant();
    case ZTDocumentLinesModel::SubPosition:
        return line.subPositionDescription();
    case ZTDocumentLinesModel::Name:
        return line.name();
    case ZTDocumentLinesModel::Pkwiu:
        return line.pkwiu();
    case ZTDocumentLinesModel::Unit:
        return line.unitName();
    case ZTDocumentLinesModel::Quantity:
        return numberText(line.quantity(), -1);
    case ZTDocumentLinesModel::NetPrice:
        return numberText(line.netPrice(), 2);
    case ZTDocumentLinesModel::Discount:
        // The discount is held as a fraction and shown as a percentage: 0.15 times 100 gives 15,
        // shown as "15%".
        return line.discount() ? numberText(line.discount()->multiply(Decimal(100)), -1) + QStringLiteral("%") : QString();
    case ZTDocumentLinesModel::GrossPrice:
        return numberText(line.grossPrice(), 2);
    case ZTDocumentLinesModel::Rate:
        // Difference rows show no rate.
        return line.isDifference() ? QString() : line.vatRateWithDescriptionString();
    case ZTDocumentLinesModel::NetValue:
        return numberText(line.statedAmounts().net, 2);
    case ZTDocumentLinesModel::VatValue:
        return numberText(line.statedAmounts().vat, 2);
    case ZTDocumentLinesModel::GrossValue:
        return numberText(line.statedAmounts().gross, 2);
    }
    return {};
}

QList<ZTFetchedObjectsModel::Column> lineColumns()
{
    const std::pair<ZTDocumentLinesModel::Column, const char *> titles[] = {
        {ZTDocumentLinesModel::Position, "Lp."},          {ZTDocumentLinesModel::SubPosition, ""},
        {ZTDocumentLinesModel::Name, "Nazwa"},            {ZTDocumentLinesModel::Pkwiu, "PKWiU"},
        {ZTDocumentLinesModel::Unit, "J.m."},             {ZTDocumentLinesModel::Quantity, "Ilość"},
        {ZTDocumentLinesModel::NetPrice, "Cena netto"},   {ZTDocumentLinesModel::Discount, "Rabat"},
        {ZTDocumentLinesModel::GrossPrice, "Cena brutto"}, {ZTDocumentLinesModel::Rate, "Stawka VAT"},
        {ZTDocumentLinesModel::NetValue, "Wartość netto"}, {ZTDocumentLinesModel::VatValue, "Kwota VAT"},
        {ZTDocumentLinesModel::GrossValue, "Wartość brutto"}};
    QList<ZTFetchedObjectsModel::Column> columns;
    for (const auto &[column, title] : titles) {
        // The column is copied into the lambda because C++17 lambdas cannot capture a structured
        // binding directly. The static_cast holds because the request fetches only DocumentItem
        // objects.
        columns.append({QString::fromUtf8(title), [column = column](const ManagedObject &object, int role) {
                            return lineValue(static_cast<const ZTDocumentItem &>(object), column, role);
                        }});
    }
    return columns;
}

} // namespace

ZTDocumentLinesModel::ZTDocumentLinesModel(ManagedObjectContext &context, ZTDocument *document, QObject *parent)
    : ZTFetchedObjectsModel(context, lineColumns(), parent)
{
    // Lines come back ordered by position and, within one position, by subPosition.
    setRequest(FetchRequest(QStringLiteral("DocumentItem"), Predicate::equalObject(QStringLiteral("document"), document),
                            {SortDescriptor{QStringLiteral("position"), true},
                             SortDescriptor{QStringLiteral("subPosition"), true}}));
}

ZTDocumentItem *ZTDocumentLinesModel::lineAt(int row) const
{
    // The cast rests on the same assumption as the column lambdas: every fetched object is a
    // DocumentItem.
    return static_cast<ZTDocumentItem *>(objectAt(row));
}
