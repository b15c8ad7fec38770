#pragma once

#include <QImage>
#include <QString>

// The verification QR code ("KOD I") of an e-invoice as a picture: black modules on white with
// the four-module quiet zone the standard asks for, drawn with libqrencode.
class ZTKsefQrCode
{
public:
    // Null for a text the code cannot hold.
    static QImage image(const QString &text, int pixelsPerModule = 4);
    // The picture as a "data:image/png;base64,…" address for a page; empty when there is none.
    static QString pngDataUrl(const QString &text, int pixelsPerModule = 4);
};
