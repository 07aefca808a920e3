#include "ui/report/THelpForm.h"

#include "platform/Desktop.h"

#include <QFile>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpression>
#include <QSplitter>
#include <QTabWidget>
#include <QTextBrowser>
#include <QVBoxLayout>

#include <algorithm>

namespace snipcase {

namespace {

constexpr int FontPixels = 12;

QString HelpDocument() {
    QFile file(QStringLiteral(":/help/snipcase-help.html"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

} // namespace

std::vector<HelpSection> HelpSections(const QString& html) {
    static const QRegularExpression heading(
        QStringLiteral(R"re(<h2\s+id="([^"]+)"(?:\s+data-keywords="([^"]*)")?\s*>(.*?)</h2>)re"),
        QRegularExpression::DotMatchesEverythingOption);
    std::vector<HelpSection> sections;
    for (auto it = heading.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        HelpSection section{match.captured(1), match.captured(3).trimmed(), {}};
        for (const QString& keyword : match.captured(2).split(QLatin1Char(','), Qt::SkipEmptyParts))
            section.Keywords.push_back(keyword.trimmed());
        sections.push_back(std::move(section));
    }
    return sections;
}

THelpForm::THelpForm(QWidget* parent) : QWidget(parent, Qt::Window) {
    setWindowTitle(QString::fromUtf8("Snipcaseヘルプ"));
    QFont font = ProportionalGothicFont();
    font.setPixelSize(FontPixels);
    setFont(font);
    resize(760, 520);

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    tabs_ = new QTabWidget(splitter);
    ContentsList = new QListWidget;
    tabs_->addTab(ContentsList, QString::fromUtf8("目次"));
    auto* indexPage = new QWidget;
    auto* indexLayout = new QVBoxLayout(indexPage);
    IndexEdit = new QLineEdit(indexPage);
    IndexEdit->setPlaceholderText(QString::fromUtf8("キーワードを入力"));
    IndexList = new QListWidget(indexPage);
    indexLayout->addWidget(IndexEdit);
    indexLayout->addWidget(IndexList);
    tabs_->addTab(indexPage, QString::fromUtf8("索引"));
    Document = new QTextBrowser(splitter);
    Document->setOpenExternalLinks(false);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({220, 540});
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter);

    const QString html = HelpDocument();
    Document->setHtml(html);
    std::vector<std::pair<QString, QString>> index; // keyword, section id
    for (const HelpSection& section : HelpSections(html)) {
        auto* item = new QListWidgetItem(section.Title, ContentsList);
        item->setData(Qt::UserRole, section.Id);
        for (const QString& keyword : section.Keywords)
            index.emplace_back(keyword, section.Id);
    }
    std::sort(index.begin(), index.end());
    for (const auto& [keyword, id] : index) {
        auto* item = new QListWidgetItem(keyword, IndexList);
        item->setData(Qt::UserRole, id);
    }
    const auto show = [this](QListWidgetItem* item) {
        if (item != nullptr)
            ShowSection(item->data(Qt::UserRole).toString());
    };
    connect(ContentsList, &QListWidget::itemClicked, this, show);
    connect(ContentsList, &QListWidget::itemActivated, this, show);
    connect(IndexList, &QListWidget::itemClicked, this, show);
    connect(IndexList, &QListWidget::itemActivated, this, show);
    connect(IndexEdit, &QLineEdit::textChanged, this, &THelpForm::FilterIndex);
}

void THelpForm::ShowSection(const QString& id) {
    Document->scrollToAnchor(id);
}

void THelpForm::FilterIndex(const QString& text) {
    QListWidgetItem* first = nullptr;
    for (int i = 0; i < IndexList->count(); ++i) {
        QListWidgetItem* item = IndexList->item(i);
        const bool match = item->text().contains(text, Qt::CaseInsensitive);
        item->setHidden(!match);
        if (match && first == nullptr)
            first = item;
    }
    if (first != nullptr)
        IndexList->setCurrentItem(first);
}

} // namespace snipcase
