// The scenario runner in a web page, for the cross-build picture test: the page
// hands over a scenario's text, the runner plays it in fixed frames as the desktop's
// headless runner does, and every `screenshot NAME` keeps the canvas as the page's
// picture NAME (window.tilefallPictures). The trace and the result go to the page.
#include <emscripten.h>

#include <sstream>
#include <string>

#include "app/scenario_runner.h"
#include "platform/backend/web/web_renderer.h"

// clang-format off
EM_JS(void, tf_web_scenario_done, (int code, const char* trace, const char* errors), {
    tfPage.scenarioDone(code, UTF8ToString(trace), UTF8ToString(errors));
});
// clang-format on

extern "C" EMSCRIPTEN_KEEPALIVE int tf_web_run_scenario(const char* text) {
    tf::web::WebRenderer renderer(tf::web::WebRenderer::Size::FollowFrame);
    tf::ScenarioOptions options;
    options.renderer = &renderer;
    std::ostringstream out, err;
    const int code = tf::RunScenario(text, options, out, err);
    tf_web_scenario_done(code, out.str().c_str(), err.str().c_str());
    return code;
}

int main() { return 0; }
