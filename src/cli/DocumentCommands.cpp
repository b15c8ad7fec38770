// document create / show / derive / issue / mark / delete / set: sales documents of the
// active company, through the same operations and the same save as the window.
#include "CliCalendar.h"
#include "CliFields.h"
#include "CliSession.h"
#include "DocumentJson.h"

#include "app/ZTAppController.h"
#include "app/ZTDocumentActions.h"
#include "integrations/ZTNbpExchangeRates.h"
#include "model/ZTCustomer.h"
#include "model/ZTDocument.h"
#include "model/ZTDocumentItem.h"
#include "model/ZTDocumentManager.h"
#include "model/ZTDocumentVatRateSummary.h"
#include "model/ZTDocumentVatRateSummaryItem.h"
#include "model/ZTOrderItem.h"
#include "model/ZTPartyManagers.h"
#include "model/ZTPurchaser.h"
#include "model/ZTSeller.h"
#include "model/ZTSettlementItem.h"
#include "model/ZTVatRateWithDescription.h"
#include "model/ZTCompanyContext.h"
#include "model/ZTVatRatesManager.h"
#include "numbering/ZTDocumentSmartSequencer.h"
#include "platform/SettingsStore.h"
#include "platform/ManagedObjectContext.h"
#include "platform/NamedException.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>

#include <cstdio>
#include <optional>

namespace {

using InputError = CliInputError;

// ---- reading the description

QJsonObject readDescription(const QString &path)
{
    // Only names the description "Opis dokumentu" in the refusal of an unreadable or non-object
    // file.
    return readJsonObject(path, QStringLiteral("Opis dokumentu"));
}

std::optional<Decimal> decimalField(const QJsonObject &object, const QString &key)
{
    // The key serves both as the JSON lookup and as the field named in a refusal; absent and null
    // give none.
    return jsonDecimal(object.value(key), key);
}

QDateTime dateField(const QJsonObject &object, const QString &key)
{
    // A value that is not a string reads as empty text and so fails as an invalid date.
    const QString text = object.value(key).toString();
    const QDate date = QDate::fromString(text, Qt::ISODate);
    if (!date.isValid())
        throw InputError{QStringLiteral("Pole „%1” nie zawiera daty w postaci RRRR-MM-DD.").arg(key)};
    // The day is stored at 12:00 local time; the time of day never comes from the input, and
    // reading the date back in local time gives the day given.
    return QDateTime(date, QTime(12, 0));
}

ZTVatRateWithDescription rateField(ZTDocument *document, const QJsonObject &fields, int index)
{
    // The prefix "Pozycja N: " makes a refused rate name its line, with N counted from 1.
    return cliVatRate(*document->managedObjectContext(), fields.value(QStringLiteral("vatRate")),
                      QStringLiteral("Pozycja %1: ").arg(index));
}

// ---- the fields a description may hold; any other is refused before anything changes

const QStringList &descriptionKeys()
{
    // The top-level keys a description may carry; refuseUnknownFields checks against this list
    // before applyDescription changes anything.
    static const QStringList keys{
        QStringLiteral("kind"), QStringLiteral("issueDate"), QStringLiteral("sellDate"), QStringLiteral("dueDate"),
        QStringLiteral("customer"), QStringLiteral("purchaser"), QStringLiteral("docIDSequencer"),
        QStringLiteral("documentID"), QStringLiteral("useCustomDocumentID"), QStringLiteral("currency"),
        QStringLiteral("paymentType"), QStringLiteral("remarks"), QStringLiteral("secondLanguage"),
        QStringLiteral("exchangeRate"), QStringLiteral("exchangeRateTable"), QStringLiteral("exchangeRateDate"),
        QStringLiteral("splitPayment"), QStringLiteral("vatExemptionBasis"), QStringLiteral("ksefNumber"),
        QStringLiteral("issueReason"), QStringLiteral("marginInvoiceProcedure"), QStringLiteral("settlementItems"),
        QStringLiteral("items"), QStringLiteral("order")};
    return keys;
}

QStringList itemKeys(bool corrected)
{
    // Keys common to ordinary and corrected lines; the last key depends on which kind of line it
    // is.
    QStringList keys{QStringLiteral("name"),     QStringLiteral("quantity"), QStringLiteral("netPrice"),
                     QStringLiteral("grossPrice"), QStringLiteral("vatRate"), QStringLiteral("discount"),
                     QStringLiteral("unitName"), QStringLiteral("pkwiu")};
    // A corrected line is named by its position; the annex-15 mark stays the original line's.
    keys << (corrected ? QStringLiteral("position") : QStringLiteral("splitPaymentGoods"));
    return keys;
}

// The purchaser's fields that are printed and set, of those its entity has.
QStringList purchaserKeys(const ManagedObject *purchaser)
{
    // Only those keys of partyKeys() that the purchaser's entity has an attribute for; with a null
    // purchaser the list is empty and every purchaser field is refused.
    QStringList keys;
    for (const QString &key : partyKeys()) {
        if (purchaser && purchaser->entity().attribute(key))
            keys << key;
    }
    return keys;
}

void refuseUnknownFields(const QJsonObject &description, const ZTDocument *document)
{
    // Checked in this order: top level, purchaser, lines, settlement lines, order lines. The first
    // unknown key found throws, so one run reports one key.
    cliRefuseUnknownFields(description, descriptionKeys());
    const QJsonValue purchaser = description.value(QStringLiteral("purchaser"));
    if (purchaser.isObject())
        cliRefuseUnknownFields(purchaser.toObject(), purchaserKeys(document->purchaser()), QString(),
                               QStringLiteral("pole kontrahenta"));
    // Entries that are not objects are skipped here and left for the apply functions to refuse;
    // the prefix's %1 gets the entry's position, counted from 1.
    const auto refuseInList = [](const QJsonValue &list, const QStringList &known, const QString &prefix) {
        int index = 0;
        for (const QJsonValue &entry : list.toArray()) {
            ++index;
            if (entry.isObject())
                cliRefuseUnknownFields(entry.toObject(), known, prefix.arg(index));
        }
    };
    // A corrective invoice's lines accept "position" instead of "splitPaymentGoods".
    refuseInList(description.value(QStringLiteral("items")), itemKeys(document->isCorrectiveInvoice()),
                 QStringLiteral("Pozycja %1: "));
    refuseInList(description.value(QStringLiteral("settlementItems")),
                 {QStringLiteral("name"), QStringLiteral("description"), QStringLiteral("purchaseInvoice"),
                  QStringLiteral("grossValue")},
                 QStringLiteral("Pozycja rozliczenia %1: "));
    refuseInList(description.value(QStringLiteral("order")),
                 {QStringLiteral("name"), QStringLiteral("unitName"), QStringLiteral("quantity"),
                  QStringLiteral("netPrice"), QStringLiteral("vatRate")},
                 QStringLiteral("Pozycja zamówienia %1: "));
}

void applyParty(ManagedObject *party, const QJsonObject &fields)
{
    // Every value must be text or null, and null clears the attribute.
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        if (!it.value().isString() && !it.value().isNull())
            throw InputError{QStringLiteral("Pole kontrahenta „%1” musi być tekstem.").arg(it.key())};
        // The JSON key is used as the attribute name, which refuseUnknownFields has already
        // matched against the purchaser entity's attributes.
        party->setValue(it.key(), it.value().isNull() ? QVariant() : QVariant(it.value().toString()));
    }
}

