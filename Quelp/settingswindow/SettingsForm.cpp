#include "Quelp/settingswindow/SettingsForm.h"

#include "Quelp/look/Card.h"
#include "Quelp/look/WBFont.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

SettingsForm::SettingsForm(QWidget *parent)
    : QScrollArea(parent), m_content(new QWidget), m_column(new QVBoxLayout(m_content)) {
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_column->setContentsMargins(24, 16, 24, 20);
    m_column->setSpacing(6);
    m_column->addStretch();
    setWidget(m_content);
    viewport()->setAutoFillBackground(false);
    m_content->setAutoFillBackground(false);
}

SettingsForm *SettingsForm::fill(QWidget *page) {
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    auto *form = new SettingsForm(page);
    column->addWidget(form);
    return form;
}

QVBoxLayout *SettingsForm::section(const QString &header) {
    auto *title = new QLabel(header, m_content);
    WBFont::apply(title, TextStyle::headline);
    title->setWordWrap(true);
    title->setVisible(!header.isEmpty());
    m_lastHeader = title;
    auto *card = new Card(m_content);
    card->column()->setSpacing(8);
    const int at = m_column->count() - 1; // before the closing stretch
    if (at > 0)
        m_column->insertSpacing(at, 10);
    m_column->insertWidget(m_column->count() - 1, title);
    m_column->insertWidget(m_column->count() - 1, card);
    return card->column();
}

QLabel *SettingsForm::note(const QString &text, QWidget *parent, bool secondary) {
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    WBFont::apply(label, TextStyle::caption);
    if (secondary)
        WBFont::secondary(label);
    return label;
}

namespace {

// A click on the text flips its toggle, as on a toggle's own text.
class ToggleText : public QLabel {
public:
    ToggleText(const QString &text, QCheckBox *box, QWidget *parent)
        : QLabel(text, parent), m_box(box) {}

protected:
    void mouseReleaseEvent(QMouseEvent *event) override {
        QLabel::mouseReleaseEvent(event);
        if (m_box->isEnabled())
            m_box->click();
    }

private:
    QCheckBox *m_box;
};

} // namespace

QCheckBox *SettingsForm::addToggle(QVBoxLayout *rows, const QString &text, QWidget *parent,
                                   const QString &detail) {
    auto *row = new QWidget(parent);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(6);
    auto *box = new QCheckBox(row);
    box->setAccessibleName(text);
    WBFont::apply(box, TextStyle::body); // its box as large as the text
    auto *label = new ToggleText(text, box, row);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    WBFont::apply(label, TextStyle::body);
    line->addWidget(box, 0, Qt::AlignTop);
    if (detail.isEmpty()) {
        line->addWidget(label, 1);
    } else {
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(label);
        texts->addWidget(note(detail, row));
        line->addLayout(texts, 1);
        box->setAccessibleDescription(detail);
    }
    rows->addWidget(row);
    return box;
}
