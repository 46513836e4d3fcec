/*
 * Shows the ntfy channel name with a copy button and, for names hard to type, an offer to switch
 * to an easier one. Prefs holds the name: the switch button writes a new topic there, and the
 * change signal brings it back through showTopic. Clipboard and delay go through Tools, so both
 * can be replaced. Two private widgets handle narrow space, one by shrinking the name, the other
 * by stacking the note and its button.
 */
#include "Quelp/phone/views/ChannelNameBox.h"

#include "Quelp/look/RichLabel.h"
#include "Quelp/look/WBButton.h"
#include "Quelp/look/WBFont.h"
#include "Quelp/look/WBRoot.h"
#include "Quelp/phone/views/LegacySetupPresenter.h"
#include "Quelp/phone/views/PhoneViewTexts.h"
#include "Quelp/phone/views/TintedPanel.h"
#include "Quelp/settings/Prefs.h"
#include "WimbleCore/phone/PhoneLink.h"

#include <QBoxLayout>
#include <QClipboard>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

ChannelNameBox::Tools ChannelNameBox::systemTools() {
    Tools tools;
    tools.copy = [](const QString &text) {
        QClipboard *clipboard = QGuiApplication::clipboard();
        clipboard->clear();
        auto *data = new QMimeData;
        data->setText(text);
        // The clipboard takes ownership of the data.
        clipboard->setMimeData(data);
    };
    tools.later = [](int ms, QObject *context, std::function<void()> work) {
        // With the context object given, the work is dropped if that object is destroyed before
        // the time is up.
        QTimer::singleShot(ms, context, std::move(work));
    };
    return tools;
}

namespace {

// The topic shrinks to 60 % of its size before it is cut.
class ShrinkingLabel : public QLabel {
public:
    explicit ShrinkingLabel(QWidget *parent) : QLabel(parent) {
        setTextFormat(Qt::PlainText);
        setWordWrap(false);
        setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        // The label takes whatever width the row leaves it, so a long name cannot force the box
        // wider.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    }
    QSize sizeHint() const override {
        const QFontMetrics metrics(font());
        return {metrics.horizontalAdvance(text()) + 2, metrics.height()};
    }
    // Zero width lets the layout squeeze the label below its text; paintEvent then shrinks or cuts
    // the name.
    QSize minimumSizeHint() const override { return {0, sizeHint().height()}; }

    // The text style's size and weight in the desktop's monospaced family.
    void makeMonospaced() {
        QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        mono.setPointSizeF(font().pointSizeF());
        mono.setWeight(font().weight());
        setFont(mono);
        updateGeometry();
    }

protected:
    bool event(QEvent *event) override {
        // The root sets the style's font first, then tells everyone the look changed.
        if (event->type() == WBRoot::lookChangeEvent())
            makeMonospaced();
        return QLabel::event(event);
    }

    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        // In 200 pixels, a name needing 250 is drawn at about 80 %. One needing 400 would have to
        // go to 50 %, so it stops at 60 %, about 240 pixels, and is cut with an ellipsis.
        const QFont shown = WBFont::shrunkToFit(font(), text(), width(), 0.6);
        painter.setFont(shown);
        painter.setPen(palette().color(QPalette::WindowText));
        const QString line = QFontMetricsF(shown).elidedText(text(), Qt::ElideRight, width());
        painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, line);
    }
};

// The note and the switch side by side, on the first line; the switch goes under the note when
// the two do not fit on one line (the larger text sizes).
class WarningRow : public QWidget {
public:
    WarningRow(QLabel *note, QWidget *button, QWidget *parent)
        : QWidget(parent), m_note(note), m_button(button),
          m_row(new QBoxLayout(QBoxLayout::LeftToRight, this)) {
        m_row->setContentsMargins(0, 0, 0, 0);
        note->setParent(this);
        button->setParent(this);
        m_row->addWidget(note, 1, Qt::AlignTop);
        // The alignment keeps the button at its own width when it stands under the note, instead
        // of stretching it across the row.
        m_row->addWidget(button, 0, Qt::AlignTop | Qt::AlignLeft);
    }

protected:
    void resizeEvent(QResizeEvent *event) override {
        // With a note of 300, spacing of 8 and a button of 90, the row needs 398 pixels: at 400
        // they stand side by side, at 380 they stack. The choice depends on width alone, so the
        // height change from stacking cannot flip it back.
        const int oneLine = QFontMetrics(m_note->font()).horizontalAdvance(m_note->text()) +
                            m_row->spacing() + m_button->sizeHint().width();
        const auto direction =
            oneLine <= width() ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
        if (direction != m_row->direction())
            m_row->setDirection(direction);
        QWidget::resizeEvent(event);
    }

private:
    QLabel *m_note;
    QWidget *m_button;
    QBoxLayout *m_row;
};

} // namespace

