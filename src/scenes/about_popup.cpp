// The About popup. The parts' list is read from the notices file's own list, so the
// popup and the installed notices can never name different parts or licences.
#include "scenes/about_popup.h"

#include <filesystem>
#include <sstream>
#include <system_error>

#include "scenes/scene_kit.h"

namespace tf::scenes {

extern const char* const kShippedPartsList;
extern const char* const kNoticesLocation;
extern const char* const kNoticesInstalledPath;

namespace {

// The list's columns are separated by two spaces or more; a name may hold one.
std::vector<std::string> Columns(const std::string& line) {
    std::vector<std::string> out;
    std::string cell;
    std::size_t spaces = 0;
    for (char c : line) {
        if (c == ' ') {
            ++spaces;
            continue;
        }
        if (spaces >= 2 && !cell.empty()) {
            out.push_back(cell);
            cell.clear();
        } else if (spaces == 1 && !cell.empty()) {
            cell.push_back(' ');
        }
        spaces = 0;
        cell.push_back(c);
    }
    if (!cell.empty()) out.push_back(cell);
    return out;
}

}  // namespace

std::vector<ShippedPart> ShippedParts() {
    std::vector<ShippedPart> parts;
    std::istringstream in(kShippedPartsList);
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> c = Columns(line);
        if (c.size() == 3) parts.push_back({c[0], c[1], c[2]});
    }
    return parts;
}

// An installed program finds the file under its own prefix (a package installs
// under /usr, a hand-made install wherever it was told); elsewhere the build's words.
std::string NoticesLocation() {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const std::filesystem::path installed = exe.parent_path().parent_path() / kNoticesInstalledPath;
        if (std::filesystem::is_regular_file(installed, ec)) return installed.string();
    }
    return kNoticesLocation;
}

void FillAboutPopup(Engine& e, GameObject* panel, float height, std::function<void()> close) {
    const Look inner{"Popup", 7}, button{"Popup", 8};
    const Color soft = Rgba(214, 220, 255), gold = Rgba(255, 214, 92);
    float y = height / 2 - 128;
    MakeText(e, panel, "Version", std::string("Tilefall ") + TILEFALL_VERSION, {0, y, 0}, 34, Color::White(), inner);
    y -= 46;
    MakeText(e, panel, "About Line", "Pop groups of coloured blocks, clear the board", {0, y, 0}, 24, soft, inner);
    y -= 40;
    MakeText(e, panel, "Credits", "Made by the Tilefall developers; its pictures", {0, y, 0}, 22, soft, inner);
    y -= 30;
    MakeText(e, panel, "Credits 2", "and sounds are drawn by the game's own code", {0, y, 0}, 22, soft, inner);
    y -= 50;
    MakeText(e, panel, "Parts Heading", "Third-party parts and their licences", {0, y, 0}, 24, gold, inner);
    y -= 38;
    int row = 0;
    for (const ShippedPart& part : ShippedParts()) {
        const std::string n = std::to_string(++row);
        MakeText(e, panel, "Part " + n, part.name, {-250, y, 0}, 22, Color::White(), inner, TextAlign::Left);
        MakeText(e, panel, "Licence " + n, part.licence, {250, y, 0}, 22, soft, inner, TextAlign::Right);
        y -= 31;
    }
    y -= 14;
    MakeText(e, panel, "Notices Caption", "The full notices:", {0, y, 0}, 22, soft, inner);
    y -= 30;
    MakeText(e, panel, "Notices Location", NoticesLocation(), {0, y, 0}, 20, soft, inner);
    MakeButton(e, panel, "About Close Button", {0, -height / 2 + 70, 0}, {240, 84}, Rgba(250, 110, 90), std::move(close),
               button, nullptr, "Close", 34);
}

}  // namespace tf::scenes
