#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

class Error;
class SettingsStore;
class ZTDocument;

// One of the due-date presets of the settings, as the form's due-date menu offers it for a
// document: the issue date plus its days, and whether it is the document's due date now.
struct ZTDueDatePreset
{
    QString name;
    int days = 0;
    QDateTime date;
    bool ticked = false;
    QString title; // "14 dni: 28 stycznia"
};

// What the document form decides from a document and the settings, apart from any widget, so
// that the window and its tests ask the same rules.
namespace ZTDocumentFormRules {

QList<ZTDueDatePreset> dueDatePresets(const ZTDocument &document, const SettingsStore &settings);
// The due date a new issue date (or a chosen preset) gives: the preset's days, else the default
// due days of the purchaser's customer, else the company's interval.
QDateTime dueDateFor(const ZTDocument &document, std::optional<int> presetDays, const SettingsStore &settings);

// The working day before the day (a weekend stepped over): where a rate typed by hand is dated
// until the user gives its table's own date.
QDate rateTableDayBefore(const QDate &day);

// A margin invoice without a settlement that can be issued: none, fewer settlement lines than
// lines, or settlement lines whose gross values sum to nothing.
bool settlementMissing(const ZTDocument &document);
// The message of a simplified invoice over its limit, empty while it keeps within it.
QString simplifiedInvoiceProblem(const ZTDocument &document, const SettingsStore &settings);
// The messages of an error, numbered "1. …" one per line; errors without a message are left out
// without using up a number.
QString numberedErrorList(const Error &error);

} // namespace ZTDocumentFormRules
