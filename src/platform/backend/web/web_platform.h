// The page back end: the page's pointer, touch, key and visibility events become
// the engine's input and app events, and the page's animation frames drive fixed
// 1/60 s engine frames. The saved-data folder lives in the browser's storage.
// Screen positions are canvas pixels with the origin at the lower-left, as on the
// desktop. A touch makes the engine's platform Android, so the phone's rules hold.
#pragma once
#include <functional>
#include <memory>

#include "platform/engine.h"
#include "platform/store/store.h"

namespace tf::web {

// Where the saved-data folder is mounted.
inline constexpr const char* kDataFolder = "/data";

// Mounts the saved-data folder from the browser's storage, then calls ready (on a
// later task; ready(false) when the storage could not be read: the game then runs
// with a fresh folder that is still written back).
void MountStorage(void (*ready)(bool loaded));
// Writes the saved-data folder back to the browser's storage (asynchronous).
void PersistStorage();
// A store whose every save is also written back to the browser's storage.
std::unique_ptr<Store> PersistAfterSave(std::unique_ptr<Store> store);

// Gives the engine the canvas's size (in device pixels), fitting a running scene's
// view to it when it changed. Called before the first scene is built, so that the
// scene is laid out for the real screen, and at every animation frame.
void FollowCanvas(Engine& engine);

// Runs the engine on the page's animation frames; returns at once, the page keeps it going.
// backTaken tells, after each frame, whether the game now answers the back key (a
// game or a popup is open): while it does, the page keeps a history entry of its own,
// so the phone's back gesture reaches the game as its back key instead of leaving.
void RunPageLoop(Engine& engine, std::function<bool()> backTaken = {});

}  // namespace tf::web
