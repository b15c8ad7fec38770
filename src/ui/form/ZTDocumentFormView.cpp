/*
 * Builds and runs the whole document form. The constructor makes three controllers: the
 * document-level DocumentFormController, the purchaser controller and the item table controller.
 * build lays out every widget once, connectFields wires widget edits to controller setters, and
 * the constructor then calls refresh. Data goes round in one loop: a widget edit goes to a
 * controller, the controller changes and saves the document and signals, and refresh copies the
 * document back into every widget. m_refreshing is set for the whole of refresh, so that signals
 * fired by refresh's own setDate, setChecked or setPlainText calls are not sent back as edits. An
 * application-wide event filter takes the form's two shortcuts, and questions and messages are
 * shown as window-modal boxes that answer through callbacks.
 */
#include "ZTDocumentFormView.h"

#include "ZTDocumentFormItemTableController.h"
#include "ZTDocumentFormPurchaserController.h"
#include "ZTDocumentItemTableView.h"
#include "ZTDocumentSettlementViewController.h"

#include "app/ZTAppController.h"
#include "model/ZTCurrency.h"
#include "model/ZTCustomer.h"
#include "model/ZTDocument.h"
#include "model/ZTPurchaser.h"
#include "model/ZTSeller.h"
#include "platform/ZTLog.h"
#include "ui/common/ZTIcons.h"
#include "ui/common/ZTNumberField.h"
#include "ui/common/ZTValidatedControls.h"
#include "ui/common/ZTValidationImageView.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <QStringListModel>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// scale multiplies the point size; for example, 1.2 on a 10 pt font gives 12 pt. At 1.0 the font
// size is left as it is.
QLabel *boldLabel(const QString &text, qreal scale = 1.0)
{
    auto *label = new QLabel(text);
    QFont font = label->font();
    font.setBold(true);
    if (scale != 1.0)
        font.setPointSizeF(font.pointSizeF() * scale);
    label->setFont(font);
    return label;
}

// Puts the text into the field only when it differs, so that the caret of a field being typed
// into stays where it is.
void showText(QLineEdit *edit, const QString &text)
{
    if (edit->text() != text)
        edit->setText(text);
}

// Right-aligned and at least 120 pixels wide, so amounts of different lengths line up on their
// right edge in the totals column. They are selectable by mouse so that they can be copied.
QLabel *amountLabel(const QString &name)
{
    auto *label = new QLabel;
    label->setObjectName(name);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setMinimumWidth(120);
    return label;
}

} // namespace

ZTDocumentFormView::ZTDocumentFormView(ZTAppController &app, ZTDocumentActions &actions, ZTDocument *document,
                                       QWidget *parent)
    : QWidget(parent), m_app(app), m_actions(actions)
{
    setObjectName(QStringLiteral("DocumentFormView"));
    // The document controller is given a reference to this view; the purchaser and item
    // controllers get only the document.
    m_form = std::make_unique<DocumentFormController>(app, actions, *this, document);
    m_purchaser = std::make_unique<ZTDocumentFormPurchaserController>(app, actions, document);
    m_items = std::make_unique<ZTDocumentFormItemTableController>(app, actions, document);
    const ZTPurchaser *purchaser = m_purchaser->purchaser();
    // m_purchaserChecked decides whether validateFields checks the purchaser at all. It starts
    // true for a document that is not a draft, and for a draft whose purchaser already has a
    // non-blank name. A new draft with an empty or all-space name starts false, and shows no marks
    // until the purchaser is edited or issuing is asked for.
    m_purchaserChecked = !document->isDraft() || (purchaser && !purchaser->name().trimmed().isEmpty());
    // build needs the three controllers, because it places the item table and connects the rate
    // button to m_form. connectFields needs the widgets, and refresh comes last to fill them.
    build();
    connectFields();
    // The lines take their prices in the document's currency as the form opens.
    if (m_form->documentEditable() && !document->isFinalInvoice())
        m_items->documentCurrencyHasChanged();
    refresh();
}

ZTDocumentFormView::~ZTDocumentFormView() = default;

// Names the control, gives it a validation mark named after it, labels it with a buddy so that the
// label's mnemonic focuses it, and adds one form row. Control must offer validation(). The control
// is returned so that a caller can keep it in a member on the same line.
template <class Control>
Control *ZTDocumentFormView::field(QFormLayout *form, const QString &label, Control *control, const QString &name)
{
    control->setObjectName(name);
    auto *mark = new ZTValidationImageView;
    mark->setObjectName(name + QStringLiteral("ValidationImage"));
    control->validation().setImageView(mark);
    auto *caption = new QLabel(label);
    caption->setBuddy(control);
    form->addRow(caption, withMark(control, mark));
    return control;
}

// Returns a row of fixed height in which the control takes the stretch and the mark sits after it,
// inside a holder sized to the mark's size hint.
QWidget *ZTDocumentFormView::withMark(QWidget *control, ZTValidationImageView *mark)
{
    auto *row = new QWidget;
    row->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(control, 1);
    // The mark's place stays while it is hidden, so that fields do not jump.
    auto *holder = new QWidget;
    holder->setFixedSize(mark->sizeHint());
    mark->setParent(holder);
    layout->addWidget(holder);
    return row;
}

