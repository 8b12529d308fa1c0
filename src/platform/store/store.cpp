// The in-memory store behaviour shared by every store kind, the memory store itself, and where
// the data folder lives. Trace lines are emitted before the change so a failure inside the map
// still leaves the call visible in a scenario trace.
#include <cstdlib>
#include <new>
#include <string>

#include "platform/core/log.h"
#include "platform/core/trace.h"
#include "platform/store/basic_store.h"

namespace tf {
namespace store_detail {

void WarnNoThrow(std::string_view line) noexcept {
    try {
        log::Warn(line);
    } catch (...) {
        // Out of memory while reporting a problem: nothing better left to do than stay quiet.
    }
}

void BasicStore::SetInt(std::string_view key, std::int32_t value) {
    if (trace::Enabled()) trace::Emit("store-set", trace::Quote(key) + " " + std::to_string(value));
    if (key.size() > kMaxStoreKeyBytes) {
        WarnNoThrow("settings key of " + std::to_string(key.size()) + " bytes is too long to store; ignored");
        return;
    }
    try {
        auto it = entries_.find(key);
        if (it != entries_.end()) {
            it->second = value;
        } else {
            entries_.emplace(std::string(key), value);
        }
    } catch (const std::bad_alloc&) {
        WarnNoThrow("out of memory: a setting was not stored");
    }
}

std::int32_t BasicStore::GetInt(std::string_view key) const {
    auto it = entries_.find(key);
    return it == entries_.end() ? 0 : it->second;
}

bool BasicStore::HasKey(std::string_view key) const { return entries_.find(key) != entries_.end(); }

void BasicStore::DeleteKey(std::string_view key) {
    if (trace::Enabled()) trace::Emit("store-delete", trace::Quote(key));
    auto it = entries_.find(key);
    if (it != entries_.end()) entries_.erase(it);
}

bool BasicStore::Save() {
    const bool ok = Flush();
    record_.lastFailed = !ok;
    if (!ok) ++record_.failures;
    trace::Emit("store-save", ok ? "" : "failed");
    return ok;
}

namespace {

class MemoryStore final : public BasicStore {
protected:
    bool Flush() override { return true; }
};

}  // namespace
}  // namespace store_detail

std::unique_ptr<Store> CreateMemoryStore() { return std::make_unique<store_detail::MemoryStore>(); }

std::filesystem::path DefaultDataDirectory() {
    // A relative XDG_DATA_HOME is invalid by the XDG rules and would make the folder depend on
    // the working directory, so it is ignored like an unset one.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') {
        return std::filesystem::path(xdg) / "tilefall";
    }
    if (const char* home = std::getenv("HOME"); home && home[0] != '\0') {
        return std::filesystem::path(home) / ".local" / "share" / "tilefall";
    }
    return std::filesystem::path("./tilefall-data");
}

}  // namespace tf
