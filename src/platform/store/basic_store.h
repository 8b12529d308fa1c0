// Shared in-memory half of every store: the map, the key-length rule and the trace lines.
// Invariants: entries() holds only keys of at most kMaxStoreKeyBytes; each public mutating call
// emits exactly one trace line, whatever the concrete store does underneath.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "platform/store/store.h"

namespace tf::store_detail {

// Ordered so that serialising the same content always yields the same bytes.
using IntMap = std::map<std::string, std::int32_t, std::less<>>;

// Warn without letting an allocation failure inside the log escape a no-throw path.
void WarnNoThrow(std::string_view line) noexcept;

class BasicStore : public Store {
public:
    void SetInt(std::string_view key, std::int32_t value) override;
    std::int32_t GetInt(std::string_view key) const override;
    bool HasKey(std::string_view key) const override;
    void DeleteKey(std::string_view key) override;
    bool Save() final;
    SaveRecord saveRecord() const final { return record_; }

protected:
    // Persist entries(); on failure say why with one Warn (none when the store already said once
    // that it will never save) and return false.
    virtual bool Flush() = 0;
    // Another store owns the folder: every save will fail, whoever tells the player says so once.
    void MarkReadOnly() { record_.readOnly = true; }
    IntMap& entries() { return entries_; }
    const IntMap& entries() const { return entries_; }

private:
    IntMap entries_;
    SaveRecord record_;
};

}  // namespace tf::store_detail
