#pragma once

#include <QHash>
#include <QStyledItemDelegate>

#include <memory>

class ZTNumberFormatter;

// Draws and edits the cells of a table whose model says what the checks think of each cell
// (ZTCellCheck): a marked cell is tinted yellow or red with the warning or error image at its
// end, and its editor carries the same mark, checked again as the user types when the model
// names the property the cell edits. Columns of numbers are edited in a number field.
class ZTValidatedItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void setFormatter(int column, std::shared_ptr<const ZTNumberFormatter> formatter);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

private:
    QHash<int, std::shared_ptr<const ZTNumberFormatter>> m_formatters;
};
