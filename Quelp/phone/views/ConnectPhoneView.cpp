/*
 * Builds the connect-phone column once with empty slots, then fills or empties those slots as
 * things change. Changes in the phone service or the settings, a new look and coming on screen all
 * lead to redraw, which gathers an Input, has the presenter turn it into a Model and compares that
 * with the model last drawn. The list and the pairing area are rebuilt when their part differs or
 * a redraw is forced; the phone test and the older set-up are kept while they stay wanted. Buttons
 * only call the service, and the view changes when the service reports back.
 */
#include "Quelp/phone/views/ConnectPhoneView.h"

#include "Quelp/look/Palette.h"
#include "Quelp/look/RichLabel.h"
#include "Quelp/look/Symbols.h"
#include "Quelp/look/WBButton.h"
#include "Quelp/look/WBFont.h"
#include "Quelp/look/WBRoot.h"
#include "Quelp/phone/PhoneConnections.h"
#include "Quelp/phone/PhoneLinkQR.h"
#include "Quelp/phone/views/PhoneSetupView.h"
#include "Quelp/phone/views/PhoneTestCheck.h"
#include "Quelp/phone/views/PhoneViewTexts.h"
#include "Quelp/phone/views/QrTile.h"
#include "Quelp/phone/views/Retire.h"
#include "Quelp/phone/views/Spinner.h"
#include "Quelp/phone/views/SymbolLine.h"
#include "Quelp/settings/Prefs.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// A place in the column whose content is exchanged; hidden while empty, so that the column's
// spacing closes over it.
QWidget *makeSlot(QWidget *parent) {
    // The explicit hide keeps the slot hidden when its parent is shown; only fill brings it back.
    auto *slot = new QWidget(parent);
    auto *column = new QVBoxLayout(slot);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    slot->hide();
    return slot;
}

// Content made after the view is on screen starts out hidden, so it is shown explicitly along with
// its slot. The caller must have retired the earlier content, because this only adds to the
// layout.
void fill(QWidget *slot, QWidget *content) {
    slot->layout()->addWidget(content);
    content->show();
    slot->show();
}

QLabel *callout(const QString &marked, QWidget *parent) {
    auto *label = RichLabel::marked(marked, parent);
    WBFont::apply(label, TextStyle::callout);
    return label;
}

} // namespace

ConnectPhoneView::ConnectPhoneView(PhoneViewServices services, QWidget *parent)
    : QWidget(parent), m_services(std::move(services)) {
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(14);

    auto *privacy = RichLabel::plain(PhoneViewTexts::privacyNote(), this);
    WBFont::apply(privacy, TextStyle::caption);
    WBFont::secondary(privacy);
    m_column->addWidget(privacy);

    // Over the list it speaks of; hidden while the list can be read.
    m_listProblem = RichLabel::plain(QString(), this);
    m_listProblem->setObjectName(QStringLiteral("phoneListProblem"));
    WBFont::apply(m_listProblem, TextStyle::caption);
    m_listProblem->hide();
    m_column->addWidget(m_listProblem);

    m_phoneList = makeSlot(this);
    m_areaSlot = makeSlot(this);
    m_testSlot = makeSlot(this);
    m_column->addWidget(m_phoneList);
    m_column->addWidget(m_areaSlot);
    m_column->addWidget(m_testSlot);
    // The hint about a phone's notifications mirrored onto the computer belongs to a desktop
    // feature Linux does not have, so it is not shown here.

    auto *android = RichLabel::plain(PhoneViewTexts::androidComingSoon(), this);
    WBFont::apply(android, TextStyle::caption);
    WBFont::secondary(android);
    m_column->addWidget(android);

    m_legacy = makeSlot(this);
    m_column->addWidget(m_legacy);

    // The service and the settings are used without a null check, here and in redraw, so both must
    // be set and must outlive the view. Passing this as the context ends the connections when the
    // view is destroyed.
    PhoneConnections *phones = m_services.phones;
    connect(phones, &PhoneConnections::phonesChanged, this, [this] { redraw(); });
    connect(phones, &PhoneConnections::pairingChanged, this, [this] { redraw(); });
    connect(m_services.prefs, &Prefs::changed, this, [this] { redraw(); });
    // Comes last because redraw uses the list problem label and the slots made above.
    redraw();
}

