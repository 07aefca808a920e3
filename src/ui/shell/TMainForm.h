#pragma once

// The registration window. It stays hidden while the program sits in the tray; the hot key or
// a tray click (TResident) shows it with the clipboard text, the title of the window the text
// came from and the browser address, and OK appends the memo to the chosen category's file.
//
// The class is split across files by concern: TMainForm.cpp (creation, layout, the category
// box) and TMainFormRegister.cpp (the window's commands and the memo editor's popup menu).
// What lives for the whole run (the catalogue, the tray, the hot key, the clipboard watch,
// continuous memo mode) is the resident program's (ui/resident/TResident); the window asks it
// through IRegistrationHost.

#include "core/store/Catalogue.h"
#include "core/store/RecordChanges.h"
#include "platform/Activation.h"

#include <QDialog>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;

namespace snipcase {

class IRegistrationHost;
class TEditor;

class TMainForm final : public QDialog {
    Q_OBJECT

public:
    // Builds the window's controls and the memo editor's popup menu; host must outlive the
    // window.
    explicit TMainForm(IRegistrationHost& host, QWidget* parent = nullptr);
    ~TMainForm() override;

    TMainForm(const TMainForm&) = delete;
    TMainForm& operator=(const TMainForm&) = delete;

    // The start: the category box with the last used category (LastName), the editor's wrap
    // width.
    void Start();

    const std::filesystem::path& MemoFilePath() const { return memoFilePath_; }
    const std::vector<std::string>& SubjectHistory() const { return subjectHistory_; }
    // The subject typed or chosen now.
    QString SubjectText() const;
    // Appends waiting for the memo list's scan to let their file go.
    std::size_t QueuedAppends() const { return queuedAppends_.size(); }

    // The category box refilled from the catalogue with row selected (none: nothing), the
    // change handler run once for it when runChange says so.
    void ShowCatalogue(std::optional<std::size_t> row, bool runChange);
    // Continuous memo mode's target: the category at row of the catalogue (-1: none, so that
    // every store reports it) with subject. The box is set by the program, so its change
    // handler does not run.
    void SetContinuousTarget(int row, const QString& subject);
    // Continuous memo mode: the clipboard's new text stored with its captured source, unless
    // it repeats the text stored last.
    void ContinuousAppend();
    // Makes the appends that waited for the memo list's reading.
    void FlushQueuedAppends();

    // Controls, named as the window's design names them.
    QLabel* Label4 = nullptr;
    QComboBox* FileCombo = nullptr;
    QPushButton* NewBtn = nullptr;
    QLabel* SubjectLabel = nullptr;
    QComboBox* SubjectCombo = nullptr;
    QPushButton* CopyBtn = nullptr;
    QLabel* WindowLabel = nullptr;
    QLineEdit* WindowEdit = nullptr;
    QLabel* URLLabel = nullptr;
    QLineEdit* URLEdit = nullptr;
    QLabel* MemoLabel = nullptr;
    TEditor* Editor1 = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
    QAction* ActCopy = nullptr;

    // The memo editor's popup menu and its items.
    QMenu* PopupMenu2 = nullptr;
    QAction* ECutBtn = nullptr;
    QAction* ECopyBtn = nullptr;
    QAction* EPasteBtn = nullptr;
    QAction* EUndoBtn = nullptr;
    QAction* ERedoBtn = nullptr;
    QAction* WardWrapOffBtn = nullptr;
    QAction* WardWrapOnBtn = nullptr;

    // The selected category's name (CP932), empty without a selection.
    std::string SelectedCategoryName() const;
    // The selected category's listed file, empty without a selection.
    std::filesystem::path SelectedCategoryFile() const;
    // The file of the category at index of the catalogue; LogDir + ".Log" for no category.
    std::filesystem::path CategoryFilePath(int index) const;

public slots:
    void ShowRegistrationWindow();
    // ShowRegistrationWindow on behalf of the user action activation describes (the hot key
    // press), so that the window may take the focus.
    void ShowRegistrationWindowAt(const TActivation& activation);
    void FileComboChange();
    // sender is null when continuous memo mode stores.
    void OKBtnClick();
    void CancelBtnClick();
    void NewBtnClick();
    void ActCopyUpdate();
    void ActCopyExecute();

    void PopupMenu2Popup();
    void WardWrapOffBtnClick();
    void WardWrapOnBtnClick();

protected:
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void reject() override;

private:
    void CreateControls();
    void CreateEditorMenu();
    void SelectLastCategory();
    void FormHide();
    enum class StoreOutcome { Stored, Queued, Failed };
    // OK's work: Failed when nothing was stored (no category, or the file failed); Queued when
    // the memo list's own scan holds the file, so the append is made when the scan ends.
    StoreOutcome StoreMemo();
    // A memo built and waiting for the memo list's scan (TMainFormRegister.cpp).
    struct QueuedAppend {
        std::filesystem::path File;
        std::string Record;
        std::string Subject;
        std::string Text;    // the memo's text, for continuous mode's repeat check
        bool FromOk = false; // the registration window waits for it (else continuous mode)
    };
    // Appends or queues; false when the append failed (the message is up to the caller).
    bool AppendOrQueue(const QueuedAppend& append, ChangeResult& result);
    void StoreDone(const QueuedAppend& append, const ChangeResult& result);
    void SetOkWaiting(bool waiting);

    IRegistrationHost& host_;
    std::filesystem::path memoFilePath_;
    std::string lastAutoText_;
    std::vector<std::string> subjectHistory_;
    std::vector<QueuedAppend> queuedAppends_;
    bool okWaiting_ = false;   // OK's memo is queued; the window waits with the hourglass
    bool showWaiting_ = false; // asked to show while the clipboard settles
};

} // namespace snipcase
