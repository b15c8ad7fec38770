#pragma once

#include "ui/common/ZTValidatedItemDelegate.h"

#include <QHash>
#include <QPersistentModelIndex>

#include <memory>

// The cells of the item table: numbers written by their column's formatter, zeros in red, the
// price a line computes from in bold, a corrective invoice's rows told apart, the expand button
// of an original line, and Return in a cell's editor reported so that the table can go on to
// the next line.
class ZTDocumentItemTableDelegate : public ZTValidatedItemDelegate
{
    Q_OBJECT

public:
    using ZTValidatedItemDelegate::ZTValidatedItemDelegate;

    // Cells of the column are written and edited by the formatter.
    void setColumnFormatter(int column, std::shared_ptr<const ZTNumberFormatter> formatter);
    const ZTNumberFormatter *columnFormatter(int column) const { return m_columnFormatters.value(column).get(); }
    // The column whose cells carry the expand button (−1: none).
    void setExpandColumn(int column) { m_expandColumn = column; }
    // The expand button's place in a cell.
    static QRect expandButtonRect(const QRect &cell);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

signals:
    void editorCreated(QWidget *editor, const QModelIndex &index) const;
    // The cell's editor took its text on Return and closed.
    void returnCommitted(const QModelIndex &index);

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
    bool eventFilter(QObject *object, QEvent *event) override;

private:
    int m_expandColumn = -1;
    QHash<int, std::shared_ptr<const ZTNumberFormatter>> m_columnFormatters;
};