void ZTDocumentFormView::build()
{
    // The form scrolls inside the window rather than making the window grow.
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("formScrollArea"));
    // A resizable scroll widget lets the content follow the viewport's width, so only height ever
    // scrolls.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    outer->addWidget(scroll);
    auto *content = new QWidget;
    scroll->setWidget(content);
    auto *main = new QVBoxLayout(content);
    main->setContentsMargins(16, 12, 16, 12);

    // Header with the padlock.
    auto *headerRow = new QHBoxLayout;
    m_header = boldLabel(QString(), 1.2);
    m_header->setObjectName(QStringLiteral("oFormHeader"));
    // The padlock's visibility, enabled state, icon and tooltip are all set in refresh from the
    // controller's padlock state.
    m_padlock = new QToolButton;
    m_padlock->setObjectName(QStringLiteral("oPadlock"));
    m_padlock->setAutoRaise(true);
    m_padlock->setIconSize(QSize(20, 20));
    headerRow->addWidget(m_header, 1);
    headerRow->addWidget(m_padlock);
    main->addLayout(headerRow);

    // Number with its numbering.
    auto *numberRow = new QHBoxLayout;
    m_kindLabel = boldLabel(QString());
    m_kindLabel->setObjectName(QStringLiteral("oDocumentKindLabel"));
    m_number = new ZTValidatedTextField;
    m_number->setObjectName(QStringLiteral("oDocumentID"));
    m_number->setMinimumWidth(160);
    auto *numberMark = new ZTValidationImageView;
    m_number->validation().setImageView(numberMark);
    // Checkable, so that its checked state shows whether the document has a number of its own;
    // refresh sets that state from the document.
    m_customNumber = new QToolButton;
    m_customNumber->setObjectName(QStringLiteral("oCustomDocumentID"));
    m_customNumber->setCheckable(true);
    m_customNumber->setText(tr("Własny numer"));
    m_customNumber->setToolTip(tr("Wpisz numer dokumentu samodzielnie"));
    // The list is rebuilt in refreshChoices: a heading item at index 0, then one item per
    // numbering choice, and last an item that opens the preferences.
    m_numbering = new QComboBox;
    m_numbering->setObjectName(QStringLiteral("oSequencer"));
    m_kindLabel->setBuddy(m_number);
    numberRow->addWidget(m_kindLabel);
    numberRow->addWidget(withMark(m_number, numberMark));
    numberRow->addWidget(m_customNumber);
    numberRow->addWidget(m_numbering);
    numberRow->addStretch(1);
    main->addLayout(numberRow);

    // Purchaser and seller on the left, dates and terms on the right; the lines below take the
    // height there is.
    auto *columnsBox = new QWidget;
    // The Maximum vertical policy keeps this block at its hint height and leaves the spare height
    // to the table area, which is added with stretch 1.
    columnsBox->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    auto *columns = new QHBoxLayout(columnsBox);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(24);
    // Each column keeps the usual spacing of a form, not the wider one between the columns.
    auto *left = new QFormLayout;
    left->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    left->setVerticalSpacing(6);
    left->setHorizontalSpacing(8);
    left->addRow(boldLabel(tr("Nabywca")));
    m_purchaserName = field(left, tr("Nazwa:"), new ZTValidatedTextField, QStringLiteral("oPurchaserName"));
    m_purchaserName->setPlaceholderText(tr("Wybierz lub wpisz nazwę nabywcy"));
    // The suggestion model is refilled on each keystroke in connectFields. MatchContains shows a
    // customer whose name holds the typed text anywhere, and at most six rows show before the
    // popup scrolls.
    m_customerNames = new QStringListModel(this);
    m_customerCompleter = new QCompleter(m_customerNames, this);
    m_customerCompleter->setCaseSensitivity(Qt::CaseInsensitive);
    m_customerCompleter->setFilterMode(Qt::MatchContains);
    m_customerCompleter->setCompletionMode(QCompleter::PopupCompletion);
    m_customerCompleter->setMaxVisibleItems(6);
    m_purchaserName->setCompleter(m_customerCompleter);
    m_purchaserAddress = field(left, tr("Adres:"), new ZTValidatedTextEdit, QStringLiteral("oPurchaserAddress"));
    // The address box is two name fields plus 8 pixels high; for example, a 24-pixel name field
    // gives 56.
    m_purchaserAddress->setFixedHeight(m_purchaserName->sizeHint().height() * 2 + 8);
    m_purchaserNip = field(left, tr("NIP:"), new ZTValidatedTextField, QStringLiteral("oPurchaserNip"));
    m_purchaserRecipient = field(left, tr("Odbiorca:"), new ZTValidatedTextField, QStringLiteral("oPurchaserRecipient"));
    left->addRow(boldLabel(tr("Sprzedawca")));
    m_sellerTemplate = new QComboBox;
    m_sellerTemplate->setObjectName(QStringLiteral("oSellerTemplate"));
    m_sellerMark = new ZTValidationImageView;
    m_sellerMark->setObjectName(QStringLiteral("oSellerValidationImage"));
    auto *templateLabel = new QLabel(tr("Szablon:"));
    templateLabel->setBuddy(m_sellerTemplate);
    left->addRow(templateLabel, withMark(m_sellerTemplate, m_sellerMark));
    // Kept so that refreshPurchaser can hide or show the template row.
    m_partiesForm = left;
    m_seller = new QLabel;
    m_seller->setObjectName(QStringLiteral("oSellerBox"));
    m_seller->setWordWrap(true);
    m_seller->setTextFormat(Qt::RichText);
    // The account line is a link for the mouse only: a label in the Tab chain would take Return
    // from the form.
    m_seller->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse);
    m_seller->setFocusPolicy(Qt::NoFocus);
    // A click on the account link flips between the account and the SWIFT code, and refresh
    // rebuilds the seller text to show the other one.
    connect(m_seller, &QLabel::linkActivated, this, [this] {
        m_showSwift = !m_showSwift;
        refresh();
    });
    left->addRow(m_seller);

    auto *right = new QFormLayout;
    right->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    right->setVerticalSpacing(6);
    right->setHorizontalSpacing(8);
    right->addRow(boldLabel(tr("Daty i płatność")));
    m_issueDate = field(right, tr("Data wystawienia:"), new ZTValidatedDatePicker, QStringLiteral("oIssueDate"));
    m_sellDate = field(right, tr("Data sprzedaży:"), new ZTValidatedDatePicker, QStringLiteral("oSellDate"));
    m_shortSellDate = new QCheckBox(tr("Podawaj tylko miesiąc i rok"));
    m_shortSellDate->setObjectName(QStringLiteral("oShortSellDate"));
    right->addRow(QString(), m_shortSellDate);
    m_dueDate = new ZTValidatedDatePicker;
    m_dueDate->setObjectName(QStringLiteral("oDueDate"));
    auto *dueMark = new ZTValidationImageView;
    m_dueDate->validation().setImageView(dueMark);
    m_dueDatePresets = new QToolButton;
    m_dueDatePresets->setObjectName(QStringLiteral("oDueDatePresets"));
    m_dueDatePresets->setText(tr("Termin…"));
    m_dueDatePresets->setToolTip(tr("Wybierz termin płatności"));
    m_dueDatePresets->setPopupMode(QToolButton::InstantPopup);
    // The menu starts empty; connectFields fills it each time it is about to show.
    m_dueDatePresets->setMenu(new QMenu(m_dueDatePresets));
    auto *dueRow = new QWidget;
    auto *dueLayout = new QHBoxLayout(dueRow);
    dueLayout->setContentsMargins(0, 0, 0, 0);
    dueLayout->addWidget(withMark(m_dueDate, dueMark), 1);
    dueLayout->addWidget(m_dueDatePresets);
    // No text is given here: refresh sets the label from dueDateLabel, which the controller may
    // word differently per document.
    m_dueDateLabel = new QLabel;
    m_dueDateLabel->setBuddy(m_dueDate);
    right->addRow(m_dueDateLabel, dueRow);
    m_issuedIn = field(right, tr("Miejsce wystawienia:"), new ZTValidatedTextField, QStringLiteral("oIssuedIn"));
    m_paymentType = new QComboBox;
    m_paymentType->setObjectName(QStringLiteral("oPaymentType"));
    right->addRow(tr("Sposób płatności:"), m_paymentType);
    m_currency = new QComboBox;
    m_currency->setObjectName(QStringLiteral("oCurrency"));
    // Alt+W and Alt+K reach the currency and its rate from anywhere in the form.
    auto *currencyLabel = new QLabel(tr("&Waluta:"));
    currencyLabel->setBuddy(m_currency);
    right->addRow(currencyLabel, m_currency);
    m_language = new QComboBox;
    m_language->setObjectName(QStringLiteral("oDocLanguage"));
    right->addRow(tr("Język dokumentu:"), m_language);
    m_marginProcedure = new QComboBox;
    m_marginProcedure->setObjectName(QStringLiteral("oMarginProcedure"));
    m_marginProcedureLabel = new QLabel(tr("Procedura marży:"));
    m_marginProcedureLabel->setBuddy(m_marginProcedure);
    right->addRow(m_marginProcedureLabel, m_marginProcedure);
    m_issueReason = new ZTValidatedComboBox;
    m_issueReason->setObjectName(QStringLiteral("oIssueReason"));
    // Editable, so a reason can be typed as well as picked. Each text change goes to
    // setIssueReason outside refresh.
    m_issueReason->setEditable(true);
    auto *reasonMark = new ZTValidationImageView;
    m_issueReason->validation().setImageView(reasonMark);
    // Alt+T: the reason of a correction.
    m_issueReasonLabel = new QLabel(tr("Powód korek&ty:"));
    m_issueReasonLabel->setBuddy(m_issueReason);
    right->addRow(m_issueReasonLabel, withMark(m_issueReason, reasonMark));

    columns->addLayout(left, 1);
    columns->addLayout(right, 1);
    main->addWidget(columnsBox);

    // What the e-invoice needs beyond the usual: the rate of a foreign currency, split payment,
    // the exemption's basis, and the invoice's place in KSeF.
    m_eInvoiceBox = new QWidget;
    m_eInvoiceBox->setObjectName(QStringLiteral("eInvoiceBox"));
    auto *eInvoice = new QVBoxLayout(m_eInvoiceBox);
    eInvoice->setContentsMargins(0, 0, 0, 0);
    m_rateRow = new QWidget;
    auto *rate = new QHBoxLayout(m_rateRow);
    rate->setContentsMargins(0, 0, 0, 0);
    // The rate is taken through valueCommitted rather than per keystroke, and commitEdits forces
    // that commit before issuing.
    m_exchangeRate = new ZTNumberField(std::make_shared<ZTLargerPrecisionDecimalFormatter>(4));
    m_exchangeRate->setObjectName(QStringLiteral("oExchangeRate"));
    m_exchangeRate->setMaximumWidth(110);
    auto *rateLabel = new QLabel(tr("&Kurs PLN:"));
    rateLabel->setBuddy(m_exchangeRate);
    m_exchangeRateTable = new QLineEdit;
    m_exchangeRateTable->setObjectName(QStringLiteral("oExchangeRateTable"));
    m_exchangeRateTable->setPlaceholderText(tr("np. 012/A/NBP/2026"));
    m_exchangeRateTable->setMaximumWidth(170);
    auto *tableLabel = new QLabel(tr("tabela:"));
    tableLabel->setBuddy(m_exchangeRateTable);
    m_exchangeRateDate = new ZTValidatedDatePicker;
    m_exchangeRateDate->setObjectName(QStringLiteral("oExchangeRateDate"));
    auto *dateLabel = new QLabel(tr("Data kursu:"));
    dateLabel->setBuddy(m_exchangeRateDate);
    auto *fetch = new QToolButton;
    fetch->setObjectName(QStringLiteral("oFetchExchangeRate"));
    fetch->setText(tr("Kurs NBP"));
    fetch->setToolTip(tr("Pobierz kurs średni NBP z ostatniego dnia roboczego przed dniem sprzedaży"));
    // The fetch button is connected here because no member keeps it for connectFields.
    connect(fetch, &QToolButton::clicked, m_form.get(), &DocumentFormController::proposeExchangeRate);
    m_exchangeRateNote = new QLabel;
    m_exchangeRateNote->setObjectName(QStringLiteral("oExchangeRateNote"));
    // Disabled only so that the note is drawn greyed out, as a hint beside the rate fields.
    m_exchangeRateNote->setEnabled(false);
    for (QWidget *w : std::initializer_list<QWidget *>{rateLabel, m_exchangeRate, tableLabel, m_exchangeRateTable, dateLabel,
                                                       m_exchangeRateDate, fetch})
        rate->addWidget(w);
    rate->addWidget(m_exchangeRateNote, 1);
    eInvoice->addWidget(m_rateRow);
    auto *splitRow = new QHBoxLayout;
    m_splitPayment = new QCheckBox(tr("Mechanizm podzielonej płatności"));
    m_splitPayment->setObjectName(QStringLiteral("oSplitPayment"));
    m_splitPaymentMark = new ZTValidationImageView;
    splitRow->addWidget(m_splitPayment);
    splitRow->addWidget(m_splitPaymentMark);
    splitRow->addStretch(1);
    eInvoice->addLayout(splitRow);
    m_exemptionRow = new QWidget;
    auto *exemption = new QHBoxLayout(m_exemptionRow);
    exemption->setContentsMargins(0, 0, 0, 0);
    m_exemptionBasis = new QLineEdit;
    m_exemptionBasis->setObjectName(QStringLiteral("oVatExemptionBasis"));
    auto *exemptionLabel = new QLabel(tr("Podstawa zwolnienia z VAT:"));
    exemptionLabel->setBuddy(m_exemptionBasis);
    exemption->addWidget(exemptionLabel);
    exemption->addWidget(m_exemptionBasis, 1);
    eInvoice->addWidget(m_exemptionRow);
    m_ksefState = new QLabel;
    m_ksefState->setObjectName(QStringLiteral("oKsefState"));
    m_ksefState->setTextInteractionFlags(Qt::TextSelectableByMouse);
    eInvoice->addWidget(m_ksefState);
    main->addWidget(m_eInvoiceBox);

    // The lines; Alt+O takes the keyboard to them.
    QLabel *linesLabel = boldLabel(tr("P&ozycje"));
    main->addWidget(linesLabel);
    m_itemTableArea = new QWidget;
    m_itemTableArea->setObjectName(QStringLiteral("itemTableArea"));
    auto *tableLayout = new QVBoxLayout(m_itemTableArea);
    tableLayout->setContentsMargins(0, 0, 0, 0);
    // Adding the table to this layout gives it a parent, so from here the widget tree owns it, not
    // the item controller.
    tableLayout->addWidget(m_items->table());
    linesLabel->setBuddy(m_items->table());
    // stretch 1 gives this area the height the form has left, with 180 pixels as its least.
    m_itemTableArea->setMinimumHeight(180);
    main->addWidget(m_itemTableArea, 1);
    auto *itemButtons = new QHBoxLayout;
    m_addItem = new QPushButton(ZTIcons::icon(QStringLiteral("DocumentNew")), tr("Dodaj pozycję"));
    m_addItem->setToolTip(tr("Dodaj pozycję (Alt+Y)"));
    m_addItem->setObjectName(QStringLiteral("oAddItemButton"));
    m_removeItem = new QPushButton(ZTIcons::icon(QStringLiteral("Delete")), tr("Usuń pozycję"));
    m_removeItem->setObjectName(QStringLiteral("oRemoveItemButton"));
    // Off until the item controller first reports that a selected line may be removed.
    m_removeItem->setEnabled(false);
    itemButtons->addWidget(m_addItem);
    itemButtons->addWidget(m_removeItem);
    m_settlement = new QPushButton(tr("Rozliczenie…"));
    m_settlement->setObjectName(QStringLiteral("oSettlementButton"));
    m_settlement->setToolTip(tr("Rozliczenie marży: faktury zakupu towarów sprzedanych na tej fakturze"));
    itemButtons->addWidget(m_settlement);
    itemButtons->addStretch(1);
    main->addLayout(itemButtons);

    // Remarks beside the totals.
    auto *bottom = new QHBoxLayout;
    bottom->setSpacing(24);
    auto *remarksColumn = new QVBoxLayout;
    auto *remarksLabel = new QLabel(tr("Uwagi:"));
    remarksColumn->addWidget(remarksLabel);
    m_remarks = new ZTValidatedTextEdit;
    m_remarks->setObjectName(QStringLiteral("oRemarks"));
    // Tab leaves the remarks for the next field instead of typing a tab character.
    m_remarks->setTabChangesFocus(true);
    m_remarks->setFixedHeight(64);
    remarksLabel->setBuddy(m_remarks);
    remarksColumn->addWidget(m_remarks);
    bottom->addLayout(remarksColumn, 1);
    auto *totals = new QFormLayout;
    totals->setLabelAlignment(Qt::AlignRight);
    totals->setVerticalSpacing(4);
    m_netLabel = new QLabel(tr("Razem netto:"));
    m_vatLabel = new QLabel(tr("Razem VAT:"));
    // The gross label's text comes from layout.grossLabel in refresh, since its wording depends on
    // the document.
    m_grossLabel = boldLabel(QString());
    m_net = amountLabel(QStringLiteral("oTotalNet"));
    m_vat = amountLabel(QStringLiteral("oTotalVat"));
    m_gross = amountLabel(QStringLiteral("oTotalGross"));
    QFont bold = m_gross->font();
    bold.setBold(true);
    m_gross->setFont(bold);
    totals->addRow(m_netLabel, m_net);
    totals->addRow(m_vatLabel, m_vat);
    totals->addRow(m_grossLabel, m_gross);
    m_differenceLabel = new QLabel(tr("Różnica brutto:"));
    m_difference = amountLabel(QStringLiteral("oGrossCorrectiveDifference"));
    totals->addRow(m_differenceLabel, m_difference);
    m_downpaymentLabel = new QLabel(tr("Kwota zaliczki:"));
    m_downpayment = amountLabel(QStringLiteral("oDownpaymentValue"));
    totals->addRow(m_downpaymentLabel, m_downpayment);
    bottom->addLayout(totals);
    main->addLayout(bottom);

    // Shown only while the controller gives a warning text; refresh hides it when the text is
    // empty.
    m_warning = new QLabel;
    m_warning->setObjectName(QStringLiteral("oMixedCalculationsWarning"));
    QFont small = m_warning->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    m_warning->setFont(small);
    main->addWidget(m_warning);
    m_problems = new QLabel;
    m_problems->setObjectName(QStringLiteral("oFormProblems"));
    m_problems->setWordWrap(true);
    // Problems are drawn in red through the palette's text colour.
    QPalette red = m_problems->palette();
    red.setColor(QPalette::WindowText, QColor(190, 30, 30));
    m_problems->setPalette(red);
    main->addWidget(m_problems);

    auto *issueRow = new QHBoxLayout;
    issueRow->addStretch(1);
    m_issue = new QPushButton(tr("Wystaw dokument"));
    m_issue->setObjectName(QStringLiteral("oIssueButton"));
    m_issue->setToolTip(tr("Wystaw dokument (Ctrl+Enter)"));
    issueRow->addWidget(m_issue);
    main->addLayout(issueRow);

    // The form's own keys (Ctrl+Return issues, Alt+Y adds a line) are taken before the field with
    // the keyboard sees them: a date, a text of several lines or a table cell would keep them.
    qApp->installEventFilter(this);
}

