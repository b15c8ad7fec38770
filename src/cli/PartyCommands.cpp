// seller / customer / product add, list, set and customer import-vcard: the registers of the
// active company (seller templates, customers, products), saved as the window saves them.
#include "CliFields.h"
#include "CliParties.h"
#include "CliSession.h"

#include "app/ZTAppController.h"
#include "model/ZTCustomer.h"
#include "model/ZTPartyManagers.h"
#include "model/ZTProduct.h"
#include "model/ZTProductManager.h"
#include "model/ZTSellerTemplate.h"
#include "platform/AttributeValue.h"
#include "platform/ManagedObjectContext.h"
#include "platform/VCardReader.h"

#include <QJsonArray>
#include <QJsonObject>

#include <optional>

namespace {

using InputError = CliInputError;

// This error code marks a vCard file from which no card could be read, both for the headline and
// for each problem combined into it.
constexpr int kNothingReadCode = 21;

// The attributes that stand for the register's own bookkeeping and are not set from JSON.
bool isSettable(const QString &attribute)
{
    // Only createdAt is excluded, so every other attribute of an entity can be set from JSON.
    return attribute != QStringLiteral("createdAt");
}

// ---- JSON of an entity: every attribute under its own name

QJsonValue attributeJson(const ManagedObject *object, const AttributeDescription &attribute)
{
    // An attribute with no value prints as null, whatever its type.
    const QVariant value = object->value(attribute.name);
    if (!value.isValid())
        return QJsonValue();
    switch (attribute.type) {
    case AttributeType::String:
        return value.toString();
    case AttributeType::Integer:
        return value.toLongLong();
    case AttributeType::Boolean:
        return value.toBool();
    case AttributeType::Decimal:
        return AttributeValue::toDecimal(value).toString();
    case AttributeType::Double:
        return value.toDouble();
    case AttributeType::Date: {
        const QDateTime date = value.toDateTime();
        // Dates are printed at the local time zone's offset for that moment. Example: 10:00 UTC in
        // a zone at +02:00 prints as "…T12:00:00+02:00".
        return date.toOffsetFromUtc(date.toLocalTime().offsetFromUtc()).toString(Qt::ISODate);
    }
    }
    // This is reached only for an attribute type that the switch does not cover.
    return QJsonValue();
}

QJsonObject entityJson(const ManagedObject *object)
{
    // The entity's attributes are inserted after "ref", so an attribute named "ref" would replace
    // it.
    QJsonObject json{{QStringLiteral("ref"), object->objectID().objectPart()}};
    for (const AttributeDescription &attribute : object->entity().attributes())
        json.insert(attribute.name, attributeJson(object, attribute));
    return json;
}

QJsonObject sellerTemplateJson(const ZTSellerTemplate *sellerTemplate)
{
    QJsonObject json = entityJson(sellerTemplate);
    json.insert(QStringLiteral("templateNameWithInfo"), sellerTemplate->templateNameWithInfo());
    return json;
}

QJsonObject customerJson(const ZTCustomer *customer)
{
    QJsonObject json = entityJson(customer);
    // Customers without a picture print null rather than a path.
    json.insert(QStringLiteral("picture"), customer->hasPicture() ? QJsonValue(customer->picturePath()) : QJsonValue());
    json.insert(QStringLiteral("documentCount"), qint64(customer->documentCount()));
    json.insert(QStringLiteral("documentsTotalNetValue"), customer->documentsTotalNetValue().toString());
    json.insert(QStringLiteral("documentsTotalGrossValue"), customer->documentsTotalGrossValue().toString());
    return json;
}

QJsonObject productJson(const ZTProduct *product)
{
    QJsonObject json = entityJson(product);
    json.insert(QStringLiteral("commaSeparatedLabels"), product->commaSeparatedLabels());
    const int slot = product->defaultCurrencyIndex();
    // A slot of 0 or below prints as null, which marks a product without a default currency.
    json.insert(QStringLiteral("defaultCurrencySlot"), slot > 0 ? QJsonValue(slot) : QJsonValue());
    // A price that is not set prints as null; a set price prints as decimal text.
    const auto price = [](const std::optional<Decimal> &value) {
        return value ? QJsonValue(value->toString()) : QJsonValue();
    };
    json.insert(QStringLiteral("defaultCurrencyNetPrice"), price(product->netPrice()));
    json.insert(QStringLiteral("defaultCurrencyGrossPrice"), price(product->grossPrice()));
    return json;
}

// ---- JSON into an entity

QVariant attributeValue(const AttributeDescription &attribute, const QJsonValue &json)
{
    // JSON null clears the attribute, for every type.
    if (json.isNull())
        return QVariant();
    const QString &key = attribute.name;
    switch (attribute.type) {
    case AttributeType::String:
        if (!json.isString())
            throw InputError{QStringLiteral("Pole „%1” musi być tekstem.").arg(key)};
        return json.toString();
    case AttributeType::Integer: {
        // An integer can be given as a JSON number with no fraction or as numeric text. Example:
        // 3.0 gives 3, 3.5 is refused, and " 42 " is trimmed to 42.
        bool ok = json.isDouble() && json.toDouble() == double(qint64(json.toDouble()));
        qint64 number = ok ? qint64(json.toDouble()) : 0;
        if (json.isString())
            number = json.toString().trimmed().toLongLong(&ok);
        if (!ok)
            throw InputError{QStringLiteral("Pole „%1” musi być liczbą całkowitą.").arg(key)};
        return number;
    }
    case AttributeType::Boolean:
        if (!json.isBool())
            throw InputError{QStringLiteral("Pole „%1” musi mieć wartość true albo false.").arg(key)};
        return json.toBool();
    case AttributeType::Decimal:
    // Decimal and Double fields are both parsed by jsonDecimal. Only Double fields are turned into
    // a binary number at the end.
    case AttributeType::Double: {
        const std::optional<Decimal> number = jsonDecimal(json, key);
        if (!number)
            throw InputError{QStringLiteral("Pole „%1” nie zawiera liczby.").arg(key)};
        // Decimal attributes take decimal text, so no binary float comes in between.
        return attribute.type == AttributeType::Double ? QVariant(number->toString().toDouble())
                                                        : QVariant(number->toString());
    }
    case AttributeType::Date: {
        const QString text = json.toString();
        // A full ISO date-time is taken as it is. A plain RRRR-MM-DD date is set to 12:00 of that
        // day, and anything else is refused.
        QDateTime date = QDateTime::fromString(text, Qt::ISODate);
        if (!date.isValid()) {
            const QDate day = QDate::fromString(text, Qt::ISODate);
            if (day.isValid())
                date = QDateTime(day, QTime(12, 0));
        }
        if (!date.isValid())
            throw InputError{QStringLiteral("Pole „%1” nie zawiera daty w postaci RRRR-MM-DD.").arg(key)};
        return date;
    }
    }
    return QVariant();
}

} // namespace

