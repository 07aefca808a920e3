#pragma once

// The options dialog: whether a global hot key calls the registration window and which key
// combination it is, and whether a single or a double left click on the tray icon does.
// It edits six settings and nothing else; registering the changed hot key is its caller's work.

#include <QDialog>
#include <QString>

#include <optional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace snipcase {

class IDialogs;
class TMyIniFile;

class TSetOptionsForm final : public QDialog {
    Q_OBJECT
public:
    TSetOptionsForm(TMyIniFile& settings, IDialogs& dialogs, QWidget* parent = nullptr);

    // Loads the controls from the settings and applies the enabling rule; runs at every showing
    // so that edits abandoned with Cancel do not survive.
    void FormActivate();
    // The modifier boxes and the key box are usable exactly while the hot key is ticked.
    void HotKeyEnabledCheckClick();
    // Checks the entries (showing the first refusal and staying open), stores the six settings
    // through their write-through setters and closes. A refused settings write throws
    // SettingsWriteError; OKBtn's click reports it at the slot, and the dialog stays open.
    void OKBtnClick();
    // Where the desktop decides the hot key (nullopt: it does not), a line in the hot key
    // group says so, with the trigger it reported.
    void ShowDesktopTrigger(const std::optional<QString>& trigger);

    QTabWidget* PageControl = nullptr;
    QWidget* StartPage = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label5 = nullptr;
    QGroupBox* HotKeyGroup = nullptr;
    QCheckBox* HotKeyEnabledCheck = nullptr;
    QCheckBox* HotKeyCtrlCheck = nullptr;
    QLabel* Label2 = nullptr;
    QCheckBox* HotKeyShiftCheck = nullptr;
    QLabel* Label3 = nullptr;
    QCheckBox* HotKeyAltCheck = nullptr;
    QLabel* Label4 = nullptr;
    QComboBox* HotKeyCombo = nullptr;
    QLabel* DesktopKeyLabel = nullptr; // shown only where the desktop decides the key
    QGroupBox* ShowRadioGroup = nullptr;
    QRadioButton* MouseSingleRadio = nullptr;
    QRadioButton* MouseDoubleRadio = nullptr;
    QWidget* BottomPanel = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void CreatePage();
    void CreateHotKeyGroup(QWidget* page);
    void CreateClickGroup(QWidget* page);
    void CreateButtons();

    TMyIniFile& settings_;
    IDialogs& dialogs_;
};

} // namespace snipcase
