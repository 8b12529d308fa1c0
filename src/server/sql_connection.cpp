// Results read as numbers, and the pool of connections.
#include "server/sql_connection.h"

namespace tf::server {

std::int64_t SqlResult::Int(std::size_t row, std::size_t column) const {
    if (row >= rows.size() || column >= rows[row].size() || !rows[row][column]) return 0;
    const std::string& t = *rows[row][column];
    return static_cast<std::int64_t>(std::stoll(t));  // PostgreSQL's SUM comes back as a numeric: digits still
}

std::string SqlResult::Text(std::size_t row, std::size_t column) const {
    if (row >= rows.size() || column >= rows[row].size() || !rows[row][column]) return {};
    return *rows[row][column];
}

ConnectionPool::ConnectionPool(Opener open, std::size_t limit) : open_(std::move(open)), limit_(limit ? limit : 1) {}

ConnectionPool::Lease ConnectionPool::Take() {
    std::unique_lock lock(mutex_);
    for (;;) {
        if (!idle_.empty()) {
            auto c = std::move(idle_.back());
            idle_.pop_back();
            return Lease(*this, std::move(c));
        }
        if (open_count_ < limit_) break;
        returned_.wait(lock);
    }
    ++open_count_;
    lock.unlock();
    try {
        return Lease(*this, open_());
    } catch (...) {
        std::lock_guard again(mutex_);
        --open_count_;
        returned_.notify_one();
        throw;
    }
}

ConnectionPool::Lease::~Lease() {
    if (!pool_) return;
    std::lock_guard lock(pool_->mutex_);
    if (c_ && c_->Healthy()) pool_->idle_.push_back(std::move(c_));
    else --pool_->open_count_;  // a lost connection is not lent again; a new one takes its place
    pool_->returned_.notify_one();
}

}  // namespace tf::server
