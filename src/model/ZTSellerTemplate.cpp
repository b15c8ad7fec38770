/*
 * Creates seller templates and builds the label that lists templates by. A new template gets a
 * default or alternative name, depending on whether any template existed before it. It takes its
 * NIP from the company settings when a company is open, gets an order from the template count, and
 * copies most of the default template's data. The label appends to the template name the margin
 * procedure's name, the cash basis mark and the English-template mark.
 */
#include "ZTSellerTemplate.h"

#include "ZTCompanyContext.h"
#include "ZTPartyManagers.h"
#include "ZTSeller.h"

#include "platform/ManagedObjectContext.h"
#include "platform/SettingsStore.h"

ZTSellerTemplate *ZTSellerTemplate::sellerTemplateWithDefaultSellerTemplate(ManagedObjectContext &context)
{
    ZTSellerTemplateManager templates([&context] { return &context; });
    // Asked before inserting, because afterwards the new template would count too. With no earlier
    // template the name says default, otherwise alternative.
    const bool anyBefore = templates.hasSellerTemplates();
    auto *created = context.insertNewObject<ZTSellerTemplate>(QStringLiteral("SellerTemplate"));
    created->setTemplateName(anyBefore ? QStringLiteral("Alternatywne dane sprzedawcy")
                                       : QStringLiteral("Domyślne dane sprzedawcy"));
    // A store opened without its company's settings (a company being made) gets its NIP from
    // whoever made it.
    if (created->company().hasCompany())
        created->setNip(created->companySettings().stringValue(QStringLiteral("ZTSellerNip")));
    // Each creation reads the count anew, so templates made one after another get increasing
    // orders as long as none is deleted in between.
    created->setOrder(int(templates.allTemplatesCount()));
    // Asked again after the insertion, so the very first template copies from itself.
    if (templates.hasSellerTemplates()) {
        // The default template is either an earlier one or, for the very first template, the new
        // template itself. Its NIP is not among the copied values, so the NIP stays as read from
        // the settings, or empty.
        const ZTSellerTemplate *source = templates.defaultSellerTemplate();
        // Read everything first: the source may be the new template itself.
        const QString name = source->name();
        const QString bankName = source->bankName();
        const QString bankSwift = source->bankSwift();
        const QString bankAccountNumber = source->bankAccountNumber();
        const QString issuesIn = source->issuesIn();
        const QString facsimilePath = source->facsimilePath();
        const QString logoPath = source->logoPath();
        const QString signature = source->signature();
        const QString address = source->address();
        const QString contactData = source->contactData();
        const QString regon = source->regon();
        const QString remarks = source->remarks();
        const bool cashBasisMethod = source->cashBasisMethod();
        const QString marginInvoiceProcedure = source->marginInvoiceProcedure();
        created->setName(name);
        created->setBankName(bankName);
        created->setBankSwift(bankSwift);
        created->setBankAccountNumber(bankAccountNumber);
        created->setIssuesIn(issuesIn);
        created->setFacsimilePath(facsimilePath);
        created->setLogoPath(logoPath);
        created->setSignature(signature);
        created->setAddress(address);
        created->setContactData(contactData);
        created->setRegon(regon);
        created->setRemarks(remarks);
        created->setCashBasisMethod(cashBasisMethod);
        created->setMarginInvoiceProcedure(marginInvoiceProcedure);
        // The second language is reset instead of copied, so a new template never starts as an
        // English one, even when its source is.
        created->setDefaultDocumentSecondLanguage(0);
    }
    return created;
}

QString ZTSellerTemplate::templateNameWithInfo() const
{
    QString text = templateName();
    const QString procedure = marginInvoiceProcedure();
    if (!procedure.isEmpty()) {
        // marginProcedures maps names to codes, so key() finds the name for a stored code. For
        // example, code "biuropodrozy" adds " (Biuro podróży)". An unknown code gives an empty
        // name and adds nothing.
        const QString procedureName = ZTSeller::marginProcedures().key(procedure);
        if (!procedureName.isEmpty())
            text += QStringLiteral(" (%1)").arg(procedureName);
    }
    if (cashBasisMethod())
        text += QStringLiteral(" (Metoda Kasowa)");
    // Only language 1 gets the English suffix; any other value adds nothing.
    if (defaultDocumentSecondLanguage() == 1)
        text += QStringLiteral(" - szablon w jęz. angielskim");
    return text;
}
