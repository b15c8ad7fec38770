/*
 * Carries out product-list actions on the controller's context: deletion, label changes and
 * autocompletion changes are applied to each product, then a single save commits them, and the
 * outcome reports either the save error or success. confirmDeleting only builds the Polish
 * confirmation question, in the singular when fewer than two products are counted.
 */
#include "ZTProductActions.h"

#include "ZTAppController.h"

#include "model/ZTProduct.h"
#include "platform/ManagedObjectContext.h"

ZTActionQuestion ZTProductActions::confirmDeleting(qsizetype count)
{
    if (count < 2)
        return {ZTActionQuestion::Kind::Confirmation, QStringLiteral("Czy na pewno chcesz usunąć ten produkt?"),
                QStringLiteral("Zaznaczony produkt zostanie usunięty i nie będzie dało się go odzyskać. Usunięcie "
                               "produktu nie ma wpływu na zawierające go dokumenty."),
                {QStringLiteral("Tak"), QStringLiteral("Nie")}};
    return {ZTActionQuestion::Kind::Confirmation, QStringLiteral("Czy na pewno chcesz usunąć te produkty?"),
            QStringLiteral("Zaznaczone produkty zostaną usunięte i nie będzie dało się ich odzyskać. Usunięcie "
                           "produktów nie ma wpływu na zawierające je dokumenty."),
            {QStringLiteral("Tak"), QStringLiteral("Nie")}};
}

ZTActionOutcome ZTProductActions::saved()
{
    Error error;
    // The error filled in by a failed save is returned as the refusal.
    if (!m_controller.saveCoreDataContext(false, true, true, &error))
        return ZTActionOutcome::refused(error);
    return ZTActionOutcome::doneWith();
}

ZTActionOutcome ZTProductActions::deleteProducts(const QList<ZTProduct *> &products)
{
    ManagedObjectContext *context = m_controller.managedObjectContext();
    // No context or an empty selection is refused before any object is deleted.
    if (!context || products.isEmpty())
        return ZTActionOutcome::refused(QStringLiteral("Nie zaznaczono żadnego produktu."));
    for (ZTProduct *product : products)
        context->deleteObject(product);
    return saved();
}

ZTActionOutcome ZTProductActions::setLabel(const QList<ZTProduct *> &products, const QString &label, bool on)
{
    // Unlike deleting, an empty list is not refused here; the save still runs.
    for (ZTProduct *product : products) {
        if (on)
            product->addLabel(label);
        else
            product->removeLabel(label);
    }
    return saved();
}

ZTActionOutcome ZTProductActions::setAutocompletion(const QList<ZTProduct *> &products, bool on)
{
    // The stored flag is the inverse of on.
    for (ZTProduct *product : products)
        product->setDoNotAutocomplete(!on);
    return saved();
}
