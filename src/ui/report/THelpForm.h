#pragma once

// The help window: the help document shipped with the program (a compiled-in resource),
// with a contents list and a keyword index beside it. Sections of the document are the
// <h2 id="..." data-keywords="a,b,c"> headings; the index lists every keyword with the
// section it leads to.

#include <QString>
#include <QWidget>

#include <utility>
#include <vector>

class QLineEdit;
class QListWidget;
class QTabWidget;
class QTextBrowser;

namespace snipcase {

struct HelpSection {
    QString Id;
    QString Title;
    QStringList Keywords;
};

// The sections of a help document, in document order.
std::vector<HelpSection> HelpSections(const QString& html);

class THelpForm final : public QWidget {
    Q_OBJECT

public:
    explicit THelpForm(QWidget* parent = nullptr);

    QListWidget* ContentsList = nullptr;
    QLineEdit* IndexEdit = nullptr;
    QListWidget* IndexList = nullptr;
    QTextBrowser* Document = nullptr;

    // Shows the section with this id at the top of the document view.
    void ShowSection(const QString& id);

private:
    void FilterIndex(const QString& text);

    QTabWidget* tabs_ = nullptr;
};

} // namespace snipcase