void ZTDocumentFormView::connectFields()
{
    DocumentFormController *form = m_form.get();
    // Both a document change and a change of editability redraw the whole form through refresh.
    connect(form, &DocumentFormController::documentChanged, this, &ZTDocumentFormView::refresh);
    connect(form, &DocumentFormController::editableChanged, this, &ZTDocumentFormView::refresh);
    // When a custom number is started, the number field takes the keyboard with its text selected,
    // so typing replaces it.
    connect(form, &DocumentFormController::customNumberStarted, this, [this] {
        m_number->setFocus();
        m_number->selectAll();
    });
    connect(m_padlock, &QToolButton::clicked, form, &DocumentFormController::unlockDocumentEditing);
    connect(m_issue, &QPushButton::clicked, this, &ZTDocumentFormView::issue);
    connect(m_customNumber, &QToolButton::clicked, this, [this, form] {
        form->toggleCustomDocumentID();
        refresh();
    });
    // Each keystroke stores the number and checks the field at once, without waiting for a
    // refresh.
    connect(m_number, &QLineEdit::textEdited, this, [this, form](const QString &text) {
        form->setDocumentID(text);
        m_number->validation().validateForObjectValue(form->document(), QStringLiteral("documentID"));
    });
    // Index 0 is the heading, then the choices, and the last item opens the preferences. For
    // example, with two choices the list has four items: index 2 chooses choice 1, index 3 asks
    // for the preferences, and index 0 does nothing. refresh then rebuilds the list back at index
    // 0.
    connect(m_numbering, qOverload<int>(&QComboBox::activated), this, [this, form](int index) {
        if (index == m_numbering->count() - 1)
            emit form->preferencesRequested(tr("Numeracja"), form->document()->documentKind().value_or(0));
        else if (index > 0)
            form->chooseNumbering(index - 1);
        refresh();
    });

    // Purchaser: the name looks the customers up as it is typed; a customer picked fills it in.
    ZTDocumentFormPurchaserController *purchaser = m_purchaser.get();
    // The suggestions are rebuilt from a search on each keystroke. A blank name, spaces included,
    // clears the customer and restores the document's earlier defaults through
    // customerFound(nullptr). Any other text is stored as typed, untrimmed, as the purchaser's
    // name.
    connect(m_purchaserName, &QLineEdit::textEdited, this, [this, purchaser](const QString &text) {
        QStringList names;
        for (const ZTCustomer *customer : purchaser->searchForCustomerName(text))
            names << customer->name();
        m_customerNames->setStringList(names);
        if (text.trimmed().isEmpty())
            purchaser->customerFound(nullptr);
        else
            purchaser->setName(text);
    });
    // The completer hands back only the chosen text, so the customer is looked up again by that
    // name and the first one whose name is exactly equal is taken. If none is equal, nothing
    // happens.
    connect(m_customerCompleter, qOverload<const QString &>(&QCompleter::activated), this, [purchaser](const QString &name) {
        for (ZTCustomer *customer : purchaser->searchForCustomerName(name))
            if (customer->name() == name) {
                purchaser->customerFound(customer);
                return;
            }
    });
    // textChanged also fires for refresh's own setPlainText, hence the m_refreshing guard. The
    // line fields below use textEdited, which Qt emits only for user edits and so needs no guard.
    connect(m_purchaserAddress, &QPlainTextEdit::textChanged, this, [this, purchaser] {
        if (!m_refreshing)
            purchaser->setAddress(m_purchaserAddress->toPlainText());
    });
    connect(m_purchaserNip, &QLineEdit::textEdited, purchaser, &ZTDocumentFormPurchaserController::setNip);
    connect(m_purchaserRecipient, &QLineEdit::textEdited, purchaser, &ZTDocumentFormPurchaserController::setRecipient);
    // Any saved purchaser change turns purchaser validation on for the rest of the form's life.
    connect(purchaser, &ZTDocumentFormPurchaserController::purchaserChanged, this, [this] {
        m_purchaserChecked = true;
        refresh();
    });

    // activated fires only for user choices, so refresh's setCurrentIndex calls never come back as
    // edits.
    connect(m_sellerTemplate, qOverload<int>(&QComboBox::activated), form, &DocumentFormController::chooseSellerTemplate);
    connect(m_marginProcedure, qOverload<int>(&QComboBox::activated), form, &DocumentFormController::chooseMarginProcedure);

    // Dates and terms.
    connect(m_issueDate, &QDateEdit::dateChanged, this, [this, form](const QDate &date) {
        if (!m_refreshing)
            form->setIssueDate(date);
    });
    connect(m_sellDate, &QDateEdit::dateChanged, this, [this, form](const QDate &date) {
        if (!m_refreshing)
            form->setSellDate(date);
    });
    connect(m_dueDate, &QDateEdit::dateChanged, this, [this, form](const QDate &date) {
        if (!m_refreshing)
            form->setDueDate(date);
    });
    // The menu is rebuilt at each opening from the controller's current presets. Each action keeps
    // its preset's index, shows its tick, and is disabled while the document is locked.
    connect(m_dueDatePresets->menu(), &QMenu::aboutToShow, this, [this, form] {
        QMenu *menu = m_dueDatePresets->menu();
        menu->clear();
        const QList<ZTDueDatePreset> presets = form->dueDatePresets();
        for (int i = 0; i < presets.size(); ++i) {
            QAction *action = menu->addAction(presets[i].title, this, [form, i] { form->chooseDueDatePreset(i); });
            action->setCheckable(true);
            action->setChecked(presets[i].ticked);
            action->setEnabled(form->documentEditable());
        }
    });
    connect(m_shortSellDate, &QCheckBox::toggled, this, [this, form](bool on) {
        if (!m_refreshing)
            form->setShortSellDate(on);
    });
    connect(m_issuedIn, &QLineEdit::textEdited, form, &DocumentFormController::setIssuedIn);
    connect(m_paymentType, &QComboBox::textActivated, form, &DocumentFormController::setPaymentType);
    // Each item's data holds the currency code, put there in refreshChoices, so the code rather
    // than the shown text is stored.
    connect(m_currency, qOverload<int>(&QComboBox::activated), this, [this, form](int index) {
        form->setCurrency(m_currency->itemData(index).toString());
    });
    connect(m_language, qOverload<int>(&QComboBox::activated), form, &DocumentFormController::setLanguageIndex);
    // currentTextChanged also fires for refresh's setEditText, hence the guard.
    connect(m_issueReason, &QComboBox::currentTextChanged, this, [this, form](const QString &text) {
        if (!m_refreshing)
            form->setIssueReason(text);
    });
    connect(m_remarks, &QPlainTextEdit::textChanged, this, [this, form] {
        if (!m_refreshing)
            form->setRemarks(m_remarks->toPlainText());
    });
    connect(m_settlement, &QPushButton::clicked, this, &ZTDocumentFormView::openSettlement);
    // The controller can ask for the settlement too; openSettlement opens at most one sheet.
    connect(form, &DocumentFormController::settlementRequested, this, &ZTDocumentFormView::openSettlement);
    // The lines.
    ZTDocumentFormItemTableController *items = m_items.get();
    connect(m_addItem, &QPushButton::clicked, items, &ZTDocumentFormItemTableController::addDocumentItem);
    connect(m_removeItem, &QPushButton::clicked, items, &ZTDocumentFormItemTableController::removeDocumentItem);
    // The remove button follows the item controller's flag, which changes with the selection, the
    // editability and the rows.
    connect(items, &ZTDocumentFormItemTableController::rowRemovalAllowedChanged, m_removeItem, &QWidget::setEnabled);
    // Each saved line change redraws the form, which updates the totals.
    connect(items, &ZTDocumentFormItemTableController::linesChanged, this, &ZTDocumentFormView::refresh);
    connect(form, &DocumentFormController::currencyChanged, items, &ZTDocumentFormItemTableController::documentCurrencyHasChanged);
    // Lets openSettlement close an open cell editor through a signal before the sheet reads the
    // lines.
    connect(this, &ZTDocumentFormView::endItemEditingRequested, items, &ZTDocumentFormItemTableController::endEditing);

    // e-Faktura fields.
    connect(form, &DocumentFormController::exchangeRateLookupFinished, this, &ZTDocumentFormView::refresh);
    connect(m_exchangeRate, &ZTNumberField::valueCommitted, form, &DocumentFormController::setExchangeRate);
    connect(m_exchangeRateTable, &QLineEdit::textEdited, form, &DocumentFormController::setExchangeRateTable);
    // Guarded, because refresh sets this date even when the document has none stored.
    connect(m_exchangeRateDate, &QDateEdit::dateChanged, this, [this, form](const QDate &date) {
        if (!m_refreshing)
            form->setExchangeRateDate(date);
    });
    connect(m_splitPayment, &QCheckBox::toggled, this, [this, form](bool on) {
        if (!m_refreshing)
            form->setSplitPayment(on);
    });
    connect(m_exemptionBasis, &QLineEdit::textEdited, form, &DocumentFormController::setVatExemptionBasis);
}

