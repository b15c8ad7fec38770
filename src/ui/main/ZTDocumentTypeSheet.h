#pragma once

#include <QDialog>

class QListWidget;

// The chooser of a new document's kind, as a sheet on the main window: the kinds that can be
// made without a source document, each carrying its kind code.
class ZTDocumentTypeSheet : public QDialog
{
    Q_OBJECT

public:
    explicit ZTDocumentTypeSheet(QWidget *window);

    // The kinds offered, in the order shown.
    static QList<int> offeredKinds();
    QListWidget *kindList() const { return m_list; }
    // The chosen kind's code; 0 (not a kind) when none is chosen.
    int chosenKind() const;
    void chooseKind(int kind);

private:
    QListWidget *m_list;
};
