/*
 * Builds, lays out and reads back the widgets that the phone view tests look at. A test gets a
 * shown root from root(), finds texts and buttons in it by what is visible, presses them with
 * click() and reads drawn codes through decodeQr(). pair() takes a simulated phone through the
 * real pairing service first. The helpers run the event loop themselves, but work that waits for
 * the network still needs TestEnv::waitFor in the test. Several of them record a test failure and
 * go on, so a caller may see later failures that follow from the first.
 */
#include "tests/Quelp/phone/views/PhoneViewRig.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QVBoxLayout>

std::unique_ptr<WBRoot> PhoneViewTest::root(std::function<QWidget *()> build, int width) {
    auto made = std::make_unique<WBRoot>(*kit, [build] {
        auto *padding = new QWidget;
        auto *column = new QVBoxLayout(padding);
        column->setContentsMargins(20, 20, 20, 20);
        column->addWidget(build());
        // Takes up spare height, so the view keeps its own height instead of being stretched.
        column->addStretch();
        return padding;
    });
    made->show();
    layOut(made.get(), width);
    return made;
}

// Wrapped labels need more height the narrower they are, so the height is asked for at the given
// width where the widget supports that, and taken from the size hint otherwise.
void PhoneViewTest::layOut(QWidget *widget, int width) {
    QApplication::processEvents();
    widget->resize(width, widget->hasHeightForWidth() ? widget->heightForWidth(width)
                                                      : widget->sizeHint().height());
    QApplication::processEvents();
    // Once more: labels settle their wrapped heights after the first pass.
    widget->resize(width, widget->hasHeightForWidth() ? widget->heightForWidth(width)
                                                      : widget->sizeHint().height());
    QApplication::processEvents();
}

SimulatedPhone PhoneViewTest::pair(const QString &name) {
    phones->startPairing();
    // The link exists only once the service shows its code, so it must not be read earlier.
    EXPECT_TRUE(TestEnv::waitFor(
        [&] { return phones->pairing().state == PairingState::Case::showingCode; }));
    SimulatedPhone phone(*PairingLink::parse(phones->pairing().link.url()));
    EXPECT_EQ(phone.registerAs(name), 200);
    // Registration happens at the relay; the service learns of it with its next poll.
    EXPECT_TRUE(
        TestEnv::waitFor([&] { return phones->pairing().state == PairingState::Case::connected; }));
    return phone;
}

QImage screenshot(QWidget *widget, const QString &name) {
    QApplication::processEvents();
    const QImage image = widget->grab().toImage();
    const QString dir = TestEnv::binaryDir() + QStringLiteral("/screenshots");
    QDir().mkpath(dir);
    EXPECT_TRUE(image.save(dir + QLatin1Char('/') + name + QStringLiteral(".png")));
    return image;
}

QStringList decodeQr(const QImage &image) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("code.png"));
    EXPECT_TRUE(image.save(file));
    // All code types are switched off before QR is switched on, so the order of these two options
    // matters. `--raw` leaves out the type prefix.
    const TestEnv::ProcessResult result =
        TestEnv::run(QStringLiteral("zbarimg"),
                     {QStringLiteral("--quiet"), QStringLiteral("--raw"),
                      QStringLiteral("-Sdisable"), QStringLiteral("-Sqrcode.enable"), file});
    QStringList texts;
    // A final line break would give an empty last entry, hence the skip below. A code whose text
    // has line breaks comes back as several entries.
    for (const QString &line : QString::fromUtf8(result.out).split(QLatin1Char('\n')))
        if (!line.isEmpty())
            texts.append(line);
    return texts;
}

namespace {
// Labels that may hold markup go through a text document, so `open <b>Settings</b>` is returned as
// `open Settings`.
QString labelText(const QLabel *label) {
    if (label->textFormat() == Qt::PlainText)
        return label->text();
    QTextDocument document;
    document.setHtml(label->text());
    return document.toPlainText();
}
} // namespace

QStringList shownTexts(const QWidget *widget) {
    QStringList texts;
    for (const QLabel *label : widget->findChildren<QLabel *>())
        if (label->isVisibleTo(widget) && !label->text().isEmpty())
            texts.append(labelText(label));
    return texts;
}

// Matches the whole text of a label, not a part of it.
bool showsText(const QWidget *widget, const QString &text) {
    return shownTexts(widget).contains(text);
}

QAbstractButton *buttonNamed(const QWidget *widget, const QString &text) {
    for (QAbstractButton *button : widget->findChildren<QAbstractButton *>())
        if (button->isVisibleTo(widget) && button->text() == text)
            return button;
    return nullptr;
}

// A missing button is recorded as a failure and skipped, so the test does not crash on it. A
// disabled button takes the click without any effect.
void click(QAbstractButton *button) {
    EXPECT_NE(button, nullptr);
    if (!button)
        return;
    QTest::mouseClick(button, Qt::LeftButton);
    QApplication::processEvents();
}
