/*
 * Carries out the customer register's actions on the controller's managed object context. It picks
 * a confirmation question by how many customers are selected, deletes customers together with
 * their pictures, and imports vCard texts and files as new customers. Both changing actions end
 * with one save through the controller, and a failed save is handed back as the outcome's or the
 * import's error.
 */
#include "ZTCustomerActions.h"

#include "ZTAppController.h"

#include "model/ZTCustomer.h"
#include "platform/ManagedObjectContext.h"
#include "platform/VCardReader.h"

#include <QFileInfo>

ZTActionQuestion ZTCustomerActions::confirmDeleting(qsizetype count)
{
    // Zero or one selected customer gets the singular wording; two or more get the plural.
    if (count < 2)
        return {ZTActionQuestion::Kind::Confirmation, QStringLiteral("Czy na pewno chcesz usunąć tego kontrahenta?"),
                QStringLiteral("Zaznaczony kontrahent zostanie usunięty i nie będzie dało się go odzyskać. Usunięcie "
                               "kontrahenta nie ma wpływu na dokumenty wystawione z jego udziałem."),
                {QStringLiteral("Tak"), QStringLiteral("Nie")}};
    return {ZTActionQuestion::Kind::Confirmation, QStringLiteral("Czy na pewno chcesz usunąć tych kontrahentów?"),
            QStringLiteral("Zaznaczeni kontrahenci zostaną usunięci i nie będzie dało się ich odzyskać. Usunięcie "
                           "kontrahentów nie ma wpływu na dokumenty wystawione z ich udziałem."),
            {QStringLiteral("Tak"), QStringLiteral("Nie")}};
}

ZTActionOutcome ZTCustomerActions::deleteCustomers(const QList<ZTCustomer *> &customers)
{
    ManagedObjectContext *context = m_controller.managedObjectContext();
    // With no context there is nothing to delete from, so this refuses with the same message as an
    // empty selection.
    if (!context || customers.isEmpty())
        return ZTActionOutcome::refused(QStringLiteral("Nie zaznaczono żadnego kontrahenta."));
    for (ZTCustomer *customer : customers) {
        customer->deletePicture();
        context->deleteObject(customer);
    }
    Error error;
    if (!m_controller.saveCoreDataContext(false, true, true, &error))
        return ZTActionOutcome::refused(error);
    return ZTActionOutcome::doneWith();
}

ZTCustomerActions::ContactImport ZTCustomerActions::importContacts(const QList<QByteArray> &texts,
                                                                   const QStringList &files)
{
    ContactImport result;
    ManagedObjectContext *context = m_controller.managedObjectContext();
    if (!context)
        return result;
    // Every source is read before any customer is made. Cards from texts get an empty source name,
    // so their problems are reported bare, while a file's problems start with its file name, e.g.
    // "a.vcf: ...".
    QList<QPair<QString, VCardReadResult>> reads;
    for (const QByteArray &text : texts)
        reads.append({QString(), VCardReader::read(text)});
    for (const QString &file : files)
        reads.append({QFileInfo(file).fileName(), VCardReader::readFile(file)});
    for (const auto &[source, read] : reads) {
        for (const VCardContact &contact : read.contacts)
            result.customers.append(ZTCustomer::newCustomerFromContact(*context, contact));
        // A problem is reported only when its card was skipped or its source gave no contact at
        // all; other problems of a source that still yielded contacts are dropped.
        for (const VCardProblem &problem : read.problems)
            if (problem.cardSkipped || read.contacts.isEmpty())
                result.problems.append(source.isEmpty() ? problem.describe()
                                                        : QStringLiteral("%1: %2").arg(source, problem.describe()));
    }
    // With no customer made there is nothing to save, but the problems are still returned.
    if (result.customers.isEmpty())
        return result;
    // On a failed save the list is emptied, so the caller sees no customers, and the save's error
    // is left in result.error.
    if (!m_controller.saveCoreDataContext(false, true, true, &result.error))
        result.customers.clear();
    return result;
}
