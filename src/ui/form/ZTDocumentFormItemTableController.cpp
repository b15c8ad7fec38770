/*
 * Builds the line-item table for one document and runs it. The constructor makes the model and the
 * view and connects the model's, the selection's, the view's and the delegate's signals back into
 * this controller, then turns editing on. Adding and removing lines go through the model, and the
 * view then re-selects the row or opens a cell. The cached m_rowRemovalAllowed flag is recomputed
 * after each event that can change the selection, the editability or the rows, and
 * rowRemovalAllowedChanged fires only when the flag flips. Cell editors get a name or rate
 * completer as the delegate creates them, and Return in a line's last editable cell moves to the
 * next line or appends one.
 */
#include "ZTDocumentFormItemTableController.h"

#include "ZTDocumentItemTableDelegate.h"
#include "ZTDocumentItemTableView.h"

#include "app/ZTAppController.h"
#include "app/ZTDocumentItemTableModel.h"
#include "model/ZTDocument.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QHeaderView>
#include <QLineEdit>
#include <QStringListModel>

using Column = ZTDocumentItemTableModel::Column;

ZTDocumentFormItemTableController::ZTDocumentFormItemTableController(ZTAppController &app, ZTDocumentActions &actions,
                                                                     ZTDocument *document, QObject *parent)
    : QObject(parent), m_app(app), m_actions(actions)
{
    // The model is a QObject child of this controller. The view made next has no parent until the
    // form puts it into a layout.
    m_model = new ZTDocumentItemTableModel(app, document, this);
    // m_table is a QPointer, so it reads null if the form's widget tree deletes the view before
    // this controller goes.
    m_table = new ZTDocumentItemTableView();
    m_table->setForCorrectiveInvoice(m_model->isCorrective());
    m_table->setItemModel(m_model);
    m_table->prepareColumnSet(document->companySettings());
    m_table->prepareTableContextMenu(document->companySettings());
    // A corrective document gets no sort indicator. Any other document starts sorted ascending by
    // the position column, whose index columnOf looks up in the current column set.
    if (!m_model->isCorrective()) {
        const int position = m_model->columnOf(Column::Position);
        m_table->horizontalHeader()->setSortIndicator(position, Qt::AscendingOrder);
    }

    connect(m_model, &ZTDocumentItemTableModel::linesChanged, this, &ZTDocumentFormItemTableController::linesChanged);
    // A reset replaces every row, and Qt's selection model drops its selection on reset without
    // emitting selectionChanged, so the flag is recomputed here directly.
    connect(m_model, &QAbstractItemModel::modelReset, this, &ZTDocumentFormItemTableController::updateRowRemovalAllowed);
    connect(m_table->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &ZTDocumentFormItemTableController::updateRowRemovalAllowed);
    connect(m_table, &ZTDocumentItemTableView::removeRequested, this,
            &ZTDocumentFormItemTableController::removeDocumentItem);
    connect(m_table, &ZTDocumentItemTableView::doubleClickedBelowRows, this,
            &ZTDocumentFormItemTableController::addDocumentItem);
    // The delegate reports each cell editor it creates, so completion can be attached, and each
    // Return that commits a cell, so the keyboard can move on.
    ZTDocumentItemTableDelegate *delegate = m_table->itemDelegate();
    connect(delegate, &ZTDocumentItemTableDelegate::editorCreated, this,
            &ZTDocumentFormItemTableController::editorCreated);
    connect(delegate, &ZTDocumentItemTableDelegate::returnCommitted, this,
            &ZTDocumentFormItemTableController::returnCommitted);
    connect(m_model, &ZTDocumentItemTableModel::layoutChanged, m_table, [this] {
        // Expanding or collapsing a correction leaves nothing selected.
        updateRowRemovalAllowed();
    });
    // The table starts editable; the form's applyEditability calls disableEditing when the
    // document is locked.
    enableEditing();
}

// With a QPointer, a view already deleted by the form reads null here, so it is never deleted
// twice.
ZTDocumentFormItemTableController::~ZTDocumentFormItemTableController()
{
    // The table is ours until the form places it.
    if (m_table && !m_table->parent())
        delete m_table;
}

ZTDocument *ZTDocumentFormItemTableController::document() const
{
    return m_model->document();
}

// endEditing first closes an open cell editor so that its text reaches the model before a row is
// inserted. A negative row from the model means nothing was added. Otherwise the new row is
// selected and its name cell opened, so that typing starts there.
void ZTDocumentFormItemTableController::addDocumentItem()
{
    if (!m_table->isEditable())
        return;
    m_table->endEditing();
    const int row = m_model->addDocumentItem();
    if (row < 0)
        return;
    m_table->selectRow(row);
    m_table->editCell(row, m_model->columnOf(Column::ProductInheritedName));
}

void ZTDocumentFormItemTableController::removeDocumentItem()
{
    // selectedRow gives -1 when nothing is selected, and the model's canRemoveRow decides for that
    // value as for any row.
    const int row = selectedRow();
    if (!m_table->isEditable() || !m_model->canRemoveRow(row))
        return;
    // The selection is cleared before the row goes, so that the removal does not leave a
    // neighbouring line selected. The flag is then recomputed for the empty selection.
    m_table->clearSelection();
    m_model->removeDocumentItem(row);
    updateRowRemovalAllowed();
}

