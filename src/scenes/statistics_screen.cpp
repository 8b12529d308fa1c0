// The statistics screen, in the look of the leaderboard screen.
#include "scenes/statistics_screen.h"

#include "game/daily.h"
#include "game/statistics.h"
#include "platform/services_access.h"
#include "scenes/scene_kit.h"
#include "scenes/sdk_screens.h"

namespace tf::scenes {
namespace {

// Builds the statistics panel once and returns the action that refills and shows it. The
// StatisticsTabs component on the panel keeps the tab images and value labels made during the
// build, and its Select reads the records and writes the labels. Labels are matched to kRows by
// position, and tabs to modes by position, so the build loops must append in that order. A tap on
// a tab and the opening action both go through Select.
const Color kRow = Rgba(255, 255, 255, 26);
const Color kCaption = Rgba(200, 210, 255);
const Color kGold = Rgba(255, 214, 92);

// The function receives the mode as well as the figures because a row may not apply to every mode.
// It is a plain function pointer, so the lambdas in kRows cannot capture anything.
struct Row {
    const char* name;
    std::string (*value)(const ModeStats&, GameMode);
};

std::string Number(std::int64_t v) { return GroupedNumber(v); }

const Row kRows[] = {
    {"Games played", [](const ModeStats& s, GameMode) { return Number(s.played); }},
    {"Average score", [](const ModeStats& s, GameMode) { return Number(s.average()); }},
    {"Best score", [](const ModeStats& s, GameMode) { return Number(s.best); }},
    {"Biggest group", [](const ModeStats& s, GameMode) { return Number(s.biggestGroup); }},
    {"Boards cleared", [](const ModeStats& s, GameMode) { return Number(s.boardsCleared); }},
    {"Longest run",
     [](const ModeStats& s, GameMode m) {
         // Only Classic shows a run length; the other modes get a dash. The wording follows the
         // number: "1 stage", but "0 stages" and "5 stages".
         if (m != GameMode::Classic) return std::string("-");
         return Number(s.longestRun) + (s.longestRun == 1 ? " stage" : " stages");
     }},
    {"Time played", [](const ModeStats& s, GameMode) { return FormatPlayTime(s.seconds); }},
};
constexpr int kRowCount = static_cast<int>(sizeof kRows / sizeof kRows[0]);

class StatisticsTabs : public Behaviour {
public:
    std::vector<Image*> tabs;
    std::vector<TextLabel*> values;
    TextLabel* daily = nullptr;
    std::size_t selected = 0;

    // Needs daily set and one label in values for each row of kRows, since it writes them without
    // checking.
    void Select(std::size_t index) {
        selected = index;
        for (std::size_t i = 0; i < tabs.size(); ++i) tabs[i]->SetAlpha(i == index ? 1.0f : 0.4f);
        // Tabs count from 0 and modes from 1: tab 0 is mode 1, tab 3 is mode 4.
        const auto mode = static_cast<GameMode>(static_cast<int>(index) + 1);
        const ModeStats s = LoadStats(Records(), mode);
        for (int i = 0; i < kRowCount; ++i) values[static_cast<std::size_t>(i)]->SetText(kRows[i].value(s, mode));
        const DailyRecord d = LoadDaily(Records());
        daily->SetText(d.played ? "Daily streak " + std::to_string(d.streak) + " \u00b7 longest " +
                                      std::to_string(d.longestStreak)
                                : "No daily board played yet");
    }
};

}  // namespace

std::function<void()> BuildStatisticsScreen(Engine& e) {
    GameObject* root = ScreenPanel(e, "Statistics Screen", "STATISTICS", art::Icon::Stats, {500, 900});
    auto* screen = root->AddComponent<StatisticsTabs>();
    Look look{"Popup", 7};
    for (int i = 0; i < 4; ++i) {
        ModeLook mode = LookOf(i + 1);
        const float x = -180 + static_cast<float>(i) * 120;
        const auto index = static_cast<std::size_t>(i);
        Button* tab = MakeButton(e, root, std::string(mode.name) + " Tab", {x, 330, 0}, {112, 64}, mode.face,
                                 [screen, index] { screen->Select(index); }, {"Popup", 8}, nullptr, mode.name, 22);
        screen->tabs.push_back(tab->gameObject()->GetComponent<Image>());
    }
    for (int i = 0; i < kRowCount; ++i) {
        // Seven rows run from 236 down to -184, and the streak line takes the next step at -254.
        const float y = 236 - static_cast<float>(i) * 70;
        GameObject* row = MakeObject(e, root, kRows[i].name, {0, y, 0});
        MakeImage(e, row, "Card", art::RoundedRect(440, 60, 18, kRow), {0, 0, 0}, {"Popup", 6});
        MakeText(e, row, "Name", kRows[i].name, {-200, 0, 0}, 26, kCaption, look, TextAlign::Left);
        screen->values.push_back(MakeText(e, row, "Value", "", {200, 0, 0}, 30, i == 2 ? kGold : Color::White(), look,
                                          TextAlign::Right));
    }
    screen->daily = MakeText(e, root, "Daily Streak", "", {0, 236 - kRowCount * 70.0f, 0}, 24, kGold, look);
    Ref<StatisticsTabs> self(screen);
    return [self] {
        StatisticsTabs* s = self.get();
        if (!s) return;
        // The labels are built empty, so they are filled before the panel appears; the tab chosen
        // last time stays selected.
        s->Select(s->selected);
        ShowAsPopup(s->gameObject());
    };
}

}  // namespace tf::scenes
