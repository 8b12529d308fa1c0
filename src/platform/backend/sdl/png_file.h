// Writes PNG files (screenshots, the desktop icons) with libpng, which the font
// library already brings into the process.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace tf::sdl {

// bytes: rows top to bottom, `channels` bytes a pixel (3: RGB, 4: RGBA). False with
// a message when the file cannot be written.
bool WritePng(const std::string& path, int width, int height, int channels, const std::vector<std::uint8_t>& bytes,
              std::string& error);

}  // namespace tf::sdl
