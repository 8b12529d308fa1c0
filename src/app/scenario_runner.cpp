// Scenario runner: commands, the trace sink and the state dumps.
#include "app/scenario_runner.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <vector>

#include "app/auto_player.h"
#include "app/stream_trace.h"
#include "frontend/popup_manager.h"
#include "game/main.h"
#include "platform/audio/audio_service.h"
#include "platform/core/log.h"
#include "platform/core/trace.h"
#include "platform/engine.h"
#include "platform/sdk/games_service.h"
#include "platform/store/store.h"
#include "scenes/game_scene.h"

namespace tf {
namespace {


struct BadLine {
    std::string message;
};

std::vector<std::string> Split(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream in(line);
    std::string w;
    while (in >> w) words.push_back(w);
    return words;
}

long ParseInt(const std::string& s, long lo, long hi, const char* what) {
    char* end = nullptr;
    errno = 0;
    long v = std::strtol(s.c_str(), &end, 10);
    if (s.empty() || *end || errno || v < lo || v > hi)
        throw BadLine{std::string("bad ") + what + " '" + s + "'"};
    return v;
}

double ParseNumber(const std::string& s, double lo, double hi, const char* what) {
    char* end = nullptr;
    double v = std::strtod(s.c_str(), &end);
    if (s.empty() || *end || !std::isfinite(v) || v < lo || v > hi)
        throw BadLine{std::string("bad ") + what + " '" + s + "'"};
    return v;
}

class Runner {
public:
    Runner(const ScenarioOptions& options, std::ostream& out) : options_(options), sink_(out, engine_) {
        previousSink_ = trace::CurrentSink();
        trace::SetSink(&sink_);
        previousLog_ = log::IsEnabled();
        // Diagnostics are in the trace; stderr keeps only warnings.
        log::SetEnabled(false);
        AudioOptions audioOptions;
        audioOptions.output = AudioOptions::Output::Silent;
        audio_ = CreateAudioService(audioOptions);
        if (options.storeDirectory.empty())
            store_ = CreateMemoryStore();
        else
            store_ = OpenFileStore({options.storeDirectory, {}});
        games_ = CreateLocalGamesService(true);
        engine_.services = {audio_.get(), store_.get(), games_.get()};
        AudioService* audio = audio_.get();
        engine_.onFrameEnd = [audio] { audio->Update(); };
        engine_.onSceneUnload = [audio] { audio->StopLoops(); };
        engine_.platform = RuntimePlatform::LinuxPlayer;
        engine_.SetScreenSize(540, 960);
        engine_.SetRenderer(options.renderer);
        engine_.random().Seed(1);
        scenes::RegisterScenes(engine_);
        Main::gameMode = GameMode::Classic;
        Main::continueMode = false;
    }
    ~Runner() {
        trace::SetSink(previousSink_);
        log::SetEnabled(previousLog_);
    }

    void Run(const std::vector<std::string>& lines) {
        for (std::size_t i = 0; i < lines.size(); ++i) {
            lineNumber_ = i + 1;
            std::string line = lines[i];
            if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
            std::vector<std::string> w = Split(line);
            if (w.empty()) continue;
            if (w[0] == "board") {
                std::vector<std::string> rows;
                for (int r = 0; r < Main::HEIGHT; ++r) {
                    if (++i >= lines.size()) throw BadLine{"board needs ten rows of ten colour digits"};
                    std::string row = lines[i];
                    if (auto hash = row.find('#'); hash != std::string::npos) row.erase(hash);
                    auto words = Split(row);
                    lineNumber_ = i + 1;
                    if (words.size() != 1 || words[0].size() != Main::WIDTH) throw BadLine{"a board row is ten colour digits"};
                    rows.push_back(words[0]);
                }
                QueueBoard(rows);
                continue;
            }
            Command(w);
        }
    }

