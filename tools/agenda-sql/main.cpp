/*
 * Passes the arguments after the program name to agendasql::run, flushes both streams, and returns
 * its exit code.
 */
#include "AgendaSql.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    const int rc = agendasql::run(app.arguments().mid(1), out, err);
    out.flush();
    err.flush();
    return rc;
}
