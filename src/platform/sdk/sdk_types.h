// Small values the SDK seams share: an error as its text, and the app's state as
// the advertising SDK reports it.
#pragma once
#include <optional>
#include <string>

namespace tf {

// An SDK's error object; the game only ever writes it to the log as its text.
struct SdkError {
    std::string message;
};
using MaybeError = std::optional<SdkError>;

enum class AppState { Background, Foreground };
inline const char* AppStateName(AppState s) { return s == AppState::Foreground ? "Foreground" : "Background"; }

}  // namespace tf
