#pragma once

#include "platform/Error.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>

class ZTDocument;

// The structured invoice of the national e-invoicing system (KSeF), in the Ministry of Finance's
// FA(3) format, of one issued document.
//
// The file is a function of the document alone: the moment of its making is the one stored with
// the document when its first file was written, so every later file is the same to the byte and
// the verification code printed from its digest stays true.
class ZTKsefInvoiceWriter
{
public:
    // Everything FA(3) needs that the document may lack. False with the combined error (every
    // failure, in order, each naming the field) when the file cannot be written.
    static bool checkDocument(const ZTDocument &document, Error &error);

    // The file's bytes; the document must have passed checkDocument. createdAt is written as the
    // file's creation time.
    static QByteArray invoiceXml(const ZTDocument &document, const QDateTime &createdAt);

    // What writing gives: the bytes and their SHA-256 in Base64URL (no padding).
    struct Written
    {
        QByteArray xml;
        QString sha256;
    };
    // Checks, stamps the document with its creation time (the first time) and the digest, and
    // gives the bytes; the caller saves the document. False with the checks' error.
    static bool writeDocument(ZTDocument &document, Written &written, Error &error);

    static QString sha256Base64Url(const QByteArray &data);

    // Writing several invoices into a folder, each as "<kind> nr <number>.xml" under a free name:
    // every invoice is checked and stamped first, saved once (a failed save writes no file), then
    // the files follow, each reported as it is written.
    struct FolderItem
    {
        ZTDocument *document = nullptr;
        QString path;    // the file written; empty when it was not
        QString refusal; // why not; empty when written
        Written written;
    };
    static bool writeDocumentsToFolder(const QList<ZTDocument *> &documents, const QString &folder,
                                       const std::function<bool(Error &)> &save, QList<FolderItem> &items,
                                       Error &error, const std::function<void(const FolderItem &, qsizetype done,
                                                                               qsizetype total)> &progress = {});

    // The "KOD I" link: base address, "/invoice/", seller's NIP, issue date DD-MM-RRRR, digest.
    static QString verificationLink(const QString &baseUrl, const QString &sellerNip, const QDate &issueDate,
                                    const QString &sha256);
    // The link of a document whose file was written (its stored digest), read from the company
    // setting of the address; empty when no file was written.
    static QString verificationLinkForDocument(const ZTDocument &document);
    // The setting holding the address of the verification service ("ZTKsefVerificationBaseURL").
    static const QString kVerificationBaseUrlKey;
    static const QString kDefaultVerificationBaseUrl; // "https://qr.ksef.mf.gov.pl"
    // The seller's NIP as the file writes it: its digits.
    static QString sellerNipDigits(const ZTDocument &document);
};