void applyItems(ZTDocument *document, const QJsonArray &items)
{
    // All editable lines are deleted first, so the given array replaces them and an empty array
    // leaves none. A refusal later in the loop throws before savedDocument, so no save follows.
    for (ZTDocumentItem *old : document->editableItems())
        document->deleteItem(old);
    int index = 0;
    for (const QJsonValue &value : items) {
        ++index;
        const QJsonObject fields = value.toObject();
        const QString name = fields.value(QStringLiteral("name")).toString();
        // A non-object entry yields empty fields and so an empty name; both cases get the same
        // refusal.
        if (!value.isObject() || name.trimmed().isEmpty())
            throw InputError{QStringLiteral("Pozycja %1 nie ma nazwy.").arg(index)};
        std::optional<Decimal> net = decimalField(fields, QStringLiteral("netPrice"));
        std::optional<Decimal> gross = decimalField(fields, QStringLiteral("grossPrice"));
        // At most one price may be given; with none, the price comes from a catalogue product
        // below.
        if (net && gross)
            throw InputError{QStringLiteral("Pozycja %1 musi mieć albo cenę netto, albo cenę brutto.").arg(index)};
        // As in the item table: a catalogue product of that name is taken over with its price in
        // the document's currency; the given fields then apply.
        ZTDocumentItem *item = ZTDocumentActions::addLineNamed(document, name);
        if (!net && !gross) {
            // Without either price, the line must have come from a catalogue product with a
            // positive price slot in its currency. The stored price is then taken in the basis the
            // line already uses.
            if (!item->baseProduct() || item->slotForCurrency(item->selectedCurrency()) <= 0)
                throw InputError{QStringLiteral("Pozycja %1 musi mieć albo cenę netto, albo cenę brutto.").arg(index)};
            if (item->grossBasedValues())
                gross = item->storedGrossPrice();
            else
                net = item->storedNetPrice();
        }
        if (fields.contains(QStringLiteral("vatRate")))
            item->setVatRateWithDescription(rateField(document, fields, index));
        // A missing or null quantity means 1.
        item->setQuantity(decimalField(fields, QStringLiteral("quantity")).value_or(Decimal(1)));
        if (fields.contains(QStringLiteral("discount")))
            item->setDiscount(decimalField(fields, QStringLiteral("discount")));
        if (fields.contains(QStringLiteral("unitName")))
            item->setUnitName(fields.value(QStringLiteral("unitName")).toString());
        if (fields.contains(QStringLiteral("pkwiu")))
            item->setPkwiu(fields.value(QStringLiteral("pkwiu")).toString());
        if (fields.contains(QStringLiteral("splitPaymentGoods")))
            item->setSplitPaymentGoods(fields.value(QStringLiteral("splitPaymentGoods")).toBool());
        // A bill keeps one price: the gross one when given, otherwise the net one. For example,
        // {"grossPrice": 123} gives a bill price of 123, and {"netPrice": 100} gives 100.
        if (document->isBill()) {
            // A bill has one price, without VAT.
            item->setBillPrice(gross ? gross : net);
        } else if (gross) {
            item->setGrossPriceWithGrossBaseMarker({gross, true});
        } else if (Error refused; !item->setTypedNetPrice(*net, refused)) {
            throw InputError{QStringLiteral("Pozycja %1: %2").arg(index).arg(refused.message())};
        }
    }
}