// Brings the view in line with the current state. Without force, only what differs from the last
// model is rebuilt, so a change to an unrelated setting leaves the buttons and codes on screen
// alone. With force, the list and the pairing area are rebuilt even for an equal model, since
// colours, text size and font are not part of the model.
void ConnectPhoneView::redraw(bool force) {
    ConnectPhonePresenter::Input input;
    input.phones = m_services.phones->phones();
    input.pairing = m_services.phones->pairing();
    input.playful = Palette::lookOf(this).playful;
    // Both the function and the address it returns may be absent; the store counts as configured
    // only when both are there.
    input.appStoreConfigured = m_services.appStoreURL && m_services.appStoreURL().has_value();
    // Read at every redraw; nothing announces a change of it.
    input.legacyOn = m_services.prefs->legacyNtfyPhoneAlerts();
    if (m_services.listProblem)
        input.listProblem = m_services.listProblem();
    const ConnectPhonePresenter::Model model =
        ConnectPhonePresenter::present(input, m_services.locale);
    // The old model is copied before m_model is replaced, because the show methods below read
    // m_model and not a parameter.
    const ConnectPhonePresenter::Model before = m_model;
    m_model = model;
    // The comparison alone cannot tell a first drawing from an unchanged one: a model without
    // phones has the same empty list as the default one.
    const bool first = !m_drawn;
    m_drawn = true;

    // Done at every redraw without comparing, since it only updates a label that stays in place.
    showListProblem();
    if (first || force || model.phones != before.phones)
        showPhones();
    if (first || force || model.pairing != before.pairing)
        showPairingArea();

    // Made when the first phone appears and kept until the last one goes: going from no phone to
    // one creates it, from one to two leaves it alone, and from one to none retires it. Even a
    // forced redraw keeps the same widget, so a test in progress is not replaced.
    if (model.phoneTest && !m_test) {
        m_test = new PhoneTestCheck(*m_services.phones, false, m_testSlot);
        fill(m_testSlot, m_test);
    } else if (!model.phoneTest && m_test) {
        retire(m_test);
        m_testSlot->hide();
    }
    // Runs before the colouring below, because it creates or clears m_legacyLine. The line is
    // coloured at every redraw since its block is not rebuilt when the look changes.
    showLegacyBlock(model.legacyBlock);
    if (m_legacyLine)
        colourOrange(m_legacyLine);
}

// The label is permanent, so its text is emptied as well as hidden once the list can be read. The
// colour is set again here to follow the look.
void ConnectPhoneView::showListProblem() {
    const QString text = m_model.listProblem.value_or(QString());
    m_listProblem->setText(text);
    m_listProblem->setVisible(m_model.listProblem.has_value());
    colourOrange(m_listProblem);
}