void ZTDocumentFormView::refresh()
{
    ZTDocument *document = m_form->document();
    // A nested call returns at once, so a signal raised during refresh that leads back here is
    // ignored; without a document nothing is drawn.
    if (!document || m_refreshing)
        return;
    m_refreshing = true;
    const DocumentFormController &form = *m_form;
    // The layout is read once, and every visibility below follows this one value.
    const DocumentFormController::Layout layout = form.layout();

    m_header->setText(form.headerText());
    // The padlock shows unless the controller hides it, and can be clicked only while Locked,
    // which is when unlockDocumentEditing makes sense.
    m_padlock->setVisible(form.padlock() != DocumentFormController::Padlock::Hidden);
    m_padlock->setEnabled(form.padlock() == DocumentFormController::Padlock::Locked);
    const bool locked = form.padlock() == DocumentFormController::Padlock::Locked;
    m_padlock->setIcon(ZTIcons::icon(locked ? QStringLiteral("Locked") : QStringLiteral("Unlocked")));
    m_padlock->setToolTip(form.padlockToolTip());
    m_padlock->setAccessibleName(form.padlockToolTip());
    m_kindLabel->setText(form.documentKindLabel());

    showText(m_number, document->documentID());
    m_customNumber->setChecked(document->useCustomDocumentID());
    // Choice lists come first, because their combo boxes are filled under signal blockers before
    // the fields that follow.
    refreshChoices();
    refreshPurchaser();

    m_issueDate->setDate(document->issueDate().date());
    m_sellDate->setDate(document->sellDate().date());
    m_dueDate->setDate(document->dueDate().date());
    m_dueDateLabel->setText(form.dueDateLabel());
    m_shortSellDate->setVisible(layout.shortSellDate);
    m_shortSellDate->setChecked(document->shortSellDate());
    showText(m_issuedIn, document->issuedIn());
    // setPlainText resets the cursor and clears the undo history, so it runs only when the text
    // really differs.
    if (m_remarks->toPlainText() != document->remarks())
        m_remarks->setPlainText(document->remarks());
    m_issueReason->setVisible(layout.issueReason);
    m_issueReasonLabel->setVisible(layout.issueReason);
    if (layout.issueReason && m_issueReason->currentText() != document->issueReason())
        m_issueReason->setEditText(document->issueReason());

    const QString code = form.currencyCode();
    m_netLabel->setVisible(layout.netAndVatTotals);
    m_vatLabel->setVisible(layout.netAndVatTotals);
    m_net->setVisible(layout.netAndVatTotals);
    m_vat->setVisible(layout.netAndVatTotals);
    m_grossLabel->setText(layout.grossLabel);
    // Each total is the controller's text, a space and the currency code.
    m_net->setText(form.totalText(DocumentFormController::Total::Net) + QStringLiteral(" ") + code);
    m_vat->setText(form.totalText(DocumentFormController::Total::Vat) + QStringLiteral(" ") + code);
    m_gross->setText(form.totalText(DocumentFormController::Total::Gross) + QStringLiteral(" ") + code);
    m_differenceLabel->setVisible(layout.correctiveDifference);
    m_difference->setVisible(layout.correctiveDifference);
    m_difference->setText(form.totalText(DocumentFormController::Total::GrossCorrectiveDifference) + QStringLiteral(" ") + code);
    m_downpaymentLabel->setVisible(layout.downpayment);
    m_downpayment->setVisible(layout.downpayment);
    m_downpayment->setText(form.totalText(DocumentFormController::Total::Downpayment) + QStringLiteral(" ") + code);
    m_warning->setText(form.mixedCalculationsWarning());
    // The warning row takes no space while there is no warning.
    m_warning->setVisible(!m_warning->text().isEmpty());
    QStringList problems;
    // The simplified-invoice and settlement problems are shown one per line, and the label is
    // hidden when both are empty.
    for (const QString &problem : {form.simplifiedInvoiceProblem(), form.settlementProblem()})
        if (!problem.isEmpty())
            problems << problem;
    m_problems->setText(problems.join(QLatin1Char('\n')));
    m_problems->setVisible(!problems.isEmpty());
    m_rateRow->setVisible(form.showsExchangeRate());
    if (form.showsExchangeRate()) {
        // The value is not replaced while the field has focus, so a rate being typed is not
        // overwritten before it is committed.
        if (!m_exchangeRate->hasFocus())
            m_exchangeRate->setValue(document->exchangeRate());
        if (m_exchangeRateTable->text() != document->exchangeRateTable())
            m_exchangeRateTable->setText(document->exchangeRateTable());
        // Without a stored rate date, the picker shows the rate-table day before the reference
        // day. That shown default is not written to the document, since m_refreshing blocks the
        // dateChanged handler.
        m_exchangeRateDate->setDate(document->exchangeRateDate().isValid()
                                        ? document->exchangeRateDate().date()
                                        : ZTDocumentFormRules::rateTableDayBefore(document->exchangeRateReferenceDay()));
        m_exchangeRateNote->setText(form.exchangeRateNote());
    }
    m_splitPayment->setChecked(document->splitPayment());
    // The split-payment mark shows a warning icon with the warning text only when there is one.
    if (const QString warning = form.splitPaymentWarning(); warning.isEmpty())
        m_splitPaymentMark->disable();
    else
        m_splitPaymentMark->enableWithImage(QStringLiteral("WarningIndicator"), warning);
    m_splitPayment->setToolTip(form.splitPaymentWarning());
    m_exemptionRow->setVisible(form.showsExemptionBasis());
    if (m_exemptionBasis->text() != document->vatExemptionBasis())
        m_exemptionBasis->setText(document->vatExemptionBasis());
    // The placeholder shows the basis the document would use while the field itself is empty.
    m_exemptionBasis->setPlaceholderText(document->effectiveVatExemptionBasis());
    m_ksefState->setText(form.ksefState());
    m_ksefState->setVisible(!m_ksefState->text().isEmpty());
    m_settlement->setVisible(layout.marginProcedure);
    m_marginProcedure->setVisible(layout.marginProcedure);
    m_marginProcedureLabel->setVisible(layout.marginProcedure);
    if (layout.marginProcedure) {
        const QSignalBlocker block(m_marginProcedure);
        // The procedure names are added once. The blocker keeps setCurrentIndex from sending any
        // change signal.
        if (m_marginProcedure->count() == 0)
            m_marginProcedure->addItems(form.marginProcedureNames());
        m_marginProcedure->setCurrentIndex(form.selectedMarginProcedure());
    }
    m_addItem->setVisible(layout.itemButtons);
    m_removeItem->setVisible(layout.itemButtons);

    // Editability and validation come last, after every widget holds the document's values;
    // m_refreshing is cleared only afterwards.
    applyEditability();
    validateFields();
    m_refreshing = false;
}