    std::size_t lineNumber_ = 0;

private:
    void EnsureScene() {
        if (engine_.activeScene() < 0) engine_.LoadSceneNow(scenes::kTitleScene);
    }
    void Frames(long n) {
        EnsureScene();
        for (long k = 0; k < n; ++k) {
            engine_.Frame(options_.frameSeconds);
        }
    }
    void InputFrame(const FrameInput& in) {
        EnsureScene();
        engine_.SetInput(in);
        Frames(1);
    }
    void Press(Vec2 at) {
        FrameInput down;
        down.mousePosition = at;
        down.mouseDown = true;
        down.mouseHeld = true;
        if (touchPlatform()) down.touches.push_back({0, at, TouchPhase::Began});
        InputFrame(down);
        FrameInput up;
        up.mousePosition = at;
        up.mouseUp = true;
        if (touchPlatform()) up.touches.push_back({0, at, TouchPhase::Ended});
        InputFrame(up);
    }
    bool touchPlatform() const {
        return engine_.platform == RuntimePlatform::Android || engine_.platform == RuntimePlatform::IPhonePlayer;
    }
    Main* GameMain() const { return engine_.FindObjectOfType<Main>(); }

    void QueueBoard(const std::vector<std::string>& rowsTopFirst) {
        // The lay-in draws column by column, each from row 0 (the bottom) up.
        std::vector<int> draws;
        for (int c = 0; c < Main::WIDTH; ++c)
            for (int r = 0; r < Main::HEIGHT; ++r) {
                char d = rowsTopFirst[static_cast<std::size_t>(Main::HEIGHT - 1 - r)][static_cast<std::size_t>(c)];
                if (d < '0' || d > '4') throw BadLine{"colour digits are 0 to 4"};
                draws.push_back(d - '0');
            }
        engine_.random().QueueInts(draws);
    }