void ConnectPhoneView::showPhones() {
    // Only direct children are taken: the heading and the rows belong to the list container and go
    // with it. findChildren returns a separate list, so the slot's children may change during the
    // loop.
    const auto old = m_phoneList->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QWidget *child : old) {
        QWidget *gone = child;
        retire(gone);
    }
    // Hidden before the empty check, so that with no phones the column closes over the slot;
    // otherwise fill shows it again at the end.
    m_phoneList->hide();
    if (m_model.phones.isEmpty())
        return;

    auto *list = new QWidget(m_phoneList);
    auto *column = new QVBoxLayout(list);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto *heading = RichLabel::plain(PhoneViewTexts::connectedPhonesHeading(), list);
    WBFont::apply(heading, TextStyle::subheadline, FontWeight::semibold);
    column->addWidget(heading);
    const Look look = Palette::lookOf(this);
    for (const ConnectPhonePresenter::PhoneRow &phone : std::as_const(m_model.phones)) {
        auto *row = new QHBoxLayout;
        auto *symbol = new QLabel(list);
        // The symbol is as high as a line of body text at the current scale, so it grows with the
        // text size. A forced redraw works it out again.
        const int side =
            QFontMetrics(WBFont::font(TextStyle::body, {}, false, look.scale)).height();
        symbol->setPixmap(Symbols::pixmap(QStringLiteral("iphone"), Palette::primaryText(look),
                                          side, devicePixelRatioF()));
        symbol->setAccessibleName(QString()); // a decoration
        auto *name = RichLabel::plain(phone.name, list);
        WBFont::apply(name, TextStyle::body);
        auto *remove =
            new WBButton(PhoneViewTexts::removeButton(), WBButton::Kind::secondary, false, list);
        remove->setAccessibleName(phone.removeLabel);
        remove->setAccessibleDescription(PhoneViewTexts::removeHint());
        // Copied into the click handler, because row refers to an element of m_model, which the
        // next redraw replaces.
        const QString id = phone.pairingID;
        connect(remove, &QPushButton::clicked, this, [this, id] { removePhone(id); });
        row->addWidget(symbol, 0, Qt::AlignVCenter);
        row->addWidget(name, 1, Qt::AlignVCenter);
        row->addWidget(remove, 0, Qt::AlignVCenter);
        column->addLayout(row);
    }
    fill(m_phoneList, list);
}

// Looks the phone up by its ID in the service's current list instead of keeping a record from
// drawing time. If the phone has already gone, nothing happens.
void ConnectPhoneView::removePhone(const QString &pairingID) {
    // Asks nothing: the row leaves as soon as the service's list no longer holds the phone.
    for (const PhoneRecord &phone : m_services.phones->phones()) {
        if (phone.pairingID == pairingID) {
            // Returning straight after the removal keeps the loop from going on over a list that
            // may just have changed.
            m_services.phones->remove(phone);
            return;
        }
    }
}

// Replaces the whole area, even when only a text in it differs. m_area is null at the first
// drawing; after that it holds the one widget in the slot, and the old one is retired before its
// successor is built.
void ConnectPhoneView::showPairingArea() {
    retire(m_area);
    const ConnectPhonePresenter::PairingArea &area = m_model.pairing;
    switch (area.area) {
    case ConnectPhonePresenter::Area::gettingStarted:
        m_area = gettingStarted(area);
        break;
    case ConnectPhonePresenter::Area::starting:
        m_area = starting();
        break;
    case ConnectPhonePresenter::Area::showingCode:
        m_area = showingCode(area);
        break;
    case ConnectPhonePresenter::Area::failed:
        m_area = failed(area);
        break;
    }
    fill(m_areaSlot, m_area);
}