void ZTDocumentFormView::refreshChoices()
{
    const DocumentFormController &form = *m_form;
    ZTDocument *document = form.document();
    {
        // The numbering list is rebuilt on every refresh, because each choice's label and enabled
        // state can change, and it is left on the heading.
        const QSignalBlocker block(m_numbering);
        m_numbering->clear();
        m_numbering->addItem(tr("Numeracja"));
        for (const DocumentFormController::NumberingChoice &choice : form.numberingChoices()) {
            m_numbering->addItem(QStringLiteral("%1: %2").arg(choice.name, choice.number));
            // Listed but not chosen while the document has a number of its own.
            if (auto *items = qobject_cast<QStandardItemModel *>(m_numbering->model()); items && !choice.enabled)
                items->item(m_numbering->count() - 1)->setEnabled(false);
        }
        m_numbering->addItem(tr("Konfiguruj..."));
        m_numbering->setCurrentIndex(0);
    }
    {
        const QSignalBlocker block(m_paymentType);
        const QStringList types = form.paymentTypes();
        // Payment types are refilled only when their count differs from the controller's list.
        if (m_paymentType->count() != types.size()) {
            m_paymentType->clear();
            m_paymentType->addItems(types);
        }
        const int index = m_paymentType->findText(document->paymentType());
        // A payment type not in the list shows the first entry, without writing it to the document
        // because signals are blocked.
        m_paymentType->setCurrentIndex(index < 0 ? 0 : index);
    }
    {
        const QSignalBlocker block(m_currency);
        // Currencies are filled once, with the code as item data. An unknown code makes findData
        // return -1, and qMax turns that into 0.
        if (m_currency->count() == 0)
            for (const ZTCurrency &currency : form.currencies())
                m_currency->addItem(QStringLiteral("%1 (%2)").arg(currency.code(), currency.name()), currency.code());
        m_currency->setCurrentIndex(qMax(0, m_currency->findData(form.currencyCode())));
    }
    {
        const QSignalBlocker block(m_language);
        if (m_language->count() == 0)
            m_language->addItems(form.languages());
        m_language->setCurrentIndex(form.languageIndex());
    }
    // Reasons are filled once, on the first refresh whose layout shows them.
    if (form.layout().issueReason && m_issueReason->count() == 0) {
        const QSignalBlocker block(m_issueReason);
        m_issueReason->addItems(form.issueReasons());
        m_issueReason->setEditText(document->issueReason());
    }
}

