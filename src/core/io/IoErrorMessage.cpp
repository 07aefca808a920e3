#include "core/io/IoErrorMessage.h"

namespace snipcase {

std::string IoErrorMessage(const std::filesystem::path& path) {
    return path.string() + "のI/Oエラー";
}

} // namespace snipcase
