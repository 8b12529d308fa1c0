// Replays: recording a run's first game and writing it as a scenario.
#include "app/replay.h"

#include <fstream>

#include "frontend/popup_manager.h"
#include "game/main.h"
#include "platform/core/trace.h"
#include "platform/engine.h"

namespace tf {

// The slash goes in only once the text holds something, so rows "01" and "23" give "01/23" with
// none at either end.
std::string BoardText(const Main& main) {
    std::string text;
    for (const std::string& row : main.BoardModel().Rows()) text += (text.empty() ? "" : "/") + row;
    return text;
}

std::string ReplayScenario(const Replay& r, bool* exact) {
    std::string s = "# tilefall replay: a " + std::string(ModeName(r.mode)) + " game on seed " + std::to_string(r.seed) +
                    " that ended with " + std::to_string(r.score) + " points.\n" +
                    "# Watch it: tilefall --replay FILE; check it: tilefall --headless --scenario FILE\n" +
                    "seed " + std::to_string(r.seed) + "\nmode " + ModeName(r.mode) + "\nscene 1\n";
    bool onTime = true;
    std::uint64_t frame = 0;  // frames run so far
    // With 0 frames run and a tap on frame 373, the script gets "frames 371", and the tap's own
    // two frames end on 373. A next tap on 374 would need to end on 375 at the earliest, so it is
    // marked as too soon.
    for (const ReplayTap& t : r.taps) {
        // A scripted tap presses in one frame and releases (and so taps) in the next.
        if (t.frame < frame + 2) {
            onTime = false;
            s += "# the next tap was taken on frame " + std::to_string(t.frame) + ", too soon to script exactly\n";
        } else if (t.frame > frame + 2) {
            s += "frames " + std::to_string(t.frame - frame - 2) + "\n";
        }
        s += "tap " + std::to_string(t.x) + " " + std::to_string(t.y) + "\n";
        // A late tap still costs two scripted frames, so the count follows the script and not the
        // recording: from 373, a tap taken on 374 moves it to 375.
        frame = std::max(t.frame, frame + 2);
    }
    s += "expect-end " + std::to_string(r.score) + " " + r.board + "\n";
    if (exact) *exact = onTime;
    return s;
}

void ReplayRecorder::Update() {
    if (written) return;
    Engine& engine = *gameObject()->engine();
    Main* main = engine.FindObjectOfType<Main>();
    PopupManager* popups = PopupManager::instance.get();
    if (!main || !main->_gameOver || !popups || popups->currentPopup.get() != main->gameOverPop) return;
    // Set before the file is opened, so a failed write gives one warning and is not tried again
    // each frame.
    written = true;
    Main::onBoardTap = nullptr;
    replay.mode = Main::gameMode;
    replay.score = main->score;
    replay.board = BoardText(*main);
    bool exact = true;
    const std::string text = ReplayScenario(replay, &exact);
    std::ofstream file(path, std::ios::trunc);
    file << text;
    file.close();
    // Tested after close, so one check covers a failed open, write or final flush.
    if (!file) {
        trace::Emit("warn", trace::Quote("cannot write the replay file " + path));
        return;
    }
    trace::Emit("replay", "wrote " + trace::Quote(path) + " score=" + std::to_string(replay.score) +
                              " taps=" + std::to_string(replay.taps.size()) + (exact ? "" : " inexact"));
}

void ReplayRecorder::OnDestroy() {
    // The hook holds this recorder's pointer and must go before it does. After a written replay,
    // Update has already cleared it.
    if (!written) Main::onBoardTap = nullptr;
}

ReplayRecorder* EnableReplayRecording(Engine& engine, std::uint64_t seed, const std::string& path) {
    GameObject* go = engine.CreateObject("ReplayRecorder");
    engine.DontDestroyOnLoad(go);
    auto* recorder = go->AddComponent<ReplayRecorder>();
    recorder->path = path;
    recorder->replay.seed = seed;
    Engine* e = &engine;
    Main::onBoardTap = [recorder, e](int x, int y) {
        if (!recorder->written) recorder->replay.taps.push_back({e->frameCount(), x, y});
    };
    return recorder;
}

}  // namespace tf