void ZTDocumentFormView::refreshPurchaser()
{
    const ZTPurchaser *purchaser = m_purchaser->purchaser();
    // Without a purchaser all four fields are shown empty.
    showText(m_purchaserName, purchaser ? purchaser->name() : QString());
    showText(m_purchaserNip, purchaser ? purchaser->nip() : QString());
    showText(m_purchaserRecipient, purchaser ? purchaser->recipient() : QString());
    const QString address = purchaser ? purchaser->address() : QString();
    if (m_purchaserAddress->toPlainText() != address)
        m_purchaserAddress->setPlainText(address);
    const ZTSeller *seller = m_form->document()->seller();
    QStringList lines;
    // Name, address and NIP are each trimmed, blank ones are dropped, and each is HTML-escaped
    // because the label shows rich text.
    if (seller)
        for (const QString &line : {seller->name(), seller->address(),
                                    seller->nip().isEmpty() ? QString() : tr("NIP: %1").arg(seller->nip())})
            if (!line.trimmed().isEmpty())
                lines << line.trimmed().toHtmlEscaped();
    // The account, or the bank's SWIFT code in its place: a click on the line switches between
    // them when the seller has a SWIFT code.
    if (seller && !seller->bankAccountNumber().isEmpty()) {
        const QString swift = seller->bankSwift().trimmed();
        // SWIFT shows only when toggled and present. The line is a link only when a SWIFT code
        // exists; for example, an account without SWIFT gives a plain line that a click cannot
        // switch.
        const bool showSwift = m_showSwift && !swift.isEmpty();
        const QString line = (showSwift ? tr("SWIFT: %1").arg(swift) : tr("Konto: %1").arg(seller->bankAccountNumber()))
                                 .toHtmlEscaped();
        lines << (swift.isEmpty() ? line : QStringLiteral("<a href=\"toggle\">%1</a>").arg(line));
    }
    // Without a complete seller template the seller is filled in once, in the preferences.
    const qsizetype complete = m_form->completeSellerTemplatesCount();
    if (complete == 0)
        lines.prepend(tr("Brak kompletnych danych sprzedawcy: uzupełnij nazwę, adres i NIP w Preferencjach.").toHtmlEscaped());
    m_seller->setText(lines.join(QStringLiteral("<br>")));
    {
        // The template names are rebuilt each time under a blocker, so only the user's choices
        // reach chooseSellerTemplate.
        const QSignalBlocker block(m_sellerTemplate);
        const QStringList names = m_form->sellerTemplateNames();
        m_sellerTemplate->clear();
        m_sellerTemplate->addItems(names);
        m_sellerTemplate->setCurrentIndex(m_form->selectedSellerTemplate());
    }
    // With fewer than two complete templates there is nothing to choose: the row is hidden and its
    // language warning is off.
    const bool chooser = complete >= 2;
    // The combo box's parent is the row that withMark made, which is the field widget the form
    // layout knows.
    m_partiesForm->setRowVisible(m_sellerTemplate->parentWidget(), chooser);
    m_sellerTemplate->setEnabled(m_form->sellerPopupEnabled());
    if (const QString warning = m_form->sellerLanguageWarning(); warning.isEmpty() || !chooser)
        m_sellerMark->disable();
    else
        m_sellerMark->enableWithImage(QStringLiteral("WarningIndicator"), warning);
}