ChannelNameBox::ChannelNameBox(Prefs &prefs, Tools tools, QWidget *parent)
    : QWidget(parent), m_prefs(prefs), m_tools(std::move(tools)) {
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    auto *heading = RichLabel::plain(PhoneViewTexts::yourChannelName(), this);
    WBFont::apply(heading, TextStyle::caption, FontWeight::semibold);
    WBFont::secondary(heading);
    column->addWidget(heading);

    auto *panel = new TintedPanel(TintedPanel::Tint::accent, 10, this);
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(12);
    auto *topic = new ShrinkingLabel(panel);
    WBFont::apply(topic, TextStyle::title2, FontWeight::semibold, true);
    // Comes after WBFont::apply, because it takes its size and weight from the font set there.
    topic->makeMonospaced();
    m_topic = topic;
    row->addWidget(m_topic, 1);
    row->addSpacing(8);
    // Left without text here; setCopied(false) below gives the button its first label.
    m_copy = new WBButton(QString(), WBButton::Kind::secondary, false, panel);
    row->addWidget(m_copy, 0, Qt::AlignVCenter);
    column->addWidget(panel);

    auto *note = RichLabel::plain(PhoneViewTexts::hardToTypeNote(), this);
    WBFont::apply(note, TextStyle::caption);
    WBFont::secondary(note);
    m_switch =
        new WBButton(PhoneViewTexts::switchNameButton(), WBButton::Kind::secondary, false, this);
    m_switch->setAccessibleDescription(PhoneViewTexts::switchNameHint());
    m_warning = new WarningRow(note, m_switch, this);
    column->addWidget(m_warning);

    connect(m_copy, &QPushButton::clicked, this, &ChannelNameBox::copyTopic);
    connect(m_switch, &QPushButton::clicked, this,
            [this] { m_prefs.setNtfyTopic(PhoneLink::newTopic()); });
    // The label follows the setting rather than the button, so a topic changed elsewhere is shown
    // too.
    connect(&m_prefs, &Prefs::ntfyTopicChanged, this, &ChannelNameBox::showTopic);
    setCopied(false);
    showTopic();
}

QPushButton *ChannelNameBox::copyButton() const {
    return m_copy;
}

QPushButton *ChannelNameBox::switchButton() const {
    // isHidden reflects the choice made in showTopic, not whether the window is on screen, so the
    // button is found before the box is first shown.
    return m_warning->isHidden() ? nullptr : m_switch;
}

void ChannelNameBox::showTopic() {
    const QString topic = LegacySetupPresenter::shownTopic(m_prefs.ntfyTopic());
    m_topic->setText(topic);
    m_topic->setAccessibleName(PhoneViewTexts::channelNameAccessibleName(topic));
    m_topic->updateGeometry();
    // Judged on the stored topic, while the label shows the form that shownTopic makes of it.
    m_warning->setVisible(LegacySetupPresenter::offersEasierName(m_prefs.ntfyTopic()));
}

void ChannelNameBox::copyTopic() {
    // Copies the name in the form the label shows, so what is pasted on the phone matches what the
    // user reads.
    m_tools.copy(LegacySetupPresenter::shownTopic(m_prefs.ntfyTopic()));
    setCopied(true);
    // Each copy schedules its own reset; none is moved or cancelled.
    m_tools.later(copiedMs, this, [this] { setCopied(false); });
}

// Text and accessible name change together, so a screen reader gets the same state as the eye.
void ChannelNameBox::setCopied(bool copied) {
    m_copied = copied;
    m_copy->setText(PhoneViewTexts::copyButton(copied));
    m_copy->setAccessibleName(PhoneViewTexts::copyAccessibleName(copied));
    m_copy->updateGeometry();
}
