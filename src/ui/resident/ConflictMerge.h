#pragma once

// Offers to merge the conflict copies that a sync tool leaves beside a category file when two
// machines changed it while apart: once for each copy, when the resident program first sees it
// (at the start or in a rescan). On Yes the copies are merged on a worker thread (a large
// category takes a second or two) and the owner is told to rescan; a failure is shown with
// its reason. A copy the user said No to is not asked about again in this run: the memo list
// keeps saying that it waits, and `snipcase-cli merge` or a later start merge it.

#include "core/store/Catalogue.h"
#include "core/store/MergeCopies.h"

#include <QObject>

#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <thread>

namespace snipcase {

class IDialogs;

class TConflictMerge final : public QObject {
public:
    TConflictMerge(IDialogs& dialogs, std::filesystem::path logDir, QObject* parent = nullptr);
    ~TConflictMerge() override; // waits for a merge still running

    // Looks at the catalogue the program holds now; the question for copies not asked about
    // before comes a moment later, from the event loop (never inside the caller's update).
    void CatalogueChanged(const CategoryList& categories);

    // Whether a question is up or a merge runs.
    bool Busy() const { return asking_ || worker_.joinable(); }

    // After a merge (whether it went through or not): the folder changed.
    std::function<void()> Merged;

    // The question, for a category's display name.
    static QString Question(const std::string& name);

private:
    void AskNext();
    void Finished(const Category& category, const MergeResult& result);

    IDialogs& dialogs_;
    std::filesystem::path logDir_;
    std::set<std::filesystem::path> asked_;
    std::vector<Category> waiting_; // categories with copies not asked about yet
    bool asking_ = false;
    std::thread worker_;
};

} // namespace snipcase
