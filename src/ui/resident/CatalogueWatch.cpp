#include "ui/resident/CatalogueWatch.h"

#include "core/store/CategorySelection.h"
#include "platform/Application.h"

namespace snipcase {

TCatalogueWatch::TCatalogueWatch(std::filesystem::path folder, QObject* parent)
    : QObject(parent), path_(std::move(folder)),
      folder_(QString::fromStdString(path_.string()), this) {
    timer_.setSingleShot(true);
    timer_.setInterval(DefaultSettleTime);
    // The first change of a burst starts the pause; later ones join it.
    connect(&folder_, &TFolderWatch::Changed, this, &TCatalogueWatch::Poke);
    connect(&timer_, &QTimer::timeout, this, [this] { CatchAtSlot([this] { Settled(); }); });
}

void TCatalogueWatch::SetSettleTime(std::chrono::milliseconds time) {
    timer_.setInterval(time);
}

std::chrono::milliseconds TCatalogueWatch::SettleTime() const {
    return timer_.intervalAsDuration();
}

void TCatalogueWatch::Poke() {
    if (!timer_.isActive())
        timer_.start();
}

void TCatalogueWatch::Settled() {
    folder_.Rewatch();
    if (Busy && Busy()) {
        timer_.start();
        return;
    }
    static const CategoryList none;
    CategoryList scanned = RescanCategories(path_);
    const CategoryList& current = Current ? Current() : none;
    if (!secondLook_ && LosesAFile(current, scanned)) {
        secondLook_ = true;
        timer_.start();
        return;
    }
    secondLook_ = false;
    if (Apply && !SameCatalogue(current, scanned))
        Apply(std::move(scanned));
}

} // namespace snipcase
