// The store buttons of the title screen's other-games popups, read from the small
// configuration file compiled into the game (store_links.cfg): one line per button,
// "popup | button name | caption | address". Only https addresses of plain,
// printable characters are accepted, so the file can never hand the system's URL
// handler a local file, a program or a scheme of its own.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace tf {

struct StoreLink {
    std::string name;     // the button's object name
    std::string caption;  // what the button says
    std::string address;  // https:// only
};

struct StoreLinks {
    std::vector<StoreLink> android;  // moreGamePop, six buttons
    std::vector<StoreLink> ios;      // moreGamePop_ios, four buttons
    std::vector<std::string> problems;  // one line per rejected line, with its number
};

bool IsSafeStoreAddress(std::string_view address);
StoreLinks ParseStoreLinks(std::string_view text);
// The shipped configuration, parsed once; its problems are warned about once.
const StoreLinks& ShippedStoreLinks();

}  // namespace tf