// On a corrective invoice the lines are the corrected ones: each entry names a line by its
// "position" and changes only the fields it gives; the original and difference lines follow.
void applyCorrectedItems(ZTDocument *document, const QJsonArray &items)
{
    int index = 0;
    for (const QJsonValue &value : items) {
        ++index;
        const QJsonObject fields = value.toObject();
        const int position = fields.value(QStringLiteral("position")).toInt(0);
        ZTDocumentItem *item = nullptr;
        for (ZTDocumentItem *corrected : document->correctedDocumentItems()) {
            if (corrected->position() == position)
                item = corrected;
        }
        // Entries that are not objects are refused here too, with the same message as an unmatched
        // position.
        if (!value.isObject() || !item)
            throw InputError{QStringLiteral("Pozycja %1 nie wskazuje korygowanej pozycji (pole „position”).").arg(index)};
        if (fields.contains(QStringLiteral("name")))
            item->setName(fields.value(QStringLiteral("name")).toString());
        if (fields.contains(QStringLiteral("vatRate")))
            item->setVatRateWithDescription(rateField(document, fields, index));
        // A null quantity sets 0 here, unlike the 1 that applyItems uses for a missing one.
        if (fields.contains(QStringLiteral("quantity")))
            item->setQuantity(decimalField(fields, QStringLiteral("quantity")).value_or(Decimal(0)));
        if (fields.contains(QStringLiteral("discount")))
            item->setDiscount(decimalField(fields, QStringLiteral("discount")));
        if (fields.contains(QStringLiteral("unitName")))
            item->setUnitName(fields.value(QStringLiteral("unitName")).toString());
        if (fields.contains(QStringLiteral("pkwiu")))
            item->setPkwiu(fields.value(QStringLiteral("pkwiu")).toString());
        // When both prices are given, the gross one wins and the net one is not read.
        if (fields.contains(QStringLiteral("grossPrice")))
            item->setGrossPriceWithGrossBaseMarker({decimalField(fields, QStringLiteral("grossPrice")), true});
        else if (const std::optional<Decimal> net = decimalField(fields, QStringLiteral("netPrice"))) {
            if (Error refused; !item->setTypedNetPrice(*net, refused))
                throw InputError{QStringLiteral("Pozycja %1: %2").arg(index).arg(refused.message())};
        }
    }
    // The difference lines are recalculated once, after every corrected line has taken its
    // changes.
    document->recalculateDifferences();
}

// A procedure by its code ("towaryuzywane") or its name ("Towary używane").
void applyMarginProcedure(ZTDocument *document, const QString &text)
{
    if (!document->isMarginInvoice())
        throw InputError{QStringLiteral("Procedurę marży podaje się tylko na fakturze marży.")};
    const QMap<QString, QString> procedures = ZTSeller::marginProcedures();
    // A text found among the map's keys is replaced by its value; any other text goes unchanged to
    // chooseMarginProcedure, and a refusal lists the map's values.
    const QString code = procedures.value(text, text);
    if (!document->chooseMarginProcedure(code))
        throw InputError{QStringLiteral("Nieznana procedura marży „%1”. Dostępne: %2.")
                             .arg(text, procedures.values().join(QStringLiteral(", ")))};
}

