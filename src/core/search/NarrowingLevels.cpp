#include "core/search/NarrowingLevels.h"

namespace snipcase {

std::string NarrowLimitMessage() {
    return "絞り込みは最大９レベルまでです";
}

void NarrowingLevels::Reset(TLevelList level0) {
    lists_[0] = std::move(level0);
    current_ = 0;
    top_ = 0;
}

const TLevelList& NarrowingLevels::Source(SearchKind kind) const noexcept {
    return kind == SearchKind::New ? lists_[0] : Current();
}

bool NarrowingLevels::Commit(SearchKind kind, TLevelList hits) {
    if (hits.empty() || (kind == SearchKind::Narrow && NarrowRefused()))
        return false;
    const int target = (kind == SearchKind::New ? 0 : current_) + 1;
    lists_[static_cast<std::size_t>(target)] = std::move(hits);
    current_ = target;
    top_ = target;
    return true;
}

bool NarrowingLevels::Undo() noexcept {
    if (current_ == 0)
        return false;
    --current_;
    return true;
}

bool NarrowingLevels::Redo() noexcept {
    if (current_ >= top_)
        return false;
    ++current_;
    return true;
}

} // namespace snipcase