// Serves three situations: no phone yet, with the steps; phones already paired, with only the line
// about adding another; and just after a pairing, with the connected line on top. The button to
// show the code is there in each of them.
QWidget *ConnectPhoneView::gettingStarted(const ConnectPhonePresenter::PairingArea &area) {
    auto *box = new QWidget(m_areaSlot);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    if (area.connectedLine) {
        // The mascot function may be unset or may return nothing; the connected line is then shown
        // without a picture.
        if (area.frog && m_services.mascot) {
            if (QWidget *frog = m_services.mascot(FrogPicture::happyDance, 128, box))
                column->addWidget(frog, 0, Qt::AlignLeft);
        }
        column->addWidget(
            new SymbolLine(QStringLiteral("checkmark.circle.fill"), *area.connectedLine, box));
    }
    column->addWidget(callout(area.intro, box));
    // appStoreRow is set only when redraw found the store function present and returning an
    // address, so it can be called here without checking it first. The address is asked for again
    // and may be absent by now.
    if (area.firstSteps) {
        // The store's code is made anew at every drawing, and left out when it cannot be made.
        const std::optional<QString> store =
            area.appStoreRow ? m_services.appStoreURL() : std::nullopt;
        // No address and a code that could not be made both end as a null image, which leaves out
        // the row with its hint; the two steps below still appear.
        const QImage code = store ? PhoneLink::qrImage(*store, 5) : QImage();
        if (!code.isNull()) {
            auto *row = new QHBoxLayout;
            row->setSpacing(10);
            row->addWidget(new QrTile(code, 90, 5, 8, PhoneViewTexts::appStoreCodeLabel(), box), 0,
                           Qt::AlignVCenter);
            auto *hint = RichLabel::plain(PhoneViewTexts::appStoreCodeHint(), box);
            WBFont::apply(hint, TextStyle::caption);
            WBFont::secondary(hint);
            row->addWidget(hint, 1, Qt::AlignVCenter);
            column->addLayout(row);
        }
        column->addWidget(callout(PhoneViewTexts::stepOpenApp(), box));
        column->addWidget(callout(PhoneViewTexts::stepShowCode(), box));
    }
    auto *show =
        new WBButton(PhoneViewTexts::showCodeButton(), WBButton::Kind::primary, false, box);
    show->setSymbol(QStringLiteral("qrcode"));
    show->setExtraPadding(3); // a large control
    show->setMinimumWidth(160);
    show->setAccessibleDescription(PhoneViewTexts::showCodeHint());
    WBFont::apply(show, TextStyle::body);
    // The click only starts the pairing. The area changes when pairingChanged leads to a redraw,
    // so what is shown follows the service's state and not the click.
    connect(show, &QPushButton::clicked, m_services.phones, &PhoneConnections::startPairing);
    column->addWidget(show, 0, Qt::AlignLeft);
    return box;
}

QWidget *ConnectPhoneView::starting() {
    auto *box = new QWidget(m_areaSlot);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    auto *text = RichLabel::plain(PhoneViewTexts::gettingCodeReady(), box);
    WBFont::apply(text, TextStyle::body);
    WBFont::secondary(text);
    row->addWidget(new Spinner(box), 0, Qt::AlignVCenter);
    row->addWidget(text, 1, Qt::AlignVCenter);
    // One element for assistive technologies: the sentence.
    box->setAccessibleName(PhoneViewTexts::gettingCodeReady());
    return box;
}

// Puts the code on the left and, on the right, what to do with it, the waiting line, how long it
// lasts and Cancel.
QWidget *ConnectPhoneView::showingCode(const ConnectPhonePresenter::PairingArea &area) {
    auto *box = new QWidget(m_areaSlot);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(18);
    // Made anew at every drawing and never kept elsewhere: the code holds the pairing's secret.
    const QImage code = PhoneLink::qrImage(area.codeText, 8);
    // Without an image only the tile is left out; the column stays, so the user can still cancel
    // the pairing.
    if (!code.isNull())
        row->addWidget(new QrTile(code, 190, 10, 12, PhoneViewTexts::pairingCodeLabel(), box), 0,
                       Qt::AlignTop);

    auto *column = new QVBoxLayout;
    column->setSpacing(8);
    column->addWidget(callout(PhoneViewTexts::codeColumnIntro(), box));
    auto *waiting = new QHBoxLayout;
    waiting->setSpacing(6);
    auto *spinner = new Spinner(box);
    // The name is cleared because the sentence beside the spinner already says what is going on.
    spinner->setAccessibleName(QString());
    auto *waitingText = RichLabel::plain(PhoneViewTexts::waitingForPhone(), box);
    WBFont::apply(waitingText, TextStyle::callout);
    WBFont::secondary(waitingText);
    waiting->addWidget(spinner, 0, Qt::AlignVCenter);
    waiting->addWidget(waitingText, 1, Qt::AlignVCenter);
    column->addLayout(waiting);
    auto *life = RichLabel::plain(area.codeLife, box);
    WBFont::apply(life, TextStyle::caption);
    WBFont::secondary(life);
    column->addWidget(life);
    auto *cancel =
        new WBButton(PhoneViewTexts::cancelButton(), WBButton::Kind::secondary, false, box);
    WBFont::apply(cancel, TextStyle::body);
    connect(cancel, &QPushButton::clicked, m_services.phones, &PhoneConnections::cancelPairing);
    column->addWidget(cancel, 0, Qt::AlignLeft);
    // Takes up the spare height beside the tall code tile, so the lines stay together at the top
    // instead of spreading out.
    column->addStretch();
    row->addLayout(column, 1);
    return box;
}

