/*
 * Builds the editing form and keeps one draft in step with its fields. The constructor takes
 * either the given instruction or the unsaved draft kept for the same id, fills the fields, and
 * only then connects their signals. From there an edit runs through edited(), which copies the
 * fields into the draft, refreshes the hint and the Save button, and hands the draft to the draft
 * store. save() and cancel() both mark the kept draft as saved and end with the close callback,
 * which must be callable; the services may be null.
 */
#include "Quelp/editor/EditorView.h"

#include "Quelp/editor/EditorRules.h"
#include "Quelp/instructions/InstructionStore.h"
#include "Quelp/look/DraftStore.h"
#include "Quelp/look/Look.h"
#include "Quelp/look/Palette.h"
#include "Quelp/look/WBFont.h"
#include "Quelp/mood/MoodCenter.h"
#include "Quelp/settings/Prefs.h"
#include "Quelp/settings/Settings.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The text area on the text-background colour, inside a rounded outline of the secondary
// colour at half strength.
class TextBox : public QPlainTextEdit {
public:
    using QPlainTextEdit::QPlainTextEdit;

protected:
    void paintEvent(QPaintEvent *event) override {
        QPainter painter(viewport());
        painter.setRenderHint(QPainter::Antialiasing);
        const Look look = Palette::lookOf(this);
        QColor outline = Palette::secondaryText(look);
        outline.setAlphaF(0.5f);
        painter.setPen(QPen(outline, 1));
        painter.setBrush(palette().color(QPalette::Base));
        // A pen one pixel wide is centred on its path, so the path moves in by half a pixel to
        // keep the stroke inside: on a viewport 100 wide it runs from 0.5 to 99.5.
        painter.drawRoundedRect(QRectF(viewport()->rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
        // The base class opens its own painter on the viewport, and a device takes only one at a
        // time, so this one must end first.
        painter.end();
        QPlainTextEdit::paintEvent(event);
    }
};

} // namespace

EditorView::EditorView(Services services, const Instruction &draft, bool isNew,
                       std::function<void()> onClose, QWidget *parent)
    : QWidget(parent), m_services(std::move(services)), m_draft(draft), m_isNew(isNew),
      m_onClose(std::move(onClose)) {
    // A rebuilt content picks up the draft being typed; a new draft starts afresh.
    DraftStore *drafts = m_services.drafts;
    if (drafts) {
        const auto kept = EditorRules::fromVariant(drafts->value(draftKey));
        // The id must match, or a draft left from another instruction would fill this form. A kept
        // draft that is no longer unsaved is passed over too.
        if (kept && kept->first.id == draft.id && drafts->unsaved(draftKey)) {
            m_draft = kept->first;
            m_isNew = kept->second;
        } else {
            drafts->start(draftKey, EditorRules::toVariant(m_draft, m_isNew));
        }
    }

    setMinimumSize(500, 460);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(12);

    auto *heading = new QLabel(EditorRules::heading(m_isNew), this);
    WBFont::apply(heading, TextStyle::title2, FontWeight::semibold);
    column->addWidget(heading);

    auto *form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignLeft);
    m_name = new QLineEdit(m_draft.title, this);
    m_name->setPlaceholderText(QStringLiteral("For example: Weekly meal plan"));
    m_name->setAccessibleName(QStringLiteral("Name"));
    form->addRow(QStringLiteral("Name"), m_name);

    auto *folderRow = new QHBoxLayout;
    m_folder = new QLineEdit(m_draft.folder.value_or(QString()), this);
    m_folder->setPlaceholderText(QStringLiteral("Optional, for example Home"));
    m_folder->setAccessibleName(QStringLiteral("Folder"));
    folderRow->addWidget(m_folder, 1);
    const QStringList folders = m_services.store ? m_services.store->folders() : QStringList();
    if (!folders.isEmpty()) {
        // Created only when there are folders to offer; otherwise m_choose stays null and so does
        // folderMenu().
        m_choose = new QToolButton(this);
        m_choose->setText(QStringLiteral("Choose"));
        m_choose->setAccessibleName(QStringLiteral("Choose a folder"));
        m_choose->setPopupMode(QToolButton::InstantPopup);
        auto *menu = new QMenu(m_choose);
        for (const QString &name : folders) {
            QAction *action = menu->addAction(name);
            // setText() does not emit textEdited, so edited() is called by hand; without it the
            // chosen folder would show in the field but not reach the draft. The name is captured
            // by value because the action outlives the loop.
            connect(action, &QAction::triggered, this, [this, name] {
                m_folder->setText(name);
                edited();
            });
        }
        m_choose->setMenu(menu);
        m_choose->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        folderRow->addWidget(m_choose);
    }
    form->addRow(QStringLiteral("Folder"), folderRow);
    column->addLayout(form);

