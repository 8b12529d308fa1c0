// The game in a web page: the saved folder comes back from the browser's storage
// first, then the same services, scenes and title as the window program, drawn on
// the page's canvas and driven by its animation frames. The page can read the
// game's trace and ask where an object or a board cell is on screen, for tests.
#include <emscripten.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <string>

#include "app/game_setup.h"
#include "app/host.h"
#include "app/stream_trace.h"
#include "frontend/popup_manager.h"
#include "frontend/ui_manager.h"
#include "game/main.h"
#include "platform/backend/web/web_platform.h"
#include "platform/backend/web/web_renderer.h"
#include "platform/core/log.h"
#include "platform/render/components.h"

// clang-format off
EM_JS(void, tf_web_trace_line, (const char* line), { tfPage.trace(UTF8ToString(line)); });
// clang-format on

namespace {

// The trace in the format every program prints, one line at a time to the page.
class PageTraceSink final : public tf::trace::Sink {
public:
    explicit PageTraceSink(tf::Engine& engine) : engine_(engine) {}
    void Record(std::string_view kind, std::string_view detail) override {
        std::ostringstream line;
        tf::StreamTraceSink(line, engine_).Record(kind, detail);
        std::string text = line.str();
        if (!text.empty() && text.back() == '\n') text.pop_back();
        tf_web_trace_line(text.c_str());
    }

private:
    tf::Engine& engine_;
};

struct WebGame {
    std::unique_ptr<tf::Host> host;
    std::unique_ptr<PageTraceSink> trace;
    tf::web::WebRenderer renderer;
    tf::Engine& engine() { return host->engine(); }
};

WebGame* g_game = nullptr;
float g_point[2] = {0, 0};
std::string g_board;

void Start(bool loaded) {
    if (!loaded) tf::log::Warn("saved data could not be read from the browser; starting afresh");
    g_game = new WebGame;  // lives as long as the page
    tf::GameServices services = tf::CreateGameServices(tf::web::kDataFolder, false);
    services.store = tf::web::PersistAfterSave(std::move(services.store));
    services.records = tf::web::PersistAfterSave(std::move(services.records));
    g_game->host = std::make_unique<tf::Host>(std::move(services));
    tf::Engine& engine = g_game->engine();
    g_game->trace = std::make_unique<PageTraceSink>(engine);
    tf::trace::SetSink(g_game->trace.get());
    engine.SetRenderer(&g_game->renderer);
    tf::web::FollowCanvas(engine);  // the title is laid out for the page's real canvas
    engine.LoadSceneNow(0);
    tf::web::RunPageLoop(engine, [&engine] {
        // A game, a popup of either presenter, or a screen over everything (consent,
        // an advert) answers the back key; the title alone leaves the page on it.
        const tf::PopupManager* popups = tf::PopupManager::instance.get();
        const tf::UIManager* ui = tf::UIManager::instance();
        return engine.activeScene() == 1 || (popups && popups->isPopuped()) || (ui && ui->popupShown) ||
               engine.ModalScreenShown() != nullptr;
    });
}

bool ToScreen(tf::Vec3 world) {
    tf::Camera* camera = tf::Camera::main();
    if (!camera) return false;
    const tf::Vec3 s = camera->WorldToScreenPoint(world);
    g_point[0] = s.x;
    g_point[1] = s.y;
    return true;
}

}  // namespace

// Canvas pixels (origin lower-left) of a shown object's position; 0 when there is none.
extern "C" EMSCRIPTEN_KEEPALIVE float* tf_web_object_point(const char* name) {
    if (!g_game) return nullptr;
    tf::GameObject* go = g_game->engine().Find(name);
    if (!go || !go->activeInHierarchy() || !ToScreen(go->position())) return nullptr;
    return g_point;
}

// Canvas pixels across and up of a shown object's picture; 0 when there is none.
extern "C" EMSCRIPTEN_KEEPALIVE float* tf_web_object_size(const char* name) {
    if (!g_game) return nullptr;
    tf::GameObject* go = g_game->engine().Find(name);
    tf::Camera* camera = tf::Camera::main();
    auto* graphic = go && go->activeInHierarchy() ? go->GetComponent<tf::Graphic>() : nullptr;
    if (!graphic || !graphic->sprite() || !camera) return nullptr;
    const tf::Vec2 units = graphic->size().x > 0 ? graphic->size() : graphic->sprite()->worldSize;
    const tf::Vec3 scale = go->lossyScale();
    const float pixelsPerUnit = static_cast<float>(g_game->engine().screenHeight()) / (2 * camera->orthographicSize);
    g_point[0] = std::abs(units.x * scale.x) * pixelsPerUnit;
    g_point[1] = std::abs(units.y * scale.y) * pixelsPerUnit;
    return g_point;
}

// Canvas pixels of the centre of board cell (x, y), y counted from the bottom.
extern "C" EMSCRIPTEN_KEEPALIVE float* tf_web_cell_point(int x, int y) {
    const float size = tf::Main::BLOCK_SIZE;
    if (!g_game || !ToScreen({size * static_cast<float>(x) - 320 + size / 2, size * static_cast<float>(y) - 320 + size / 2, 0}))
        return nullptr;
    return g_point;
}

// The board's colours, bottom row first, one digit a cell ('.' for an empty one).
extern "C" EMSCRIPTEN_KEEPALIVE const char* tf_web_board() {
    g_board.clear();
    tf::Main* main = g_game ? g_game->engine().FindObjectOfType<tf::Main>() : nullptr;
    if (!main) return "";
    for (int y = 0; y < tf::Main::HEIGHT; ++y)
        for (int x = 0; x < tf::Main::WIDTH; ++x) {
            tf::Block* block = main->BlockAt(x, y);
            g_board += block ? static_cast<char>('0' + block->colorType) : '.';
        }
    return g_board.c_str();
}

int main() {
    tf::web::MountStorage(&Start);
    return 0;
}
