// Writes the help document spacelens.pdf from its Markdown source text:
//   spacelens-helpdoc <source.md> <target.pdf>
#include <QFile>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextDocument>

#include <cstdio>

// A GUI application object has to exist first, because fonts, text layout and the PDF writer all
// need one.
int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    // Exit code 2 means a wrong call; exit code 1 means a file could not be used.
    if (argc != 3) {
        std::fprintf(stderr, "Aufruf: spacelens-helpdoc <Quelltext.md> <Ziel.pdf>\n");
        return 2;
    }
    QFile source(QString::fromLocal8Bit(argv[1]));
    if (!source.open(QIODevice::ReadOnly | QIODevice::Text)) {
        std::fprintf(stderr, "%s kann nicht gelesen werden.\n", argv[1]);
        return 1;
    }

    QTextDocument document;
    QFont font("DejaVu Sans");
    font.setPointSizeF(10.5);
    document.setDefaultFont(font);
    // The Markdown is read as UTF-8, while the file names come in the local 8-bit encoding.
    document.setMarkdown(QString::fromUtf8(source.readAll()));

    QPdfWriter writer(QString::fromLocal8Bit(argv[2]));
    writer.setTitle("Spacelens – Hilfe");
    writer.setCreator("Spacelens");
    // A4 portrait with 20 mm margins all round; print lays the text out over these pages and
    // breaks it into pages itself.
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(20, 20, 20, 20),
                                     QPageLayout::Millimeter));
    writer.setResolution(300);
    document.print(&writer);
    return 0;
}
