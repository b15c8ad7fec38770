/*
 * Narrows the document list to one customer's documents. A header shows the customer's box
 * (picture, name, NIP, address, edit button) and a popup of scopes. setCustomer is the entry
 * point: it rewires observers on the customer's name, address and NIP, resets the scope filter to
 * accept everything, rebuilds the popup and reloads the rows. Choosing a popup item applies the
 * predicate at the same index in m_scopes, so the popup entries and m_scopes must stay aligned,
 * separators included. Drafts mode is kept off, so a double click previews. A refreshAccessoryView
 * notification reloads the picture, texts and rows.
 */
#include "ZTCustomerAccessoryDocumentList.h"

#include "ZTDocumentScopeBarController.h"
#include "ZTRolloverableBox.h"

#include "ui/common/ZTIcons.h"

#include "app/ZTNotificationNames.h"
#include "app/ZTNotificationObjects.h"
#include "model/ZTCustomer.h"
#include "model/ZTDocument.h"
#include "model/ZTDocumentManager.h"
#include "model/ZTPurchaser.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The header behind the customer box: a quiet vertical gradient, as the list's header.
class AccessoryDocumentListHeaderView : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // The gradient runs from 104% lighter at the top to 106% darker at the bottom of the
        // palette's window colour.
        QLinearGradient gradient(rect().topLeft(), rect().bottomLeft());
        const QColor base = palette().color(QPalette::Window);
        gradient.setColorAt(0, base.lighter(104));
        gradient.setColorAt(1, base.darker(106));
        painter.fillRect(rect(), gradient);
    }
};

} // namespace

ZTCustomerAccessoryDocumentList::ZTCustomerAccessoryDocumentList(ManagedObjectContext &context,
                                                                 SettingsStore &settings, QObject *parent)
    : DocumentListViewController(context, settings, parent)
{
    view()->setObjectName(QStringLiteral("AccessoryDocumentList"));
    auto *header = new AccessoryDocumentListHeaderView(view());
    header->setObjectName(QStringLiteral("oAccessoryHeader"));
    m_box = new ZTRolloverableBox(ZTRolloverableBox::Look::Customer, header);
    m_box->setObjectName(QStringLiteral("oCustomerBox"));
    m_box->setToolTip(QStringLiteral("Kliknij, aby edytować kontrahenta"));
    m_box->setCursor(Qt::PointingHandCursor);
    m_picture = new QLabel(m_box);
    m_picture->setObjectName(QStringLiteral("oCustomerPicture"));
    m_picture->setFixedSize(48, 48);
    m_name = new QLabel(m_box);
    m_name->setObjectName(QStringLiteral("oCustomerName"));
    m_name->setTextFormat(Qt::RichText);
    m_address = new QLabel(m_box);
    m_address->setObjectName(QStringLiteral("oCustomerAddress"));
    m_editButton = new QToolButton(m_box);
    m_editButton->setObjectName(QStringLiteral("oEditCustomerButton"));
    m_editButton->setText(QStringLiteral("Edytuj"));
    m_editButton->setAutoRaise(true);
    m_editButton->setFocusPolicy(Qt::TabFocus);
    m_box->setHoverControl(m_editButton);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(m_name);
    texts->addWidget(m_address);
    auto *boxLayout = new QHBoxLayout(m_box);
    boxLayout->setContentsMargins(8, 6, 8, 6);
    boxLayout->addWidget(m_picture);
    boxLayout->addLayout(texts, 1);
    boxLayout->addWidget(m_editButton);
    // Clicking the box and clicking its edit button both lead to editItem.
    connect(m_box, &ZTRolloverableBox::clicked, this, &ZTCustomerAccessoryDocumentList::editItem);
    connect(m_editButton, &QToolButton::clicked, this, &ZTCustomerAccessoryDocumentList::editItem);

    m_popup = new QComboBox(header);
    m_popup->setObjectName(QStringLiteral("oDocumentKindPopup"));
    m_popup->setAccessibleName(QStringLiteral("Zakres dokumentów"));
    // activated fires only on a user's choice, so the setCurrentIndex in populateScopeMenuPopup
    // applies no scope.
    connect(m_popup, &QComboBox::activated, this, &ZTCustomerAccessoryDocumentList::filterDocumentList);
    auto *headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(4, 4, 4, 4);
    headerLayout->addWidget(m_box, 1);
    headerLayout->addWidget(m_popup, 0, Qt::AlignVCenter);
    addBarBelowHeader(header);

    m_refreshObserver = ScopedObserver(NotificationCenter::defaultCenter(), ZTNotification::refreshAccessoryView,
                                       [this](const Notification &) { refreshAccessoryView(); });
    setDraftsShown(false);
}

ZTCustomerAccessoryDocumentList::~ZTCustomerAccessoryDocumentList() = default;

void ZTCustomerAccessoryDocumentList::setCustomer(ZTCustomer *customer)
{
    // Clearing these first stops the previous customer's changes from rewriting the texts. A null
    // customer leaves no observers, placeholder texts and an empty popup.
    m_observations.clear();
    m_customer = customer;
    if (customer) {
        for (const QString &key : {QStringLiteral("name"), QStringLiteral("address"), QStringLiteral("nip")})
            m_observations.push_back(customer->observe(key, [this](ManagedObject &, const QString &) { updateCustomerTexts(); }));
    }
    updateCustomerTexts();
    setHeader(QStringLiteral("Dokumenty kontrahenta"));
    // The filter is reset to accept every document. The popup's first item is shown but not
    // applied, since setting it emits no activated.
    filter()->setScopePredicate(Predicate::truePredicate());
    populateScopeMenuPopup();
    refreshAccessoryView();
}

