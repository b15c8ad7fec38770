/*
 * Draws and edits the item table's cells on top of ZTValidatedItemDelegate. In columns given a
 * formatter, numbers are written from the model's ValueRole rather than its display text. The
 * model's fixed-price, zero and row-kind roles choose bold, red or greyed text and a
 * window-coloured background. In the column set by setExpandColumn, a cell with a valid
 * ExpandedRole gets an icon, and clicks on it flip that role in the model. Each editor made here
 * carries its cell's persistent index as a property, which the event filter uses to commit on
 * Return and then emit returnCommitted.
 */
#include "ZTDocumentItemTableDelegate.h"

#include "app/ZTDocumentItemTableModel.h"
#include "ui/common/ZTIcons.h"
#include "ui/common/ZTNumberField.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {

// Property set on each editor made by createEditor; eventFilter handles Return only in widgets
// that carry it.
constexpr char kIndexProperty[] = "ztItemTableIndex";
constexpr int kButtonSide = 14;

using RowKind = ZTDocumentItemTableModel::RowKind;

RowKind rowKindOf(const QModelIndex &index)
{
    return RowKind(index.data(ZTDocumentItemTableModel::RowKindRole).toInt());
}

} // namespace

void ZTDocumentItemTableDelegate::setColumnFormatter(int column, std::shared_ptr<const ZTNumberFormatter> formatter)
{
    setFormatter(column, formatter);
    m_columnFormatters.insert(column, std::move(formatter));
}

QRect ZTDocumentItemTableDelegate::expandButtonRect(const QRect &cell)
{
    // A square of kButtonSide placed 3 pixels in from the cell's left and centred vertically one
    // pixel low: a cell with left 100 and centre y 50 gives (103, 44, 14, 14).
    return QRect(cell.left() + 3, cell.center().y() - kButtonSide / 2 + 1, kButtonSide, kButtonSide);
}

QWidget *ZTDocumentItemTableDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                                   const QModelIndex &index) const
{
    QWidget *editor = ZTValidatedItemDelegate::createEditor(parent, option, index);
    // Persistent, so the index follows its cell if rows are inserted or removed while the editor
    // is open.
    editor->setProperty(kIndexProperty, QVariant::fromValue(QPersistentModelIndex(index)));
    emit editorCreated(editor, index);
    return editor;
}

void ZTDocumentItemTableDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    ZTValidatedItemDelegate::setEditorData(editor, index);
    // The exact value, not the value read back from the text shown.
    const QVariant value = index.data(ZTDocumentItemTableModel::ValueRole);
    // The value stays as the base set it when the model has no ValueRole or the editor is not a
    // number field.
    if (auto *number = qobject_cast<ZTNumberField *>(editor); number && value.isValid())
        number->setValue(value.value<Decimal>());
}

void ZTDocumentItemTableDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    ZTValidatedItemDelegate::initStyleOption(option, index);
    // A formatted column's text comes from ValueRole; an invalid value leaves the cell blank.
    if (const ZTNumberFormatter *formatter = columnFormatter(index.column())) {
        const QVariant value = index.data(ZTDocumentItemTableModel::ValueRole);
        option->text = value.isValid() ? formatter->text(value.value<Decimal>()) : QString();
    }
    if (index.data(ZTDocumentItemTableModel::FixedPriceRole).toBool())
        option->font.setBold(true);
    const RowKind kind = rowKindOf(index);
    if (kind == RowKind::Difference)
        option->backgroundBrush = option->palette.window();
    // Red for zero is checked first, so a zero on an original or difference row shows red, not
    // greyed.
    if (index.data(ZTDocumentItemTableModel::ZeroRole).toBool()) {
        option->palette.setColor(QPalette::Text, QColor(Qt::red));
    } else if (kind == RowKind::Original || kind == RowKind::Difference) {
        // The invoice being corrected: read, never typed.
        option->palette.setColor(QPalette::Text, option->palette.color(QPalette::Disabled, QPalette::Text));
    }
}

void ZTDocumentItemTableDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                        const QModelIndex &index) const
{
    const QVariant expanded = index.column() == m_expandColumn ? index.data(ZTDocumentItemTableModel::ExpandedRole)
                                                               : QVariant();
    if (!expanded.isValid()) {
        ZTValidatedItemDelegate::paint(painter, option, index);
        return;
    }
    QStyleOptionViewItem rest = option;
    // The base paints the cell narrowed by kButtonSide + 6 = 20 pixels on the left; the icon is
    // then drawn into that gap, placed from the full cell rectangle.
    rest.rect.setLeft(option.rect.left() + kButtonSide + 6);
    ZTValidatedItemDelegate::paint(painter, rest, index);
    const bool enabled = index.model()->flags(index) & Qt::ItemIsEnabled;
    QString name = expanded.toBool() ? QStringLiteral("Expanded") : QStringLiteral("Collapsed");
    if (!enabled)
        name += QStringLiteral("Disabled");
    ZTIcons::icon(name).paint(painter, expandButtonRect(option.rect));
}

bool ZTDocumentItemTableDelegate::editorEvent(QEvent *event, QAbstractItemModel *model,
                                              const QStyleOptionViewItem &option, const QModelIndex &index)
{
    const QVariant expanded = index.column() == m_expandColumn ? index.data(ZTDocumentItemTableModel::ExpandedRole)
                                                               : QVariant();
    if (expanded.isValid()
        && (event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::MouseButtonPress
            || event->type() == QEvent::MouseButtonDblClick)) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // Press, release and double click on the button are all consumed, so the view neither
        // selects nor edits. Only the release writes the flipped value, so the press and release
        // of one click toggle once.
        if (mouse->button() == Qt::LeftButton && expandButtonRect(option.rect).contains(mouse->position().toPoint())) {
            if (event->type() == QEvent::MouseButtonRelease)
                model->setData(index, !expanded.toBool(), ZTDocumentItemTableModel::ExpandedRole);
            return true;
        }
    }
    return ZTValidatedItemDelegate::editorEvent(event, model, option, index);
}

bool ZTDocumentItemTableDelegate::eventFilter(QObject *object, QEvent *event)
{
    auto *editor = qobject_cast<QWidget *>(object);
    if (editor && event->type() == QEvent::KeyPress && editor->property(kIndexProperty).isValid()) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // A refused number stays in its cell with its mark, never in a dialogue.
            if (auto *number = qobject_cast<ZTNumberField *>(editor); number && !number->commit())
                return true;
            // Read before closeEditor is emitted, while the editor is still the cell's.
            const QPersistentModelIndex index = editor->property(kIndexProperty).value<QPersistentModelIndex>();
            emit commitData(editor);
            emit closeEditor(editor, QAbstractItemDelegate::NoHint);
            // The persistent index turns invalid if committing removed its row; then no
            // returnCommitted is sent.
            if (index.isValid())
                emit returnCommitted(index);
            // Consumed so that the base filter does not act on the same Return again.
            return true;
        }
    }
    return ZTValidatedItemDelegate::eventFilter(object, event);
}
