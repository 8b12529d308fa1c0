// The registry of live hosts. See object_host.h.
#include "platform/core/object_host.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace tf {
namespace {
// Live hosts in creation order; the last is the current one. A host leaves from
// wherever it stands, so hosts may die in any order.
std::vector<ObjectHost*>& LiveHosts() {
    static std::vector<ObjectHost*> live;
    return live;
}
}  // namespace

ObjectHost::ObjectHost(Engine* engine) : engine_(engine) { LiveHosts().push_back(this); }

ObjectHost::~ObjectHost() { std::erase(LiveHosts(), this); }

ObjectHost& ObjectHost::Current() {
    if (LiveHosts().empty()) {
        std::fputs("tilefall: no engine is alive\n", stderr);
        std::abort();
    }
    return *LiveHosts().back();
}

bool ObjectHost::HasCurrent() { return !LiveHosts().empty(); }

}  // namespace tf
