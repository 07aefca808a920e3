#include "platform/HotKeySource.h"

#include "platform/Application.h"

namespace snipcase {

bool IHotKeySource::ReplaceHotKey(int id, std::uint16_t combination) {
    const bool removed = RemoveHotKey(id);
    const bool added = AddHotKey(id, combination);
    return removed && added;
}

void IHotKeySource::FireHotKey(int index, TActivation activation) {
    CatchAtSlot([&] { emit OnHotKey(index, activation); });
}

} // namespace snipcase
