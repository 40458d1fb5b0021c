#pragma once

namespace store
{

class Connection;

// A transaction over several statements of one connection: while it lives,
// every statement of the connection runs in it, and its work becomes
// visible to others all at once with commit(). Leaving the scope without
// commit(), also by an exception, rolls it back, so that a failure leaves
// nothing half done.
class Transaction
{
public:
    // Throws DatabaseError when the transaction cannot be started, or when
    // the connection already has one open.
    explicit Transaction(Connection &connection);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    // Throws DatabaseError when the commit fails; nothing is committed then.
    void commit();

private:
    Connection &connection_;
    bool open_ = false;
};

} // namespace store
