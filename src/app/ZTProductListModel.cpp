/*
 * Fills the product list: a fetched-objects model over all Product objects sorted by name, with
 * one column whose cell answers several roles with ready-made lines of text. The filter proxy
 * reads the label text and the name line back through those roles, passes them through
 * ZTDocumentListFilter::folded, and matches them against the chosen labels and the search text.
 * statusLine sums the net and gross prices of the selected products into a single summary line.
 */
#include "ZTProductListModel.h"

#include "ZTDocumentListFilter.h"
#include "ZTNumberText.h"

#include "model/ZTCurrencyManager.h"
#include "model/ZTProduct.h"
#include "platform/ZTExtensions.h"

namespace {

// The symbol comes from the company's default currency, not from the product; when there is no
// symbol, the bare amount is returned.
QString withSymbol(const ZTProduct &product, const QString &amount)
{
    ZTCurrencyManager &currencies = product.companyCurrencies();
    const QString symbol = currencies.symbolWithCode(currencies.defaultCurrencyCode());
    return symbol.isEmpty() ? amount : QStringLiteral("%1 %2").arg(amount, symbol);
}

QVariant productValue(const ManagedObject &object, int role)
{
    // The cast rests on the constructor's request, which lists Product objects only.
    const auto &product = static_cast<const ZTProduct &>(object);
    switch (role) {
    case Qt::DisplayRole:
    case ZTProductListModel::NameLineRole: return ZTProductListModel::nameLine(product);
    case ZTProductListModel::LabelsLineRole: return ZTProductListModel::labelsLine(product);
    case ZTProductListModel::PricesLineRole: return ZTProductListModel::pricesLine(product);
    case ZTProductListModel::ImageNameRole:
        // A product left out of autocompletion shows the semi-transparent image.
        return product.doNotAutocomplete() ? QStringLiteral("ProductSemiTransparent") : QStringLiteral("Product");
    case ZTProductListModel::LabelTextRole: return product.commaSeparatedLabels();
    default: return {};
    }
}

} // namespace

ZTProductListModel::ZTProductListModel(ManagedObjectContext &context, QObject *parent)
    : ZTFetchedObjectsModel(context, {{QStringLiteral("Produkt"), productValue}}, parent)
{
    // The empty predicate lists every product; the single sort descriptor is on name.
    setRequest(FetchRequest(QStringLiteral("Product"), Predicate(), {{QStringLiteral("name"), true, true}}));
}

ZTProduct *ZTProductListModel::productAt(int row) const
{
    return static_cast<ZTProduct *>(objectAt(row));
}

QString ZTProductListModel::nameLine(const ZTProduct &product)
{
    // Newlines become spaces so that a multi-line name fits on one list line; an empty or blank
    // name gets a placeholder.
    const QString name = stringWithNewlinesReplacedBySpaces(product.name()).trimmed();
    return name.isEmpty() ? QStringLiteral("(nie podano nazwy)") : name;
}

QString ZTProductListModel::labelsLine(const ZTProduct &product)
{
    const QString labels = product.commaSeparatedLabels();
    return labels.isEmpty() ? QStringLiteral("Brak etykiet") : QStringLiteral("Etykiety: %1").arg(labels);
}

QString ZTProductListModel::pricesLine(const ZTProduct &product)
{
    return QStringLiteral("Cena jednostkowa netto: %1 brutto: %2")
        .arg(withSymbol(product, ztPriceText(product.netPrice().value_or(Decimal(0)))),
             withSymbol(product, ztPriceText(product.grossPrice().value_or(Decimal(0)))));
}

QString ZTProductListModel::statusLine(const QList<ZTProduct *> &selected, int listedCount) const
{
    if (listedCount == 0)
        return QStringLiteral("Brak produktów");
    if (selected.isEmpty())
        return QStringLiteral("Produktów: %1").arg(listedCount);
    QString prefix;
    if (selected.size() == 1)
        prefix = QStringLiteral("Zaznaczono jeden produkt, jego wartość");
    else if (selected.size() == rowCount())
        prefix = QStringLiteral("Zaznaczono wszystkie produkty, razem ich wartość");
    else
        prefix = QStringLiteral("Zaznaczono %1 %2, razem ich wartość")
                     .arg(selected.size())
                     .arg(polishNumeralDeclination(quint64(selected.size()), QStringLiteral("produkt"),
                                                  QStringLiteral("produkty"), QStringLiteral("produktów")));
    // Missing prices count as zero, and vat is gross minus net. Example: net 10 and 20 with gross
    // 12,30 and 24,60 give netto 30,00, brutto 36,90, vat 6,90.
    Decimal net;
    Decimal gross;
    for (const ZTProduct *product : selected) {
        net += product->netPrice().value_or(Decimal(0));
        gross += product->grossPrice().value_or(Decimal(0));
    }
    // selected is not empty past the check above, so first() exists; its company currencies supply
    // the symbol for all three sums.
    const ZTProduct &any = *selected.first();
    return QStringLiteral("%1 netto: %2 brutto: %3 vat: %4")
        .arg(prefix, withSymbol(any, ztPriceText(net)), withSymbol(any, ztPriceText(gross)),
             withSymbol(any, ztPriceText(gross - net)));
}

void ZTProductListFilter::setLabels(const QStringList &labels)
{
    // Keeps the labels as given for the header text, plus folded copies for matching, then
    // refilters.
    m_labels = labels;
    m_foldedLabels.clear();
    for (const QString &label : labels)
        m_foldedLabels << ZTDocumentListFilter::folded(label);
    invalidateFilter();
}

void ZTProductListFilter::setSearchText(const QString &text)
{
    m_search = ZTDocumentListFilter::folded(text.trimmed());
    invalidateFilter();
}

QString ZTProductListFilter::headerText() const
{
    if (m_labels.isEmpty())
        return QStringLiteral("Lista wszystkich produktów");
    if (m_labels.size() == 1)
        return QStringLiteral("Lista produktów oznaczonych etykietą '%1'").arg(m_labels.first());
    QStringList quoted;
    for (const QString &label : m_labels)
        quoted << QStringLiteral("'%1'").arg(label);
    return QStringLiteral("Lista produktów oznaczonych etykietami %1").arg(quoted.join(QStringLiteral(", ")));
}

bool ZTProductListFilter::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    const QModelIndex row = sourceModel()->index(sourceRow, 0, sourceParent);
    const QString labels = ZTDocumentListFilter::folded(row.data(ZTProductListModel::LabelTextRole).toString());
    // Every chosen label must appear as a substring of the row's folded, comma-separated label
    // text; with no labels chosen, every row passes this step.
    for (const QString &label : m_foldedLabels)
        if (!labels.contains(label))
            return false;
    // An empty search accepts every row that passed the label test.
    return m_search.isEmpty() ||
           ZTDocumentListFilter::folded(row.data(ZTProductListModel::NameLineRole).toString()).contains(m_search);
}
