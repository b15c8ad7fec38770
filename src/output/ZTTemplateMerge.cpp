#include "ZTTemplateMerge.h"

#include "output/ZTTemplateLibrary.h"
#include "platform/ZTLog.h"

#include <QRegularExpression>

#include <kainjow/mustache.hpp>

namespace mustache = kainjow::mustache;

struct ZTTemplateMerge::Parsed
{
    explicit Parsed(const QString &text)
        : engine(text.toStdString()), includesPartials(text.contains(QStringLiteral("{{>")))
    {
    }
    mutable mustache::mustache engine;
    bool includesPartials; // tags left after the built-in partials were put in place
};

namespace {

mustache::data toData(const QVariant &value);

mustache::data toData(const QVariantMap &map)
{
    mustache::data object{mustache::data::type::object};
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        object.set(it.key().toStdString(), toData(it.value()));
    return object;
}

mustache::data toData(const QVariant &value)
{
    // The null marker: empty text when printed, false in a section.
    if (!value.isValid() || value.isNull())
        return mustache::data{false};
    switch (value.typeId()) {
    case QMetaType::Bool:
        return mustache::data{value.toBool()};
    case QMetaType::QVariantMap:
        return toData(value.toMap());
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
        mustache::data list{mustache::data::type::list};
        const QVariantList items = value.toList();
        for (const QVariant &item : items)
            list.push_back(toData(item));
        return list;
    }
    case QMetaType::QString: {
        const QString text = value.toString();
        // An empty text is false in a section, as the null marker is.
        if (text.isEmpty())
            return mustache::data{false};
        return mustache::data{text.toStdString()};
    }
    default:
        return mustache::data{value.toString().toStdString()};
    }
}

// The shared pieces of the built-in templates, offered to every template as partials.
void addBuiltInPartials(mustache::data &data)
{
    for (const auto &[name, text] : ZTTemplateLibrary::builtInPartials()) {
        const std::string partialText = text.toStdString();
        data.set(name.toStdString(), mustache::partial{[partialText] { return partialText; }});
    }
}

// The text with each built-in partial's tag replaced by the partial's own text (and so on
// inside it). The engine would parse a partial again wherever and whenever it renders one; put
// in place, it is parsed once with its template. Rendering a partial shares the template's
// line state and context, so the output is the same. A text that sets other delimiters keeps
// its tags, to be rendered in turn.
QString withPartialsInPlace(const QString &text, int depth = 0)
{
    static const QRegularExpression tag(QStringLiteral("\\{\\{>\\s*([^}\\s]+)\\s*\\}\\}"));
    if (depth > 8 || !text.contains(QStringLiteral("{{>")) || text.contains(QStringLiteral("{{=")))
        return text;
    QString expanded;
    qsizetype last = 0;
    for (QRegularExpressionMatchIterator it = tag.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const QString name = match.captured(1);
        for (const auto &[partialName, partialText] : ZTTemplateLibrary::builtInPartials()) {
            if (partialName != name || partialText.contains(QStringLiteral("{{=")))
                continue;
            expanded += QStringView(text).mid(last, match.capturedStart() - last);
            expanded += withPartialsInPlace(partialText, depth + 1);
            last = match.capturedEnd();
            break;
        }
    }
    expanded += QStringView(text).mid(last);
    return expanded;
}

} // namespace

ZTTemplateMerge::ZTTemplateMerge() = default;
ZTTemplateMerge::~ZTTemplateMerge() = default;
ZTTemplateMerge::ZTTemplateMerge(ZTTemplateMerge &&) noexcept = default;
ZTTemplateMerge &ZTTemplateMerge::operator=(ZTTemplateMerge &&) noexcept = default;

bool ZTTemplateMerge::parse(const QString &templateText)
{
    m_error.clear();
    auto parsed = std::make_unique<Parsed>(withPartialsInPlace(templateText));
    if (!parsed->engine.is_valid()) {
        m_error = QString::fromStdString(parsed->engine.error_message());
        m_parsed.reset();
        return false;
    }
    // The data is HTML source already: a second escape would print "&amp;lt;" for "<".
    parsed->engine.set_custom_escape([](const std::string &text) { return text; });
    m_parsed = std::move(parsed);
    return true;
}

bool ZTTemplateMerge::isValid() const { return m_parsed != nullptr; }

QString ZTTemplateMerge::errorMessage() const { return m_error; }

QString ZTTemplateMerge::render(const QVariantMap &data) const
{
    if (!m_parsed)
        return {};
    mustache::data root = toData(data);
    if (m_parsed->includesPartials)
        addBuiltInPartials(root);
    const std::string output = m_parsed->engine.render(root);
    if (!m_parsed->engine.is_valid()) {
        ZTLOG(QStringLiteral("template rendering failed: %1")
                  .arg(QString::fromStdString(m_parsed->engine.error_message())));
        return {};
    }
    return QString::fromStdString(output);
}

QString ZTTemplateMerge::merge(const QString &templateText, const QVariantMap &data, bool *ok)
{
    ZTTemplateMerge merge;
    const bool parsed = merge.parse(templateText);
    if (ok)
        *ok = parsed;
    return merge.render(data);
}