// A non-null vatRate on a product is resolved through cliVatRate and handled apart from the loop.
// Every other key must be a settable attribute and is converted into values before any setter
// runs, so a throw anywhere leaves the object's fields as they were.
void applyPartyFields(ManagedObject *object, const QJsonObject &fields)
{
    // Everything is checked before anything changes.
    QJsonObject rest = fields;
    // A product's rate is named as a document line's is, and brings its label along, so that the
    // catalogue holds no rate a line would refuse.
    auto *product = dynamic_cast<ZTProduct *>(object);
    std::optional<ZTVatRateWithDescription> rate;
    // A null vatRate is not taken here and goes through the general loop like any other key.
    if (product && fields.contains(QStringLiteral("vatRate")) && !fields.value(QStringLiteral("vatRate")).isNull()) {
        rate = cliVatRate(*object->managedObjectContext(), fields.value(QStringLiteral("vatRate")));
        rest.remove(QStringLiteral("vatRate"));
    }
    QList<std::pair<QString, QVariant>> values;
    for (auto it = rest.begin(); it != rest.end(); ++it) {
        const AttributeDescription *attribute = object->entity().attribute(it.key());
        // An unknown or unsettable key is refused with a message built from the settable attribute
        // names.
        if (!attribute || !isSettable(it.key())) {
            QStringList known;
            for (const AttributeDescription &a : object->entity().attributes()) {
                if (isSettable(a.name))
                    known << a.name;
            }
            throw InputError{cliUnknownFieldMessage(it.key(), known)};
        }
        values.append({attribute->name, attributeValue(*attribute, it.value())});
    }
    // A label given beside the rate replaces the rate's own.
    if (rate)
        product->setVatRateWithDescription(*rate);
    // The values are set in the iteration order of the JSON object, after the rate.
    for (const auto &[key, value] : values)
        object->setValue(key, value);
}

namespace {

// ---- the active company

// The company opened as the window opens it (its folder keeps the customers' pictures).
class Session : public CliSession
{
public:
    using CliSession::CliSession;

