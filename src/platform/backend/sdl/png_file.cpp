/*
 * Checks that size, channel count and buffer length agree, then has libpng write the whole file in
 * one call. Either failure returns false with a message in error; success leaves error untouched.
 */
#include "platform/backend/sdl/png_file.h"

#include <png.h>

#include <cstring>

namespace tf::sdl {

bool WritePng(const std::string& path, int width, int height, int channels, const std::vector<std::uint8_t>& bytes,
              std::string& error) {
    // The cast comes first so the product is formed in size_t: 100 x 50 RGBA needs 20000 bytes.
    if (width <= 0 || height <= 0 || (channels != 3 && channels != 4) ||
        bytes.size() < static_cast<std::size_t>(width) * height * channels) {
        error = "cannot write " + path + ": no picture to write";
        return false;
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = channels == 4 ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    if (png_image_write_to_file(&image, path.c_str(), 0, bytes.data(), width * channels, nullptr) == 0) {
        error = "cannot write " + path + ": " + image.message;
        png_image_free(&image);
        return false;
    }
    return true;
}

}  // namespace tf::sdl
