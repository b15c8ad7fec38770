/*
 * Draws a text as a QR code. `image` encodes the text's UTF-8 bytes with libqrencode, then paints
 * each dark module as a black square of `pixelsPerModule` pixels on a white grayscale picture with
 * a four-module border. `pngDataUrl` wraps that picture as a PNG data URL.
 */
#include "ZTKsefQrCode.h"

#include <QBuffer>

#include <qrencode.h>

#include <memory>

QImage ZTKsefQrCode::image(const QString &text, int pixelsPerModule)
{
    const QByteArray data = text.toUtf8();
    // Level M: the level the ministry's own examples draw links at; case kept (8-bit mode).
    std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeString8bit(data.constData(), 0, QR_ECLEVEL_M), &QRcode_free);
    // A null code means encoding failed; it, or a scale below 1, gives a null image.
    if (!code || pixelsPerModule < 1)
        return {};
    constexpr int kQuietZone = 4;
    // A symbol 29 modules wide gives 37; at 4 pixels per module, a 148-pixel square.
    const int modules = code->width + 2 * kQuietZone;
    QImage picture(modules * pixelsPerModule, modules * pixelsPerModule, QImage::Format_Grayscale8);
    picture.fill(Qt::white);
    for (int y = 0; y < code->width; ++y) {
        for (int x = 0; x < code->width; ++x) {
            // Only the low bit of each byte marks a dark module.
            if (!(code->data[y * code->width + x] & 1))
                continue;
            for (int dy = 0; dy < pixelsPerModule; ++dy) {
                uchar *line = picture.scanLine((y + kQuietZone) * pixelsPerModule + dy);
                for (int dx = 0; dx < pixelsPerModule; ++dx)
                    line[(x + kQuietZone) * pixelsPerModule + dx] = 0;
            }
        }
    }
    return picture;
}

QString ZTKsefQrCode::pngDataUrl(const QString &text, int pixelsPerModule)
{
    const QImage picture = image(text, pixelsPerModule);
    // A null image gives an empty string rather than a URL.
    if (picture.isNull())
        return {};
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
}
