// A screen over everything: the consent form or a full-screen advert, drawn by the
// advertising and consent SDKs on the top layer. Like those SDKs' own screens it
// takes every tap and the back key, so nothing under it answers them.
#pragma once

namespace tf {

class Engine;
class GameObject;

// The root of the screen over everything now shown, or nullptr.
GameObject* ScreenOverEverything(Engine& engine);

}  // namespace tf
