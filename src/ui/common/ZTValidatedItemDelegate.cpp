/*
 * Paints and edits table cells whose model reports a check state through the ZTCellCheck roles.
 * paint tints a marked, unselected cell with the palette's warning or error background, narrows
 * the text area and draws the indicator icon at the cell's right end. createEditor makes a
 * ZTNumberField for a column given a formatter through setFormatter, else a plain validated field.
 * When the cell names a property key, each keystroke is checked against the cell's object.
 * setEditorData copies the value and the cell's mark into the editor, and setModelData writes
 * back, skipping a number the field will not commit.
 */
#include "ZTValidatedItemDelegate.h"

#include "ZTIcons.h"
#include "ZTNumberField.h"

#include "app/ZTCellCheck.h"
#include "app/ZTFetchedObjectsModel.h"
#include "model/ZTManagedObject.h"

#include <QPainter>

namespace {

// Side of the square indicator in pixels. The room kept free at the cell's right end adds 4 pixels
// of padding, 20 in all.
constexpr int kMarkSide = 16;
constexpr int kMarkRoom = kMarkSide + 4;

// Converts the role's int straight into the enum, so the model has to store one of the state's
// values under this role.
ZTCellCheck::State stateOf(const QModelIndex &index)
{
    return ZTCellCheck::State(index.data(ZTCellCheck::StateRole).toInt());
}

// The cell's object, where the model lists stored objects.
const ZTManagedObject *objectOf(const QModelIndex &index)
{
    // The object role carries a bare void pointer. dynamic_cast gives null for a null pointer, and
    // the typing check below then does nothing.
    auto *object = static_cast<ManagedObject *>(index.data(ZTFetchedObjectsModel::ObjectRole).value<void *>());
    return dynamic_cast<const ZTManagedObject *>(object);
}

// Shows the cell's mark on its editor.
void markEditor(ZTFieldValidation &validation, const QModelIndex &index)
{
    // The cell's tooltip doubles as the check's message, so the editor's mark says the same as
    // hovering the cell.
    const QString message = index.data(Qt::ToolTipRole).toString();
    switch (stateOf(index)) {
    case ZTCellCheck::Warning:
        validation.showWarning(message);
        break;
    case ZTCellCheck::Failure:
        validation.showError(message);
        break;
    case ZTCellCheck::None:
        validation.clear();
        break;
    }
}

} // namespace

void ZTValidatedItemDelegate::setFormatter(int column, std::shared_ptr<const ZTNumberFormatter> formatter)
{
    m_formatters.insert(column, std::move(formatter));
}

void ZTValidatedItemDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const ZTCellCheck::State state = stateOf(index);
    // An unmarked cell is drawn exactly as the base delegate draws it, with no room kept for a
    // mark.
    if (state == ZTCellCheck::None) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // A selected cell keeps the selection highlight. Only the tint is skipped; the mark is still
    // drawn.
    const bool selected = option.state & QStyle::State_Selected;
    if (!selected) {
        const QColor tint = state == ZTCellCheck::Warning ? ZTValidationColors::warningBackground(option.palette)
                                                          : ZTValidationColors::errorBackground(option.palette);
        painter->fillRect(option.rect, tint);
    }
    // The text keeps clear of the mark at the cell's end.
    QStyleOptionViewItem text = option;
    // Pulling the right edge in by kMarkRoom makes the base delegate elide the text before it
    // reaches the icon.
    text.rect.setRight(option.rect.right() - kMarkRoom);
    QStyledItemDelegate::paint(painter, text, index);
    // Worked example: a cell spanning x 0..99 and y 0..19 has right() 99 and center().y() 9. That
    // gives a 16x16 square at x 81 (99-20+2), y 2 (9-8+1).
    const QRect mark(option.rect.right() - kMarkRoom + 2, option.rect.center().y() - kMarkSide / 2 + 1, kMarkSide,
                     kMarkSide);
    ZTIcons::icon(state == ZTCellCheck::Warning ? QStringLiteral("WarningIndicator") : QStringLiteral("ErrorIndicator"))
        .paint(painter, mark);
}

QWidget *ZTValidatedItemDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const
{
    ZTValidatedTextField *editor = nullptr;
    // value() returns an empty shared_ptr for a column with no formatter, and that picks the plain
    // text field. A ZTNumberField is held through the text field pointer, so both share the
    // validation below.
    if (const auto formatter = m_formatters.value(index.column()))
        editor = new ZTNumberField(formatter, parent);
    else
        editor = new ZTValidatedTextField(parent);
    editor->setObjectName(QStringLiteral("cellEditor"));
    // Without a frame the editor fits inside the cell's rectangle.
    editor->setFrame(false);
    // What is typed is checked as it is typed, by the line's own check of the property.
    const QString key = index.data(ZTCellCheck::KeyRole).toString();
    // The index is captured as a persistent index because the lambda outlives this call and has to
    // follow the cell if rows move while editing.
    const QPersistentModelIndex cell(index);
    if (!key.isEmpty()) {
        // textEdited fires only for the user's typing, not for setText, so filling the editor in
        // setEditorData does not rerun the check. The editor is the connection's context, so the
        // lambda goes with it.
        connect(editor, &QLineEdit::textEdited, editor, [editor, cell, key](const QString &typed) {
            // The object is looked up on every keystroke rather than captured once, so a cell
            // whose row lost its object simply stops checking.
            const ZTManagedObject *object = objectOf(cell);
            if (!object)
                return;
            QVariant value = typed;
            if (auto *number = qobject_cast<ZTNumberField *>(editor)) {
                // A number field's text is parsed by its formatter first. Text the formatter
                // refuses shows the formatter's own error and skips the property check.
                const ZTNumberReading reading = number->formatter().read(typed);
                if (reading.refused()) {
                    editor->validation().showError(reading.error);
                    return;
                }
                // An empty reading is passed as an invalid QVariant, so the property check sees no
                // value rather than an empty string.
                value = reading.value ? QVariant::fromValue(*reading.value) : QVariant();
            }
            editor->validation().validateValue(value, object, key);
        });
    }
    return editor;
}

void ZTValidatedItemDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    // An editor not made by createEditor falls back to the base delegate's behaviour.
    auto *field = qobject_cast<ZTValidatedTextField *>(editor);
    if (!field) {
        QStyledItemDelegate::setEditorData(editor, index);
        return;
    }
    const QVariant edit = index.data(Qt::EditRole);
    // The edit role is used first, and the display role when the model leaves the edit role empty.
    // A number field re-reads that text through its formatter, so it holds a parsed value rather
    // than raw text.
    const QString shown = (edit.isValid() ? edit : index.data(Qt::DisplayRole)).toString();
    if (auto *number = qobject_cast<ZTNumberField *>(field))
        number->setValue(number->formatter().read(shown).value);
    else
        field->setText(shown);
    // The mark is set after the value, so the editor opens showing the cell's current check.
    markEditor(field->validation(), index);
}

void ZTValidatedItemDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    if (auto *number = qobject_cast<ZTNumberField *>(editor)) {
        // false means the typed text was refused. Returning before setData leaves the model
        // untouched and the editor closes on the old value.
        if (!number->commit())
            return; // refused: the cell keeps its value
        // An empty number is written as an invalid QVariant, which clears the cell rather than
        // storing zero.
        model->setData(index, number->value() ? QVariant::fromValue(*number->value()) : QVariant(), Qt::EditRole);
        return;
    }
    if (auto *field = qobject_cast<ZTValidatedTextField *>(editor)) {
        model->setData(index, field->text(), Qt::EditRole);
        return;
    }
    QStyledItemDelegate::setModelData(editor, model, index);
}