// The purchases behind a margin invoice, replacing those it had, in the order given.
void applySettlementItems(ZTDocument *document, const QJsonArray &items)
{
    // Existing settlement lines are deleted first; new ones get positions 1, 2, 3… in array order,
    // not from any field of the entry.
    for (ZTSettlementItem *old : document->positionedSettlementItems())
        document->deleteSettlementItem(old);
    int index = 0;
    for (const QJsonValue &value : items) {
        ++index;
        const QJsonObject fields = value.toObject();
        if (!value.isObject())
            throw InputError{QStringLiteral("Pozycja rozliczenia %1 musi być obiektem.").arg(index)};
        // grossValue is required; name, description and purchaseInvoice default to empty text when
        // absent.
        const std::optional<Decimal> gross = decimalField(fields, QStringLiteral("grossValue"));
        if (!gross)
            throw InputError{QStringLiteral("Pozycja rozliczenia %1 nie ma wartości zakupu brutto („grossValue”).").arg(index)};
        ZTSettlementItem *item = document->addNewSettlementItem();
        item->setPosition(index);
        item->setName(fields.value(QStringLiteral("name")).toString());
        item->setItemDescription(fields.value(QStringLiteral("description")).toString());
        item->setPurchaseInvoice(fields.value(QStringLiteral("purchaseInvoice")).toString());
        item->setGrossValue(gross);
    }
}

// The order an advance invoice is paid on, replacing the one it had, in the order given.
void applyOrder(ZTDocument *document, const QJsonValue &order)
{
    // Unlike the other list fields, order checks the document kind and the array shape itself,
    // inside this function.
    if (!document->isAdvanceInvoice())
        throw InputError{QStringLiteral("Zamówienie podaje się tylko na fakturze zaliczkowej.")};
    if (!order.isArray())
        throw InputError{QStringLiteral("Pole „order” musi być tablicą pozycji zamówienia.")};
    // The old order is cleared only after the kind and the array shape pass.
    document->clearOrder();
    int index = 0;
    for (const QJsonValue &value : order.toArray()) {
        ++index;
        const QJsonObject fields = value.toObject();
        const QString name = fields.value(QStringLiteral("name")).toString();
        if (!value.isObject() || name.trimmed().isEmpty())
            throw InputError{QStringLiteral("Pozycja zamówienia %1 nie ma nazwy.").arg(index)};
        const std::optional<Decimal> net = decimalField(fields, QStringLiteral("netPrice"));
        if (!net)
            throw InputError{QStringLiteral("Pozycja zamówienia %1 nie ma ceny netto („netPrice”).").arg(index)};
        const std::optional<Decimal> quantity = decimalField(fields, QStringLiteral("quantity"));
        // A quantity, when given, must be positive: 0 or -2 are refused, while an absent or null
        // quantity becomes 1.
        if (quantity && quantity->sign() <= 0)
            throw InputError{QStringLiteral("Pozycja zamówienia %1 musi mieć ilość większą od zera.").arg(index)};
        ZTOrderItem *item = document->addNewOrderItem();
        item->setPosition(index);
        item->setName(name);
        item->setUnitName(fields.value(QStringLiteral("unitName")).toString());
        item->setQuantity(quantity.value_or(Decimal(1)));
        item->setNetPrice(net);
        // Without vatRate the line takes the company's default rate.
        if (fields.contains(QStringLiteral("vatRate")))
            item->setVatRateWithDescription(cliVatRate(*document->managedObjectContext(),
                                                       fields.value(QStringLiteral("vatRate")),
                                                       QStringLiteral("Pozycja zamówienia %1: ").arg(index)));
        else
            item->setVatRateWithDescription(ZTCompanyContext::of(*document->managedObjectContext()).vatRates().defaultVatRateWithDescription());
    }
}

