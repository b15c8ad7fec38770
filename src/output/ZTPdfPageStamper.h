#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// Draws the page header ("%@ - strona %ld z %lu") and the footer (logo, program and version)
// onto every page of a laid-out PDF, and cuts a page that held several documents back into
// the documents' own PDFs.
namespace ZTPdfPageStamper {

QString pageHeader(const QString &title, int page, int pageCount);
// The program and its version; with custom templates on also the active company's NIP.
QString pageFooter();

// Announces the documents about to be laid out (one page each, as most are): the headers and
// footers of their pages are then drawn together, with the first page stamped.
void expectTitles(const QStringList &titles, bool withHeader);

// The PDF of each document whose title is given, in order, each page stamped with the
// footer and, with `withHeader`, the header counting that document's own pages. One title:
// all pages are that document's. More: each document begins on the page that holds its
// marker link (ZTDocumentBatch), and the marker links are removed. An empty list when the
// PDF cannot be read or the markers do not match the titles. `footer` is pageFooter(), read by
// the caller: the settings belong to the main thread, and this may run on any thread.
QList<QByteArray> stampedDocuments(const QByteArray &pdf, const QStringList &titles, bool withHeader,
                                   const QString &footer);

} // namespace ZTPdfPageStamper
