/*
 * Gives the item-table tests a fixture that opens a document's item table in a shown window,
 * builds saved drafts with named lines, and reads the table back as plain text. Each open() call
 * keeps its controller in tables, and TearDown empties that list before the base fixture tears
 * down, so every controller is destroyed while the controller and actions it was built from still
 * exist. The read helpers go through the model by logical Column via columnOf, so they do not
 * depend on where a column sits on screen. editor and editedColumn follow the view's current
 * index, and doubleClick sends raw mouse events straight to a widget.
 */
#pragma once

// What the item table's tests share: a launched company with its document actions, documents
// with named lines, and the table of a document shown offscreen.
#include "../../app/DocumentModelsFixture.h"

#include "app/ZTDocumentItemTableModel.h"
#include "ui/common/ZTValidatedControls.h"
#include "ui/form/ZTDocumentFormItemTableController.h"
#include "ui/form/ZTDocumentItemTableView.h"

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>

#include <memory>

class ItemTableFixture : public DocumentModelsFixture
{
protected:
    using Column = ZTDocumentItemTableModel::Column;

    void TearDown() override
    {
        // Must come first, while *controller and *actions, which the controllers were built from,
        // are still alive.
        tables.clear();
        DocumentModelsFixture::TearDown();
    }

    // The table of the document, shown.
    ZTDocumentFormItemTableController &open(ZTDocument *document)
    {
        // Owned by tables so the controller outlives this call; the returned reference stays valid
        // until TearDown, because growing the vector moves the unique_ptrs but not the
        // controllers.
        tables.push_back(std::make_unique<ZTDocumentFormItemTableController>(*controller, *actions, document));
        ZTDocumentItemTableView *table = tables.back()->table();
        table->resize(1000, 320);
        table->show();
        // Lets the show and layout events be handled before a test reads geometry or cell state.
        QApplication::processEvents();
        return *tables.back();
    }

    // A saved draft with lines of these names, 100 zł net each.
    ZTDocument *draftWithLines(const QStringList &names, int kind = 1)
    {
        ZTDocument *document = draft(QStringLiteral("FV/1/2026"), QStringLiteral("Odbiorca"), QDate(2026, 3, 10), kind);
        // Removes the draft's first available line so that the rows follow the given names, e.g.
        // {"A","B"} gives two rows.
        document->deleteItem(document->availableItems().first());
        for (const QString &name : names)
            addLine(document, "100")->setName(name);
        // EXPECT rather than ASSERT, because gtest's ASSERT macros cannot be used in a function
        // that returns a value.
        EXPECT_TRUE(actions->save(document).done());
        return document;
    }

    static QStringList column(const ZTDocumentFormItemTableController &table, Column column)
    {
        QStringList texts;
        const ZTDocumentItemTableModel &model = *table.itemModel();
        // columnOf maps the logical column to its model index, so the texts are right wherever the
        // column is placed.
        for (int row = 0; row < model.rowCount(); ++row)
            texts << model.index(row, model.columnOf(column)).data().toString();
        return texts;
    }

    // {"a","b"} becomes "a|b", which reads as one string in a failure message.
    static std::string joined(const QStringList &texts) { return texts.join(QLatin1Char('|')).toStdString(); }

    // "name:position" of each line in table order.
    static QStringList namesWithPositions(const ZTDocumentFormItemTableController &table)
    {
        QStringList lines;
        const ZTDocumentItemTableModel &model = *table.itemModel();
        for (int row = 0; row < model.rowCount(); ++row) {
            const ZTDocumentItem *line = model.documentItemAtRowIndex(row);
            // A line without a position prints as -1, e.g. "A:-1".
            lines << QStringLiteral("%1:%2").arg(line->name()).arg(line->position().value_or(-1));
        }
        return lines;
    }

    // The open cell editor.
    static QLineEdit *editor(const ZTDocumentFormItemTableController &table)
    {
        ZTDocumentItemTableView *view = table.table();
        // nullptr when no cell is being edited, so tests can check that editing has ended.
        if (!view->isEditingCell())
            return nullptr;
        // qobject_cast yields nullptr if the cell's widget is not a QLineEdit.
        return qobject_cast<QLineEdit *>(view->indexWidget(view->currentIndex()));
    }

    static QString editedColumn(const ZTDocumentFormItemTableController &table)
    {
        const QModelIndex current = table.table()->currentIndex();
        // columnAt turns the view column back into a Column, and identifier gives the name that
        // tests compare against.
        return ZTDocumentItemTableModel::identifier(table.itemModel()->columnAt(current.column()));
    }

    // The events of a double click, straight to the widget (the window need not be active).
    static void doubleClick(QWidget *widget, const QPoint &at)
    {
        const QPointF local(at), global(widget->mapToGlobal(at));
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                                  QEvent::MouseButtonRelease}) {
            // The sequence is press, release, double-click, release; only the release events have
            // no button held.
            const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
            QMouseEvent event(type, local, global, Qt::LeftButton, held, Qt::NoModifier);
            // sendEvent delivers at once to this widget, without going through window activation
            // or the event queue.
            QApplication::sendEvent(widget, &event);
        }
    }

    // True only when the managed object context holds no unsaved changes.
    bool savedEverything() const { return !controller->managedObjectContext()->hasChanges(); }

    std::vector<std::unique_ptr<ZTDocumentFormItemTableController>> tables;
};
