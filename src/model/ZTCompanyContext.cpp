#include "ZTCompanyContext.h"

ZTCompanyContext::ZTCompanyContext() : m_issueHooks(std::make_shared<ZTDocument::IssueHooks>())
{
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
