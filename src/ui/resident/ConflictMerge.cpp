#include "ui/resident/ConflictMerge.h"

#include "platform/Dialogs.h"

#include <QMetaObject>
#include <QTimer>

#include <algorithm>

namespace snipcase {

TConflictMerge::TConflictMerge(IDialogs& dialogs, std::filesystem::path logDir, QObject* parent)
    : QObject(parent), dialogs_(dialogs), logDir_(std::move(logDir)) {}

TConflictMerge::~TConflictMerge() {
    if (worker_.joinable())
        worker_.join();
}

QString TConflictMerge::Question(const std::string& name) {
    return QString::fromUtf8("分類「%1」に同期の競合コピーがあります。統合しますか？")
        .arg(QString::fromStdString(CategoryDisplayName(name)));
}

void TConflictMerge::CatalogueChanged(const CategoryList& categories) {
    for (const Category& category : categories) {
        const bool fresh =
            std::any_of(category.ConflictCopies.begin(), category.ConflictCopies.end(),
                        [&](const std::filesystem::path& copy) { return !asked_.contains(copy); });
        if (!fresh)
            continue;
        asked_.insert(category.ConflictCopies.begin(), category.ConflictCopies.end());
        waiting_.push_back(category);
    }
    if (!waiting_.empty() && !Busy())
        QTimer::singleShot(0, this, [this] { AskNext(); });
}

void TConflictMerge::AskNext() {
    if (waiting_.empty() || Busy())
        return;
    const Category category = waiting_.front();
    waiting_.erase(waiting_.begin());
    asking_ = true;
    const bool merge = dialogs_.ConfirmYesNo(Question(category.Name));
    asking_ = false;
    if (!merge) {
        AskNext();
        return;
    }
    // The category as the question named it: the copies listed then are the ones merged (one
    // that arrives meanwhile gets its own question).
    worker_ = std::thread([this, category] {
        MergeResult result = MergeConflictCopies(logDir_, category);
        QMetaObject::invokeMethod(
            this, [this, category, result = std::move(result)] { Finished(category, result); },
            Qt::QueuedConnection);
    });
}

void TConflictMerge::Finished(const Category& category, const MergeResult& result) {
    worker_.join();
    if (!result.Ok)
        dialogs_.Error(QString::fromUtf8("分類「%1」の競合コピーを統合できませんでした\n%2")
                           .arg(QString::fromStdString(CategoryDisplayName(category.Name)),
                                QString::fromStdString(result.Message)));
    if (Merged)
        Merged();
    AskNext();
}

} // namespace snipcase
