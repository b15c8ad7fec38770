#pragma once

#include <QObject>
#include <QCompleter>
#include <QPointer>


class QLineEdit;
class QModelIndex;
class QStringListModel;
class ZTAppController;
class ZTDocument;
class ZTDocumentActions;
class ZTDocumentItemTableModel;
class ZTDocumentItemTableView;

// The form's item table for one document: makes the table over the document's lines, adds and
// removes lines, completes names from the catalogue and rates from the preferences, takes the
// keyboard from one cell to the next, and follows the form's editing lock and the document's
// currency. Every change of the lines is saved at once.
class ZTDocumentFormItemTableController : public QObject
{
    Q_OBJECT

public:
    ZTDocumentFormItemTableController(ZTAppController &app, ZTDocumentActions &actions, ZTDocument *document,
                                      QObject *parent = nullptr);
    ~ZTDocumentFormItemTableController() override;

    // The widget, made by the controller, without a parent until the form places it.
    ZTDocumentItemTableView *table() const { return m_table; }
    ZTDocument *document() const;
    ZTDocumentItemTableModel *itemModel() const { return m_model; }

    void addDocumentItem();
    void removeDocumentItem();
    // A line is selected and may be removed.
    bool rowRemovalAllowed() const;
    void documentCurrencyHasChanged();
    void enableEditing();
    void disableEditing();
    bool isEditable() const;
    void reloadData();
    void endEditing();

    // The completion list of the name cell being edited (none while no name is edited).
    QCompleter *nameCompleter() const { return m_nameCompleter; }

signals:
    void rowRemovalAllowedChanged(bool allowed);
    // After every saved change of the lines (the form refreshes its totals).
    void linesChanged();

private:
    void editorCreated(QWidget *editor, const QModelIndex &index);
    void attachNameCompletion(QLineEdit *editor);
    void attachRateCompletion(QLineEdit *editor);
    void returnCommitted(const QModelIndex &index);
    void updateRowRemovalAllowed();
    int selectedRow() const;

    ZTAppController &m_app;
    ZTDocumentActions &m_actions;
    ZTDocumentItemTableModel *m_model = nullptr;
    QPointer<ZTDocumentItemTableView> m_table;
    QPointer<QCompleter> m_nameCompleter;
    bool m_rowRemovalAllowed = false;
};
