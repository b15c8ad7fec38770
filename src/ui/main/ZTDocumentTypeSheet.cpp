/*
 * A window-modal chooser listing the kinds from offeredKinds, each row holding its kind code under
 * Qt::UserRole; the first row starts chosen, and Create, Enter or a double click accepts.
 */
#include "ZTDocumentTypeSheet.h"

#include "ui/common/ZTIcons.h"

#include "model/ZTDocument.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

ZTDocumentTypeSheet::ZTDocumentTypeSheet(QWidget *window) : QDialog(window), m_list(new QListWidget(this))
{
    setObjectName(QStringLiteral("DocumentTypeSheet"));
    setWindowTitle(QStringLiteral("Nowy dokument"));
    setWindowModality(Qt::WindowModal);

    auto *prompt = new QLabel(QStringLiteral("Wybierz rodzaj nowego dokumentu:"), this);
    m_list->setObjectName(QStringLiteral("oDocumentKindList"));
    m_list->setIconSize(QSize(24, 24));
    // A kind missing from the map shows an empty name, as QMap::value returns a default string.
    const QMap<int, QString> names = ZTDocument::documentKindsWithLongNames();
    for (int kind : offeredKinds()) {
        auto *item = new QListWidgetItem(ZTIcons::icon(QStringLiteral("Document")), names.value(kind), m_list);
        item->setData(Qt::UserRole, kind);
    }
    m_list->setCurrentRow(0);
    // Tall enough to show every kind without scrolling: one row's height times the 6 kinds, plus
    // both frame edges and 4 pixels.
    m_list->setMinimumHeight(m_list->sizeHintForRow(0) * int(offeredKinds().size()) + 2 * m_list->frameWidth() + 4);

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *create = buttons->addButton(QStringLiteral("Utwórz"), QDialogButtonBox::AcceptRole);
    create->setObjectName(QStringLiteral("oCreateButton"));
    create->setDefault(true);
    buttons->addButton(QStringLiteral("Anuluj"), QDialogButtonBox::RejectRole)->setObjectName(QStringLiteral("oCancelButton"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Activating a row accepts at once, with that row current.
    connect(m_list, &QListWidget::itemActivated, this, &QDialog::accept);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(prompt);
    layout->addWidget(m_list);
    layout->addWidget(buttons);
    m_list->setFocus();
}

QList<int> ZTDocumentTypeSheet::offeredKinds()
{
    return {ZTDocument::kKindInvoice,       ZTDocument::kKindProForma,     ZTDocument::kKindAdvanceInvoice,
            ZTDocument::kKindBill,          ZTDocument::kKindMarginInvoice, ZTDocument::kKindSimplifiedInvoice};
}

int ZTDocumentTypeSheet::chosenKind() const
{
    const QListWidgetItem *item = m_list->currentItem();
    // The code is read from the item itself, so it does not depend on the list's order.
    return item ? item->data(Qt::UserRole).toInt() : 0;
}

void ZTDocumentTypeSheet::chooseKind(int kind)
{
    // An unknown kind leaves the current row as it was; each offered kind appears once, so at most
    // one row matches.
    for (int row = 0; row < m_list->count(); ++row) {
        if (m_list->item(row)->data(Qt::UserRole).toInt() == kind)
            m_list->setCurrentRow(row);
    }
}