void ZTDocumentFormView::applyEditability()
{
    const bool editable = m_form->documentEditable();
    const DocumentFormController::Layout layout = m_form->layout();
    // Name, address and NIP also need layout.purchaserFollowsLock, while the recipient follows the
    // lock alone.
    const bool purchaserEditable = editable && layout.purchaserFollowsLock;
    for (QWidget *w : std::initializer_list<QWidget *>{m_purchaserName, m_purchaserAddress, m_purchaserNip})
        w->setEnabled(purchaserEditable);
    m_purchaserRecipient->setEnabled(editable);
    for (QWidget *w : std::initializer_list<QWidget *>{m_issueDate, m_sellDate, m_dueDate, m_dueDatePresets, m_shortSellDate,
                                                       m_issuedIn, m_paymentType, m_language, m_issueReason, m_addItem})
        w->setEnabled(editable);
    // Remarks go read-only rather than disabled, so their text can still be selected and copied.
    m_remarks->setReadOnly(!editable);
    for (QWidget *w : std::initializer_list<QWidget *>{m_exchangeRate, m_exchangeRateTable, m_exchangeRateDate, m_splitPayment,
                                                       m_exemptionBasis})
        w->setEnabled(editable);
    // The item table is switched only on a change, since each switch also ends editing and clears
    // or recomputes the selection.
    if (editable != m_items->isEditable()) {
        if (editable)
            m_items->enableEditing();
        else
            m_items->disableEditing();
    }
    m_currency->setEnabled(editable && layout.currencyChangeable);
    m_marginProcedure->setEnabled(editable);
    // The number is framed and editable only for an editable document with its own number; the
    // numbering list is enabled in exactly the opposite case of an editable document.
    m_number->setReadOnly(!(editable && m_form->document()->useCustomDocumentID()));
    m_number->setFrame(editable && m_form->document()->useCustomDocumentID());
    m_customNumber->setEnabled(m_form->customNumberSwitchEnabled());
    m_numbering->setEnabled(editable && !m_form->document()->useCustomDocumentID());
    // The issue button appears only on drafts and works only while the document is editable.
    m_issue->setVisible(m_form->document()->isDraft());
    m_issue->setEnabled(editable);
}

