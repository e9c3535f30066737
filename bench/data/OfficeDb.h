#pragma once

#include <QString>

struct sqlite3;

// The generated office the benchmarks measure: users "Usuário 1".."Usuário n"
// (user 1 the primary one), contacts and ten years of appointments (2020 to
// 2029, done before December 2026) spread evenly over them, built through the
// SQLite C API in one transaction on a file made by data::Schema::create.
namespace bench {

void fillOffice(const QString& file, int users, int contacts, int appointments);

// Ends the program with SQLite's message when rc is an error.
void check(int rc, sqlite3* db, const char* what);
// Runs a statement that returns no rows; ends the program on an error.
void exec(sqlite3* db, const char* sql);

} // namespace bench
