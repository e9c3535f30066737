#include <QApplication>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setObjectName(QStringLiteral("frmMain"));
    window.setWindowTitle(QStringLiteral("Vispero 1.0"));
    window.setCentralWidget(new QLabel(QStringLiteral("Vispero 1.0"), &window));
    window.resize(800, 600);
    window.show();
    return app.exec();
}
