#pragma once

#include "ZTDocumentActions.h"

#include <QList>

class ZTAppController;
class ZTProduct;

// What the user does to the product catalogue from its list, for the window and the CLI alike:
// labels added or taken away, offering products while typing or not, deleting them (document
// lines taken from them keep their values). Each change is saved at once.
class ZTProductActions
{
public:
    explicit ZTProductActions(ZTAppController &controller) : m_controller(controller) {}

    // The question before deleting that many products (title, text, "Tak", "Nie").
    static ZTActionQuestion confirmDeleting(qsizetype count);
    ZTActionOutcome deleteProducts(const QList<ZTProduct *> &products);
    ZTActionOutcome setLabel(const QList<ZTProduct *> &products, const QString &label, bool on);
    // Offered while a line's name is typed (on) or not.
    ZTActionOutcome setAutocompletion(const QList<ZTProduct *> &products, bool on);

private:
    ZTActionOutcome saved();

    ZTAppController &m_controller;
};
