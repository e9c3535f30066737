#pragma once

#include <QStringList>
#include <QTextStream>

namespace agendasql {

// Runs the command line (arguments without the program name); writes the
// result to out and errors to err; returns the exit code.
int run(const QStringList& arguments, QTextStream& out, QTextStream& err);

} // namespace agendasql
