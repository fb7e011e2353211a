/*
 * Lends store connections and takes them back, with openCount and idle shared under one mutex.
 * Acquire waits for an idle connection or a free slot, and the Lease it gives calls Return when
 * dropped, which wakes one waiter. A Lease points at the pool, so the pool must outlive it.
 */
#include "ConnectionPool.h"

#include <chrono>

#include "PostgresConnection.h"
#include "SqliteConnection.h"

ConnectionPool::Lease::Lease(ConnectionPool& pPool, std::unique_ptr<SqlConnection> pConnection)
    : pool(&pPool), connection(std::move(pConnection)) {}

// A lease that was moved from holds a null connection, so one connection is not returned twice.
ConnectionPool::Lease::~Lease() {
    if (pool && connection) pool->Return(std::move(connection), discarded);
}

ConnectionPool::ConnectionPool(std::string pAddress, std::size_t pMaxConnections, Limits pLimits)
    : address(std::move(pAddress)),
      backend(IsPostgresAddress(address) ? "postgresql" : "sqlite"),
      maxConnections(pMaxConnections == 0 ? 1 : pMaxConnections),
      limits(pLimits) {}

// An '=' at any place means a libpq string, so a SQLite path must not contain one.
bool ConnectionPool::IsPostgresAddress(const std::string& pAddress) {
    return pAddress.rfind("postgresql://", 0) == 0 || pAddress.rfind("postgres://", 0) == 0 ||
           pAddress.find('=') != std::string::npos;
}

std::unique_ptr<SqlConnection> ConnectionPool::Open() const {
    if (backend == "postgresql") return std::make_unique<PostgresConnection>(address, limits.statementMilliseconds);
    const std::string path = address.rfind("sqlite:", 0) == 0 ? address.substr(7) : address;
    return std::make_unique<SqliteConnection>(path, limits.waitMilliseconds);
}

ConnectionPool::Lease ConnectionPool::Acquire() {
    std::unique_lock lock(mutex);
    // A store that stalls answers "busy" instead of piling every request up here.
    if (!returned.wait_for(lock, std::chrono::milliseconds(limits.waitMilliseconds),
                           [this] { return !idle.empty() || openCount < maxConnections; })) {
        throw SqlBusy("no store connection became free in " + std::to_string(limits.waitMilliseconds) + " ms");
    }
    if (!idle.empty()) {
        auto connection = std::move(idle.back());
        idle.pop_back();
        return Lease(*this, std::move(connection));
    }
    // The slot is taken before the lock is dropped: Open may be slow, and others must neither wait
    // for it nor pass maxConnections meanwhile.
    ++openCount;
    lock.unlock();
    try {
        return Lease(*this, Open());
    } catch (...) {
        // A failed Open gives its slot back, else the pool would shrink with each failure.
        std::lock_guard relock(mutex);
        --openCount;
        returned.notify_one();
        throw;
    }
}

void ConnectionPool::Return(std::unique_ptr<SqlConnection> pConnection, bool pDiscarded) {
    std::lock_guard lock(mutex);
    if (pDiscarded) {
        // Closed before the count drops, so a new connection cannot open beside it beyond the
        // limit.
        pConnection.reset();
        --openCount;
    } else {
        idle.push_back(std::move(pConnection));
    }
    returned.notify_one();
}

std::size_t ConnectionPool::InUse() {
    std::lock_guard lock(mutex);
    return openCount - idle.size();
}
