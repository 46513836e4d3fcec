#include "Quelp/settingswindow/SettingsTabs.h"

#include "Quelp/look/Palette.h"
#include "Quelp/look/Symbols.h"
#include "Quelp/look/WBFont.h"
#include "Quelp/look/WBRoot.h"
#include "Quelp/settings/Prefs.h"
#include "Quelp/settingswindow/SettingsSelection.h"

#include <QButtonGroup>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>
#include <cstdlib>

namespace {

// The toolbar symbols' side at the standard text size.
constexpr int symbolSide = 22;

int indexOf(SettingsTab tab) {
    for (std::size_t i = 0; i < allSettingsTabs.size(); ++i)
        if (allSettingsTabs[i] == tab)
            return static_cast<int>(i);
    return 0;
}

// A title of several words on two lines, broken at the space nearest its middle.
QString twoLines(const QString &title) {
    const qsizetype middle = title.size() / 2;
    qsizetype best = -1;
    for (qsizetype i = 0; i < title.size(); ++i)
        if (title[i] == QLatin1Char(' ') &&
            (best < 0 || std::abs(i - middle) < std::abs(best - middle)))
            best = i;
    if (best < 0)
        return title;
    QString broken = title;
    broken[best] = QLatin1Char('\n');
    return broken;
}

QToolButton *tabButton(SettingsTab tab, QWidget *parent) {
    auto *button = new QToolButton(parent);
    const QString title = SettingsSelection::title(tab);
    button->setText(title);
    button->setAccessibleName(title);
    button->setObjectName(rawValue(tab));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setCheckable(true);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::TabFocus);
    // The labels grow with the text size like every other text; the five fit the width at the
    // largest size, and the toolbar grows in height above the pages.
    WBFont::apply(button, TextStyle::caption);
    return button;
}

} // namespace

SettingsTabs::SettingsTabs(SettingsSelection &selection, const PageMaker &makePage, Prefs *prefs,
                           QWidget *parent)
    : QWidget(parent), m_selection(selection), m_group(new QButtonGroup(this)),
      m_pages(new QStackedWidget(this)), m_fileProblem(new QLabel(this)) {
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(8, 6, 8, 6);
    bar->setSpacing(2);
    bar->addStretch();
    for (SettingsTab tab : allSettingsTabs) {
        QToolButton *button = tabButton(tab, this);
        m_group->addButton(button, indexOf(tab));
        m_buttons.push_back(button);
        bar->addWidget(button);

        auto *holder = new QWidget(m_pages);
        auto *frame = new QVBoxLayout(holder);
        frame->setContentsMargins(0, 0, 0, 0);
        frame->addWidget(makePage(tab, holder));
        holder->setAccessibleName(SettingsSelection::title(tab));
        m_pages->addWidget(holder);
    }
    bar->addStretch();
    column->addLayout(bar);

    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setEnabled(false);
    column->addWidget(line);
    m_fileProblem->setObjectName(QStringLiteral("settingsFileProblem"));
    m_fileProblem->setTextFormat(Qt::PlainText);
    m_fileProblem->setWordWrap(true);
    m_fileProblem->setContentsMargins(16, 8, 16, 8);
    // The amber of the pages' other warnings: this one is about every page.
    m_fileProblem->setStyleSheet(QStringLiteral("color: #c76a00;"));
    WBFont::apply(m_fileProblem, TextStyle::body); // a style sheet alone drops the text size
    m_fileProblem->setAccessibleName(QStringLiteral("Settings file"));
    column->addWidget(m_fileProblem);
    showFileProblem(prefs ? prefs->fileProblem() : QString());
    if (prefs)
        connect(prefs, &Prefs::fileProblemChanged, this,
                [this, prefs] { showFileProblem(prefs->fileProblem()); });
    // The pages keep their size whatever the text size: the window grows by the toolbar.
    m_pages->setFixedSize(pageSize);
    column->addWidget(m_pages);

    m_group->setExclusive(true);
    fitLabels();
    showTab(m_selection.tab());
    connect(m_group, &QButtonGroup::idClicked, this,
            [this](int id) { picked(allSettingsTabs[static_cast<std::size_t>(id)]); });
    // Delivered a turn later; the receiver going away ends the subscription.
    connect(&m_selection, &SettingsSelection::tabChanged, this, &SettingsTabs::showTab,
            Qt::QueuedConnection);
}

SettingsTab SettingsTabs::shown() const {
    return allSettingsTabs[static_cast<std::size_t>(m_pages->currentIndex())];
}

QWidget *SettingsTabs::page(SettingsTab tab) const {
    return m_pages->widget(indexOf(tab));
}

QToolButton *SettingsTabs::button(SettingsTab tab) const {
    return m_buttons[static_cast<std::size_t>(indexOf(tab))];
}

void SettingsTabs::showTab(SettingsTab tab) {
    button(tab)->setChecked(true);
    if (m_pages->currentIndex() != indexOf(tab))
        m_pages->setCurrentIndex(indexOf(tab));
    window()->setWindowTitle(SettingsSelection::title(tab));
}

void SettingsTabs::picked(SettingsTab tab) {
    showTab(tab);
    if (m_selection.tab() != tab)
        m_selection.setTab(tab);
}

void SettingsTabs::fitLabels() {
    const auto barWidth = [this] {
        int width = 0;
        for (QToolButton *button : m_buttons)
            width += button->sizeHint().width();
        // The bar's side margins and the spaces between the buttons.
        return width + 16 + 2 * static_cast<int>(m_buttons.size() - 1);
    };
    // The symbols grow with their labels, in the text colour of the look.
    const Look look = Palette::lookOf(this);
    const int side = static_cast<int>(std::lround(symbolSide * look.scale));
    const QColor colour = Palette::primaryText(look);
    for (std::size_t i = 0; i < m_buttons.size(); ++i) {
        const SettingsTab tab = allSettingsTabs[i];
        m_buttons[i]->setIcon(Symbols::icon(SettingsSelection::symbol(tab), colour, side));
        m_buttons[i]->setIconSize(QSize(side, side));
        m_buttons[i]->setText(SettingsSelection::title(tab));
    }
    if (barWidth() <= pageSize.width())
        return;
    for (std::size_t i = 0; i < m_buttons.size(); ++i)
        m_buttons[i]->setText(twoLines(SettingsSelection::title(allSettingsTabs[i])));
}

bool SettingsTabs::event(QEvent *event) {
    if (event->type() == WBRoot::lookChangeEvent())
        fitLabels();
    return QWidget::event(event);
}

void SettingsTabs::showFileProblem(const QString &problem) {
    m_fileProblem->setText(problem);
    m_fileProblem->setVisible(!problem.isEmpty());
}

void SettingsTabs::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    window()->setWindowTitle(SettingsSelection::title(shown()));
}
