#pragma once

#include <QList>
#include <QString>

class ZTDocument;

// The document list's status line: how many documents are listed or selected and what they
// come to, net, gross and VAT. Several documents are summed in one currency: pro formas are left
// out of a sum that has other documents (they are no sale), cancelled documents likewise, and
// documents in a currency other than the default one when the currencies are mixed, which the
// line then says.
class ZTDocumentListSummary
{
public:
    // listed: the documents the list shows (filtered), needed only while none is selected;
    // listedCount: how many it shows; selected: the selected ones; contentCount: the documents of
    // the folder before filtering.
    static QString statusLine(const QList<ZTDocument *> &listed, qsizetype listedCount,
                              const QList<ZTDocument *> &selected, qsizetype contentCount);
    // "Zaznaczono 5 dokumentów" / "Zaznaczono 22 dokumenty": the selection's count and noun.
    static QString selectedPrefix(qsizetype selectedCount);
};