void applyDescription(ZTDocument *document, const QJsonObject &description, CliSession &session)
{
    ZTAppController &controller = session.controller();
    const auto has = [&](const char *key) { return description.contains(QString::fromLatin1(key)); };
    // The order of these steps matters: the issue date resets the default due days, the customer
    // comes next, and an explicit dueDate later on overrides both.
    if (has("issueDate")) {
        document->setIssueDate(dateField(description, QStringLiteral("issueDate")));
        // The due date follows the issue date unless the description or the customer says else.
        document->setDefaultDueDays();
    }
    if (has("sellDate"))
        document->setSellDate(dateField(description, QStringLiteral("sellDate")));
    if (has("customer")) {
        const QString name = description.value(QStringLiteral("customer")).toString();
        // The customer is looked up by name through the customer manager; no match is refused.
        ZTCustomer *customer = controller.customerManager().findWithName(name);
        if (!customer)
            throw InputError{QStringLiteral("Nie ma kontrahenta o nazwie „%1”.").arg(name)};
        ZTDocumentActions::takeCustomer(document, customer);
    }
    if (has("purchaser")) {
        if (!description.value(QStringLiteral("purchaser")).isObject())
            throw InputError{QStringLiteral("Pole „purchaser” musi być obiektem.")};
        applyParty(document->purchaser(), description.value(QStringLiteral("purchaser")).toObject());
    }
    if (has("dueDate"))
        document->setDueDate(dateField(description, QStringLiteral("dueDate")));
    // The sequencer must exist as a stored object, must not be removed, and must serve the
    // document's own kind; otherwise the reference is refused.
    if (has("docIDSequencer")) {
        const QString ref = description.value(QStringLiteral("docIDSequencer")).toString();
        auto *sequencer = dynamic_cast<ZTDocumentSmartSequencer *>(
            session.findObject(QStringLiteral("DocumentSmartSequencer"), ref));
        if (!sequencer || sequencer->removed() || sequencer->documentKind() != document->documentKind())
            throw InputError{QStringLiteral("Nie ma numeracji %1 dla tego rodzaju dokumentu.").arg(ref)};
        document->setDocIDSequencer(sequencer);
    }
    // A number typed by hand replaces the proposals; "useCustomDocumentID": false returns to them.
    if (has("documentID")) {
        const QString typed = description.value(QStringLiteral("documentID")).toString();
        // An empty number is refused rather than clearing the custom number.
        if (typed.isEmpty())
            throw InputError{QStringLiteral("Dokument musi mieć numer")};
        document->setUseCustomDocumentID(true);
        document->setDocumentID(typed);
    }
    // toBool(true) means only a JSON false returns to the proposals; a non-boolean value changes
    // nothing. Because this runs after documentID, giving both with false undoes the custom flag
    // just set.
    if (has("useCustomDocumentID") && !description.value(QStringLiteral("useCustomDocumentID")).toBool(true))
        document->setUseCustomDocumentID(false);
    if (has("currency"))
        document->setCurrency(description.value(QStringLiteral("currency")).toString());
    if (has("paymentType"))
        document->setPaymentType(description.value(QStringLiteral("paymentType")).toString());
    if (has("remarks"))
        document->setRemarks(description.value(QStringLiteral("remarks")).toString());
    if (has("secondLanguage")) {
        // Anything but the numbers 0 and 1 is refused; a non-number reads as -1.
        const int language = description.value(QStringLiteral("secondLanguage")).toInt(-1);
        if (language != 0 && language != 1)
            throw InputError{QStringLiteral("Drugi język to 0 (brak) albo 1 (angielski).")};
        document->setDocumentSecondLanguage(language);
    }
    // The text "nbp" asks for the proposed rate. Any other value goes through decimalField, where
    // null clears the rate and a rate of 0 or below is refused.
    if (has("exchangeRate") && description.value(QStringLiteral("exchangeRate")).toString() == QStringLiteral("nbp")) {
        // The rate proposed from the NBP table of the last business day before the sale.
        const ZTCompanyContext &company = ZTCompanyContext::of(*document->managedObjectContext());
        ZTNbpExchangeRates rates = ZTNbpExchangeRates::forSettings(company.settings(), company.folder());
        Error error;
        if (!rates.proposeRateForDocument(*document, error))
            throw InputError{error.message()};
    } else if (has("exchangeRate")) {
        const std::optional<Decimal> rate = decimalField(description, QStringLiteral("exchangeRate"));
        if (rate && rate->sign() <= 0)
            throw InputError{QStringLiteral("Kurs waluty musi być większy od zera.")};
        document->setExchangeRate(rate);
    }
    if (has("exchangeRateTable"))
        document->setExchangeRateTable(description.value(QStringLiteral("exchangeRateTable")).toString());
    // null clears the exchange-rate date; any other value must be a RRRR-MM-DD text.
    if (has("exchangeRateDate"))
        document->setExchangeRateDate(description.value(QStringLiteral("exchangeRateDate")).isNull()
                                          ? QDateTime()
                                          : dateField(description, QStringLiteral("exchangeRateDate")));
    if (has("splitPayment"))
        document->chooseSplitPayment(description.value(QStringLiteral("splitPayment")).toBool());
    if (has("vatExemptionBasis"))
        document->setVatExemptionBasis(description.value(QStringLiteral("vatExemptionBasis")).toString());
    if (has("ksefNumber")) {
        // The number is trimmed, and an empty one clears it. A non-empty number must first pass
        // checkKsefNumberOfDocument, so a malformed one on a draft reports the format; it is then
        // accepted only on an issued document.
        const QString number = description.value(QStringLiteral("ksefNumber")).toString().trimmed();
        QString message;
        if (!number.isEmpty() && !document->checkKsefNumberOfDocument(number, &message))
            throw InputError{message};
        if (!number.isEmpty() && document->isDraft())
            throw InputError{QStringLiteral("Numer KSeF nadaje się wystawionej fakturze, nie szkicowi.")};
        document->setKsefNumber(number);
    }
    if (has("issueReason")) {
        if (!document->isCorrectiveInvoice())
            throw InputError{QStringLiteral("Przyczynę korekty podaje się tylko na fakturze korygującej.")};
        document->setIssueReason(description.value(QStringLiteral("issueReason")).toString());
    }
    // The procedure before the lines: a new line takes the rate the procedure requires.
    if (has("marginInvoiceProcedure"))
        applyMarginProcedure(document, description.value(QStringLiteral("marginInvoiceProcedure")).toString());
    if (has("settlementItems")) {
        if (!document->isMarginInvoice())
            throw InputError{QStringLiteral("Rozliczenie zakupów ma tylko faktura marża.")};
        if (!description.value(QStringLiteral("settlementItems")).isArray())
            throw InputError{QStringLiteral("Pole „settlementItems” musi być tablicą pozycji rozliczenia.")};
        applySettlementItems(document, description.value(QStringLiteral("settlementItems")).toArray());
    }
    if (has("order"))
        applyOrder(document, description.value(QStringLiteral("order")));
    // A corrective invoice edits its corrected lines by position; any other document has its lines
    // replaced.
    if (has("items")) {
        if (!description.value(QStringLiteral("items")).isArray())
            throw InputError{QStringLiteral("Pole „items” musi być tablicą pozycji.")};
        if (document->isCorrectiveInvoice())
            applyCorrectedItems(document, description.value(QStringLiteral("items")).toArray());
        else
            applyItems(document, description.value(QStringLiteral("items")).toArray());
    }
    // Every line is recalculated at the end, whatever the description held.
    document->recalculateAllItems();
}

