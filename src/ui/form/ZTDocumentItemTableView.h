#pragma once

#include <QTableView>

class QMenu;
class SettingsStore;
class ZTDocumentItemTableDelegate;
class ZTDocumentItemTableModel;

// The grid of a document's lines: its columns with their formatters, the header's menu that
// hides and shows columns (remembered for every later form), and the keys and clicks of the
// table. While not editable it takes no key and no click. The rules behind the cells are the
// model's.
class ZTDocumentItemTableView : public QTableView
{
    Q_OBJECT

public:
    explicit ZTDocumentItemTableView(QWidget *parent = nullptr);

    void setItemModel(ZTDocumentItemTableModel *model);
    ZTDocumentItemTableModel *itemModel() const { return m_model; }
    ZTDocumentItemTableDelegate *itemDelegate() const { return m_delegate; }

    bool isEditable() const { return m_editable; }
    void setEditable(bool editable) { m_editable = editable; }
    bool isForCorrectiveInvoice() const { return m_forCorrectiveInvoice; }
    void setForCorrectiveInvoice(bool corrective);

    // The formatters of the model's columns.
    void prepareColumnSet(SettingsStore &settings);
    // Columns the user hid before start hidden; the header's context menu toggles them.
    void prepareTableContextMenu(SettingsStore &settings);
    // A menu of the columns the user may hide, ticked when shown (made afresh each time).
    QMenu *columnMenu();
    // Hides a shown column or shows a hidden one, and remembers the hidden ones.
    void toggleColumn(int column);

    bool isEditingCell() const { return state() == EditingState; }
    // Takes what the open cell editor holds and closes it.
    void endEditing();
    // Starts editing the cell.
    void editCell(int row, int column);
    // The first and last cells of the row that may be typed into, in reading order (−1: none).
    int firstEditableColumn(int row) const;
    int lastEditableColumn(int row) const;

signals:
    // Delete or Backspace on the table while editable.
    void removeRequested();
    // A double click below the last row while editable.
    void doubleClickedBelowRows();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex &index,
                                                         const QEvent *event = nullptr) const override;

private:
    // Shown columns in the order they stand.
    QList<int> shownColumnsInOrder() const;
    void saveTableColumns();

    ZTDocumentItemTableModel *m_model = nullptr;
    ZTDocumentItemTableDelegate *m_delegate = nullptr;
    SettingsStore *m_settings = nullptr;
    bool m_editable = false;
    bool m_forCorrectiveInvoice = false;
};
