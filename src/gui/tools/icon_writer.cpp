// Renders the program icon into PNG files of the icon theme's sizes:
//   spacelens-iconwriter <icon.svg> <folder> <size>...
// writes <folder>/<size>x<size>/spacelens.png for each size.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    // At least one size is needed after the SVG and the folder. Exit code 2 marks a wrong call,
    // exit code 1 a file that cannot be read or written.
    if (argc < 4) {
        std::fprintf(stderr, "Aufruf: spacelens-iconwriter <Symbol.svg> <Ordner> <Größe>...\n");
        return 2;
    }
    QSvgRenderer renderer(QString::fromLocal8Bit(argv[1]));
    if (!renderer.isValid()) {
        std::fprintf(stderr, "%s ist kein lesbares SVG.\n", argv[1]);
        return 1;
    }
    const QDir target(QString::fromLocal8Bit(argv[2]));
    for (int i = 3; i < argc; ++i) {
        bool ok = false;
        const int size = QString::fromLocal8Bit(argv[i]).toInt(&ok);
        // toInt has to accept the whole argument, so "48" gives a 48x48 image and "48px" or "4"
        // stops the run. Sizes written before the bad argument stay on disk.
        if (!ok || size < 8 || size > 1024) {
            std::fprintf(stderr, "%s ist keine Symbolgröße.\n", argv[i]);
            return 2;
        }
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        // The background is filled transparent so that anything the SVG leaves undrawn stays
        // see-through.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        // Without a target rectangle, render scales the SVG to the whole image, whatever size the
        // SVG declares.
        renderer.render(&painter);
        painter.end();
        const QString folder = QStringLiteral("%1x%1").arg(size);
        // mkpath also succeeds when the folder already exists.
        if (!target.mkpath(folder) || !image.save(target.filePath(folder + "/spacelens.png"))) {
            std::fprintf(stderr, "%s kann nicht geschrieben werden.\n", qPrintable(target.filePath(folder)));
            return 1;
        }
    }
    return 0;
}