// ---- saving

CliResult savedDocument(CliSession &session, ZTDocument *document)
{
    // Saves through the session and prints the document as JSON only when the save succeeds.
    Error error;
    if (!session.save(error))
        return CliResult::failed(error);
    return CliResult::ok(documentJson(document));
}

// ---- commands

CliResult create(const QStringList &arguments)
{
    QStringList args = arguments;
    QString path;
    // --json is required and no other argument may remain.
    if (!takeJsonOption(args, path) || !args.isEmpty())
        return CliResult::badUsage();
    return cliGuarded([&] {
        const QJsonObject description = readDescription(path);
        // An absent kind means an invoice. The kind is checked before the session opens, so an
        // unknown one touches no data.
        const int kind = description.value(QStringLiteral("kind")).toInt(ZTDocument::kKindInvoice);
        if (!ZTDocument::isValidKind(kind))
            throw InputError{QStringLiteral("Nieznany rodzaj dokumentu %1.").arg(kind)};
        CliSession session;
        // The draft is made before the unknown-field check because the allowed purchaser and line
        // keys depend on it; a refusal afterwards throws before the save.
        ZTDocument *document = session.actions().newDraft(kind);
        refuseUnknownFields(description, document);
        applyDescription(document, description, session);
        return savedDocument(session, document);
    });
}

CliResult set(const QStringList &arguments)
{
    QStringList args = arguments;
    QString path;
    DocumentRefFilter filter;
    // Needs --json, optional --kind/--year, and exactly the document reference left over.
    if (!takeJsonOption(args, path) || !takeDocumentRefFilter(args, filter) || args.size() != 1)
        return CliResult::badUsage();
    return cliGuarded([&] {
        const QJsonObject description = readDescription(path);
        CliSession session;
        // The document is found before the description is checked, because the allowed keys depend
        // on it.
        ZTDocument *document = session.findDocument(args.first(), filter);
        refuseUnknownFields(description, document);
        // Changing an issued document is the window's unlocking; recording the number KSeF gave
        // it changes nothing that was issued.
        if (!document->isDraft() && QStringList(description.keys()) != QStringList{QStringLiteral("ksefNumber")}) {
            // Unlocking goes through the document actions, whose refusal is returned as the
            // command's failure.
            const ZTActionOutcome unlocked = session.actions().unlockForEditing(document);
            if (!unlocked.done())
                return CliResult::failed(unlocked.error);
        }
        // The new kind is set before the other fields, so they are applied to the document in that
        // kind.
        if (description.contains(QStringLiteral("kind")))
            document->setValidDocumentKind(description.value(QStringLiteral("kind")).toInt(0));
        applyDescription(document, description, session);
        return savedDocument(session, document);
    });
}

