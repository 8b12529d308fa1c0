// The scenario dumps: the game's state as `board-row`, `state`, `object`, `title`,
// `stats`, `kept-replay` and `daily` lines (docs/scenario.md spells each).
#include <sstream>

#include "app/scenario_run.h"
#include "frontend/popup_manager.h"
#include "frontend/title_main.h"
#include "frontend/ui_manager.h"
#include "game/daily.h"
#include "game/hint.h"
#include "game/kept_replay.h"
#include "game/main.h"
#include "game/statistics.h"
#include "scenes/free_play_screen.h"
#include "platform/audio/audio_service.h"
#include "platform/core/log.h"
#include "platform/core/trace.h"
#include "platform/service_locator.h"

namespace tf {

// Turns the game's present state into trace lines, so a scenario's output can be compared as text.
// Each handler gets the whole command line, so its own arguments begin at w[2]. The board and
// state dumps report on whatever scene is there, while the object, title and free play dumps first
// make sure that a scene is loaded. The statistics, kept replay and daily dumps read the stored
// records instead of the scene. Object lines share one lookup and one formatter, so a missing
// object is a reported result and not an error.
void ScenarioRun::DumpBoard(const ScenarioWords&) {
    Main* main = GameMain();
    // Without a game controller or a laid-in board there is one "none" line instead of a line for
    // each row.
    if (!main || main->_blocks.empty()) {
        trace::Emit("board-row", "none");
        return;
    }
    // Row 0 is the bottom of the board, so counting down prints it the way it looks on screen; the
    // row number goes before the cells.
    for (int y = Main::HEIGHT - 1; y >= 0; --y) {
        std::string row;
        for (int x = 0; x < Main::WIDTH; ++x) {
            Block* b = main->BlockAt(x, y);
            row += b ? static_cast<char>('0' + b->colorType) : '.';
            // A selected block swaps its digit for a letter with the same offset: colour 2 prints
            // as "2", or as "c" when selected. An empty cell stays ".".
            if (b && b->state() == Block::StateType::STATE_SELECTED) row.back() = static_cast<char>('a' + b->colorType);
        }
        trace::Emit("board-row", std::to_string(y) + " " + row);
    }
}

// "Parent/Child" names a child of a visible object, for names used more than once.
GameObject* ScenarioRun::FindForDump(const std::string& name) {
    // Only the first slash splits the name. With no slash, find returns npos and substr(0, npos)
    // keeps the whole name.
    auto slash = name.find('/');
    GameObject* go = engine_.Find(name.substr(0, slash));
    if (go && slash != std::string::npos) {
        go = go->Find(name.substr(slash + 1));
        // An inactive child counts as not found, so the caller reports it as hidden-or-missing,
        // just like a name that does not exist.
        if (go && !go->activeInHierarchy()) go = nullptr;
    }
    return go;
}

// Accepts null and reports it under the name that was asked for. The position and scale are
// written for every object found; the later fields appear only when the object has the matching
// component, so a reader of the line must not expect a fixed set.
void ScenarioRun::EmitObject(const std::string& name, GameObject* go) {
    if (!go) {
        trace::Emit("object", trace::Quote(name) + " hidden-or-missing");
        return;
    }
    Vec3 p = go->position(), s = go->localScale();
    std::string line = trace::Quote(name) + " active=True x=" + trace::Num(p.x) + " y=" + trace::Num(p.y) +
                       " z=" + trace::Num(p.z) + " scale=" + trace::Num(s.x) + "," + trace::Num(s.y) + "," +
                       trace::Num(s.z);
    if (auto* label = go->GetComponent<TextLabel>()) line += " text=" + trace::Quote(label->text());
    if (auto* g = go->GetComponent<Graphic>()) {
        line += " alpha=" + trace::Num(g->color().a);
        // The picture it shows, by the name the art gives it.
        if (const Sprite& sprite = g->sprite()) {
            // The lettering is added only when the sprite has some, so plain pictures have no
            // empty field.
            line += " sprite=" + trace::Quote(sprite->name);
            if (!sprite->lettering.empty()) line += " lettering=" + trace::Quote(sprite->lettering);
        }
    }
    if (auto* ps = go->GetComponent<ParticleSystem>()) {
        // The count is of the particles held at this moment, so the same burst can give another
        // number a few frames later.
        line += " particles=" + std::to_string(ps->particles().size());
        if (ps->particleSprite) line += " sprite=" + trace::Quote(ps->particleSprite->name);
    }
    if (auto* t = go->GetComponent<Toggle>()) line += std::string(" on=") + log::Bool(t->isOn());
    trace::Emit("object", line);
}


namespace {
// An object's name may hold spaces: the words after `dump object`.
std::string NameAfter(const ScenarioWords& w, std::size_t first) {
    // The look-up has already required one word after the command, so w[first] exists. Splitting
    // the line dropped the original spacing, so words are joined by single spaces and a name with
    // a double space cannot be asked for.
    std::string name = w[first];
    for (std::size_t k = first + 1; k < w.size(); ++k) name += " " + w[k];
    return name;
}
}  // namespace

// The scene is loaded before the search, so a dump that is the scenario's first command looks at
// the title scene.
void ScenarioRun::DumpObject(const ScenarioWords& w) {
    const std::string name = NameAfter(w, 2);
    EnsureScene();
    EmitObject(name, FindForDump(name));
}

// Every burst or flying number at once, in creation order.
void ScenarioRun::DumpObjects(const ScenarioWords& w) {
    const std::string name = NameAfter(w, 2);
    EnsureScene();
    std::vector<GameObject*> all = engine_.FindAll(name);
    // The count comes first and is written even when it is 0, in which case no object lines
    // follow. The name is matched whole here, without the PARENT/CHILD form.
    trace::Emit("objects", trace::Quote(name) + " count=" + std::to_string(all.size()));
    for (GameObject* go : all) EmitObject(name, go);
}

void ScenarioRun::DumpFreePlay(const ScenarioWords&) {
    EnsureScene();
    auto* free = engine_.FindObjectOfType<scenes::FreePlayScreen>();
    // Unlike a missing object, a missing or unstarted screen stops the scenario with an error.
    if (!free || !free->started()) throw BadLine{"dump free needs the free play screen shown"};
    trace::Emit("free-play", "state " + free->StateLine());
}

// The title screen as the player would read it, with the values it hands on.
void ScenarioRun::DumpTitle(const ScenarioWords&) {
    EnsureScene();
    std::ostringstream s;
    s << "scene=" << engine_.activeScene();
    // The mode and sound toggle fields are present only while a title controller exists. The
    // fields after them come from static values, managers and services, so they are written in any
    // scene.
    if (TitleMain* title = engine_.FindObjectOfType<TitleMain>())
        s << " mode=" << ModeName(title->gameMode)
          << " sound-toggle=" << log::Bool(title->soundToggle && title->soundToggle->isOn());
    PopupManager* popups = PopupManager::instance.get();
    GameObject* popup = popups ? popups->currentPopup.get() : nullptr;
    UIManager* ui = engine_.FindObjectOfType<UIManager>();
    // The UI manager tracks its popup apart from the popup manager's, so both are reported, each
    // as an empty quoted name when nothing is open.
    GameObject* settings = ui ? ui->currentPop.get() : nullptr;
    s << " main-mode=" << ModeName(Main::gameMode) << " continue=" << log::Bool(Main::continueMode)
      << " popup=" << trace::Quote(popup ? popup->name() : "") << " ui-popup=" << trace::Quote(settings ? settings->name() : "")
      << " initialSceneLoaded=" << log::Bool(TitleMain::initialSceneLoaded)
      << " moreGamesShown=" << log::Bool(TitleMain::moreGamesShown) << " sfx=" << trace::Num(host_.audio().GetBusVolume("SFX"))
      << " bgm=" << trace::Num(host_.audio().GetBusVolume("Bgm")) << " music=" << trace::Num(host_.audio().GetMusicVolume())
      << " quit=" << log::Bool(engine_.quitRequested);
    trace::Emit("title", s.str());
}

// Loads no scene itself. Where there is no game controller, the line holds the scene number alone.
void ScenarioRun::DumpState(const ScenarioWords&) {
    Main* main = GameMain();
    std::ostringstream s;
    s << "scene=" << engine_.activeScene();
    if (main) {
        // Counted from the cells at the time of the dump, not taken from a stored counter, so it
        // shows what the board really holds.
        int blocks = 0;
        for (int x = 0; x < Main::WIDTH; ++x)
            for (int y = 0; y < Main::HEIGHT; ++y)
                if (main->BlockAt(x, y)) ++blocks;
        PopupManager* popups = PopupManager::instance.get();
        GameObject* popup = popups ? popups->currentPopup.get() : nullptr;
        // The mode is the static choice shared with the title, while the score and the other
        // counters belong to this game's controller.
        s << " mode=" << ModeName(Main::gameMode) << " score=" << main->score
          << " increase=" << main->_increaseScore << " best=" << main->bestScore << " stage=" << main->currentStage
          << " target=" << main->targetScore << " moves=" << main->remainMoves << " time=" << main->remainTime
          << " blocks=" << blocks << " userInput=" << log::Bool(main->userInputEnabled)
          << " finished=" << log::Bool(main->_finished) << " gameOver=" << log::Bool(main->_gameOver)
          << " onProcessing=" << log::Bool(main->_onProcessing) << " stageCleared=" << log::Bool(main->stageCleared)
          << " cleared=" << log::Bool(main->_cleared) << " timedGameStarted=" << log::Bool(main->timedGameStarted)
          << " popup=" << trace::Quote(popup ? popup->name() : "") << " timeScale=" << trace::Num(engine_.clock().timeScale)
          << " camera=" << trace::Num(Camera::main() ? Camera::main()->orthographicSize : 0);
        // Only once a hint was asked for: games without one dump as they always did.
        if (const Hint* hint = engine_.FindObjectOfType<Hint>(); main->assisted || (hint && hint->pending())) {
            // A search still running wins over cells already shown. Otherwise the first shown cell
            // and the number of cells are given: four cells starting at row 2, column 5 print as
            // "2,5/4". "none" means that the game was assisted but no hint is on show now.
            s << " assisted=" << log::Bool(main->assisted) << " hint=";
            if (hint && hint->pending())
                s << "pending";
            else if (hint && !hint->shown().empty())
                s << hint->shown().front().row << "," << hint->shown().front().col << "/" << hint->shown().size();
            else
                s << "none";
        }
    }
    trace::Emit("state", s.str());
}

void ScenarioRun::DumpStats(const ScenarioWords& w) {
    // Throws BadLine for an unknown mode, before the records are read.
    const GameMode mode = ParseScenarioMode(w[2]);
    const ModeStats s = LoadStats(Records(), mode);
    trace::Emit("stats", std::string("mode=") + ModeName(mode) + " played=" + std::to_string(s.played) +
                             " average=" + std::to_string(s.average()) + " best=" + std::to_string(s.best) +
                             " biggestGroup=" + std::to_string(s.biggestGroup) + " boardsCleared=" +
                             std::to_string(s.boardsCleared) + " longestRun=" + std::to_string(s.longestRun) +
                             " seconds=" + std::to_string(s.seconds));
}

void ScenarioRun::DumpKeptReplay(const ScenarioWords& w) {
    const std::string& name = w[2];
    ReplaySlot slot = ReplaySlot::Daily;
    GameMode mode;
    // Mode names are tried first. "Daily" is not one of them, so it keeps the slot set above, and
    // any other word is an error.
    if (ParseMode(name.c_str(), mode))
        slot = SlotOf(mode);
    else if (name != "Daily")
        throw BadLine{"unknown replay '" + name + "' (Classic, Timed, Move, OneStage, Daily)"};
    const std::optional<KeptReplay> r = LoadKeptReplay(Records(), slot);
    // An empty slot is a normal answer: the line says kept=false and leaves out the fields that
    // only a stored game has.
    if (!r) {
        trace::Emit("kept-replay", std::string("slot=") + SlotName(slot) + " kept=false");
        return;
    }
    // The mode is written next to the slot because the Daily slot's name does not tell it. The day
    // is "-" unless the kept game was a daily one.
    trace::Emit("kept-replay", std::string("slot=") + SlotName(slot) + " kept=true mode=" + ModeName(r->mode) +
                                   " score=" + std::to_string(r->score) + " taps=" + std::to_string(r->moves.size()) +
                                   " endFrame=" + std::to_string(KeptSteps(r->endTime)) + " startStage=" + std::to_string(r->startStage) +
                                   " day=" + (r->daily ? FormatDate(CivilFromDays(r->day)) : "-") + " board=" + r->board);
}

void ScenarioRun::DumpDaily(const ScenarioWords&) {
    const DailyRecord d = LoadDaily(Records());
    // The last day is turned into a date only once a daily board has been played; until then "-"
    // stands in its place, so the stored day number is never shown as a real date.
    trace::Emit("daily", std::string("played=") + (d.played ? "true" : "false") +
                             " lastDay=" + (d.played ? FormatDate(CivilFromDays(d.lastDay)) : "-") +
                             " streak=" + std::to_string(d.streak) + " longestStreak=" + std::to_string(d.longestStreak) +
                             " best=" + std::to_string(d.bestScore));
}

}  // namespace tf
