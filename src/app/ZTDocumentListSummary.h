#pragma once

#include "platform/Decimal.h"

#include <QList>
#include <QString>

class ZTCurrencyManager;
class ZTDocument;

// Documents alike for the status line's sums: of one currency, pro formas or not, cancelled or
// not, how many and what they come to.
struct ZTDocumentSums
{
    QString currency;
    bool proforma = false;
    bool canceled = false;
    qsizetype count = 0;
    Decimal net{0};
    Decimal vat{0};
    Decimal gross{0};
};

// The document list's status line: how many documents are listed or selected and what they
// come to, net, gross and VAT. Several documents are summed in one currency: pro formas are left
// out of a sum that has other documents (they are no sale), cancelled documents likewise, and
// documents in a currency other than the default one when the currencies are mixed, which the
// line then says.
class ZTDocumentListSummary
{
public:
    // summed: the documents the line is about (the selection, or every listed one when none is
    // selected), in groups; listedCount: how many the list shows; selectedCount: how many are
    // selected; contentCount: the documents of the folder before filtering.
    static QString statusLine(const QList<ZTDocumentSums> &summed, qsizetype listedCount, qsizetype selectedCount,
                              qsizetype contentCount, ZTCurrencyManager &currencies);
    // The same over the documents themselves: listed is needed only while none is selected.
    static QString statusLine(const QList<ZTDocument *> &listed, qsizetype listedCount,
                              const QList<ZTDocument *> &selected, qsizetype contentCount);
    // The documents in groups, in their order (a group for each run of alike documents).
    static QList<ZTDocumentSums> sumsOf(const QList<ZTDocument *> &documents);
    // "Zaznaczono 5 dokumentów" / "Zaznaczono 22 dokumenty": the selection's count and noun.
    static QString selectedPrefix(qsizetype selectedCount);
};
