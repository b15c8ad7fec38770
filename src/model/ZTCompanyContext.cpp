/*
 * Holds a company's settings, a currency manager made on first use and the issue hooks, hung as
 * the owner on a store's context; of finds it there or hangs one without a company.
 */
#include "ZTCompanyContext.h"

#include "platform/SettingsStore.h"
#include "platform/ZTLog.h"

ZTCompanyContext::ZTCompanyContext(SettingsStore &settings)
    : m_settings(&settings), m_issueHooks(std::make_shared<ZTDocument::IssueHooks>())
{
}

std::shared_ptr<ZTCompanyContext> ZTCompanyContext::withoutCompany()
{
    // new is used because the default constructor is private, which make_shared cannot reach;
    // hooks are set so issueHooks never meets a null pointer.
    std::shared_ptr<ZTCompanyContext> none(new ZTCompanyContext());
    none->m_issueHooks = std::make_shared<ZTDocument::IssueHooks>();
    return none;
}

SettingsStore &ZTCompanyContext::settings() const
{
    ZT_ASSERT_TEXT(m_settings != nullptr, "the store was opened for a company");
    return *m_settings;
}

void ZTCompanyContext::setSettings(SettingsStore &settings)
{
    m_settings = &settings;
    // The currency manager was built over the old store, so it is dropped and made from the new
    // one on next use.
    m_currencies.reset();
}

ZTCurrencyManager &ZTCompanyContext::currencies() const
{
    // Made on first use; settings() asserts when there is no company.
    if (!m_currencies)
        m_currencies = std::make_unique<ZTCurrencyManager>(settings());
    return *m_currencies;
}

ZTCalculationPolicy ZTCompanyContext::calculationPolicy() const
{
    const SettingsStore &company = settings();
    return {company.dateValue(QStringLiteral("ZTTolvana1_6InstallDate")),
            company.boolValue(QStringLiteral("ZTDiscountCalculationFromUnitPrice")),
            int(company.intValue(QStringLiteral("ZTQuantityDecimalPrecision")))};
}

ZTCompanyContext &ZTCompanyContext::of(ManagedObjectContext &context)
{
    // An owner of any other type, or none, is replaced by a new context without a company.
    if (auto *own = dynamic_cast<ZTCompanyContext *>(context.owner()))
        return *own;
    auto made = withoutCompany();
    ZTCompanyContext &company = *made;
    context.setOwner(std::move(made));
    return company;
}

void ZTCompanyContext::setIssueHooks(std::shared_ptr<ZTDocument::IssueHooks> hooks)
{
    // Null becomes fresh plain hooks, so issueHooks always has an object.
    m_issueHooks = hooks ? std::move(hooks) : std::make_shared<ZTDocument::IssueHooks>();
}