    void Command(const std::vector<std::string>& w) {
        const std::string& c = w[0];
        auto need = [&](std::size_t n) {
            if (w.size() != n + 1) throw BadLine{c + " takes " + std::to_string(n) + " argument" + (n == 1 ? "" : "s")};
        };
        if (c == "seed") {
            need(1);
            engine_.random().Seed(static_cast<std::uint64_t>(ParseInt(w[1], 0, 2147483647L, "seed")));
        } else if (c == "screen") {
            need(2);
            engine_.SetScreenSize(static_cast<int>(ParseInt(w[1], 16, 16384, "width")),
                                  static_cast<int>(ParseInt(w[2], 16, 16384, "height")));
        } else if (c == "mode") {
            need(1);
            GameMode mode;
            if (!ParseMode(w[1].c_str(), mode)) throw BadLine{"unknown mode '" + w[1] + "' (Classic, Timed, Move, OneStage)"};
            Main::gameMode = mode;
        } else if (c == "continue") {
            need(1);
            if (w[1] != "true" && w[1] != "false") throw BadLine{"continue takes true or false"};
            Main::continueMode = w[1] == "true";
        } else if (c == "platform") {
            need(1);
            if (w[1] == "desktop")
                engine_.platform = RuntimePlatform::LinuxPlayer;
            else if (w[1] == "android")
                engine_.platform = RuntimePlatform::Android;
            else if (w[1] == "iphone")
                engine_.platform = RuntimePlatform::IPhonePlayer;
            else if (w[1] == "editor")
                engine_.platform = RuntimePlatform::OSXEditor;
            else
                throw BadLine{"platform is desktop, android, iphone or editor"};
        } else if (c == "store-set") {
            need(2);
            store_->SetInt(w[1], static_cast<std::int32_t>(ParseInt(w[2], -2147483647L - 1, 2147483647L, "value")));
        } else if (c == "store-delete") {
            need(1);
            store_->DeleteKey(w[1]);
        } else if (c == "colors") {
            need(1);
            std::vector<int> draws;
            for (char d : w[1]) {
                if (d < '0' || d > '4') throw BadLine{"colour digits are 0 to 4"};
                draws.push_back(d - '0');
            }
            engine_.random().QueueInts(draws);
        } else if (c == "scene") {
            need(1);
            int index = static_cast<int>(ParseInt(w[1], 0, 1, "scene (0 title, 1 game)"));
            if (engine_.frameCount() == 0 && engine_.activeScene() < 0) {
                engine_.LoadSceneNow(index);
            } else {
                engine_.LoadScene(index);
                Frames(1);
            }
        } else if (c == "frames") {
            need(1);
            Frames(ParseInt(w[1], 0, 10'000'000L, "frame count"));
        } else if (c == "wait") {
            need(1);
            double s = ParseNumber(w[1], 0, 100000, "seconds");
            Frames(static_cast<long>(std::ceil(s / options_.frameSeconds - 1e-6)));
        } else if (c == "tap") {
            need(2);
            int x = static_cast<int>(ParseInt(w[1], -50, 50, "column"));
            int y = static_cast<int>(ParseInt(w[2], -50, 50, "row"));
            EnsureScene();
            Camera* cam = Camera::main();
            if (!cam) throw BadLine{"tap needs a scene with a camera"};
            Vec3 world = Main::CellPosition(x, y, 0) + Vec3{Main::BLOCK_SIZE / 2, Main::BLOCK_SIZE / 2, 0};
            Vec3 screen = cam->WorldToScreenPoint(world);
            Press({screen.x, screen.y});
        } else if (c == "touch") {
            need(2);
            Press({static_cast<float>(ParseNumber(w[1], -1e6, 1e6, "x")), static_cast<float>(ParseNumber(w[2], -1e6, 1e6, "y"))});
        } else if (c == "click") {
            if (w.size() < 2) throw BadLine{"click takes an object name"};
            std::string name = w[1];
            for (std::size_t k = 2; k < w.size(); ++k) name += " " + w[k];
            EnsureScene();
            GameObject* go = FindClickable(name);
            if (!go) throw BadLine{"no visible button or toggle named '" + name + "'"};
            if (auto* b = go->GetComponent<Button>())
                b->Click();
            else
                go->GetComponent<Toggle>()->Click();
        } else if (c == "key") {
            need(1);
            if (w[1] != "back") throw BadLine{"the only key is back"};
            FrameInput in;
            in.keysDown.push_back(KeyCode::Escape);
            InputFrame(in);
        } else if (c == "app") {
            need(1);
            if (w[1] != "pause" && w[1] != "resume") throw BadLine{"app takes pause or resume"};
            EnsureScene();
            engine_.QueueAppPause(w[1] == "pause");
            Frames(1);
        } else if (c == "autoplay") {
            need(1);
            long frames = static_cast<long>(std::ceil(ParseNumber(w[1], 0, 100000, "seconds") / options_.frameSeconds - 1e-6));
            EnsureScene();
            if (!autoPlayer_) autoPlayer_ = EnableAutoPlay(engine_);
            autoPlayer_->enabled = true;
            Frames(frames);
            autoPlayer_->enabled = false;
        } else if (c == "signed-in") {
            need(1);
            if (w[1] != "true" && w[1] != "false") throw BadLine{"signed-in takes true or false"};
            games_ = CreateLocalGamesService(w[1] == "true");
            engine_.services.games = games_.get();
            if (w[1] == "true") games_->Authenticate({});
        } else if (c == "screenshot") {
            need(1);
            if (!options_.renderer) throw BadLine{"screenshot needs a drawn run (tilefall --headless --draw)"};
            EnsureScene();
            // The picture as the frames built it up, redrawing only what changed.
            engine_.MarkChanged();
            Frames(1);
            std::string error;
            if (!options_.renderer->SavePng(w[1], error)) throw BadLine{"cannot write " + w[1] + ": " + error};
            trace::Emit("screenshot", trace::Quote(w[1]));
        } else if (c == "dump") {
            if (w.size() >= 3 && w[1] == "object") {
                std::string name = w[2];
                for (std::size_t k = 3; k < w.size(); ++k) name += " " + w[k];
                DumpObject(name);
                return;
            }
            need(1);
            if (w[1] == "board")
                DumpBoard();
            else if (w[1] == "state")
                DumpState();
            else
                throw BadLine{"dump takes board, state or object NAME"};
        } else {
            throw BadLine{"unknown command '" + c + "'"};
        }
    }

    GameObject* FindClickable(const std::string& name) const {
        // Names are unique among visible objects (only one popup shows at a time).
        GameObject* found = engine_.Find(name);
        if (found && (found->GetComponent<Button>() || found->GetComponent<Toggle>())) return found;
        return nullptr;
    }