CliResult show(const QStringList &arguments)
{
    QStringList args = arguments;
    DocumentRefFilter filter;
    // Option errors are checked first, with their own message, before the argument count.
    if (!takeDocumentRefFilter(args, filter))
        return CliResult::badUsage(QStringLiteral("--kind and --year need a number"));
    if (args.size() != 1)
        return CliResult::badUsage();
    return cliGuarded([&] {
        // Reading use, so this works beside the window and never saves.
        CliSession session(CliSession::Use::Reading);
        ZTDocument *document = session.findDocument(args.first(), filter);
        // A draft without seller data shows the default seller's, as the window's form does; it
        // takes them for good when it is issued.
        document->takeSellerFromDefaultTemplateIfEmpty();
        return CliResult::ok(documentJson(document));
    });
}

CliResult derive(const QStringList &arguments)
{
    QStringList args = arguments;
    DocumentRefFilter filter;
    if (!takeDocumentRefFilter(args, filter))
        return CliResult::badUsage(QStringLiteral("--kind and --year need a number"));
    // After --kind/--year are removed, exactly REF --as WAY must remain.
    if (args.size() != 3 || args.at(1) != QStringLiteral("--as"))
        return CliResult::badUsage();
    // Each --as word maps to one ZTDerivedDraft; the map is built once.
    static const QMap<QString, ZTDerivedDraft> ways{{QStringLiteral("copy"), ZTDerivedDraft::Copy},
                                                    {QStringLiteral("corrective"), ZTDerivedDraft::Corrective},
                                                    {QStringLiteral("advance"), ZTDerivedDraft::Advance},
                                                    {QStringLiteral("final"), ZTDerivedDraft::Final},
                                                    {QStringLiteral("invoice"), ZTDerivedDraft::InvoiceFromProforma},
                                                    {QStringLiteral("advance-from-proforma"),
                                                     ZTDerivedDraft::AdvanceFromProforma}};
    // An unknown WAY is a usage error, returned before any session opens.
    if (!ways.contains(args.at(2)))
        return CliResult::badUsage(QStringLiteral("--as takes one of copy, corrective, advance, final, invoice, "
                                                  "advance-from-proforma"));
    return cliGuarded([&] {
        CliSession session;
        // findDocument throws for an unknown reference before derive is called.
        const ZTActionOutcome derived = session.actions().derive(session.findDocument(args.first(), filter),
                                                                 ways.value(args.at(2)));
        if (!derived.done())
            return CliResult::failed(derived.error);
        // On success the new draft is printed, not the source document.
        return CliResult::ok(documentJson(derived.document));
    });
}

CliResult issue(const QStringList &arguments)
{
    QStringList args = arguments;
    DocumentRefFilter filter;
    if (!takeDocumentRefFilter(args, filter))
        return CliResult::badUsage(QStringLiteral("--kind and --year need a number"));
    if (args.size() != 1)
        return CliResult::badUsage();
    return cliGuarded([&] {
        CliSession session;
        ZTDocument *document = session.findDocument(args.first(), filter);
        // The first attempt passes no answers.
        ZTActionOutcome issued = session.actions().issue(document);
        // A taken number is the window's question; the CLI says it and goes on.
        if (issued.question) {
            std::fprintf(stderr, "Ostrzeżenie: %s\n", issued.question->text.toUtf8().constData());
            ZTActionAnswers answers;
            answers.issueUnderDuplicateNumber = true;
            // The retry passes issueUnderDuplicateNumber = true; only one retry is made, and its
            // outcome is judged by done() like the first.
            issued = session.actions().issue(document, answers);
        }
        if (!issued.done())
            return CliResult::failed(issued.error);
        // What the checks warn about goes with the issued document, as the window shows it.
        for (const QString &warning : std::as_const(issued.warnings))
            std::fprintf(stderr, "Ostrzeżenie: %s\n", warning.toUtf8().constData());
        // The due-date event's identifier arrives with the calendar's answer, and is saved.
        cliWaitForCalendar();
        CliResult result = savedDocument(session, document);
        // Warnings are added to the printed JSON only when the save produced an object; a failed
        // save's output is left as it is.
        if (!issued.warnings.isEmpty() && result.output.isObject()) {
            QJsonObject object = result.output.toObject();
            object.insert(QStringLiteral("warnings"), QJsonArray::fromStringList(issued.warnings));
            result.output = object;
        }
        return result;
    });
}

