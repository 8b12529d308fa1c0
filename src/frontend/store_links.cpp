// Store links: parsing and checking the other-games configuration.
#include "frontend/store_links.h"

#include "platform/core/log.h"

namespace tf {

// Turns the compiled-in configuration text into two lists of store buttons. ParseStoreLinks takes
// one line at a time, splits and trims its fields, and checks them in order; the first failed
// check records a problem and drops that line alone. ShippedStoreLinks caches the result for the
// whole process.
extern const char* const kShippedStoreLinks;

namespace {

// Stripping '\r' lets text with Windows line endings parse the same way.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

std::vector<std::string_view> Fields(std::string_view line) {
    std::vector<std::string_view> out;
    for (;;) {
        auto bar = line.find('|');
        // Without a further bar, find gives npos and substr takes the whole rest. Empty fields are
        // kept: "a||b" yields three, the middle one empty.
        out.push_back(Trim(line.substr(0, bar)));
        if (bar == std::string_view::npos) return out;
        line.remove_prefix(bar + 1);
    }
}

bool PlainText(std::string_view s) {
    // The cast matters where char is signed: UTF-8 bytes of 0x80 and above would otherwise be
    // negative and be refused as control characters.
    for (char c : s)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
    return !s.empty();
}

}  // namespace

bool IsSafeStoreAddress(std::string_view address) {
    constexpr std::string_view scheme = "https://";
    if (address.size() > 512 || address.substr(0, scheme.size()) != scheme) return false;
    std::string_view rest = address.substr(scheme.size());
    if (rest.empty() || rest.front() == '/' || rest.front() == '.') return false;  // a host must follow
    for (char c : rest) {
        auto u = static_cast<unsigned char>(c);
        // Stricter than PlainText: spaces and all non-ASCII bytes are refused too, so an
        // international address must already be encoded.
        if (u <= 0x20 || u >= 0x7f || c == '"' || c == '\'' || c == '\\' || c == '`' || c == '<' || c == '>') return false;
    }
    return true;
}

StoreLinks ParseStoreLinks(std::string_view text) {
    StoreLinks links;
    int lineNo = 0;
    while (!text.empty()) {
        auto nl = text.find('\n');
        std::string_view line = Trim(text.substr(0, nl));
        text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
        // Counted before blank and comment lines are skipped, so reported numbers match the text,
        // starting at 1.
        ++lineNo;
        if (line.empty() || line.front() == '#') continue;
        auto bad = [&](const std::string& why) { links.problems.push_back("line " + std::to_string(lineNo) + ": " + why); };
        std::vector<std::string_view> f = Fields(line);
        if (f.size() != 4) {
            bad("expected popup | button name | caption | address");
            continue;
        }
        std::vector<StoreLink>* list = f[0] == "android" ? &links.android : f[0] == "ios" ? &links.ios : nullptr;
        if (!list) {
            bad("the popup is android or ios");
            continue;
        }
        if (!PlainText(f[1]) || !PlainText(f[2])) {
            bad("a button needs a name and a caption");
            continue;
        }
        if (!IsSafeStoreAddress(f[3])) {
            bad("not an https address of plain characters");
            continue;
        }
        list->push_back({std::string(f[1]), std::string(f[2]), std::string(f[3])});
    }
    return links;
}

const StoreLinks& ShippedStoreLinks() {
    // A function-local static runs the lambda on the first call only, so later calls neither parse
    // nor warn again.
    static const StoreLinks links = [] {
        StoreLinks parsed = ParseStoreLinks(kShippedStoreLinks);
        for (const std::string& p : parsed.problems) log::Warn("store links, " + p + "; that button is left out");
        return parsed;
    }();
    return links;
}

}  // namespace tf
