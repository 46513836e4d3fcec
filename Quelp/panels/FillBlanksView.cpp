#include "Quelp/panels/FillBlanksView.h"

#include "Quelp/look/HeadingLabel.h"
#include "Quelp/look/WBButton.h"
#include "Quelp/look/WBFont.h"
#include "Quelp/look/WBRoot.h"
#include "Quelp/panels/QuickPasteModel.h"
#include "WimbleCore/instructions/Templates.h"

#include <QAccessible>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

FillBlanksView::FillBlanksView(const Instruction &instruction, QuickPasteModel &values,
                               std::function<void()> onDone, std::function<void()> onCancel,
                               QWidget *parent)
    : QWidget(parent), m_instruction(instruction), m_names(Templates::blanks(instruction.text)),
      m_onDone(std::move(onDone)), m_onCancel(std::move(onCancel)) {
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(12);

    auto *heading = new HeadingLabel(QStringLiteral("Fill in the blanks"));
    WBFont::apply(heading, TextStyle::title3, FontWeight::semibold);
    column->addWidget(heading);
    auto *title = new QLabel(instruction.title, this);
    title->setTextFormat(Qt::PlainText);
    WBFont::secondary(title);
    column->addWidget(title);

    auto *scroll = new QScrollArea(this);
    m_scroll = scroll;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *inner = new QWidget(scroll);
    // The fields sit on the panel's own surface. No style sheet: the widgets under one keep
    // neither the look's palette nor its text size.
    scroll->viewport()->setAutoFillBackground(false);
    auto *fields = new QVBoxLayout(inner);
    fields->setContentsMargins(0, 2, 0, 2);
    fields->setSpacing(10);
    QuickPasteModel *model = &values;
    for (int i = 0; i < m_names.size(); ++i) {
        const QString name = m_names.at(i);
        auto *group = new QVBoxLayout;
        group->setSpacing(4);
        auto *label = new QLabel(FillBlanksView::label(name), inner);
        label->setTextFormat(Qt::PlainText);
        WBFont::apply(label, TextStyle::callout, FontWeight::medium);
        group->addWidget(label);
        auto *field = new QLineEdit(inner);
        field->setPlaceholderText(name);
        field->setAccessibleName(FillBlanksView::label(name));
        field->setText(values.values().value(name));
        WBFont::apply(field, TextStyle::body);
        // However the focus gets there, the focused field is in sight: the user never types
        // into a field scrolled out of view.
        field->installEventFilter(this);
        connect(field, &QLineEdit::textEdited, this,
                [model, name](const QString &text) { model->setValue(name, text); });
        connect(field, &QLineEdit::returnPressed, this, [this, i] { submitted(i); });
        label->setBuddy(field);
        m_labels << label;
        group->addWidget(field);
        fields->addLayout(group);
        m_fields << field;
    }
    fields->addStretch(1);
    scroll->setWidget(inner);
    inner->setAutoFillBackground(false); // the scroll area switches it on
    column->addWidget(scroll, 1);

    auto *buttons = new QHBoxLayout;
    auto *cancel = new WBButton(QStringLiteral("Cancel"), WBButton::Kind::secondary, true, this);
    auto *paste = new WBButton(QStringLiteral("Paste"), WBButton::Kind::primary, true, this);
    paste->setDefault(true);
    connect(cancel, &QPushButton::clicked, this, [this] { m_onCancel(); });
    connect(paste, &QPushButton::clicked, this, [this] { m_onDone(); });
    buttons->addWidget(cancel);
    buttons->addStretch(1);
    buttons->addWidget(paste);
    column->addLayout(buttons);
    fitFields();
}

// Never squeezed below the height of their text, however many fields there are.
void FillBlanksView::fitFields() {
    for (QLineEdit *field : m_fields)
        field->setMinimumHeight(field->sizeHint().height());
    for (QLabel *label : m_labels)
        label->setMinimumHeight(label->sizeHint().height());
}

bool FillBlanksView::event(QEvent *event) {
    if (event->type() == WBRoot::lookChangeEvent())
        fitFields();
    return QWidget::event(event);
}

bool FillBlanksView::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::FocusIn)
        if (auto *field = qobject_cast<QLineEdit *>(watched); field && m_fields.contains(field)) {
            // After the layout has placed it, when the form has only just been shown.
            QPointer<QLineEdit> focused(field);
            QTimer::singleShot(0, this, [this, focused] {
                if (focused && focused->hasFocus())
                    m_scroll->ensureWidgetVisible(focused, 0, 12);
            });
            m_scroll->ensureWidgetVisible(field, 0, 12);
        }
    return QWidget::eventFilter(watched, event);
}

QString FillBlanksView::label(const QString &name) {
    if (name.isEmpty())
        return name;
    // The first character as the user sees it (a surrogate pair counts as one).
    const qsizetype first = name.at(0).isHighSurrogate() && name.size() > 1 ? 2 : 1;
    return name.left(first).toUpper() + name.mid(first);
}

void FillBlanksView::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    // Just after the form is shown: the first field takes the keyboard.
    QPointer<FillBlanksView> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self && !self->m_fields.isEmpty())
            self->m_fields.first()->setFocus(Qt::OtherFocusReason);
    });
}

void FillBlanksView::submitted(int index) {
    if (index + 1 < m_fields.size())
        m_fields.at(index + 1)->setFocus(Qt::TabFocusReason);
    else
        m_onDone();
}

// Escape anywhere in the form: the fields pass it on unhandled.
void FillBlanksView::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Escape) {
        m_onCancel();
        return;
    }
    QWidget::keyPressEvent(event);
}
