#pragma once

// Message boxes and input boxes behind one seam, so that window tests can answer them.
// Windows take an IDialogs& (the real TQtDialogs in the program, TScriptedDialogs from
// platform/fake/ScriptedDialogs.h in tests) and never call QMessageBox/QInputDialog directly.
//
// A box belongs to the window the user is working in: the active window of the program when
// one is shown, else the window that claimed the boxes of its handlers with TDialogOwner (the
// focus comes back to a window only some time after its dialog has closed, and a box raised
// in between is still that window's), else the parent given to TQtDialogs. It is modal to
// that window only, so the registration window that the hot key brings up beside the memo
// list still takes input while the list shows a box; with no shown window to belong to, it
// is application modal.
// Texts are shown exactly as given; boxes without their own caption use "Snipcase".

#include <QObject>
#include <QPointer>
#include <QString>

class QWidget;

namespace snipcase {

// Closes a box opened with IDialogs::ShowUntil while it waits for the user: connect the
// event that makes the box pointless to Close().
class TBoxCloser final : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    void Close() { emit CloseRequested(); }
signals:
    void CloseRequested();
};

class IDialogs {
public:
    virtual ~IDialogs() = default;

    // Plain information box, OK only, caption "Snipcase".
    virtual void Information(const QString& text) = 0;
    // Error box (e.g. "...のI/Oエラー"), OK only, caption "Snipcase".
    virtual void Error(const QString& text) = 0;
    // Warning box with OK and Cancel; true for OK, false for Cancel or closing the box.
    virtual bool WarningOkCancel(const QString& text) = 0;
    // Confirmation box with Yes and No; true for Yes, false for No or closing the box.
    virtual bool ConfirmYesNo(const QString& text) = 0;
    // Input box with caption and prompt, holding value for editing. True and the edited text
    // in value when confirmed; false (value unchanged) when cancelled.
    virtual bool InputBox(const QString& caption, const QString& prompt, QString& value) = 0;
    // A box that may become pointless while it is open: a Yes/No question (yesNo true; true
    // for Yes) or an information box with OK only (false). It closes by itself, answering
    // false, when closer's Close() is called before the user answers. Caption "Snipcase".
    virtual bool ShowUntil(const QString& text, bool yesNo, TBoxCloser& closer) = 0;

    // The window the boxes raised from now on belong to (see TDialogOwner); returns the one
    // claimed before. Null: no claim. Boxes that show nothing ignore it.
    virtual QWidget* SetOwner(QWidget* owner) {
        (void)owner;
        return nullptr;
    }
};

// Claims the boxes raised while it lives for owner, and gives the claim back at its end.
class TDialogOwner final {
public:
    TDialogOwner(IDialogs& dialogs, QWidget* owner)
        : dialogs_(dialogs), previous_(dialogs.SetOwner(owner)) {}
    ~TDialogOwner() { (void)dialogs_.SetOwner(previous_); }
    TDialogOwner(const TDialogOwner&) = delete;
    TDialogOwner& operator=(const TDialogOwner&) = delete;

private:
    IDialogs& dialogs_;
    QWidget* previous_;
};

class TQtDialogs final : public IDialogs {
public:
    // parent: the window the boxes belong to when no window of the program is active.
    explicit TQtDialogs(QWidget* parent = nullptr) : parent_(parent) {}
    void SetParent(QWidget* newParent) { parent_ = newParent; }

    void Information(const QString& text) override;
    void Error(const QString& text) override;
    bool WarningOkCancel(const QString& text) override;
    bool ConfirmYesNo(const QString& text) override;
    bool InputBox(const QString& caption, const QString& prompt, QString& value) override;
    bool ShowUntil(const QString& text, bool yesNo, TBoxCloser& closer) override;
    QWidget* SetOwner(QWidget* owner) override;

    // The window a box raised now belongs to (null: none).
    QWidget* Owner() const;

private:
    QWidget* parent_;
    QPointer<QWidget> owner_; // claimed by TDialogOwner
};

} // namespace snipcase