int ZTDocumentFormItemTableController::selectedRow() const
{
    // selectedRows gives one index per fully selected row. With several rows selected, the first
    // one listed is used.
    const QModelIndexList rows = m_table->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

bool ZTDocumentFormItemTableController::rowRemovalAllowed() const
{
    return m_rowRemovalAllowed;
}

void ZTDocumentFormItemTableController::updateRowRemovalAllowed()
{
    // The form's remove button answers only for a line that may go.
    const bool allowed = m_table->isEditable() && m_model->canRemoveRow(selectedRow());
    // The signal fires only on a change, so the form's remove button is not toggled again for each
    // selection move.
    if (allowed == m_rowRemovalAllowed)
        return;
    m_rowRemovalAllowed = allowed;
    emit rowRemovalAllowedChanged(allowed);
}

void ZTDocumentFormItemTableController::documentCurrencyHasChanged()
{
    m_model->documentCurrencyHasChanged();
}

void ZTDocumentFormItemTableController::enableEditing()
{
    // The model is made editable before the view, which is the reverse of disableEditing.
    m_model->setEditable(true);
    m_table->setEditable(true);
    // Sorting renumbers the lines, so only an editable document is sorted.
    m_table->setSortingEnabled(!m_model->isCorrective());
    updateRowRemovalAllowed();
}

void ZTDocumentFormItemTableController::disableEditing()
{
    // The open editor is closed first, so its text is committed while the model still accepts
    // edits. Selection and sorting are dropped before the view and the model go read-only, and the
    // flag then turns false because isEditable is false.
    m_table->endEditing();
    m_table->clearSelection();
    m_table->setSortingEnabled(false);
    m_table->setEditable(false);
    m_model->setEditable(false);
    updateRowRemovalAllowed();
}

bool ZTDocumentFormItemTableController::isEditable() const
{
    return m_table->isEditable();
}

void ZTDocumentFormItemTableController::reloadData()
{
    m_model->reloadData();
}

void ZTDocumentFormItemTableController::endEditing()
{
    m_table->endEditing();
}

void ZTDocumentFormItemTableController::editorCreated(QWidget *editor, const QModelIndex &index)
{
    // Only line-edit editors get completion. Other editor types, and any column but the name and
    // the VAT rate, are left as the delegate made them. The object names let these editors be
    // found by name.
    auto *field = qobject_cast<QLineEdit *>(editor);
    if (!field)
        return;
    const Column column = m_model->columnAt(index.column());
    if (column == Column::ProductInheritedName) {
        field->setObjectName(QStringLiteral("nameEditor"));
        attachNameCompletion(field);
    } else if (column == Column::VatRate) {
        field->setObjectName(QStringLiteral("vatRateEditor"));
        attachRateCompletion(field);
    }
}

void ZTDocumentFormItemTableController::attachNameCompletion(QLineEdit *editor)
{
    // The string model and the completer are children of the editor and are deleted with it, after
    // which m_nameCompleter reads null. The completer is bound with setWidget rather than
    // setCompleter, so it never filters or fills the editor by itself: the list is refilled from
    // the model's product search on each edit.
    auto *names = new QStringListModel(editor);
    auto *completer = new QCompleter(names, editor);
    completer->setObjectName(QStringLiteral("productCompletion"));
    // The catalogue already chose the matches: the list shows them all.
    completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    completer->setWidget(editor);
    completer->popup()->setObjectName(QStringLiteral("productCompletionList"));
    m_nameCompleter = completer;
    connect(editor, &QLineEdit::textEdited, completer, [this, editor, names, completer](const QString &text) {
        // Backspace searches again with what is left, as any other change does.
        const QStringList found = m_model->searchForProductName(text);
        names->setStringList(found);
        // An empty result or an emptied field hides the popup, so no stale list stays open.
        if (found.isEmpty() || text.isEmpty()) {
            completer->popup()->hide();
            return;
        }
        // complete with the editor's rect opens the popup under the cell editor, listing every
        // found name.
        completer->complete(editor->rect());
    });
    // The completer is not installed on the editor, so the chosen name is written into the field
    // here.
    connect(completer, qOverload<const QString &>(&QCompleter::activated), editor,
            [editor](const QString &name) { editor->setText(name); });
}

void ZTDocumentFormItemTableController::attachRateCompletion(QLineEdit *editor)
{
    // The rate titles are read once, when the editor is made. As the editor's installed completer
    // in popup mode, it filters them by prefix while typing, ignoring case.
    auto *completer = new QCompleter(m_model->vatRateTitles(), editor);
    completer->setObjectName(QStringLiteral("vatRateCompletion"));
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    completer->setCompletionMode(QCompleter::PopupCompletion);
    editor->setCompleter(completer);
}

void ZTDocumentFormItemTableController::returnCommitted(const QModelIndex &index)
{
    // Return anywhere but in the row's last editable column does nothing more here. An invalid
    // index also does nothing.
    if (!index.isValid() || index.column() != m_table->lastEditableColumn(index.row()))
        return;
    // Return in the line's last cell goes on to the next line, a new one after the last.
    const int next = index.row() + 1;
    // For example, with 3 rows, Return in the last cell of row 1 selects row 2 and opens its first
    // editable cell. In row 2, next is 3, which is not below rowCount 3, so addDocumentItem
    // appends a line.
    if (next < m_model->rowCount()) {
        m_table->selectRow(next);
        m_table->editCell(next, m_table->firstEditableColumn(next));
        return;
    }
    addDocumentItem();
}