CliResult mark(const QStringList &arguments)
{
    QStringList args = arguments;
    DocumentRefFilter filter;
    if (!takeDocumentRefFilter(args, filter))
        return CliResult::badUsage(QStringLiteral("--kind and --year need a number"));
    static const QStringList states{QStringLiteral("paid"), QStringLiteral("unpaid"), QStringLiteral("canceled"),
                                    QStringLiteral("restored")};
    // Exactly REF and one of the four states must remain.
    if (args.size() != 2 || !states.contains(args.at(1)))
        return CliResult::badUsage();
    const QString state = args.at(1);
    return cliGuarded([&] {
        CliSession session;
        ZTDocument *document = session.findDocument(args.first(), filter);
        ZTDocumentActions &actions = session.actions();
        ZTActionOutcome marked;
        // Each state maps to its own action, called with a one-document list.
        if (state == QStringLiteral("paid"))
            marked = actions.markPaid({document});
        else if (state == QStringLiteral("unpaid"))
            marked = actions.markUnpaid({document});
        else if (state == QStringLiteral("canceled"))
            marked = actions.markCanceled({document});
        else
            marked = actions.markRestored({document});
        // A cancelled document is not paid or unpaid without the user's yes, which only the
        // window asks for.
        if (marked.question)
            throw InputError{QStringLiteral("Dokument %1 jest anulowany; najpierw przywróć go poleceniem "
                                            "„document mark %1 restored”.")
                                 .arg(document->documentID())};
        if (!marked.done())
            return CliResult::failed(marked.error);
        // As in issue, the calendar's answer is awaited before the save.
        cliWaitForCalendar();
        return savedDocument(session, document);
    });
}

CliResult remove(const QStringList &arguments)
{
    QStringList args = arguments;
    DocumentRefFilter filter;
    if (!takeDocumentRefFilter(args, filter))
        return CliResult::badUsage(QStringLiteral("--kind and --year need a number"));
    if (args.size() != 1)
        return CliResult::badUsage();
    return cliGuarded([&] {
        CliSession session;
        ZTDocument *document = session.findDocument(args.first(), filter);
        // The reference and number are captured before deletion, because the answer needs them
        // after the document is gone.
        const QJsonObject deleted{{QStringLiteral("deleted"), refJson(document)},
                                  {QStringLiteral("documentID"), document->documentID()}};
        const ZTActionOutcome removed = session.actions().deleteDocuments({document});
        // The calendar is awaited whether or not the deletion succeeded; no session save is called
        // here.
        cliWaitForCalendar();
        if (!removed.done())
            return CliResult::failed(removed.error);
        // The answer is the object captured before deletion.
        return CliResult::ok(deleted);
    });
}

// Static registration of the document commands, each with its path, usage, help text and handler.
const CliCommandRegistration registration{
    {{QStringLiteral("document"), QStringLiteral("create")}, QStringLiteral("--json FILE|-"),
     QStringLiteral("creates a draft from a JSON description and prints it"), create},
    {{QStringLiteral("document"), QStringLiteral("show")}, QStringLiteral("REF"),
     QStringLiteral("prints a document with its lines, VAT summary and totals"), show},
    {{QStringLiteral("document"), QStringLiteral("derive")},
     QStringLiteral("REF --as copy|corrective|advance|final|invoice|advance-from-proforma"),
     QStringLiteral("makes a new draft from a document and prints it"), derive},
    {{QStringLiteral("document"), QStringLiteral("issue")}, QStringLiteral("REF"),
     QStringLiteral("issues a draft"), issue},
    {{QStringLiteral("document"), QStringLiteral("mark")}, QStringLiteral("REF paid|unpaid|canceled|restored"),
     QStringLiteral("changes the state of an issued document"), mark},
    {{QStringLiteral("document"), QStringLiteral("delete")}, QStringLiteral("REF"),
     QStringLiteral("deletes a document, clearing its links and its draft children"), remove},
    {{QStringLiteral("document"), QStringLiteral("set")}, QStringLiteral("REF --json FILE|-"),
     QStringLiteral("changes a document from a JSON description (items replace all lines)"), set},
};

} // namespace
