#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Folimar");
    QMainWindow window;
    window.setWindowTitle("Folimar");
    window.resize(600, 450);
    window.show();
    return app.exec();
}
