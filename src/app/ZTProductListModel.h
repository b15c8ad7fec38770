#pragma once

#include "ZTFetchedObjectsModel.h"

#include <QSortFilterProxyModel>
#include <QStringList>

class ZTProduct;

// Every catalogue product, by name, each row the three lines of the product list (name, labels,
// unit prices in the default currency) with its labels for the scope bar.
class ZTProductListModel : public ZTFetchedObjectsModel
{
    Q_OBJECT

public:
    enum Role {
        NameLineRole = Qt::UserRole + 1, // also the display text
        LabelsLineRole,
        PricesLineRole,
        ImageNameRole, // "Product", or "ProductSemiTransparent" when it is not offered while typing
        LabelTextRole  // the stored labels, comma-separated
    };

    explicit ZTProductListModel(ManagedObjectContext &context, QObject *parent = nullptr);

    ZTProduct *productAt(int row) const;

    static QString nameLine(const ZTProduct &product);
    static QString labelsLine(const ZTProduct &product);
    static QString pricesLine(const ZTProduct &product);
    // The list's status line: the selected products' summed prices.
    QString statusLine(const QList<ZTProduct *> &selected, int listedCount) const;
};

// The product list's label choice and search field: a product shows when its labels contain
// every chosen label and its name the searched text, ignoring case and diacritics.
class ZTProductListFilter : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    explicit ZTProductListFilter(QObject *parent = nullptr) : QSortFilterProxyModel(parent) {}

    void setLabels(const QStringList &labels); // none: every product ("Wszystko")
    void setSearchText(const QString &text);
    // "Lista wszystkich produktów", or the header naming the chosen labels.
    QString headerText() const;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    QStringList m_labels;      // as chosen, for the header
    QStringList m_foldedLabels; // as compared
    QString m_search;
};