void ZTCustomerAccessoryDocumentList::refreshAccessoryView()
{
    updateSheetCustomerPicture();
    updateCustomerTexts();
    refreshContentArray();
}

void ZTCustomerAccessoryDocumentList::refreshContentArray()
{
    m_model->showDocumentsOfCustomer(m_customer);
    // showDocumentsOfCustomer may come with a query change, so drafts mode is turned off again on
    // every reload.
    setDraftsShown(false);
    contentChanged();
}

void ZTCustomerAccessoryDocumentList::populateScopeMenuPopup()
{
    m_popup->clear();
    m_scopes.clear();
    if (!m_customer)
        return;
    ManagedObjectContext *context = m_customer->managedObjectContext();
    // The manager is given a function that returns the customer's own context.
    const ZTDocumentManager documents([context] { return context; });
    const QList<ZTDocumentScope> scopes = ZTDocumentListFilter::customerScopes(documents, m_customer);
    for (const ZTDocumentScope &scope : scopes) {
        if (scope.separatorBefore) {
            // A separator takes up an index in the combo box, so a placeholder predicate keeps
            // m_scopes aligned. Example: scopes A, then B with separatorBefore, give popup indexes
            // 0=A, 1=separator, 2=B, and m_scopes holds [A, true, B].
            m_popup->insertSeparator(m_popup->count());
            m_scopes.append(Predicate::truePredicate());
        }
        // The tabs indent a year's and a month's items in the menu; the box shows them plainly.
        QString title = scope.title;
        // Each tab becomes four spaces.
        title.replace(QLatin1Char('\t'), QStringLiteral("    "));
        m_popup->addItem(title);
        m_scopes.append(scope.predicate);
    }
    m_popup->setCurrentIndex(0);
}

void ZTCustomerAccessoryDocumentList::filterDocumentList(int index)
{
    // Rejects -1 and any index beyond the predicates.
    if (index < 0 || index >= m_scopes.size())
        return;
    filter()->setScopePredicate(m_scopes.at(index));
    refreshStatus();
}

QString ZTCustomerAccessoryDocumentList::customerNameText(const ZTCustomer *customer)
{
    const QString name = customer ? customer->name().trimmed() : QString();
    // The name is trimmed only to test whether it is empty; it is shown untrimmed.
    return name.isEmpty() ? QStringLiteral("(brak nazwy kontrahenta)") : customer->name();
}

QString ZTCustomerAccessoryDocumentList::customerNipText(const ZTCustomer *customer)
{
    const QString nip = customer ? customer->nip().trimmed() : QString();
    // The NIP is shown trimmed. An empty or missing NIP shows a placeholder after the label.
    return QStringLiteral("NIP: %1").arg(nip.isEmpty() ? QStringLiteral("(brak NIPu kontrahenta)") : nip);
}

QString ZTCustomerAccessoryDocumentList::customerAddressText(const ZTCustomer *customer)
{
    const QString address = customer ? customer->address().trimmed() : QString();
    if (address.isEmpty())
        return QStringLiteral("(brak adresu kontrahenta)");
    // Each newline becomes two spaces, so the address fits on one label line.
    return QString(customer->address()).replace(QLatin1Char('\n'), QStringLiteral("  "));
}

void ZTCustomerAccessoryDocumentList::updateCustomerTexts()
{
    // Both parts are HTML-escaped because the label shows rich text: the name in bold, the NIP on
    // a second line.
    m_name->setText(QStringLiteral("<b>%1</b><br>%2")
                        .arg(customerNameText(m_customer).toHtmlEscaped(), customerNipText(m_customer).toHtmlEscaped()));
    m_address->setText(customerAddressText(m_customer));
}

void ZTCustomerAccessoryDocumentList::updateSheetCustomerPicture()
{
    QPixmap picture;
    // Stored data that fails to decode leaves a null pixmap, so the Customer icon is used instead.
    // Either way the result is scaled to fit 48×48, keeping its aspect ratio.
    if (m_customer && m_customer->hasPicture())
        picture.loadFromData(m_customer->picture());
    if (picture.isNull())
        picture = ZTIcons::icon(QStringLiteral("Customer")).pixmap(48, 48);
    m_picture->setPixmap(picture.scaled(48, 48, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

QPair<QString, QString> ZTCustomerAccessoryDocumentList::titleParts(const ZTDocument &document) const
{
    // The text comes from the document's own purchaser, not from the current customer. The name
    // loses its line breaks, and each newline in the address becomes a space.
    const ZTPurchaser *purchaser = document.purchaser();
    if (!purchaser)
        return {QStringLiteral("(brak danych kontrahenta)"), QString()};
    QString name = purchaser->name();
    name.remove(QLatin1Char('\n')).remove(QLatin1Char('\r'));
    if (name.trimmed().isEmpty())
        name = QStringLiteral("(brak nazwy kontrahenta)");
    QString address = purchaser->address();
    address.replace(QLatin1Char('\n'), QLatin1Char(' ')).remove(QLatin1Char('\r'));
    if (address.trimmed().isEmpty())
        address = QStringLiteral("(brak adresu kontrahenta)");
    return {name, address};
}

void ZTCustomerAccessoryDocumentList::editItem()
{
    // Does nothing when no customer is set.
    if (m_customer)
        NotificationCenter::defaultCenter().post(ZTNotification::switchToCustomerListForCustomer,
                                                 ZTNotificationObject::of(m_customer));
}