    void DumpBoard() {
        Main* main = GameMain();
        if (!main || main->_blocks.empty()) {
            trace::Emit("board-row", "none");
            return;
        }
        for (int y = Main::HEIGHT - 1; y >= 0; --y) {
            std::string row;
            for (int x = 0; x < Main::WIDTH; ++x) {
                Block* b = main->BlockAt(x, y);
                row += b ? static_cast<char>('0' + b->colorType) : '.';
                if (b && b->state() == Block::StateType::STATE_SELECTED) row.back() = static_cast<char>('a' + b->colorType);
            }
            trace::Emit("board-row", std::to_string(y) + " " + row);
        }
    }

    void DumpObject(const std::string& name) {
        EnsureScene();
        GameObject* go = engine_.Find(name);
        if (!go) {
            trace::Emit("object", trace::Quote(name) + " hidden-or-missing");
            return;
        }
        Vec3 p = go->position(), s = go->localScale();
        std::string line = trace::Quote(name) + " active=True x=" + trace::Num(p.x) + " y=" + trace::Num(p.y) +
                           " z=" + trace::Num(p.z) + " scale=" + trace::Num(s.x) + "," + trace::Num(s.y) + "," +
                           trace::Num(s.z);
        if (auto* label = go->GetComponent<TextLabel>()) line += " text=" + trace::Quote(label->text());
        if (auto* g = go->GetComponent<Graphic>()) line += " alpha=" + trace::Num(g->color().a);
        trace::Emit("object", line);
    }

    void DumpState() {
        Main* main = GameMain();
        std::ostringstream s;
        s << "scene=" << engine_.activeScene();
        if (main) {
            int blocks = 0;
            for (int x = 0; x < Main::WIDTH; ++x)
                for (int y = 0; y < Main::HEIGHT; ++y)
                    if (main->BlockAt(x, y)) ++blocks;
            PopupManager* popups = PopupManager::instance.get();
            GameObject* popup = popups ? popups->currentPopup.get() : nullptr;
            s << " mode=" << ModeName(Main::gameMode) << " score=" << main->score
              << " increase=" << main->_increaseScore << " best=" << main->bestScore << " stage=" << main->currentStage
              << " target=" << main->targetScore << " moves=" << main->remainMoves << " time=" << main->remainTime
              << " blocks=" << blocks << " userInput=" << log::Bool(main->userInputEnabled)
              << " finished=" << log::Bool(main->_finished) << " gameOver=" << log::Bool(main->_gameOver)
              << " onProcessing=" << log::Bool(main->_onProcessing) << " stageCleared=" << log::Bool(main->stageCleared)
              << " cleared=" << log::Bool(main->_cleared) << " timedGameStarted=" << log::Bool(main->timedGameStarted)
              << " popup=" << trace::Quote(popup ? popup->name() : "") << " timeScale=" << trace::Num(engine_.clock().timeScale)
              << " camera=" << trace::Num(Camera::main() ? Camera::main()->orthographicSize : 0);
        }
        trace::Emit("state", s.str());
    }

    ScenarioOptions options_;
    Engine engine_;
    StreamTraceSink sink_;
    trace::Sink* previousSink_ = nullptr;
    bool previousLog_ = true;
    std::unique_ptr<AudioService> audio_;
    std::unique_ptr<Store> store_;
    std::unique_ptr<GamesService> games_;
    AutoPlayer* autoPlayer_ = nullptr;  // persistent: it survives scene loads
};

}  // namespace

int RunScenario(const std::string& text, const ScenarioOptions& options, std::ostream& out, std::ostream& err) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    Runner runner(options, out);
    try {
        runner.Run(lines);
    } catch (const BadLine& bad) {
        out.flush();
        err << "scenario line " << runner.lineNumber_ << ": " << bad.message << "\n";
        return 2;
    }
    out.flush();
    return 0;
}

int RunScenarioFile(const std::string& path, const ScenarioOptions& options, std::ostream& out, std::ostream& err) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        err << "cannot read scenario file " << path << "\n";
        return 2;
    }
    std::ostringstream text;
    text << file.rdbuf();
    return RunScenario(text.str(), options, out, err);
}

}  // namespace tf
