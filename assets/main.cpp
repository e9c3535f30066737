// Build-time generator of the program folder's pictures and sounds.
// Usage: tarvo-assetgen PROGRAM_FOLDER

#include "Generator.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char* argv[])
{
    // Pictures are drawn on QImage without text, so no platform plugin (and
    // no display) is needed at build time.
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: tarvo-assetgen PROGRAM_FOLDER\n");
        return 2;
    }
    QStringList written;
    QString error;
    if (!assets::generateAll(args.at(1), &written, &error)) {
        std::fprintf(stderr, "tarvo-assetgen: cannot write %s\n", qPrintable(error));
        return 1;
    }
    std::printf("tarvo-assetgen: %lld files in %s\n", static_cast<long long>(written.size()), qPrintable(args.at(1)));
    return 0;
}
