// A store whose writes stay out of the trace: the online services keep their
// own data (scores, unlocks, the consent answer), and a scenario's store lines
// are the game's save alone. Warnings still reach stderr.
#pragma once
#include <memory>

#include "platform/core/trace.h"
#include "platform/store/store.h"

namespace tf {

class UntracedStore : public Store {
public:
    explicit UntracedStore(std::unique_ptr<Store> inner) : inner_(std::move(inner)) {}
    void SetInt(std::string_view key, std::int32_t value) override { Muted([&] { inner_->SetInt(key, value); }); }
    std::int32_t GetInt(std::string_view key) const override { return inner_->GetInt(key); }
    bool HasKey(std::string_view key) const override { return inner_->HasKey(key); }
    void DeleteKey(std::string_view key) override { Muted([&] { inner_->DeleteKey(key); }); }
    bool Save() override {
        bool ok = false;
        Muted([&] { ok = inner_->Save(); });
        return ok;
    }
    SaveRecord saveRecord() const override { return inner_->saveRecord(); }

private:
    template <class F>
    static void Muted(F f) {
        trace::Sink* sink = trace::CurrentSink();
        trace::SetSink(nullptr);
        f();
        trace::SetSink(sink);
    }
    std::unique_ptr<Store> inner_;
};

}  // namespace tf
