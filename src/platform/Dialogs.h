#pragma once

// Every modal window the program shows behind one seam, so that window tests can answer them:
// message boxes, input boxes, the save-file dialog and the program's own dialogs. Windows take
// an IDialogs& (the real TQtDialogs in the program, TScriptedDialogs from
// platform/fake/ScriptedDialogs.h in tests) and never call QMessageBox/QInputDialog/
// QFileDialog or QDialog::exec directly.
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
#include <QStringList>

#include <functional>

class QDialog;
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

// What the save-file dialog starts with.
struct TSaveFileQuestion final {
    QString Directory;       // the folder it shows first; empty: the dialog's own choice
    QString FileName;        // the name it suggests
    QString DefaultSuffix;   // added to a name typed without one
    QStringList NameFilters; // the file type list, the first one chosen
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

    // Question box with Yes and No over the window over (modal to it; application modal when
    // over is null) where the close box counts as Yes: true for Yes and the close box, false
    // for No and Escape. Caption "Snipcase".
    virtual bool ConfirmYesOrClose(QWidget* over, const QString& text) = 0;
    // The save-file dialog over the window over (modal as above): the chosen file's path,
    // empty when cancelled.
    virtual QString SaveFileName(QWidget* over, const TSaveFileQuestion& question) = 0;
    // Runs one of the program's dialogs over the window over until the user closes it and
    // returns its result. It is modal to over only (application modal when over is null), so
    // the registration window that the hot key brings up beside the memo list still takes
    // input; a dialog kept for the run belongs to over for this one showing and goes back to
    // its owner afterwards, so it outlives over.
    virtual int Exec(QDialog& dialog, QWidget* over) = 0;

    // The window the boxes raised from now on belong to (see TDialogOwner); returns the one
    // claimed before. Null: no claim. Boxes that show nothing ignore it.
    virtual QWidget* SetOwner(QWidget* owner) {
        (void)owner;
        return nullptr;
    }

protected:
    // Exec's showing for every implementation: dialog over over as Exec says. play, when
    // given, stands in for the modal loop: the dialog is shown, play runs (it plays the user
    // through the dialog's controls), and a dialog still open afterwards is closed as its
    // close box would close it.
    static int ShowOver(QDialog& dialog, QWidget* over, const std::function<void()>& play);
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
    bool ConfirmYesOrClose(QWidget* over, const QString& text) override;
    QString SaveFileName(QWidget* over, const TSaveFileQuestion& question) override;
    int Exec(QDialog& dialog, QWidget* over) override;
    QWidget* SetOwner(QWidget* owner) override;

    // The window a box raised now belongs to (null: none).
    QWidget* Owner() const;

private:
    QWidget* parent_;
    QPointer<QWidget> owner_; // claimed by TDialogOwner
};

} // namespace snipcase
