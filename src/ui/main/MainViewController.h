#pragma once

#include <QObject>
#include <QPointer>

class QAbstractItemModel;
class QLabel;
class QLineEdit;
class QListView;
class QMenu;
class QSortFilterProxyModel;
class QStackedWidget;
class QToolButton;
class QWidget;

// What the four main lists share: the view with its header line, search field, action button
// and list; the selection bookkeeping (whether rows are selected, the action button's picture,
// the context menu only while something is selected) and the one-line status for the window.
class MainViewController : public QObject
{
    Q_OBJECT

public:
    ~MainViewController() override;

    QWidget *view() const { return m_view; }
    QListView *tableView() const { return m_table; }
    QLineEdit *searchField() const { return m_search; }
    QToolButton *actionButton() const { return m_actionButton; }
    QLabel *headerLabel() const { return m_header; }
    QMenu *actionMenu() const { return m_actionMenu; }

    bool hasSelectedItems() const { return selectedCount() > 0; }
    bool hasSelectedItem() const { return selectedCount() == 1; }
    int selectedCount() const;
    int arrangedCount() const;
    // Rows of the underlying model, in list order.
    QList<int> selectedSourceRows() const;
    // "ToolbarAction", "ToolbarActionAll" or "ToolbarActionFew".
    QString actionButtonImage() const { return m_actionButtonImage; }

    void makeSearchFieldFirstResponder();
    virtual QString statusLineForItems() const = 0;
    // What takes the keyboard in the list's view, in reading order.
    virtual QList<QWidget *> tabChain() const;
    // Puts the view's widgets into the Tab order in that order, after `after` when given.
    void orderTabChain(QWidget *after = nullptr);
    // Tells the window the status line (at once, or as soon as the list has it).
    virtual void refreshStatus();
    // Makes the source row the only selection, focused and scrolled into view; false when the
    // row is not listed (filtered out).
    bool selectSourceRow(int sourceRow);
    // Makes exactly the listed ones of these source rows the selection, the first in view.
    void selectSourceRows(const QList<int> &sourceRows);

signals:
    // The selection or the listed rows changed; the window re-evaluates its commands.
    void selectionChanged();
    void statusChanged(const QString &status);

protected:
    MainViewController(QSortFilterProxyModel *proxy, QObject *parent);
    // Builds the view; subclasses call it once their models exist.
    void setUpView(const QString &objectName, const QString &emptyText);
    virtual void updateSearchFilter(const QString &text) = 0;
    void handleSelectedItemsChange();
    void setHeader(const QString &text);
    // Places a bar between the header line and the list (the scope bar), or below the list.
    void addBarBelowHeader(QWidget *bar);
    void addBarBelowList(QWidget *bar);

    QSortFilterProxyModel *m_proxy;

private:
    void updateEmptyState();

    QPointer<QWidget> m_view;
    QLabel *m_header = nullptr;
    QLineEdit *m_search = nullptr;
    QToolButton *m_actionButton = nullptr;
    QListView *m_table = nullptr;
    QLabel *m_empty = nullptr;
    QStackedWidget *m_stack = nullptr;
    QMenu *m_actionMenu = nullptr;
    class QVBoxLayout *m_layout = nullptr;
    QString m_actionButtonImage = QStringLiteral("ToolbarAction");
};
