// document list: the active company's documents, read without changing anything, so that it
// runs in tolvana-cli itself.
#include "CliSession.h"
#include "DocumentJson.h"

#include "model/ZTDocument.h"
#include "model/ZTDocumentManager.h"

#include <QJsonArray>

#include <algorithm>

namespace {

// With no options every document is listed. "--drafts" lists only drafts, "--year Y" lists those
// issued in year Y, and "--month M" after it narrows that to one month, e.g. "--year 2023 --month
// 4".
CliResult list(const QStringList &args)
{
    enum class Scope { All, Drafts, Year } scope = Scope::All;
    int year = 0;
    int month = 0;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &option = args.at(i);
        bool ok = true;
        // The scope checks let each choice appear only once. A second --drafts or --year, or
        // --drafts after --year, falls to the usage error, and --month is accepted only once
        // --year has set Scope::Year.
        if (option == QStringLiteral("--drafts") && scope == Scope::All) {
            scope = Scope::Drafts;
        } else if (option == QStringLiteral("--year") && i + 1 < args.size() && scope == Scope::All) {
            scope = Scope::Year;
            // toInt clears ok for text that is not a whole number; ok is checked after the branch,
            // and the message then names the option.
            year = args.at(++i).toInt(&ok);
        } else if (option == QStringLiteral("--month") && i + 1 < args.size() && scope == Scope::Year) {
            month = args.at(++i).toInt(&ok);
            // Months outside 1..12 are refused with the same "needs a number" message as text that
            // is not a number.
            ok = ok && month >= 1 && month <= 12;
        } else {
            return CliResult::badUsage();
        }
        if (!ok)
            return CliResult::badUsage(QStringLiteral("%1 needs a number").arg(option));
    }
    return cliGuarded([&] {
        CliSession session(CliSession::Use::Reading);
        ZTDocumentManager &documents = session.controller().documentManager();
        QList<ZTDocument *> found;
        // A month of 0 means --month was not given, so the whole year is asked for.
        if (scope == Scope::Drafts)
            found = documents.findDrafts();
        else if (scope == Scope::Year)
            found = month ? documents.documentsIssuedInYear(year, month) : documents.documentsIssuedInYear(year);
        else
            found = ZTEntityManager::as<ZTDocument>(documents.findAll());
        // Numbered documents in number order, drafts (and anything unnumbered) after them by creation.
        QList<ZTDocument *> numbered;
        QList<ZTDocument *> drafts;
        // A document goes to the trailing group if it is a draft, has no documentID, or has no
        // valid sale date; the rest are sorted by number.
        for (ZTDocument *document : found)
            (document->isDraft() || document->documentID().isEmpty() || !document->sellDate().isValid()
                 ? drafts
                 : numbered)
                .append(document);
        ZTDocument::sortNumerically(numbered);
        // stable_sort keeps documents with equal keys in the order they came from the manager.
        std::stable_sort(drafts.begin(), drafts.end(),
                         [](ZTDocument *a, ZTDocument *b) { return a->primaryKey() < b->primaryKey(); });
        // Purchasers are loaded for all found documents in one call, before briefJson is called on
        // each.
        documents.loadPurchasers(found);
        QJsonArray out;
        // Concatenating the two sorted lists puts every numbered document before every trailing
        // one in the output.
        for (ZTDocument *document : numbered + drafts)
            out.append(briefJson(document));
        return CliResult::ok(out);
    });
}

const CliCommandRegistration registration{
    {{QStringLiteral("document"), QStringLiteral("list")}, QStringLiteral("[--drafts | --year Y [--month M]]"),
     QStringLiteral("lists documents: all, drafts, or those issued in a year or month"), list},
};

} // namespace
