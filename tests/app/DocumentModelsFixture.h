/*
 * Fixture for item-model tests: a company launched under a fixed NIP, document actions over its
 * controller, and ready-to-issue drafts. ModelLog records a model's signals as short strings in
 * the order they arrive, so a test can compare the whole sequence at once.
 */
#pragma once

// What the tests of the item models share: a launched company, its document actions, drafts
// that pass the issue checks, and a log of every signal a view would hear.
#include "AppControllerFixture.h"

#include "app/ZTDocumentActions.h"
#include "app/ZTFetchedObjectsModel.h"
#include "model/ZTDocument.h"
#include "model/ZTDocumentItem.h"
#include "model/ZTPurchaser.h"
#include "model/ZTSeller.h"
#include "model/ZTVatRateWithDescription.h"

#include <QAbstractItemModel>

#include <string>

// Texts compared as UTF-8, so that a failure shows them.
inline std::string utf8(const QString &text)
{
    // gtest prints std::string values on failure but not QString.
    return text.toStdString();
}

// Every signal a view would hear, in order.
struct ModelLog
{
    QStringList events;
    explicit ModelLog(QAbstractItemModel &model)
    {
        // A batch of rows 2 to 3 is logged as "insert 2-3".
        QObject::connect(&model, &QAbstractItemModel::rowsInserted, [this](const QModelIndex &, int first, int last) {
            events << QStringLiteral("insert %1-%2").arg(first).arg(last);
        });
        QObject::connect(&model, &QAbstractItemModel::rowsRemoved, [this](const QModelIndex &, int first, int last) {
            events << QStringLiteral("remove %1-%2").arg(first).arg(last);
        });
        // Only the first changed row is recorded, so a change spanning rows 4 to 6 logs "change
        // 4".
        QObject::connect(&model, &QAbstractItemModel::dataChanged, [this](const QModelIndex &from, const QModelIndex &) {
            events << QStringLiteral("change %1").arg(from.row());
        });
        QObject::connect(&model, &QAbstractItemModel::modelReset, [this] { events << QStringLiteral("reset"); });
        // Only models derived from ZTFetchedObjectsModel emit rowsFollowedSave; any other model
        // never logs "saved". Every connection holds this ModelLog's address, so it must stay in
        // place while the model emits.
        if (auto *fetched = dynamic_cast<ZTFetchedObjectsModel *>(&model))
            QObject::connect(fetched, &ZTFetchedObjectsModel::rowsFollowedSave, [this] { events << QStringLiteral("saved"); });
    }
};

class DocumentModelsFixture : public AppControllerFixture
{
protected:
    void SetUp() override
    {
        AppControllerFixture::SetUp();
        // Factory defaults go into the standard store as well as the fixture's own, for code that
        // reads SettingsStore::standard().
        registerFactoryDefaults(SettingsStore::standard(), factoryDefaultsPath());
        launch(QStringLiteral("5260250274"));
        ASSERT_NE(controller->managedObjectContext(), nullptr);
        // Created only after the context is checked, because the actions work through this
        // controller.
        actions = std::make_unique<ZTDocumentActions>(*controller);
    }

    void TearDown() override
    {
        // Actions are released before the base destroys the controller they were built over.
        actions.reset();
        AppControllerFixture::TearDown();
    }

    ManagedObjectContext &context() { return *controller->managedObjectContext(); }

    // A draft that passes the issue checks, numbered by hand, issued on the given day.
    ZTDocument *draft(const QString &number, const QString &purchaser, const QDate &issued, int kind = 1)
    {
        ZTDocument *document = actions->newDraft(kind);
        // Takes the number as given instead of one from the numbering.
        document->setUseCustomDocumentID(true);
        document->setDocumentID(number);
        document->setIssueDate(QDateTime(issued, QTime(12, 0)));
        document->setSellDate(QDateTime(issued, QTime(12, 0)));
        // Due fourteen days after issue: issued 2026-03-10, due 2026-03-24, all at noon.
        document->setDueDate(QDateTime(issued.addDays(14), QTime(12, 0)));
        document->setPaymentType(QStringLiteral("Przelew"));
        document->setIssuedIn(QStringLiteral("Warszawa"));
        document->seller()->setName(QStringLiteral("Moja Firma"));
        document->seller()->setAddress(QStringLiteral("ul. Krótka 2, Warszawa"));
        document->seller()->setNip(QStringLiteral("5260250274"));
        document->purchaser()->setName(purchaser);
        document->purchaser()->setAddress(QStringLiteral("ul. Piotrkowska 1, Łódź"));
        // One line with net 100 at 23%.
        addLine(document, "100");
        return document;
    }

    static ZTDocumentItem *addLine(ZTDocument *document, const char *net)
    {
        ZTDocumentItem *line = document->addNewDocumentItem();
        line->setName(QStringLiteral("Usługa"));
        line->setQuantity(Decimal(1));
        line->setVatRateWithDescription(ZTVatRateWithDescription::fromText(QStringLiteral("23%")));
        // The net text is parsed as Latin-1, so it is meant for plain digits such as "100" or
        // "12.50".
        line->setNetPriceWithGrossBaseMarker({Decimal::parse(QString::fromLatin1(net)), true});
        return line;
    }

    std::unique_ptr<ZTDocumentActions> actions;
};

