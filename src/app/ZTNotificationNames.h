/*
 * Each notification name is an inline QString constant whose text is exactly its identifier, so
 * every file that includes the header shares one object per name, and posters and listeners agree
 * by comparing text. Only names live here; the objects they carry are declared alongside in
 * ZTNotificationObjects.h.
 */
#pragma once

#include <QString>

// The names of the program's notifications, posted on the main thread through the default
// notification centre and delivered synchronously. Views never call each other: they post these.
namespace ZTNotification {

// Requests to the window controller: which content the window shows, and new documents made from a customer, a document or products.
inline const QString sidebarChangedSelection = QStringLiteral("sidebarChangedSelection");
// Each constant is compared by its full text, so changing a string changes what every listener
// matches, even when the identifier stays the same.
inline const QString switchToDocumentListForCustomer = QStringLiteral("switchToDocumentListForCustomer");
inline const QString switchToCustomerListForCustomer = QStringLiteral("switchToCustomerListForCustomer");
inline const QString switchToNewDocumentForm = QStringLiteral("switchToNewDocumentForm");
inline const QString switchToEditDocumentForm = QStringLiteral("switchToEditDocumentForm");
// From here on the names pair a document kind with its source: a document, a customer, or
// products, in parallel sets of six.
inline const QString showSimilarFormDocument = QStringLiteral("showSimilarFormDocument");
inline const QString showRegularInvoiceFormForProforma = QStringLiteral("showRegularInvoiceFormForProforma");
inline const QString showCorrectiveInvoiceFormForInvoice = QStringLiteral("showCorrectiveInvoiceFormForInvoice");
inline const QString showRegularInvoiceFormForCustomer = QStringLiteral("showRegularInvoiceFormForCustomer");
inline const QString showProformaInvoicrFormForCustomer = QStringLiteral("showProformaInvoicrFormForCustomer");
inline const QString showAdvanceInvoiceFormForCustomer = QStringLiteral("showAdvanceInvoiceFormForCustomer");
inline const QString showBillFormForCustomer = QStringLiteral("showBillFormForCustomer");
inline const QString showMarginInvoiceFormForCustomer = QStringLiteral("showMarginInvoiceFormForCustomer");
inline const QString showSimplifiedInvoiceFormForCustomer = QStringLiteral("showSimplifiedInvoiceFormForCustomer");
inline const QString showRegularInvoiceFormWithProducts = QStringLiteral("showRegularInvoiceFormWithProducts");
inline const QString showProformaInvoiceFormWithProducts = QStringLiteral("showProformaInvoiceFormWithProducts");
inline const QString showAdvanceInvoiceFormWithProducts = QStringLiteral("showAdvanceInvoiceFormWithProducts");
inline const QString showBillFormWithProducts = QStringLiteral("showBillFormWithProducts");
inline const QString showMarginInvoiceFormWithProducts = QStringLiteral("showMarginInvoiceFormWithProducts");
inline const QString showSimplifiedInvoiceFormWithProducts = QStringLiteral("showSimplifiedInvoiceFormWithProducts");

// Sidebar, list and menu coordination.
inline const QString newDocumentIssued = QStringLiteral("newDocumentIssued");
// Being plain strings, these coordination names give the compiler no check on the kind of object
// sent with them; the carried value has to be read back with ZTNotificationObject::pointer, which
// gives null for any other type.
inline const QString selectDocument = QStringLiteral("selectDocument");
inline const QString refreshSidebarView = QStringLiteral("refreshSidebarView");
inline const QString switchToDraftsDocumentList = QStringLiteral("switchToDraftsDocumentList");
inline const QString switchToCurrentDocumentList = QStringLiteral("switchToCurrentDocumentList");
inline const QString sidebarExpandAllEntries = QStringLiteral("sidebarExpandAllEntries");
inline const QString sidebarCollapseAllEntries = QStringLiteral("sidebarCollapseAllEntries");
inline const QString sidebarEverythingExpandedChanged = QStringLiteral("sidebarEverythingExpandedChanged");

// Other notifications of the program.
inline const QString refreshAccessoryView = QStringLiteral("refreshAccessoryView");
inline const QString sellerTemplatesListChanged = QStringLiteral("sellerTemplatesListChanged");
inline const QString sequencersListChanged = QStringLiteral("sequencersListChanged");
inline const QString prefsTabChanged = QStringLiteral("prefsTabChanged");
// These three keep the ZT prefix and the Notification suffix in both identifier and text, unlike
// the rest; use the constants rather than retyping them.
inline const QString ZTCurrencyDidChangeNotification = QStringLiteral("ZTCurrencyDidChangeNotification");
inline const QString ZTProductPriceTextFieldAcceptsFirstResponderNotification = QStringLiteral("ZTProductPriceTextFieldAcceptsFirstResponderNotification");
inline const QString ZTProductPriceTextFieldResignsFirstResponderNotification = QStringLiteral("ZTProductPriceTextFieldResignsFirstResponderNotification");

} // namespace ZTNotification