    auto *what = new QLabel(QStringLiteral("What to paste"), this);
    WBFont::apply(what, TextStyle::callout, FontWeight::medium);
    column->addWidget(what);
    m_text = new TextBox(this);
    m_text->setPlainText(m_draft.text);
    m_text->setAccessibleName(QStringLiteral("What to paste"));
    m_text->setFrameShape(QFrame::NoFrame);
    // An automatic fill would also colour the corners outside the rounded outline; TextBox paints
    // the background itself.
    m_text->viewport()->setAutoFillBackground(false);
    m_text->document()->setDocumentMargin(6);
    m_text->setMinimumHeight(180);
    WBFont::apply(m_text, TextStyle::body);
    what->setBuddy(m_text);
    column->addWidget(m_text, 1);

    m_hint = new QLabel(this);
    // The hint repeats the names of the blanks from the user's text, so it must not be read as
    // rich text.
    m_hint->setTextFormat(Qt::PlainText);
    m_hint->setWordWrap(true);
    WBFont::apply(m_hint, TextStyle::caption);
    WBFont::secondary(m_hint);
    column->addWidget(m_hint);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_save = new QPushButton(QStringLiteral("Save"), this);
    m_save->setDefault(true);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_save);
    column->addLayout(buttons);

    // Connected after the fields are filled: setPlainText() emits textChanged, and an earlier
    // connection would run edited() while m_hint and m_save are still null.
    connect(m_name, &QLineEdit::textEdited, this, &EditorView::edited);
    connect(m_folder, &QLineEdit::textEdited, this, &EditorView::edited);
    connect(m_text, &QPlainTextEdit::textChanged, this, &EditorView::edited);
    connect(m_save, &QPushButton::clicked, this, &EditorView::save);
    connect(m_cancel, &QPushButton::clicked, this, &EditorView::cancel);
    // Return saves from the one-line fields; in the text it makes a new line.
    for (QLineEdit *field : {m_name, m_folder})
        connect(field, &QLineEdit::returnPressed, this, [this] {
            if (m_save->isEnabled())
                save();
        });

    m_hint->setText(EditorRules::hint(m_draft.text));
    m_save->setEnabled(EditorRules::canSave(m_draft.text));
}

void EditorView::edited() {
    m_draft.title = m_name->text();
    // A cleared field leaves an empty folder, which counts as none.
    if (!m_folder->text().isEmpty() || m_draft.folder)
        m_draft.folder = m_folder->text();
    m_draft.text = m_text->toPlainText();
    m_hint->setText(EditorRules::hint(m_draft.text));
    m_save->setEnabled(EditorRules::canSave(m_draft.text));
    if (m_services.drafts)
        m_services.drafts->edit(draftKey, EditorRules::toVariant(m_draft, m_isNew));
}

void EditorView::save() {
    // save() is public and can be called without the button, so the check is repeated here.
    if (!EditorRules::canSave(m_draft.text))
        return;
    // forSaving() works on a copy, so a name made from the text goes to the store but not into
    // m_draft.
    const Instruction record = EditorRules::forSaving(m_draft);
    // Changing an existing instruction does not count as the first save. The preference is set
    // even without a mood centre, so the celebration is not made up for later.
    if (m_isNew && m_services.prefs && !m_services.prefs->get(Settings::savedFirstInstruction)) {
        m_services.prefs->set(Settings::savedFirstInstruction, true);
        if (m_services.moods)
            m_services.moods->setCelebrateFirstSaved(true);
    }
    if (m_services.drafts)
        m_services.drafts->markSaved(draftKey);
    if (m_services.store)
        m_services.store->upsert(record);
    m_onClose();
}

void EditorView::cancel() {
    if (m_services.drafts)
        m_services.drafts->markSaved(draftKey);
    m_onClose();
}

// Escape is Cancel, wherever the keyboard is in the window.
void EditorView::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Escape) {
        cancel();
        // Returning without the base class leaves the event accepted, so it does not go on to the
        // parent widget.
        return;
    }
    QWidget::keyPressEvent(event);
}
