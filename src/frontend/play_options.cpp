// PlayOptions: 0/1 values in the game's store.
#include "frontend/play_options.h"

#include "platform/service_locator.h"
#include "platform/core/log.h"
#include "platform/render/components.h"

namespace tf {

// Any nonzero value counts as on, though Set only writes 0 or 1.
bool PlayOptions::Get(const char* key) { return Prefs().GetInt(key) != 0; }

void PlayOptions::Set(const char* key, bool on) {
    Prefs().SetInt(key, on ? 1 : 0);
    Prefs().Save();
}

void PlayOptionsPop::Start() {
    struct Row {
        const char* toggle;
        const char* key;
    };
    const Row rows[] = {{"Shapes checkbox", PlayOptions::kShapesKey}, {"Motion checkbox", PlayOptions::kReducedMotionKey}};
    for (Toggle* t : gameObject()->GetComponentsInChildren<Toggle>(true))
        for (const Row& row : rows) {
            // Rows are matched by object name, so a renamed checkbox would stay unwired and any
            // other toggle is left alone.
            if (t->gameObject()->name() != row.toggle) continue;
            t->SetIsOnWithoutNotify(PlayOptions::Get(row.key));
            // The handler outlives Start and its local rows, so it captures this pointer to a
            // static string, not the row.
            const char* key = row.key;
            t->onValueChanged = [key](bool on) {
                log::Info(std::string("Option ") + key + " : " + log::Bool(on));
                PlayOptions::Set(key, on);
            };
        }
}

}  // namespace tf
