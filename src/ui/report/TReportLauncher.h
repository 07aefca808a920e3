#pragma once

// One opening of the memo list window from the tray menu's View submenu, and the knowledge
// whether a memo list window exists (there is at most one: nothing may change the shown
// file's layout under it, so the tray menu keeps its View entries and the category
// maintenance disabled meanwhile).
//
// An opening: ReportCategory and ReportFilePath := the category; TrayEnabled false; the window
// built by the factory, shown and waited for in a local event loop until it is closed; the
// window destroyed (its destruction writes its settings); TrayEnabled true, on every path out.
// The window chooses its own modality: it must not block the registration window that the hot
// key brings up beside it, so it is built without a Qt parent.

#include "core/store/Catalogue.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

namespace snipcase {

class IReportHost;

// Builds the memo list window for the host's ReportCategory, not yet shown. Null: no window.
using TReportWindowFactory = std::function<std::unique_ptr<QWidget>(IReportHost& host)>;

class TReportLauncher final {
public:
    explicit TReportLauncher(IReportHost& host);
    ~TReportLauncher();

    TReportLauncher(const TReportLauncher&) = delete;
    TReportLauncher& operator=(const TReportLauncher&) = delete;

    // Empty: an opening shows no window.
    TReportWindowFactory Factory;

    // Runs one opening for category and returns when its window has closed and is gone.
    // Nothing at all (not even ReportCategory changes) while a memo list window exists.
    // An exception (from the factory, say) propagates after TrayEnabled is true again.
    void Open(const Category& category);

    // The memo list window from its creation until its destruction; null otherwise.
    QWidget* Window() const { return window_; }
    bool WindowExists() const { return Window() != nullptr; }

    // Closes the memo list window, which ends the opening that waits for it; nothing without one.
    void CloseWindow();

    // Tells the memo list window, when there is one and it is an IReportWindow, that the
    // catalogue changed.
    void CatalogueChanged();

private:
    IReportHost& host_;
    QPointer<QWidget> window_;
    bool opening_ = false;
};

} // namespace snipcase