void ZTDocumentFormView::validateFields()
{
    ZTDocument *document = m_form->document();
    // Each field is checked against the document property of the given name, and the result
    // appears on the field's mark.
    m_issueDate->validation().validateForObjectValue(document, QStringLiteral("issueDate"));
    m_sellDate->validation().validateForObjectValue(document, QStringLiteral("sellDate"));
    m_dueDate->validation().validateForObjectValue(document, QStringLiteral("dueDate"));
    m_issuedIn->validation().validateForObjectValue(document, QStringLiteral("issuedIn"));
    m_number->validation().validateForObjectValue(document, QStringLiteral("documentID"));
    if (m_form->layout().issueReason)
        m_issueReason->validation().validateForObjectValue(document, QStringLiteral("issueReason"));
    const ZTPurchaser *purchaser = m_purchaser->purchaser();
    // A new document's empty purchaser is no mistake yet: its fields are checked once the
    // purchaser was typed or chosen, or the document was to be issued.
    if (!purchaser || !m_purchaserChecked)
        return;
    m_purchaserName->validation().validateForObjectValue(purchaser, QStringLiteral("name"));
    // On a simplified invoice the NIP and address marks are cleared, so marks from a check made
    // earlier do not stay.
    if (m_purchaser->checksNipAndAddress()) {
        m_purchaserNip->validation().validateForObjectValue(purchaser, QStringLiteral("nip"));
        m_purchaserAddress->validation().validateForObjectValue(purchaser, QStringLiteral("address"));
    } else {
        m_purchaserNip->validation().clear();
        m_purchaserAddress->validation().clear();
    }
}

bool ZTDocumentFormView::eventFilter(QObject *watched, QEvent *event)
{
    // Only key presses and shortcut overrides matter; every other event passes untouched.
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
        return false;
    auto *widget = qobject_cast<QWidget *>(watched);
    // A question or message over the form keeps its keys.
    if (!widget || !isVisible() || QApplication::activeModalWidget())
        return false;
    // The form's fields, and the pop-ups they open (a completion list is a window of its own).
    bool inForm = false;
    // Climbs the parent chain from the widget that has the event until it reaches this view, or
    // runs out.
    for (const QWidget *w = widget; w && !inForm; w = w->parentWidget())
        inForm = w == this;
    // A cell editor closed by Escape can leave no widget with the keyboard: the window then gets
    // the keys, and while the form is shown they are still the form's.
    if (!inForm && !(widget == window() && !QApplication::focusWidget()))
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    // Ctrl with Return or the keypad Enter issues, and Alt+Y adds a line; every other key passes
    // on.
    const bool issueKeys = (key->modifiers() & Qt::ControlModifier)
        && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter);
    const bool addLineKeys = (key->modifiers() & Qt::AltModifier) && key->key() == Qt::Key_Y;
    if (!issueKeys && !addLineKeys)
        return false;
    // The override only says the key is the form's; the press does the work.
    if (event->type() == QEvent::ShortcutOverride) {
        // Accepting the override makes Qt deliver the key as a press, which then reaches this
        // filter again.
        event->accept();
        return true;
    }
    // Alt+Y adds a line only while the add button is shown and enabled, so it follows the layout
    // and the lock.
    if (issueKeys)
        issue();
    else if (m_addItem->isVisible() && m_addItem->isEnabled())
        m_addItem->click();
    return true;
}

void ZTDocumentFormView::commitEdits()
{
    // The open cell editor is closed and every number field commits, so that values still being
    // typed reach the document.
    m_items->endEditing();
    for (ZTNumberField *number : findChildren<ZTNumberField *>())
        number->commit();
}

void ZTDocumentFormView::issue()
{
    ZTLOG(QStringLiteral("issue asked for %1 %2").arg(document()->titelizeDocumentKind(), document()->documentID()));
    // Asking to issue turns purchaser validation on, so a failed issue shows the purchaser's
    // marks.
    m_purchaserChecked = true;
    // What is being typed counts: the field's edit is taken before the document issues.
    commitEdits();
    // The edits are committed first, so the document issues with what is on screen, and refresh
    // then redraws the result.
    m_form->issueDocument();
    refresh();
}

void ZTDocumentFormView::openSettlement()
{
    // Only margin invoices have a settlement, and an already open sheet, a child of this view,
    // blocks opening a second one.
    if (!m_form->isMarginInvoiceDocument() || findChild<ZTDocumentSettlementSheet *>())
        return;
    emit endItemEditingRequested();
    auto *sheet = new ZTDocumentSettlementSheet(m_actions, m_form->document(), m_form->documentEditable(), this);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    // The sheet deletes itself when closed, and its finish redraws the form with any settlement
    // change.
    connect(sheet, &QDialog::finished, this, &ZTDocumentFormView::refresh);
    sheet->open();
}

void ZTDocumentFormView::focusFirstField()
{
    // The purchaser name is disabled when the purchaser is locked, so the keyboard goes to the
    // issue date instead.
    if (m_purchaserName->isEnabled())
        m_purchaserName->setFocus();
    else
        m_issueDate->setFocus();
}

// ---- questions as window-modal message boxes

void ZTDocumentFormView::ask(const ZTActionQuestion &question, int defaultButton, std::function<void(int)> answered,
                             const QString &suppressText, std::function<void(bool)> suppressToggled)
{
    // The box deletes itself when closed, and window modality blocks only this window while the
    // callback waits.
    auto *box = new QMessageBox(QMessageBox::Question, question.title, question.text, QMessageBox::NoButton, this);
    box->setObjectName(QStringLiteral("FormQuestion"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    QList<QAbstractButton *> buttons;
    for (const QString &title : question.buttons)
        buttons << box->addButton(title, buttons.isEmpty() ? QMessageBox::AcceptRole : QMessageBox::RejectRole);
    if (!buttons.isEmpty()) {
        // An out-of-range defaultButton falls back to the first button through QList::value. The
        // last button answers Escape.
        box->setDefaultButton(qobject_cast<QPushButton *>(buttons.value(defaultButton, buttons.first())));
        box->setEscapeButton(buttons.last());
    }
    if (!suppressText.isEmpty()) {
        auto *check = new QCheckBox(suppressText, box);
        box->setCheckBox(check);
        // The optional check box reports each toggle at once, not only when the box closes.
        if (suppressToggled)
            connect(check, &QCheckBox::toggled, box, suppressToggled);
    }
    connect(box, &QMessageBox::finished, this, [box, buttons, answered] {
        // answered gets the index of the clicked button, or the last index when none matches. For
        // example, with buttons A, B and C, Escape clicks C and gives 2. With no buttons at all it
        // gives -1.
        const qsizetype index = buttons.indexOf(box->clickedButton());
        answered(index < 0 ? int(buttons.size()) - 1 : int(index));
    });
    box->open();
}

void ZTDocumentFormView::inform(const QString &title, const QString &text, const QString &button, std::function<void()> closed)
{
    // A single accept button closes the box, and closed runs only when one was given.
    auto *box = new QMessageBox(QMessageBox::Warning, title, text, QMessageBox::NoButton, this);
    box->setObjectName(QStringLiteral("FormMessage"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    box->setDefaultButton(box->addButton(button, QMessageBox::AcceptRole));
    connect(box, &QMessageBox::finished, this, [closed] {
        if (closed)
            closed();
    });
    box->open();
}