// Shows what went wrong and offers another try, which calls the same startPairing as the button
// for showing the code. The sentence leaves with this box once the pairing state changes.
QWidget *ConnectPhoneView::failed(const ConnectPhonePresenter::PairingArea &area) {
    auto *box = new QWidget(m_areaSlot);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    // The service's sentences are the program's own, with **bold** marks.
    auto *sentence = RichLabel::marked(area.failure, box);
    colourOrange(sentence);
    column->addWidget(sentence);
    auto *retry =
        new WBButton(PhoneViewTexts::tryAgainButton(), WBButton::Kind::secondary, false, box);
    WBFont::apply(retry, TextStyle::body);
    connect(retry, &QPushButton::clicked, m_services.phones, &PhoneConnections::startPairing);
    column->addWidget(retry, 0, Qt::AlignLeft);
    return box;
}

// Creates or removes the older set-up. m_legacySetup doubles as the record of whether the block is
// shown, so a redraw that changes nothing returns at once and keeps the widget with whatever the
// user has entered in it.
void ConnectPhoneView::showLegacyBlock(bool shown) {
    if (shown == (m_legacySetup != nullptr))
        return;
    if (!shown) {
        const auto old = m_legacy->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
        for (QWidget *child : old) {
            QWidget *gone = child;
            retire(gone);
        }
        // Both pointers must be cleared: the check at the top reads m_legacySetup, and redraw
        // colours m_legacyLine whenever it is not null.
        m_legacySetup = nullptr;
        m_legacyLine = nullptr;
        m_legacy->hide();
        return;
    }
    auto *block = new QWidget(m_legacy);
    auto *column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    auto *divider = new QFrame(block);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Plain);
    divider->setForegroundRole(QPalette::Mid);
    column->addWidget(divider);
    m_legacyLine = RichLabel::plain(PhoneViewTexts::legacyTestingLine(), block);
    WBFont::apply(m_legacyLine, TextStyle::caption);
    column->addWidget(m_legacyLine);
    // The alerts service is dereferenced here, so it must be set whenever the older alerts can be
    // switched on.
    m_legacySetup = new PhoneSetupView(*m_services.prefs, *m_services.alerts, m_services.tools,
                                       std::nullopt, block);
    column->addWidget(m_legacySetup);
    fill(m_legacy, block);
}

// Changes only the text colour in the label's own palette. The colour is taken from the look at
// the time of the call and does not follow later changes, so labels that outlive a redraw have to
// be passed in again.
void ConnectPhoneView::colourOrange(QLabel *label) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Palette::orange(Palette::lookOf(this)));
    label->setPalette(palette);
}

// The m_drawn test keeps out events that arrive before the constructor's first redraw, while the
// slots may not exist yet. A new parent can bring a different look, so it forces a rebuild just as
// a look change does; coming on screen needs only the comparing redraw. The base class still gets
// each event.
bool ConnectPhoneView::event(QEvent *event) {
    // The voice, the colours and the text size come from the root: draw again with them.
    if (m_drawn &&
        (event->type() == WBRoot::lookChangeEvent() || event->type() == QEvent::ParentChange))
        redraw(true);
    // Coming on screen: the stored list may have become readable, or stopped being so.
    else if (m_drawn && event->type() == QEvent::Show)
        redraw();
    return QWidget::event(event);
}