    // "Person/p3", "p3" or "3", of exactly the entity asked for (a purchaser is no customer).
    // Identities name the family's table, so a customer's is "Person/…".
    ManagedObject *find(const QString &ref, const QString &entityName)
    {
        // Lookups go by the root entity of the family, because identities name that table.
        // Example: "Person/p3" is stripped to "p3", then to "3", and looked up as key 3 in Person.
        const QString family = context().model().entity(entityName)->root()->name();
        QString key = ref;
        if (key.startsWith(family + QLatin1Char('/')))
            key = key.mid(family.size() + 1);
        if (key.startsWith(QLatin1Char('p')))
            key = key.mid(1);
        bool numeric = false;
        const qint64 pk = key.toLongLong(&numeric);
        if (numeric) {
            // A deleted object is treated as missing, the same as an unknown key.
            ManagedObject *object = context().objectWithID(ManagedObjectID(context().storeUUID(), family, pk));
            if (object && !object->isDeleted() && object->entity().name() == entityName)
                return object;
        }
        throw InputError{QStringLiteral("Nie ma obiektu %1.").arg(ref)};
    }
};

// print runs only after a successful save, so the output reflects the saved state.
template <class Print> CliResult saved(Session &session, const Print &print)
{
    Error error;
    if (!session.save(error))
        return CliResult::failed(error);
    return CliResult::ok(print());
}

// ---- one register: how to make an entry, list them and print one

struct Register
{
    // This is the name that find matches exactly against an object's entity name.
    QString entityName;
    // Creates the new entry inside the session; add fills it in afterwards.
    std::function<ManagedObject *(Session &)> create;
    // Gives the entries in the order the list command prints them.
    std::function<QList<ManagedObject *>(Session &)> all;
    // Turns one entry into its printed JSON object.
    std::function<QJsonObject(const ManagedObject *)> print;
};

const Register &sellerRegister()
{
    // Each register is a function-local static, built once on first use and shared by all its
    // commands.
    static const Register r{
        QStringLiteral("SellerTemplate"),
        [](Session &s) -> ManagedObject * { return ZTSellerTemplate::sellerTemplateWithDefaultSellerTemplate(s.context()); },
        [](Session &s) {
            QList<ManagedObject *> list;
            for (ZTSellerTemplate *t : s.controller().sellerTemplateManager().findAllOrdered())
                list.append(t);
            return list;
        },
        [](const ManagedObject *o) { return sellerTemplateJson(static_cast<const ZTSellerTemplate *>(o)); }};
    return r;
}

const Register &customerRegister()
{
    static const Register r{
        QStringLiteral("Customer"),
        [](Session &s) -> ManagedObject * { return ZTCustomer::newCustomer(s.context()); },
        [](Session &s) { return s.controller().customerManager().findAllSortedByKeyPath(QStringLiteral("name"), false); },
        [](const ManagedObject *o) { return customerJson(static_cast<const ZTCustomer *>(o)); }};
    return r;
}

const Register &productRegister()
{
    static const Register r{
        QStringLiteral("Product"),
        [](Session &s) -> ManagedObject * { return ZTProduct::newProduct(s.context()); },
        [](Session &s) { return s.controller().productManager().findAllSortedByKeyPath(QStringLiteral("name"), false); },
        [](const ManagedObject *o) { return productJson(static_cast<const ZTProduct *>(o)); }};
    return r;
}

// The entry is created before its fields are applied. If applyPartyFields throws, saved is never
// reached and the session is not saved.
CliResult add(const Register &reg, const QStringList &arguments)
{
    QStringList args = arguments;
    QString path;
    if (!takeJsonOption(args, path) || !args.isEmpty())
        return CliResult::badUsage();
    return cliGuarded([&] {
        // The JSON is read before the company is opened, so an unreadable file touches nothing.
        const QJsonObject fields = readJsonObject(path);
        Session session;
        ManagedObject *object = reg.create(session);
        applyPartyFields(object, fields);
        return saved(session, [&] { return QJsonValue(reg.print(object)); });
    });
}

CliResult set(const Register &reg, const QStringList &arguments)
{
    QStringList args = arguments;
    QString path;
    if (!takeJsonOption(args, path) || args.size() != 1)
        return CliResult::badUsage();
    return cliGuarded([&] {
        const QJsonObject fields = readJsonObject(path);
        Session session;
        // find throws for an unknown ref or an object of another entity.
        ManagedObject *object = session.find(args.first(), reg.entityName);
        applyPartyFields(object, fields);
        return saved(session, [&] { return QJsonValue(reg.print(object)); });
    });
}

CliResult list(const Register &reg, const QStringList &args)
{
    if (!args.isEmpty())
        return CliResult::badUsage();
    return cliGuarded([&] {
        // The session is opened for reading only, and list never saves.
        Session session(CliSession::Use::Reading);
        QJsonArray out;
        for (const ManagedObject *object : reg.all(session))
            out.append(reg.print(object));
        return CliResult::ok(out);
    });
}

QJsonObject problemJson(const VCardProblem &problem)
{
    // A card number or line of 0 or less, and an empty card name, print as null.
    return {{QStringLiteral("card"), problem.cardNumber > 0 ? QJsonValue(problem.cardNumber) : QJsonValue()},
            {QStringLiteral("name"), problem.cardName.isEmpty() ? QJsonValue() : QJsonValue(problem.cardName)},
            {QStringLiteral("line"), problem.line > 0 ? QJsonValue(problem.line) : QJsonValue()},
            {QStringLiteral("message"), problem.message},
            {QStringLiteral("skipped"), problem.cardSkipped},
            {QStringLiteral("text"), problem.describe()}};
}

CliResult importVCard(const QStringList &args)
{
    if (args.size() != 1)
        return CliResult::badUsage();
    return cliGuarded([&] {
        const VCardReadResult read = VCardReader::readFile(args.first());
        // When no card was read, one error is returned that combines the headline with every
        // reported problem. Nothing is created in that case.
        if (read.contacts.isEmpty()) {
            Error error = Error::withMessage(Error::applicationDomain(), kNothingReadCode,
                                             QStringLiteral("Z pliku %1 nie udało się odczytać żadnej karty.").arg(args.first()));
            for (const VCardProblem &problem : read.problems)
                error = Error::combined(error, Error::withMessage(Error::applicationDomain(), kNothingReadCode,
                                                                  problem.describe()));
            return CliResult::failed(error);
        }
        Session session;
        QList<ZTCustomer *> customers;
        for (const VCardContact &contact : read.contacts)
            customers.append(ZTCustomer::newCustomerFromContact(session.context(), contact));
        return saved(session, [&] {
            QJsonArray made;
            for (const ZTCustomer *customer : customers)
                made.append(customerJson(customer));
            QJsonArray problems;
            for (const VCardProblem &problem : read.problems)
                problems.append(problemJson(problem));
            // The problems are returned next to the customers made, including those of cards that
            // were skipped.
            return QJsonValue(QJsonObject{{QStringLiteral("customers"), made}, {QStringLiteral("problems"), problems}});
        });
    });
}

// Each lambda binds a command to its register, so add, list and set share one implementation
// across sellers, customers and products.
const CliCommandRegistration registration{
    {{QStringLiteral("seller"), QStringLiteral("add")}, QStringLiteral("--json FILE|-"),
     QStringLiteral("adds a seller template (filled from the default one) and prints it"),
     [](const QStringList &a) { return add(sellerRegister(), a); }},
    {{QStringLiteral("seller"), QStringLiteral("list")}, QString(),
     QStringLiteral("lists the seller templates in their order"), [](const QStringList &a) { return list(sellerRegister(), a); }},
    {{QStringLiteral("seller"), QStringLiteral("set")}, QStringLiteral("REF --json FILE|-"),
     QStringLiteral("changes the fields of a seller template"), [](const QStringList &a) { return set(sellerRegister(), a); }},
    {{QStringLiteral("customer"), QStringLiteral("add")}, QStringLiteral("--json FILE|-"),
     QStringLiteral("adds a customer and prints it"), [](const QStringList &a) { return add(customerRegister(), a); }},
    {{QStringLiteral("customer"), QStringLiteral("list")}, QString(),
     QStringLiteral("lists the customers by name with their document totals"),
     [](const QStringList &a) { return list(customerRegister(), a); }},
    {{QStringLiteral("customer"), QStringLiteral("set")}, QStringLiteral("REF --json FILE|-"),
     QStringLiteral("changes the fields of a customer"), [](const QStringList &a) { return set(customerRegister(), a); }},
    {{QStringLiteral("customer"), QStringLiteral("import-vcard")}, QStringLiteral("FILE"),
     QStringLiteral("adds a customer for every contact card of a vCard file"), importVCard},
    {{QStringLiteral("product"), QStringLiteral("add")}, QStringLiteral("--json FILE|-"),
     QStringLiteral("adds a product to the catalogue and prints it"), [](const QStringList &a) { return add(productRegister(), a); }},
    {{QStringLiteral("product"), QStringLiteral("list")}, QString(),
     QStringLiteral("lists the catalogue by name"), [](const QStringList &a) { return list(productRegister(), a); }},
    {{QStringLiteral("product"), QStringLiteral("set")}, QStringLiteral("REF --json FILE|-"),
     QStringLiteral("changes the fields of a product"), [](const QStringList &a) { return set(productRegister(), a); }},
};

} // namespace
