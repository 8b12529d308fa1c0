// Replays: writing a run's first game as a replay file.
#include "app/replay.h"

#include <fstream>

#include "frontend/popup_manager.h"
#include "game/main.h"
#include "platform/core/trace.h"
#include "platform/engine.h"

namespace tf {

std::string BoardText(const Main& main) { return main.BoardText(); }

void ReplayRecorder::Update() {
    if (written) return;
    Engine& engine = *gameObject()->engine();
    Main* main = engine.FindObjectOfType<Main>();
    PopupManager* popups = PopupManager::instance.get();
    if (!main || !main->_gameOver || !popups || popups->currentPopup.get() != main->gameOverPop) return;
    written = true;
    ReplayFile replay;
    replay.seed = seed;
    replay.mode = main->session().mode();
    replay.moves = main->session().moves();
    replay.score = main->score;
    replay.board = main->EndBoard();
    // A game that did not start from the bare seed (draws queued or made before it)
    // cannot be rebuilt from the seed alone.
    const bool exact = main->session().start().draws == SeededDraws(seed) && replay.Reproduces();
    std::ofstream file(path, std::ios::trunc);
    file << ReplayFileText(replay);
    file.close();
    if (!file) {
        trace::Emit("warn", trace::Quote("cannot write the replay file " + path));
        return;
    }
    trace::Emit("replay", "wrote " + trace::Quote(path) + " score=" + std::to_string(replay.score) +
                              " taps=" + std::to_string(replay.moves.size()) + (exact ? "" : " inexact"));
}

ReplayRecorder* EnableReplayRecording(Engine& engine, std::uint64_t seed, const std::string& path) {
    GameObject* go = engine.CreateObject("ReplayRecorder");
    engine.DontDestroyOnLoad(go);
    auto* recorder = go->AddComponent<ReplayRecorder>();
    recorder->path = path;
    recorder->seed = seed;
    return recorder;
}

}  // namespace tf
