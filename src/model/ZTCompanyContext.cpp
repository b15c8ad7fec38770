#include "ZTCompanyContext.h"

#include "platform/SettingsStore.h"

ZTCompanyContext::ZTCompanyContext(SettingsStore &settings)
    : m_settings(&settings), m_issueHooks(std::make_shared<ZTDocument::IssueHooks>())
{
}

// The one place the documents fall back on the process's settings: a store opened by a tool or
// a test without saying whose company it is.
ZTCompanyContext::ZTCompanyContext() : ZTCompanyContext(SettingsStore::standard())
{
}

void ZTCompanyContext::setSettings(SettingsStore &settings)
{
    m_settings = &settings;
    m_currencies.reset();
}

ZTCurrencyManager &ZTCompanyContext::currencies() const
{
    if (!m_currencies)
        m_currencies = std::make_unique<ZTCurrencyManager>(*m_settings);
    return *m_currencies;
}

ZTCalculationPolicy ZTCompanyContext::calculationPolicy() const
{
    return {m_settings->dateValue(QStringLiteral("ZTTolvana1_6InstallDate")),
            m_settings->boolValue(QStringLiteral("ZTDiscountCalculationFromUnitPrice")),
            int(m_settings->intValue(QStringLiteral("ZTQuantityDecimalPrecision")))};
}

ZTCompanyContext &ZTCompanyContext::of(ManagedObjectContext &context)
{
    if (auto *own = dynamic_cast<ZTCompanyContext *>(context.owner()))
        return *own;
    auto made = std::make_shared<ZTCompanyContext>();
    ZTCompanyContext &company = *made;
    context.setOwner(std::move(made));
    return company;
}

void ZTCompanyContext::setIssueHooks(std::shared_ptr<ZTDocument::IssueHooks> hooks)
{
    m_issueHooks = hooks ? std::move(hooks) : std::make_shared<ZTDocument::IssueHooks>();
}
