// The statistics screen, in the look of the leaderboard screen.
#include "scenes/statistics_screen.h"

#include "frontend/title_main.h"
#include "game/daily.h"
#include "game/kept_replay.h"
#include "game/statistics.h"
#include "platform/service_locator.h"
#include "scenes/scene_kit.h"
#include "scenes/sdk_screens.h"

namespace tf::scenes {
namespace {

// Builds a popup with four mode tabs, rows of figures, a daily streak line and two replay buttons,
// and returns the action that opens it. BuildStatisticsScreen creates the objects once and leaves
// pointers to the changing ones in a StatisticsTabs component, whose Select reads the records
// store again and rewrites them for one mode. Tab presses and every opening go through Select, so
// the builder can leave the figures empty. Tabs count from 0 and GameMode from 1, hence the added
// one in the conversions.
const Color kRow = Rgba(255, 255, 255, 26);
const Color kCaption = Rgba(200, 210, 255);
const Color kGold = Rgba(255, 214, 92);

struct Row {
    const char* name;
    std::string (*value)(const ModeStats&, GameMode);
};

std::string Number(std::int64_t v) { return GroupedNumber(v); }

// A row's position here is also its index in StatisticsTabs::values. The builder paints index 2,
// now the best score, gold, so a row put in above it moves the gold to another figure.
const Row kRows[] = {
    {"Games played", [](const ModeStats& s, GameMode) { return Number(s.played); }},
    {"Average score", [](const ModeStats& s, GameMode) { return Number(s.average()); }},
    {"Best score", [](const ModeStats& s, GameMode) { return Number(s.best); }},
    {"Biggest group", [](const ModeStats& s, GameMode) { return Number(s.biggestGroup); }},
    {"Boards cleared", [](const ModeStats& s, GameMode) { return Number(s.boardsCleared); }},
    {"Longest run",
     [](const ModeStats& s, GameMode m) {
         // The figure is printed for Classic alone. A run of 1 reads "1 stage"; 0 and 2 read "0
         // stages" and "2 stages".
         if (m != GameMode::Classic) return std::string("-");
         return Number(s.longestRun) + (s.longestRun == 1 ? " stage" : " stages");
     }},
    {"Time played", [](const ModeStats& s, GameMode) { return FormatPlayTime(s.seconds); }},
};
constexpr int kRowCount = static_cast<int>(sizeof kRows / sizeof kRows[0]);

class StatisticsTabs : public Behaviour {
public:
    // Select indexes both lists without checks, so the builder must push tabs in mode order and
    // one value label for each entry of kRows.
    std::vector<Image*> tabs;
    std::vector<TextLabel*> values;
    TextLabel* daily = nullptr;
    GameObject* watch = nullptr;       // the shown mode's best game, when one is kept
    GameObject* watchDaily = nullptr;  // the daily board's best game, when one is kept
    // Survives closing the popup, so it opens again on the tab last looked at.
    std::size_t selected = 0;

    GameMode mode() const { return static_cast<GameMode>(static_cast<int>(selected) + 1); }
    // Loads the replay again when pressed instead of trusting the button's visibility; without a
    // replay or a TitleMain in the scene nothing happens.
    void Watch(ReplaySlot slot) {
        std::optional<KeptReplay> kept = LoadKeptReplay(Records(), slot);
        TitleMain* title = gameObject()->engine()->FindObjectOfType<TitleMain>();
        if (!kept || !title) return;
        // Read before the move below, after which the contents of kept can't be relied on.
        const GameMode m = kept->mode;
        WatchChoice::replay = std::move(kept);
        WatchChoice::slot = slot;
        title->OnWatchChosen(m);
    }

    void Select(std::size_t index) {
        selected = index;
        for (std::size_t i = 0; i < tabs.size(); ++i) tabs[i]->SetAlpha(i == index ? 1.0f : 0.4f);
        const auto mode = static_cast<GameMode>(static_cast<int>(index) + 1);
        const ModeStats s = LoadStats(Records(), mode);
        for (int i = 0; i < kRowCount; ++i) values[static_cast<std::size_t>(i)]->SetText(kRows[i].value(s, mode));
        const DailyRecord d = LoadDaily(Records());
        // Follows the tab, while the daily button below depends on the daily slot alone and stays
        // the same under all four tabs.
        watch->SetActive(LoadKeptReplay(Records(), SlotOf(mode)).has_value());
        watchDaily->SetActive(LoadKeptReplay(Records(), ReplaySlot::Daily).has_value());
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
        const float y = 236 - static_cast<float>(i) * 70;
        GameObject* row = MakeObject(e, root, kRows[i].name, {0, y, 0});
        MakeImage(e, row, "Card", art::RoundedRect(440, 60, 18, kRow), {0, 0, 0}, {"Popup", 6});
        MakeText(e, row, "Name", kRows[i].name, {-200, 0, 0}, 26, kCaption, look, TextAlign::Left);
        screen->values.push_back(MakeText(e, row, "Value", "", {200, 0, 0}, 30, i == 2 ? kGold : Color::White(), look,
                                          TextAlign::Right));
    }
    // With seven rows this is 252 - 490 = -238, just above the Watch buttons, whose top edge is at
    // -290 + 28 = -262. An eighth row would bring it to -308, on top of them.
    screen->daily = MakeText(e, root, "Daily Streak", "", {0, 252 - kRowCount * 70.0f, 0}, 24, kGold, look);
    art::Icon play = art::Icon::Play;
    screen->watch = MakeButton(e, root, "Watch Button", {-112, -290, 0}, {210, 56}, Rgba(80, 200, 120),
                               [screen] { screen->Watch(SlotOf(screen->mode())); }, {"Popup", 8}, &play, "Watch", 26)
                        ->gameObject();
    screen->watchDaily = MakeButton(e, root, "Watch Daily Button", {112, -290, 0}, {210, 56}, Rgba(255, 180, 60),
                                    [screen] { screen->Watch(ReplaySlot::Daily); }, {"Popup", 8}, &play, "Watch daily", 24)
                             ->gameObject();
    // The returned action can outlive the screen, so it holds a Ref and does nothing once the
    // component is gone.
    Ref<StatisticsTabs> self(screen);
    return [self] {
        StatisticsTabs* s = self.get();
        if (!s) return;
        s->Select(s->selected);
        ShowAsPopup(s->gameObject());
    };
}

}  // namespace tf::scenes
