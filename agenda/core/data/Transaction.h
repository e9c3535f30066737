#pragma once

#include "Connection.h"

namespace data {

// A transaction that ends with its scope: commit() confirms it; leaving the
// scope any other way (a return, an exception) rolls it back. Nested guards
// become savepoints of the outer transaction.
//
//     data::Transaction tx(connection);
//     ... writes ...
//     tx.commit();
class Transaction
{
public:
    explicit Transaction(Connection& connection)
        : m_connection(connection)
    {
        m_connection.beginTrans();
    }
    ~Transaction()
    {
        if (m_open) {
            try {
                m_connection.rollbackTrans();
            } catch (const DbError&) {
                // Nothing more can be done while unwinding; the engine drops the transaction with the connection.
            }
        }
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit()
    {
        m_connection.commitTrans();
        m_open = false;
    }
    void rollback()
    {
        m_open = false;
        m_connection.rollbackTrans();
    }

private:
    Connection& m_connection;
    bool m_open = true;
};

// The next number of a "largest + 1" sequence (user codes, order and quotation
// numbers, log sequences): the largest value of the column among the rows that
// match the condition, plus one (1 for none). Must be called inside a
// transaction (see Transaction): the transaction holds the database's write
// lock from its start, so no other copy can take the same number before this
// one's insert is committed. Throws DbError outside a transaction.
//
// table and column are names of the schema, never user text; the condition is
// Jet dialect with named parameters.
qint64 proximoNumero(Connection& connection, const QString& table, const QString& column, const QString& condition = {},
    const Params& params = {});

} // namespace data
