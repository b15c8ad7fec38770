// tolvana-icon-png SVG SIZE FILE [SIZE FILE]...: an SVG drawn as square pictures of the given
// sizes: a PNG for the icon theme, or, for a file ending in ".rgba", the bare pixels (RGBA,
// premultiplied, row by row) that the window draws its own images from without decoding them.

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc < 4 || argc % 2 != 0) {
        std::fputs("usage: tolvana-icon-png SVG SIZE FILE [SIZE FILE]...\n", stderr);
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QSvgRenderer renderer(QString::fromLocal8Bit(argv[1]));
    if (!renderer.isValid())
        return 1;
    for (int i = 2; i + 1 < argc; i += 2) {
        const int size = QString::fromLocal8Bit(argv[i]).toInt();
        if (size <= 0)
            return 1;
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter);
        painter.end();
        const QString output = QString::fromLocal8Bit(argv[i + 1]);
        if (output.endsWith(QLatin1String(".rgba"))) {
            const QImage pixels = image.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
            QFile file(output);
            if (!file.open(QIODevice::WriteOnly))
                return 1;
            for (int y = 0; y < size; ++y) {
                if (file.write(reinterpret_cast<const char *>(pixels.constScanLine(y)), qint64(size) * 4) != qint64(size) * 4)
                    return 1;
            }
        } else if (!image.save(output, "PNG")) {
            return 1;
        }
    }
    return 0;
}
