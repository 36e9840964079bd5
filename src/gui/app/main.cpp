// The desktop program. The real main window follows; for now it opens an
// empty window with the program's caption.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName("Spacelens");
    QMainWindow window;
    window.setWindowTitle("Spacelens");
    window.setMinimumSize(850, 640);
    window.showMaximized();
    return app.exec();
}
