// A customer made from a contact card, with the card's picture. Saving a picture needs picture
// decoding (Qt Gui); kept in a file of its own so that only the programs that import cards load it.
#include "ZTCustomer.h"

#include "platform/ImageData.h"
#include "platform/VCardReader.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace {

const QString kWorkLabel = QStringLiteral("work");

// The first entry labelled as work, else the first one; null for an empty list.
template <class T> const T *workOrFirst(const QList<T> &entries)
{
    for (const T &entry : entries) {
        if (entry.hasLabel(kWorkLabel))
            return &entry;
    }
    return entries.isEmpty() ? nullptr : &entries.first();
}

QString nameFromContact(const VCardContact &contact)
{
    const QString &o = contact.organization;
    const QString &g = contact.givenName;
    const QString &f = contact.familyName;
    if (!o.isEmpty()) {
        if (!g.isEmpty() && !f.isEmpty())
            return QStringLiteral("%1, %2 %3").arg(o, g, f);
        if (!g.isEmpty())
            return QStringLiteral("%1 %2").arg(g, o);
        if (!f.isEmpty())
            return QStringLiteral("%1 %2").arg(o, f);
        return o;
    }
    if (!g.isEmpty() && !f.isEmpty())
        return QStringLiteral("%1 %2").arg(g, f);
    if (!g.isEmpty())
        return g;
    if (!f.isEmpty())
        return f;
    return ZTCustomer::missingNameText();
}

// A contacts store keeps the extended address and the post-office box among the street lines.
QString streetLines(const VCardPostalAddress &address)
{
    QStringList lines;
    for (const QString &part : {address.street, address.extendedAddress, address.postOfficeBox}) {
        if (!part.isEmpty())
            lines.append(part);
    }
    return lines.join(QLatin1Char('\n'));
}

QString addressText(const VCardPostalAddress &address)
{
    const QString text = QStringLiteral("%1\n%2 %3\n%4")
                             .arg(streetLines(address), address.postalCode, address.city, address.country);
    return text.trimmed();
}

} // namespace

ZTCustomer *ZTCustomer::newCustomerFromContact(ManagedObjectContext &context, const VCardContact &contact)
{
    ZTCustomer *customer = newCustomer(context);
    customer->setName(nameFromContact(contact));
    if (const VCardLabeledValue *email = workOrFirst(contact.emails))
        customer->setEmail(email->value);
    if (const VCardPostalAddress *address = workOrFirst(contact.addresses))
        customer->setAddress(addressText(*address));
    static const QRegularExpression nipInNote(
        QStringLiteral("NIP:\\ *(([A-Z]{2})?\\ ?(\\d{10}|(\\d{3}\\-){2}\\d{2}\\-\\d{2}|\\d{3}\\-(\\d{2}\\-){2}\\d{3}))"));
    const QRegularExpressionMatch match = nipInNote.match(contact.note);
    if (match.hasMatch())
        customer->setNip(match.captured(1));
    if (!contact.imageData.isEmpty())
        customer->saveImage(contact.imageData);
    return customer;
}

void ZTCustomer::saveImage(const QByteArray &imageData)
{
    const QByteArray png = ImageData::toPng(imageData);
    if (png.isEmpty())
        return;
    QDir().mkpath(customerPicturesPath());
    const QString path = customerNewPictureFilePath();
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(png);
    setPicturePath(path);
}
