/*
 * Gives a customer record its register, picture and document behaviour. updateWithPurchaser copies
 * purchaser data in. Pictures are files in the "Customers" directory of the company folder. The
 * object stores only a path, and picturePath re-roots it there. Document lists and totals come
 * from a ZTDocumentManager built at each call over the customer's own context, with totals in the
 * company's default currency.
 */
#include "ZTCustomer.h"

#include "ZTCompanyFolder.h"
#include "ZTCurrencyManager.h"
#include "ZTDocument.h"
#include "ZTDocumentManager.h"
#include "ZTPurchaser.h"

#include "platform/Clock.h"
#include "platform/ManagedObjectContext.h"

#include <QDir>
#include <QFile>

namespace {

// The lambda captures the context pointer as it is at this call, not the object.
ZTEntityManager::ContextProvider providerFor(const ManagedObject *object)
{
    ManagedObjectContext *context = object->managedObjectContext();
    return [context] { return context; };
}

} // namespace

ZTCustomer *ZTCustomer::newCustomer(ManagedObjectContext &context)
{
    return context.insertNewObject<ZTCustomer>(QStringLiteral("Customer"));
}

void ZTCustomer::updateWithPurchaser(const ZTPurchaser &purchaser)
{
    setName(purchaser.name());
    setAddress(purchaser.address());
    setNip(purchaser.nip());
    setRecipient(purchaser.recipient());
    setRecipientAddress(purchaser.recipientAddress());
}

// ---- pictures

QString ZTCustomer::customerPicturesPath() const
{
    return QDir(ZTCompanyFolder::folderOf(*this)).filePath(QStringLiteral("Customers"));
}

QString ZTCustomer::customerNewPictureFilePath() const
{
    const QDateTime now = Clock::now().toLocalTime();
    // The milliseconds of the day are padded to 8 digits. 13:05:07.250 gives 47107250, so the
    // stamp ends "13_05_07_47107250", and 00:00:01.000 gives "00001000".
    const QString stamp = now.toString(QStringLiteral("dd_MM_yy_HH_mm_ss_")) +
                          QStringLiteral("%1").arg(now.time().msecsSinceStartOfDay(), 8, 10, QLatin1Char('0'));
    return QDir(customerPicturesPath()).filePath(QStringLiteral("%1-logo_%2.png").arg(QStringLiteral("customer"), stamp));
}

QByteArray ZTCustomer::picture() const
{
    if (!hasPicture())
        return {};
    QFile file(picturePath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

QString ZTCustomer::picturePath() const
{
    return ZTCompanyFolder::pathInFolder(customerPicturesPath(), storedPicturePath());
}

void ZTCustomer::deletePicture()
{
    // The stored path is cleared even when no file was there or its removal failed.
    if (hasPicture())
        QFile::remove(picturePath());
    setPicturePath(QString());
}

// ---- documents

QList<ZTDocument *> ZTCustomer::documents() const
{
    return ZTDocumentManager(providerFor(this)).documentsForCustomer(this);
}

QList<ZTDocument *> ZTCustomer::documentDrafts() const
{
    return ZTDocumentManager(providerFor(this)).documentDraftsForCustomer(this);
}

qsizetype ZTCustomer::documentCount() const
{
    // Each of the three totals methods builds a new manager and asks for all the totals again,
    // keeping only one field.
    return ZTDocumentManager(providerFor(this))
        .totalsForCustomer(this, companyCurrencies().defaultCurrencyCode())
        .documentCount;
}

Decimal ZTCustomer::documentsTotalNetValue() const
{
    return ZTDocumentManager(providerFor(this))
        .totalsForCustomer(this, companyCurrencies().defaultCurrencyCode())
        .totalNetValue;
}

Decimal ZTCustomer::documentsTotalGrossValue() const
{
    return ZTDocumentManager(providerFor(this))
        .totalsForCustomer(this, companyCurrencies().defaultCurrencyCode())
        .totalGrossValue;
}

QList<int> ZTCustomer::documentKinds() const
{
    QList<int> kinds;
    // A document without a stored kind is listed as 0, so the list stays in step with documents().
    for (const ZTDocument *document : documents())
        kinds.append(document->documentKind().value_or(0));
    return kinds;
}
