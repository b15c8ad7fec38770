#include "ZTDocument.h"
#include "ZTSeller.h"

namespace {

constexpr int kEnglish = 1;

// One margin procedure: the code stored on sellers, templates and documents (and read by the
// e-invoice), its names in the menus, the words a print states and the rate its margin is
// taxed at.
struct MarginProcedure
{
    QString code;
    QString name;
    QString englishName;
    QString wording;        // the annotation of art. 106e ust. 1 pkt 20 and 21 of the VAT act
    QString englishWording; // the same annotation as the VAT directive words it
    Decimal rate;
};

// Every procedure once. A travel agency's margin (art. 119 of the VAT act) is taxed at the basic
// rate, 23 %, as the margins of the other three are.
const QList<MarginProcedure> &procedures()
{
    static const QList<MarginProcedure> table{
        {QStringLiteral("biuropodrozy"), QStringLiteral("Biuro podróży"), QStringLiteral("Travel agency"),
         QStringLiteral("procedura marży dla biur podróży"), QStringLiteral("margin scheme – travel agents"),
         Decimal::fromParts(23, 2)},
        {QStringLiteral("towaryuzywane"), QStringLiteral("Towary używane"), QStringLiteral("Second-hand goods"),
         QStringLiteral("procedura marży – towary używane"), QStringLiteral("margin scheme – second-hand goods"),
         Decimal::fromParts(23, 2)},
        {QStringLiteral("dzielasztuki"), QStringLiteral("Dzieła sztuki"), QStringLiteral("Works of art"),
         QStringLiteral("procedura marży – dzieła sztuki"), QStringLiteral("margin scheme – works of art"),
         Decimal::fromParts(23, 2)},
        {QStringLiteral("kolekcjonerskieantyki"), QStringLiteral("Przedmioty kolekcjonerskie i antyki"),
         QStringLiteral("Collectables and antiques"), QStringLiteral("procedura marży – przedmioty kolekcjonerskie i antyki"),
         QStringLiteral("margin scheme – collector's items and antiques"), Decimal::fromParts(23, 2)},
    };
    return table;
}

const MarginProcedure *procedureWithCode(const QString &code)
{
    for (const MarginProcedure &procedure : procedures()) {
        if (procedure.code == code)
            return &procedure;
    }
    return nullptr;
}

// Empty text for a document without a procedure, null for an unknown code.
QString textForDocument(const ZTDocument *document, QString MarginProcedure::*field)
{
    const QString code = document ? document->marginInvoiceProcedure() : QString();
    if (code.isEmpty())
        return QStringLiteral("");
    const MarginProcedure *procedure = procedureWithCode(code);
    return procedure ? procedure->*field : QString();
}

bool inEnglish(const ZTDocument *document)
{
    return document && document->documentSecondLanguage().value_or(0) == kEnglish;
}

} // namespace

QMap<QString, QString> ZTSeller::marginProcedures()
{
    return marginProceduresForSecondLanguage(0);
}

QMap<QString, QString> ZTSeller::marginProceduresForSecondLanguage(int language)
{
    QMap<QString, QString> names;
    for (const MarginProcedure &procedure : procedures())
        names.insert(language == kEnglish ? procedure.englishName : procedure.name, procedure.code);
    return names;
}

QString ZTSeller::marginProcedureNameForDocument(const ZTDocument *document)
{
    return textForDocument(document, &MarginProcedure::name);
}

QString ZTSeller::marginProcedureSecondLanguageNameForDocument(const ZTDocument *document)
{
    return textForDocument(document, inEnglish(document) ? &MarginProcedure::englishName : &MarginProcedure::name);
}

QString ZTSeller::marginProcedureWordingForDocument(const ZTDocument *document)
{
    return textForDocument(document, &MarginProcedure::wording);
}

QString ZTSeller::marginProcedureSecondLanguageWordingForDocument(const ZTDocument *document)
{
    return textForDocument(document, inEnglish(document) ? &MarginProcedure::englishWording : &MarginProcedure::wording);
}

Decimal ZTSeller::validVatRateForMarginProcedure(const QString &code)
{
    const MarginProcedure *procedure = procedureWithCode(code);
    return procedure ? procedure->rate : Decimal(-1);
}
