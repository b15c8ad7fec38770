#pragma once

#include "ZTCurrencyManager.h"
#include "ZTDocument.h"
#include "ZTVatRatesManager.h"

#include "platform/ManagedObjectContext.h"

#include <QDateTime>
#include <QString>

#include <memory>

class SettingsStore;

// How a company computes amounts: the discount method and its switch date, and the precision of
// quantities. Read from the company's settings.
struct ZTCalculationPolicy
{
    QDateTime installDate;            // ZTTolvana1_6InstallDate: from then on, discounts apply to values
    bool discountFromUnitPrice = false; // ZTDiscountCalculationFromUnitPrice
    int quantityPrecision = 0;        // ZTQuantityDecimalPrecision
};

// The open company as its stored objects see it: its settings, currencies and rates, and what
// the layers above the documents lend them (the numbering, the company's data folder), hung on
// the context of the company's store by whoever opened it. Each store has its own, so two
// companies open in one process never share one.
class ZTCompanyContext : public ManagedObjectContextOwner
{
public:
    // A company whose settings are the given store.
    explicit ZTCompanyContext(SettingsStore &settings);
    // A store opened without saying whose company it is: its objects can be read, but whatever
    // needs the company's settings (amounts, rates, currencies) is an internal consistency
    // error, never a calculation by some other company's settings.
    static std::shared_ptr<ZTCompanyContext> withoutCompany();

    // The company context of a store's context. A context opened without one gets one without a
    // company on first use: plain hooks that number nothing, no folder and no settings.
    static ZTCompanyContext &of(ManagedObjectContext &context);
    bool hasCompany() const { return m_settings != nullptr; }

    // The company's data folder, which keeps its pictures; empty when none was given.
    QString folder() const { return m_folder; }
    void setFolder(const QString &folder) { m_folder = folder; }

    SettingsStore &settings() const;
    void setSettings(SettingsStore &settings);
    // The company's currencies (its list, named once per company) and its list of VAT rates.
    ZTCurrencyManager &currencies() const;
    ZTVatRatesManager vatRates() const { return ZTVatRatesManager(settings()); }
    // Read anew on every call: preferences may change while the company is open.
    ZTCalculationPolicy calculationPolicy() const;

    ZTDocument::IssueHooks &issueHooks() const { return *m_issueHooks; }
    // Null restores the plain hooks.
    void setIssueHooks(std::shared_ptr<ZTDocument::IssueHooks> hooks);

private:
    ZTCompanyContext() = default;

    SettingsStore *m_settings = nullptr;
    mutable std::unique_ptr<ZTCurrencyManager> m_currencies;
    QString m_folder;
    std::shared_ptr<ZTDocument::IssueHooks> m_issueHooks;
};
